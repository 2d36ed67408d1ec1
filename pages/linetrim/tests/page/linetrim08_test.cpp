// LineTrimPage08 (the density meter's line trim page with its own built-in
// texts) as the program runs it against the simulated density meter: the
// enter read without handshake, 33 or 239, the table read and write in
// order with the values as typed (nothing converted), the built-in refusals
// before any frame, the collection dialog with its value edit, and
// screenshots in both languages (the texts stay the built-in ones).
#include "linetrim_frames.h"
#include "page_fixture.h"

#include "common/str_printf.h"
#include "linetrim/linetrim.h"
#include "platform/ui/app.h"
#include "platform/ui/controls.h"
#include "platform/ui/test_tools.h"
#include "sim/linetrim_table.h"

#include <chrono>
#include <thread>

namespace linetrim_test::linetrim08 {

using namespace page_test;
using namespace linetrim;

const PageSetup kPage08{"LineTrimPage08", "density", "009E004B0002B.men", "CN", kTitle};

class LineTrim08Test : public LineTrimFixture {
protected:
    // The enter read's frames with the handshake's: this page has none.
    void OpenAndEnter(const std::function<void(sim::Simulator&)>& prepare = {}, std::string language = "CN") {
        EnterPage(trim_page_fixture::InLanguage(kPage08, std::move(language)), prepare);
        enterFrames_ = enterAll_;
    }
};

TEST_F(LineTrim08Test, EnterReadsFourCommandsAndShowsTheBuiltInState) {
    OpenAndEnter([](sim::Simulator& sim) { SetTable(sim, {{0.5f, 0.8f}, {1.5f, 1.2f}}); });
    // No handshake, no 33 and no 239 on this page.
    EXPECT_EQ(enterFrames_, (std::vector<Frame>{{14, {}}, {15, {}}, {202, Read(0)}, {202, Read(2)}}));
    EXPECT_EQ(Text(kCalibratedEdit), "是");
    EXPECT_EQ(Text(kStoredCountEdit), "2");
    EXPECT_EQ(Text(kUnitEdit), "g/cm3");
    EXPECT_EQ(Text(kCalibrationGroup), "标定值(g/cm3):");
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(LineTrim08Test, ReadShowsTheValuesAsStoredAndWriteSendsThemAsTyped) {
    OpenAndEnter([](sim::Simulator& sim) { SetTable(sim, {{0.5f, 0.8f}, {1.5f, 1.2f}, {2.5f, 1.6f}}); });
    Press(kReadButton);
    EXPECT_EQ(Frames(), (std::vector<Frame>{{202, Read(0)}, {202, Read(2)}, {202, Read(4, 0)}, {202, Read(4, 1)},
                                           {202, Read(4, 2)}}));
    EXPECT_EQ(Text(kPointCountCombo), "3");
    EXPECT_EQ(Text(Row(1).calibration), "1.200000");   // g/cm3 as the instrument keeps it
    EXPECT_TRUE(Enabled(Row(1).collect));

    ChooseCount(3);
    TypeRows({"0.2", "0.9", "1.7"}, {"0.7", "1.0", "1.3"});
    Press(kWriteButton);
    const std::vector<Frame> expected{
        {15, {}},   // no 239 on this page
        {202, Read(0)},
        {201, Write({0, 0x00, 0x00})},
        {201, Write({2, 3})},
        {201, PointWrite(0, 0.2f, 0.7f)},
        {201, PointWrite(1, 0.9f, 1.0f)},
        {201, PointWrite(2, 1.7f, 1.3f)},
        {202, Read(0)},
        {201, Write({0, 0x01, 0x00})},
        {201, Write({250})},
        {201, Write({255})},
    };
    EXPECT_EQ(Frames(), expected);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].caption, "提示");
    EXPECT_EQ(Device().count, 3);
    ASSERT_EQ(Device().points.size(), 3u);
    EXPECT_EQ(Device().points[2].calibration, 1.3f);
    EXPECT_EQ(Text(kCalibratedEdit), "是");
}

// The range unit of these cases is the instrument's own (g/cm3, not set),
// the answer always yes; an empty value is refused before the write's reads.
using trim_page_fixture::WriteRefusal;

class LineTrim08Refusals : public LineTrim08Test, public testing::WithParamInterface<WriteRefusal> {};

TEST_P(LineTrim08Refusals, TheBuiltInTextAndNoTableFrame) {
    const WriteRefusal& r = GetParam();
    OpenAndEnter();
    ExpectWriteRefused(r, kWriteButton, {{15, {}}});
    EXPECT_EQ(Boxes().size(), 1u) << r.what << ": the refusal alone";
    EXPECT_EQ(Device().count, 0) << r.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LineTrim08Refusals,
    testing::Values(WriteRefusal{"no count", 0, {}, {}, 0, IDYES, "错误: 请选择线性化点数!", false},
                    WriteRefusal{"a collected value missing", 3, {"1", "", "3"}, {"0", "1", "2"}, 0, IDYES,
                                 "错误: 线性化2点, 原始采集值不能为空!", false},
                    WriteRefusal{"a calibration value missing", 3, {"1", "2", "3"}, {"0", "", "2"}, 0, IDYES,
                                 "错误: 线性化2点, 标定值不能为空!", false},
                    WriteRefusal{"calibration values turn back", 3, {"1", "2", "3"}, {"0", "2", "1"}, 0, IDYES,
                                 "错误: 标定值升降序错误!", true}),
    [](const testing::TestParamInfo<WriteRefusal>& info) { return "case" + std::to_string(info.index); });

// Equal distribution over a range that is no number: refused naming the
// range edit, the rows and the range edits left as they were, nothing sent.
TEST_F(LineTrim08Test, EqualDistributionOverARangeThatIsNoNumberIsRefused) {
    const trim_page_fixture::TypedRefusal cases[] = {
        {"empty", kLowerRangeEdit, "", "标定值下限为空，请输入数值。"},
        {"a word", kLowerRangeEdit, "abc", "标定值下限不是有效的数值，请输入数值。"},
        {"nan", kUpperRangeEdit, "nan", "标定值上限不是有效的数值，请输入数值。"},
        {"past any double", kUpperRangeEdit, "1e999", "标定值上限超出范围，请输入 %s 之间的数值。"},
        {"past single precision", kLowerRangeEdit, "-1e39", "标定值下限超出范围，请输入 %s 之间的数值。"},
    };
    OpenAndEnter();
    ChooseCount(3);
    for (const auto& c : cases)
        ExpectDistributionRefused(c, kEqualDistributeButton, kLowerRangeEdit, kUpperRangeEdit, "10");
}

TEST_F(LineTrim08Test, AFailingWriteShowsTheBuiltInFailure) {
    OpenAndEnter();
    ChooseCount(3);
    TypeRows({"1", "2", "3"}, {"0", "1", "2"});
    ASSERT_TRUE(WriteWithTheTableRefused(kWriteButton, {15, 202, 201}));
    EXPECT_EQ(Boxes()[1].text, "错误: 线性化数据写入失败!\n仪表拒绝了命令201：设备处于写保护状态（响应码7）。");
}

TEST_F(LineTrim08Test, TheCollectionDialogShowsTheValueInItsEdit) {
    OpenAndEnter();
    ChooseCount(3);
    ASSERT_TRUE(Type(Row(0).calibration, "0.5"));
    Frames();
    std::string shown;
    std::thread driver([&] {
        CWnd* dialog = nullptr;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        auto until = [&](const std::function<bool()>& done) {
            while (!done() && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            return done();
        };
        ASSERT_TRUE(until([&] {
            CWnd* value = uitest::FindControl(&view_, 19090);
            dialog = value != nullptr ? value->GetParent() : nullptr;
            return dialog != nullptr;
        }));
        ASSERT_TRUE(until([&] { return uitest::IsEnabled(uitest::FindControl(dialog, 19042)); }));
        shown = uitest::ReadText(uitest::FindControl(dialog, 19090));
        uitest::RenderToPng(dialog, uitest::OutputPath("linetrim/LineTrimPage08_collect_CN.png"));
        uitest::Click(uitest::FindControl(dialog, 19042));
    });
    const bool clicked = uitest::Click(Control(Row(0).collect));
    driver.join();
    ASSERT_TRUE(clicked);
    Settle();
    EXPECT_FALSE(shown.empty());
    EXPECT_EQ(Text(Row(0).collected).empty(), false);
    for (const Frame& f : Frames()) {
        if (f.command == 33) { EXPECT_EQ(f.data, (Bytes{4, 0, 1, 2})); }
    }
}

class LineTrim08Languages : public LineTrim08Test, public testing::WithParamInterface<const char*> {};

TEST_P(LineTrim08Languages, ScreenshotWithTheBuiltInTexts) {
    const std::string language = GetParam();
    OpenAndEnter([](sim::Simulator& sim) { SetTable(sim, {{0.5f, 0.8f}, {1.5f, 1.2f}, {2.5f, 1.6f}}); }, language);
    Press(kReadButton);
    EXPECT_EQ(Text(kCalibratedEdit), "是");   // the page's own texts in either language
    EXPECT_EQ(Text(kReadButton), "读取");
    EXPECT_TRUE(uitest::RenderToPng(Page(), uitest::OutputPath("linetrim/LineTrimPage08_" + language + ".png")));
}

INSTANTIATE_TEST_SUITE_P(Languages, LineTrim08Languages, testing::Values("CN", "EN"));

}  // namespace linetrim_test::linetrim08
