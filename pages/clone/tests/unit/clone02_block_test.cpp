// ClonePage02 without a window or a host: where its reply fields land in
// the 2256-byte block, the checks a block must pass before a write, and the
// trim record copied from a small database.
#include "clone/clone_block.h"
#include "clone/clone_data.h"
#include "clone/trim_database.h"
#include "common/sqlite3_wrapper.h"

#include "block_bytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <unistd.h>

namespace clone02_block_test {

using namespace clonepage;
using namespace block_bytes;
namespace fs = std::filesystem;

// A selector's reply with the guard prefix in front: a write's echo (201).
Bytes Echo(std::uint8_t selector, Bytes head, std::vector<float> values) {
    return EchoOf(Values(selector, std::move(head), std::move(values)));
}

struct Case {
    const char* name;
    std::vector<Bytes> replies;
    std::size_t offset;
    Bytes expected;
};

class Clone02Block : public ::testing::TestWithParam<Case> {};

TEST_P(Clone02Block, ReplyLandsWhereTheLayoutSays) {
    const Case& c = GetParam();
    CloneData data(ClonePage02());
    for (const Bytes& r : c.replies) data.OnReply(r[6], r);
    const Block block = BuildBlock(data, std::vector<bool>(9, false));
    ASSERT_EQ(block.size(), 2256u);
    EXPECT_EQ(Bytes(block.begin() + static_cast<std::ptrdiff_t>(c.offset),
                    block.begin() + static_cast<std::ptrdiff_t>(c.offset + c.expected.size())),
              c.expected);
}

const float kA = 1.5f, kB = -2.25f, kC = 100.0f;
INSTANTIATE_TEST_SUITE_P(
    ClonePage02, Clone02Block,
    ::testing::Values(
        // Linearisation point 20 (the last), collected first in the reply, calibration first in the block.
        Case{"lin_point_20", {Reply(202, Values(0x04, {20}, {kA, kB}))}, 28 + 80, Le(kB)},
        Case{"lin_point_20_collected", {Reply(202, Values(0x04, {20}, {kA, kB}))}, 112 + 80, Le(kA)},
        Case{"lin_point_21_nothing", {Reply(202, Values(0x04, {21}, {kA, kB}))}, 28, Bytes(168, 0)},
        // Calibration densities: block 1 fills 3..5; block 3 fills 9 alone.
        Case{"density_block1", {Reply(202, Values(0x0C, {1}, {kA, kB, kC}))}, 264 + 12, Join({Le(kA), Le(kB), Le(kC)})},
        Case{"density_block3", {Reply(202, Values(0x0C, {3}, {kA, kB, kC}))}, 264 + 36, Join({Le(kA), Bytes(4, 0)})},
        // Collected densities row 2, block 1: columns 3..5 of row 2, nothing into row 3.
        Case{"matrix_row2_block1", {Reply(202, Values(0x0D, {2, 1}, {kA, kB, kC}))}, 304 + 80 + 12,
             Join({Le(kA), Le(kB), Le(kC)})},
        Case{"matrix_row7_block3", {Reply(202, Values(0x0D, {7, 3}, {kA, kB, kC}))}, 304 + 280 + 36,
             Join({Le(kA), Bytes(4, 0)})},
        Case{"matrix_row8_nothing", {Reply(202, Values(0x0D, {8, 0}, {kA, kB, kC}))}, 304, Bytes(320, 0)},
        Case{"temperatures", {Reply(202, Values(0x0B, {7}, {kA, kB}))}, 200 + 28, Le(kB)},
        Case{"counts", {Reply(202, {0x01, 3, 9}), Reply(202, {0x02, 5}), Reply(202, {0x03, 4})}, 196, {3, 9}},
        Case{"flags_and_lin_count", {Reply(202, {0x00, 0x07, 0x91}), Reply(202, {0x02, 5})}, 23, {0x07, 0x91, 5}},
        // Temperature meter linearisation: the point at data byte 3.
        Case{"meter_lin_point1", {Reply(202, Join({{0x50, 1, 0, 1}, Float(kA), {12}, Float(kB)}))}, 792,
             Join({Bytes(4, 0), Le(kA), Bytes(4, 0), Le(kB)})},
        // Command 141 only for selector 0; its write echo 142 by its own selector.
        Case{"meter_range", {Reply(141, Join({{0, 32}, Float(kA), Float(kB)}))}, 828, Join({{32, 0, 0, 0}, Le(kA), Le(kB)})},
        Case{"meter_range_other_selector", {Reply(141, Join({{1, 32}, Float(kA), Float(kB)}))}, 828, Bytes(12, 0)},
        Case{"meter_range_echo", {Reply(142, Join({{0x4B, 0x56, 1, 33}, Float(kA), Float(kB)}))}, 828,
             Join({{33, 0, 0, 0}, Le(kA), Le(kB)})},
        // Echoes of 201 two bytes later: row 5 of the temperatures; the
        // matrix echo (0x0D) is not taken.
        Case{"echo_temperature_row5", {Reply(201, Echo(0x0B, {5}, {kA, kB}))}, 232 + 20, Le(kA)},
        Case{"echo_matrix_ignored", {Reply(201, Echo(0x0D, {0, 0}, {kA, kB, kC}))}, 304, Bytes(12, 0)},
        Case{"echo_meter_lin", {Reply(201, Echo(0x50, {1}, {kA, kB}))}, 796, Le(kA)},
        // Sensor parameters: pairs, values and codes.
        Case{"sensor_pair_0x36", {Reply(202, Values(0x36, {}, {kA, kB}))}, 768, Join({Le(kA), Le(kB)})},
        Case{"sensor_codes", {Reply(202, {0x32, 4}), Reply(202, {0x33, 5}), Reply(202, {0x34, 6})}, 764, {4, 5, 6}},
        Case{"sensor_choice", {Reply(202, {0x3A, 8}), Reply(202, {0x41, 9})}, 788, {8, 9}},
        Case{"output_option", {Reply(202, Values(0x0A, {3}, {kA}))}, 820, Join({{3, 0, 0, 0}, Le(kA)})},
        // The sensor limits as command 132 echoes them.
        Case{"limits_echo", {Reply(132, Join({{0x4B, 0x56, 0, 0, 92}, Float(kA), Float(kB)}))}, 744,
             Join({Le(kA), Le(kB)})},
        Case{"display", {Reply(164, {0, 1, 2, 3})}, 808, {1, 2, 3}},
        // A reply cut inside a float keeps that float out.
        Case{"short_reply", {Reply(202, {0x08, 0, 0, 12, 0x40, 0x20})}, 812, Bytes(4, 0)},
        Case{"identification", {Reply(202, {0xFF, 0x01, 0x00, 0x07})}, 20, {0x07, 0, 0x01}},
        // Replies the page does not take change nothing.
        Case{"others_ignored", {Reply(204, Values(0x04, {0}, {kA, kB})), Reply(128, Bytes(20, 7))}, 28, Bytes(4, 0)}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// --- the checks before a write --------------------------------------------------------------

// A block every check passes: range unit kg/m3, the family's identity, the
// temperature meter in degC, rising tables of plausible counts.
Block GoodBlock() {
    const Variant& v = ClonePage02();
    Block b(v.blockSize, 0);
    auto put = [&b](std::size_t at, const Bytes& bytes) { std::copy(bytes.begin(), bytes.end(), b.begin() + at); };
    put(10, {0x9E, 0, 0x4B, 0, 0, 0, 0x34, 0x12, 0});
    put(23, {0x07, 0, 3});
    b[677] = 92;
    b[828] = 32;
    for (int i = 0; i < 21; ++i) {
        put(28 + 4 * i, Le(1.0f + i));
        put(112 + 4 * i, Le(10.0f - i));
    }
    b[196] = 2;
    b[197] = 3;
    for (int i = 0; i < 8; ++i) {
        put(200 + 4 * i, Le(20.0f + i));
        put(232 + 4 * i, Le(21.0f + i));
    }
    for (int i = 0; i < 80; ++i) put(264 + 4 * (i % 10), Le(0.9f + 0.01f * (i % 10)));
    for (int i = 0; i < 80; ++i) put(304 + 4 * i, Le(1.0f + 0.01f * (i % 10)));
    b[624] = 2;
    put(628, Join({Le(1.0f), Le(2.0f)}));
    return b;
}

TEST(Clone02Checks, EachBadBlockIsRefusedWithItsText) {
    const Variant& v = ClonePage02();
    const std::vector<bool> all(9, true);
    ASSERT_FALSE(CheckCloneData(v, GoodBlock()).has_value());
    ASSERT_FALSE(FailedFrontCheck(v, GoodBlock(), all).has_value());
    struct Bad {
        const char* name;
        std::size_t at;
        Bytes bytes;
        const char* text;   // a head refusal's key or a front check's text
        int value;
    };
    const std::vector<Bad> cases{
        {"pv_unit_32", 677, {32}, "err_file_pv_unit", 32},
        {"manufacturer", 10, {0x9F}, "err_file_manufacture", 0x9F},
        {"device_type", 12, {0x4C}, "err_file_device_type", 0x4C},
        {"device_id_all_ones", 16, {0xFF, 0xFF, 0xFF}, "err_file_long_address", 0xFFFFFF},
        {"meter_unit", 828, {34}, "错误: 温度表量程单位错误!(unit=%d)", 34},
        {"lin_count", 25, {2}, "错误: 线性化点数不合理!(Points=%d)", 2},
        {"lin_calibration_order", 28 + 8, Le(0.5f), "错误: 线性化标定数据升降序不合理!", 0},
        {"lin_collected_order", 112, Le(9.0f), "错误: 线性化采集数据升降序不合理!", 0},
        {"temp_count", 196, {9}, "错误: 温度点数不合理!(Points=%d)", 9},
        {"density_count", 197, {0}, "错误: 密度点数不合理!(Points=%d)", 0},
        {"temp_calibration_order", 204, Le(20.0f), "错误: 温度标定数据升降序不合理!", 0},
        {"temp_collected_order", 232, Le(22.0f), "错误: 温度采集数据升降序不合理!", 0},
        {"density_calibration_order", 264 + 8, Le(0.0f), "错误: 标定密度数据升降序不合理!", 0},
        // Row 1 of the collected densities (t = 2 rows are looked at).
        {"density_collected_row1", 304 + 40 + 4, Le(5.0f), "错误: 采集密度数据升降序不合理!", 0},
        {"user_trim_count", 624, {1}, "错误: 用户校准点数不合理!(Points=%d)", 1},
        {"user_trim_order", 632, Le(1.0f), "错误: 用户校准数据升降序不合理!", 0},
    };
    for (const Bad& c : cases) {
        Block b = GoodBlock();
        std::copy(c.bytes.begin(), c.bytes.end(), b.begin() + static_cast<std::ptrdiff_t>(c.at));
        if (const auto head = CheckCloneData(v, b)) {
            EXPECT_STREQ(head->key, c.text) << c.name;
            EXPECT_EQ(static_cast<int>(head->value), c.value) << c.name;
            continue;
        }
        const auto front = FailedFrontCheck(v, b, all);
        ASSERT_TRUE(front.has_value()) << c.name;
        EXPECT_STREQ(front->text, c.text) << c.name;
        EXPECT_EQ(front->value, c.value) << c.name;
    }
}

// A group not ticked, or ticked with its function off, is not checked; a
// collected-density row past the temperature count is not looked at.
TEST(Clone02Checks, UntickedGroupsSwitchedOffFunctionsAndUnusedRowsAreNotChecked) {
    const Variant& v = ClonePage02();
    Block b = GoodBlock();
    b[828] = 0;
    b[25] = 0;
    b[624] = 9;
    std::vector<bool> ticked(9, true);
    ticked[7] = false;   // the temperature meter's range
    b[23] = 0x02;        // only the temperature compensation on
    std::copy_n(Le(-7.0f).begin(), 4, b.begin() + 304 + 2 * 40 + 4);   // row 2
    EXPECT_FALSE(FailedFrontCheck(v, b, ticked).has_value());
    b[196] = 3;
    EXPECT_TRUE(FailedFrontCheck(v, b, ticked).has_value());
}

// The write's progress total: every group's frames, the table groups by
// the function bits of the block.
TEST(Clone02Checks, TheWriteTotalFollowsTheFunctionBits) {
    const Variant& v = ClonePage02();
    for (const auto& [flags, total] : {std::pair{0x07, 114}, std::pair{0x00, 36}}) {
        Block b = GoodBlock();
        b[23] = static_cast<std::uint8_t>(flags);
        const std::vector<int> counts = WriteCounts(v, b);
        int sum = 0;
        for (const Group& g : v.groups) sum += WriteShare(g.write, b, counts);
        EXPECT_EQ(sum, total) << flags;
    }
}

// --- the trim database -----------------------------------------------------------------------

class TrimDatabase : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("korvane_trim352_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        path_ = (dir_ / "TempTrim352.db").string();
        block_.assign(2256, 0);
        const Bytes head{0x9E, 0, 0x4B, 0, 0, 0, 0x34, 0x12, 0x0A, 0};
        std::copy(head.begin(), head.end(), block_.begin() + 10);
    }
    void TearDown() override { fs::remove_all(dir_); }
    // A table with the columns the lookup reads; rows: number, identity,
    // counts (NULL when negative below -1), a first value per row.
    struct Row {
        int number;
        int manufacturer, type, id;
        const char* temps;
        const char* densities;
        double base;
    };
    void Make(const std::vector<Row>& rows) {
        CppSQLite3DB db;
        db.Open(path_);
        std::string columns = "TTNumber integer, ManufactureID integer, DeviceID integer, LongAddress integer, "
                              "TempPoints integer, DensityPoints integer";
        for (int i = 0; i < 8; ++i) {
            columns += ", TempBDZ" + std::to_string(i) + " real, TempCJZ" + std::to_string(i) + " real";
            for (int j = 0; j < 10; ++j)
                columns += ", DensityBDZ" + std::to_string(i) + std::to_string(j) + " real, DensityCJZ" +
                           std::to_string(i) + std::to_string(j) + " real";
        }
        db.Execute("create table Table352 (" + columns + ");");
        for (const Row& r : rows) {
            std::string values = std::to_string(r.number) + "," + std::to_string(r.manufacturer) + "," +
                                 std::to_string(r.type) + "," + std::to_string(r.id) + "," + r.temps + "," + r.densities;
            for (int i = 0; i < 8; ++i) {
                values += "," + std::to_string(r.base + i) + "," + std::to_string(r.base + 10 + i);
                for (int j = 0; j < 10; ++j)
                    values += "," + std::to_string(r.base + 100 * i + j) + "," + std::to_string(r.base + 1000 + 100 * i + j);
            }
            db.Execute("insert into Table352 values (" + values + ");");
        }
    }
    double DoubleAt(std::size_t at) const {
        double d;
        std::memcpy(&d, block_.data() + at, 8);
        return d;
    }
    std::int32_t IntAt(std::size_t at) const {
        std::int32_t v;
        std::memcpy(&v, block_.data() + at, 4);
        return v;
    }
    fs::path dir_;
    std::string path_;
    Block block_;
};

constexpr int kId = 0x0A1234;

TEST_F(TrimDatabase, TheFirstMatchingRowFillsItsCountsAndTables) {
    Make({{1, 0x9E, 0x4B, kId + 1, "8", "10", 1.0}, {2, 0x9E, 0x4B, kId, "3", "2", 5.0},
          {3, 0x9E, 0x4B, kId, "8", "10", 9.0}});
    ASSERT_TRUE(ReadTrimDatabase(path_, block_).found);
    EXPECT_EQ(IntAt(840), 3);
    EXPECT_EQ(IntAt(844), 2);
    EXPECT_EQ(DoubleAt(848 + 16), 7.0);           // TempBDZ2
    EXPECT_EQ(DoubleAt(912 + 16), 17.0);          // TempCJZ2
    EXPECT_EQ(DoubleAt(976 + 8 * 21), 206.0);     // DensityBDZ21
    EXPECT_EQ(DoubleAt(1616 + 8 * 21), 1206.0);   // DensityCJZ21
    // Past the counts: nothing read.
    EXPECT_EQ(DoubleAt(848 + 24), 0.0);
    EXPECT_EQ(DoubleAt(976 + 8 * 2), 0.0);
}

// What leaves the area alone (or only the counts in it), as a table; a
// file that is there but no database of its kind is more than no record.
TEST_F(TrimDatabase, NoRecordLeavesTheAreaAsItWas) {
    struct Case {
        const char* name;
        std::function<void()> make;
        bool found;
        std::int32_t temps, densities;
        bool failed = false;
    };
    const std::vector<Case> cases{
        {"no_file", [] {}, false, 0, 0},
        {"no_row", [&] { Make({{1, 0x9E, 0x4B, kId + 1, "3", "2", 1.0}}); }, false, 0, 0},
        // Numbered 1, 2, 5: the count is 3, so row 5 is never looked at.
        {"gap", [&] { Make({{1, 0x9E, 0x4B, 1, "3", "2", 1.0}, {2, 0x9E, 0x4B, 2, "3", "2", 1.0},
                           {5, 0x9E, 0x4B, kId, "3", "2", 1.0}}); }, false, 0, 0},
        // The id's top byte counts.
        {"top_byte", [&] { Make({{1, 0x9E, 0x4B, kId & 0xFFFF, "3", "2", 1.0}}); }, false, 0, 0},
        {"null_counts", [&] { Make({{1, 0x9E, 0x4B, kId, "NULL", "NULL", 1.0}}); }, true, -1, -1},
        {"temps_out_of_range", [&] { Make({{1, 0x9E, 0x4B, kId, "9", "2", 1.0}}); }, true, 9, 2},
        {"not_a_database", [&] { std::ofstream(path_) << std::string(200, 'x'); }, false, 0, 0, true},
        {"no_table", [&] { CppSQLite3DB db; db.Open(path_); db.Execute("create table Other (a integer);"); }, false, 0, 0, true},
    };
    for (const Case& c : cases) {
        fs::remove(path_);
        c.make();
        const bool existed = fs::exists(path_);
        const auto size = existed ? fs::file_size(path_) : 0;
        block_.assign(2256, 0);
        const Bytes head{0x9E, 0, 0x4B, 0, 0, 0, 0x34, 0x12, 0x0A, 0};
        std::copy(head.begin(), head.end(), block_.begin() + 10);
        std::fill(block_.begin() + 2000, block_.end(), 0x5A);   // what a loaded file left
        const TrimLookup lookup = ReadTrimDatabase(path_, block_);
        EXPECT_EQ(lookup.found, c.found) << c.name;
        EXPECT_EQ(!lookup.database.Ok(), c.failed) << c.name << ": " << lookup.database.error;
        EXPECT_EQ(IntAt(840), c.temps) << c.name;
        EXPECT_EQ(IntAt(844), c.densities) << c.name;
        EXPECT_TRUE(std::all_of(block_.begin() + 848, block_.begin() + 2000, [](std::uint8_t b) { return b == 0; }))
            << c.name;
        EXPECT_TRUE(std::all_of(block_.begin() + 2000, block_.end(), [](std::uint8_t b) { return b == 0x5A; }))
            << c.name;
        EXPECT_EQ(fs::exists(path_), existed) << c.name;
        if (existed) EXPECT_EQ(fs::file_size(path_), size) << c.name;
    }
}

}  // namespace clone02_block_test
