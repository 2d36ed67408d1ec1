// The later clone pages' write driver as data: each page's row of the
// driver and of every writer, window-free.  What the frames carry is tested
// through the host on the pages themselves; here the counts, checks, bar
// ranges and shares the rows give, for all seven pages.
#include "clone/clone_block.h"
#include "clone/write_driver.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace write_driver_test {

using namespace clonepage;

// A block of `size` bytes with the bytes given set.
Block Make(std::size_t size, std::initializer_list<std::pair<int, std::uint8_t>> bytes) {
    Block b(size, 0);
    for (const auto& [at, v] : bytes) b[static_cast<std::size_t>(at)] = v;
    return b;
}
void PutFloat(Block& b, int at, float f) {
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    for (int k = 0; k < 4; ++k) b[static_cast<std::size_t>(at + k)] = static_cast<std::uint8_t>(bits >> (8 * k));
}
// Strictly rising floats from `at`.
void Rising(Block& b, int at, int n) {
    for (int i = 0; i < n; ++i) PutFloat(b, at + 4 * i, 1.0f + static_cast<float>(i));
}

std::size_t SizeOf(DriverPage p) {
    constexpr std::size_t sizes[] = {1036, 496, 544, 432, 308, 312, 348};
    return sizes[static_cast<int>(p)];
}

struct Outcome {
    int frames;
    int bar;
    int share;
    const char* refusal;   // the first failed check's key (nullptr: none)
};
Outcome OutcomeOf(DriverPage page, WriterKind writer, const Block& block) {
    const WriteGroup g = WriterOf(page, writer);
    Variant v;
    v.writeCounts = WriteCountsOf(page);
    const std::vector<int> counts = WriteCounts(v, block);
    Outcome r{0, WriteBarRange(g, block, counts), WriteShare(g, block, counts), nullptr};
    for (const WriteStage& s : g.stages) {
        const WriteProgram& p = StageProgram(s, block);
        if (const Check* c = FailedCheck(p, block, counts); c != nullptr && r.refusal == nullptr) r.refusal = c->key;
        r.frames += PlannedFrames(p, counts);
    }
    return r;
}

// The point tables: their frames and bar by the counts, and the limits of
// each page's counts (a count out of them refuses the table; the bar and
// share then count the default).
TEST(WriteDriver, ThePointTablesCountAndRefuseByEachPagesRow) {
    struct Case {
        const char* name;
        DriverPage page;
        WriterKind writer;
        std::vector<std::pair<int, std::uint8_t>> bytes;   // flags, counts
        std::vector<std::pair<int, int>> rising;          // series of floats in order
        Outcome run;
        std::vector<std::pair<int, std::vector<float>>> values = {};   // floats in the order given
    };
    using P = DriverPage;
    using W = WriterKind;
    const std::vector<Case> cases{
        {"07 linearisation of 21", P::P07, W::Linearisation, {{36, 1}, {38, 21}}, {{40, 21}, {124, 21}}, {26, 26, 26, nullptr}},
        {"07 linearisation of 22", P::P07, W::Linearisation, {{36, 1}, {38, 22}}, {{40, 22}, {124, 22}}, {7, 7, 7, "err_line_pts_unreason"}},
        {"07 linearisation off", P::P07, W::Linearisation, {{36, 0}, {38, 30}}, {}, {3, 3, 3, nullptr}},
        {"08 linearisation of 16", P::P08, W::Linearisation, {{36, 1}, {38, 16}}, {{40, 16}, {100, 16}}, {7, 7, 7, "err_line_pts_unreason"}},
        {"10 linearisation of 15", P::P10, W::Linearisation, {{36, 1}, {38, 15}}, {{40, 15}, {100, 15}}, {20, 20, 20, nullptr}},
        // Falling tables are in order as well as rising ones; a table that turns is not.
        {"09 linearisation falling", P::P09, W::Linearisation, {{36, 1}, {38, 3}}, {}, {8, 8, 8, nullptr},
         {{40, {3.0f, 2.0f, 1.0f}}, {100, {30.0f, 20.0f, 10.0f}}}},
        {"09 linearisation calibration turning", P::P09, W::Linearisation, {{36, 1}, {38, 3}}, {}, {8, 8, 8, "错误: 线性化标定值升降序不合理!"},
         {{40, {3.0f, 2.0f, 1.0f}}, {100, {30.0f, 10.0f, 20.0f}}}},
        {"09 linearisation collection turning", P::P09, W::Linearisation, {{36, 1}, {38, 3}}, {}, {8, 8, 8, "错误: 线性化采集值升降序不合理!"},
         {{40, {1.0f, 3.0f, 2.0f}}, {100, {10.0f, 20.0f, 30.0f}}}},
        // T = 3, P = 4: C = 2, 18 frames on a bar of 19.
        {"07 compensation 3 x 4", P::P07, W::TempCompensation, {{36, 2}, {208, 3}, {209, 4}},
         {{212, 3}, {256, 3}, {300, 4}, {344, 4}, {388, 4}, {432, 4}}, {18, 19, 19, nullptr}},
        {"08 compensation of 4 columns", P::P08, W::TempCompensation, {{36, 2}, {160, 3}, {161, 4}}, {},
         {14, 15, 15, "err_pres_pts_unreason"}},
        {"08 compensation 8 x 1", P::P08, W::TempCompensation, {{36, 2}, {160, 8}, {161, 1}},
         {{164, 8}, {196, 8}, {228, 1}}, {24, 25, 25, nullptr}},
        {"09 compensation 2 x 5: 8 C + 15", P::P09, W::TempCompensation, {{36, 2}, {160, 2}, {161, 5}},
         {{164, 2}, {192, 2}, {220, 5}, {240, 5}, {260, 5}}, {15, 31, 31, nullptr}},
        {"07 compensation off", P::P07, W::TempCompensation, {{36, 0}}, {}, {3, 3, 3, nullptr}},
        {"07 user trim of 11", P::P07, W::UserTrim, {{36, 4}, {828, 11}}, {{832, 11}, {876, 11}}, {16, 16, 16, nullptr}},
        {"07 user trim of 12", P::P07, W::UserTrim, {{36, 4}, {828, 12}}, {{832, 12}, {876, 12}}, {7, 7, 7, "err_user_pts_unreason"}},
        {"11 user trim, table off and out of order", P::P11, W::UserTrim, {{199, 0}, {201, 3}}, {}, {9, 9, 9, nullptr}},
        {"12 user trim of 11", P::P12, W::UserTrim, {{202, 4}, {204, 11}}, {}, {16, 17, 17, nullptr}},
        {"13 user trim of 16", P::P13, W::UserTrim, {{191, 4}, {193, 16}}, {}, {21, 22, 22, nullptr}},
        {"13 user trim of 17", P::P13, W::UserTrim, {{191, 4}, {193, 17}}, {}, {7, 8, 8, "err_user_pts_unreason"}},
    };
    for (const Case& c : cases) {
        Block b(SizeOf(c.page), 0);
        for (const auto& [at, v] : c.bytes) b[static_cast<std::size_t>(at)] = v;
        for (const auto& [at, n] : c.rising) Rising(b, at, n);
        for (const auto& [at, floats] : c.values)
            for (std::size_t i = 0; i < floats.size(); ++i) PutFloat(b, at + 4 * static_cast<int>(i), floats[i]);
        const Outcome r = OutcomeOf(c.page, c.writer, b);
        EXPECT_EQ(r.frames, c.run.frames) << c.name;
        EXPECT_EQ(r.bar, c.run.bar) << c.name;
        EXPECT_EQ(r.share, c.run.share) << c.name;
        EXPECT_EQ(r.refusal == nullptr ? std::string() : std::string(r.refusal),
                  c.run.refusal == nullptr ? std::string() : std::string(c.run.refusal))
            << c.name;
    }
}

// The settings groups: their frames, bar and share of the host's total.
TEST(WriteDriver, TheSettingsGroupsOfEveryPage) {
    struct Case {
        DriverPage page;
        WriterKind writer;
        int frames, bar, share;
    };
    using P = DriverPage;
    using W = WriterKind;
    const std::vector<Case> cases{
        {P::P07, W::BasicSettings, 9, 9, 8},   {P::P08, W::BasicSettings, 8, 9, 8},
        {P::P09, W::BasicSettings, 9, 9, 8},   {P::P10, W::BasicSettings, 8, 9, 8},
        {P::P11, W::BasicSettings, 8, 8, 8},   {P::P12, W::BasicSettings, 11, 11, 8},
        {P::P13, W::BasicSettings, 11, 11, 8}, {P::P07, W::Information, 4, 4, 4},
        {P::P11, W::Information, 5, 5, 5},     {P::P13, W::Information, 5, 5, 5},
        {P::P08, W::SensorConfig, 4, 4, 4},    {P::P09, W::SensorConfig, 4, 4, 4},
        {P::P07, W::CustomFunctions, 5, 5, 5}, {P::P09, W::CustomFunctions, 4, 5, 5},
        {P::P10, W::CustomFunctions, 4, 5, 5},
    };
    for (const Case& c : cases) {
        const Outcome r = OutcomeOf(c.page, c.writer, Block(SizeOf(c.page), 0));
        const std::string name = std::to_string(static_cast<int>(c.page)) + "/" + std::to_string(static_cast<int>(c.writer));
        EXPECT_EQ(r.frames, c.frames) << name;
        EXPECT_EQ(r.bar, c.bar) << name;
        EXPECT_EQ(r.share, c.share) << name;
    }
    // A page without the group has no writer for it.
    EXPECT_TRUE(WriterOf(DriverPage::P07, WriterKind::SensorConfig).stages.empty());
    EXPECT_TRUE(WriterOf(DriverPage::P11, WriterKind::Linearisation).stages.empty());
    EXPECT_TRUE(WriterOf(DriverPage::P10, WriterKind::UserTrim).stages.empty());
    // The range is the range writer's, three on the host's bar.
    const WriteGroup range = WriterOf(DriverPage::P09, WriterKind::Range);
    ASSERT_NE(range.range, nullptr);
    EXPECT_EQ(range.range->order, RangeOrder::LimitsBefore35);
    EXPECT_EQ(range.range->barRange, 2);
    EXPECT_EQ(range.share, 3);
}

// A page plugs in by naming its row: each group of the row gets its writer
// and refusal, the front its order by the row's boxes, the page its texts.
TEST(WriteDriver, APagePlugsInByItsRow) {
    Variant v;
    v.texts.nothingToRead = {"keep", "error"};
    for (const auto& [index, box] : std::vector<std::pair<int, int>>{{0, 13000}, {1, 13003}, {2, 13002},
                                                                     {3, 13004}, {4, 13005}, {5, 13008}}) {
        Group g{index, box, box + 70, "CHK", 0, 0, 0, "label", {}, {}};
        g.write.share = 99;   // what the page brought
        v.groups.push_back(g);
    }
    ApplyWriteDriver(v, DriverPage::P11);
    ASSERT_NE(v.driver, nullptr);
    EXPECT_EQ(v.driver->fixedTotal, 50);
    EXPECT_FALSE(v.driver->compare);
    EXPECT_STREQ(v.texts.nothingToRead.text, "keep");
    EXPECT_STREQ(v.texts.failed.text, "错误: 仪表克隆失败!");
    // The front checks 13000, then 13003, then the rest.
    EXPECT_EQ(v.frontOrder, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    // The vortex parameters are the page's own; the range the driver's.
    EXPECT_EQ(v.groups[1].write.share, 99);
    EXPECT_NE(v.groups[0].write.range, nullptr);
    EXPECT_STREQ(v.groups[0].notReadText, "错误: \"量程设置\"数据未读取!");
    EXPECT_STREQ(v.groups[1].notReadText, "错误: \"传感器配置\"数据未读取!");
    EXPECT_EQ(v.groups[0].notReadKey, nullptr);
}

}  // namespace write_driver_test
