// The vortex user trim frame without windows: the paired columns'
// arithmetic at its edges, and the point file with foreign and malformed
// files.
#include "vortexut/vortexut.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace {

using namespace vortexut;

TEST(VortexColumns, FrequencyAndFlowBothWays) {
    // The typed frequency counts whole: no truncation, no wrap above 65535.
    EXPECT_DOUBLE_EQ(FlowFromFrequency(12.7, 2300.0), 12.7 * 3600.0 / 2300.0);
    EXPECT_DOUBLE_EQ(FlowFromFrequency(70000.0, 1.0), 70000.0 * 3600.0);
    EXPECT_EQ(FlowFromFrequency(-5.0, 2300.0), 0.0);
    // K = 0 divides by 1, in every column.
    EXPECT_DOUBLE_EQ(FlowFromFrequency(10.0, 0.0), 36000.0);
    EXPECT_DOUBLE_EQ(KFactorFromFactor(0.0, 2300.0), 2300.0);
    EXPECT_DOUBLE_EQ(FactorFromKFactor(0.0, 2300.0), 2300.0);
    EXPECT_DOUBLE_EQ(KFactorFromFactor(2.0, 0.0), 0.0);

    struct Case {
        double flow;
        double k;
        std::optional<double> frequency;
    };
    const Case cases[] = {
        {0.0, 2300.0, std::nullopt},                      // 0 Hz
        {1.0, 2300.0, std::nullopt},                      // 0.64 Hz
        {3600.0 / 2300.0, 2300.0, 1.0},                   // exactly 1 Hz
        {200.0, 2300.0, 200.0 * 2300.0 / 3600.0},         // not cut to a whole number
        {10000.0 * 3600.0 / 2300.0, 2300.0, 10000.0},     // exactly 10000 Hz
        {20000.0, 2300.0, std::nullopt},                  // 12778 Hz: not written as 1 Hz
        {-100.0, 2300.0, std::nullopt},
        {5.0, 0.0, std::nullopt},                         // K 0 counts as 1: 0.0014 Hz
        {7200.0, 0.0, 2.0},
    };
    for (const Case& c : cases) {
        const std::optional<double> f = FrequencyFromFlow(c.flow, c.k);
        ASSERT_EQ(f.has_value(), c.frequency.has_value()) << c.flow << " at K " << c.k;
        if (f) {
            EXPECT_NEAR(*f, *c.frequency, 1e-9) << c.flow;
        }
    }
}

class VortexPointFile : public testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() / ("vortexut_unit_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string Write(const char* name, const std::string& content) {
        const std::string path = (dir_ / name).string();
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }
    static std::string Content(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    std::filesystem::path dir_;
};

TEST_F(VortexPointFile, SaveWritesAllFiveRowsAndLoadGivesThemBack) {
    const std::string path = Write("three.utf", "[OTHER]\r\nKEY=kept\r\n");
    PointFile file;
    file.count = 3;
    file.rows[0] = {"100", "156.5217", "1.02", "2254.902"};
    file.rows[1] = {"200", "313.0435", "1", "2300"};
    file.rows[2] = {"300", "469.5652", "0.98", "2346.939"};
    ASSERT_TRUE(SavePointFile(path, file));
    const std::string text = Content(path);
    EXPECT_NE(text.find("KEY=kept"), std::string::npos);
    EXPECT_NE(text.find("POINTS=3\r\n"), std::string::npos);
    EXPECT_NE(text.find("KFactor4=\r\n"), std::string::npos);   // rows past the count as shown: empty
    page::PointFileRefusal refusal;
    const std::optional<PointFile> loaded = LoadPointFile(path, refusal);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->count, 3);
    EXPECT_EQ(loaded->rows[2].kFactor, "2346.939");
    EXPECT_EQ(loaded->rows[0].flow, "156.5217");
    EXPECT_EQ(loaded->rows[4].frequency, "");
}

TEST_F(VortexPointFile, ForeignAndMalformedFiles) {
    page::PointFileRefusal refusal;
    // Lower-case names are the same names.
    const std::optional<PointFile> lower = LoadPointFile(
        Write("lower.utf", "[utrim_data]\r\npoints=2\r\nfrequency0=6\r\nflow0=1\r\nfactor0=1\r\nkfactor0=1\r\n"
                           "frequency1=7\r\nflow1=2\r\nfactor1=1\r\nkfactor1=1\r\n"),
        refusal);
    ASSERT_TRUE(lower);
    EXPECT_EQ(lower->rows[1].frequency, "7");
    // The 15-point page's file (its count fits, its value keys are not
    // ours), a row cut short, counts the page has no rows for: nothing
    // loads, and the refusal names the key.
    using F = page::PointFileFault;
    struct Case {
        std::string text;
        F fault;
        const char* key;
    };
    const Case cases[] = {
        {"[UTRIM_DATA]\r\nPOINTS=4\r\nPRESVAL0=1.5\r\n", F::ValueMissing, "Frequency0"},
        {"[UTRIM_DATA]\r\nPOINTS=2\r\nFrequency0=1\r\nFlow0=1\r\nFactor0=1\r\nKFactor0=1\r\nFrequency1=2\r\n",
         F::ValueMissing, "Flow1"},
        {"[UTRIM_DATA]\r\nPOINTS=6\r\n", F::CountOutOfRange, "POINTS"},
        {"[UTRIM_DATA]\r\nPOINTS=1\r\n", F::CountOutOfRange, "POINTS"},
        {"[UTRIM_DATA]\r\nPOINTS=-2\r\n", F::CountOutOfRange, "POINTS"},
        {"[UTRIM_DATA]\r\nPOINTS=abc\r\n", F::CountOutOfRange, "POINTS"},
        {"[UTRIM_DATA]\r\nPOINTS=\r\n", F::CountOutOfRange, "POINTS"},
        {"[LTRIM_DATA]\r\nPOINTS=3\r\n", F::Foreign, "POINTS"},
    };
    for (const Case& c : cases) {
        refusal = {};
        EXPECT_FALSE(LoadPointFile(Write("bad.utf", c.text), refusal)) << c.text;
        EXPECT_EQ(refusal.fault, c.fault) << c.text;
        EXPECT_EQ(refusal.key, c.key) << c.text;
    }
    EXPECT_FALSE(LoadPointFile((dir_ / "missing.utf").string(), refusal));
    EXPECT_EQ(refusal.fault, F::Unreadable);
    // Saving into a folder that is not there fails and says so.
    PointFile file;
    file.count = 2;
    EXPECT_FALSE(SavePointFile((dir_ / "no" / "such.utf").string(), file));
}

// The table takes the rows of a count it has rows for, whatever range the
// count was read within: one past them is refused, nothing written.
TEST_F(VortexPointFile, TheTableRefusesACountPastItsRows) {
    std::string text = "[UTRIM_DATA]\r\nPOINTS=6\r\n";
    for (int i = 0; i < 6; ++i)
        for (const char* name : {"Frequency", "Flow", "Factor", "KFactor"})
            text += name + std::to_string(i) + "=" + std::to_string(i + 1) + "\r\n";
    const std::string path = Write("six.utf", text);
    for (const int count : {kRows, kRows + 1}) {
        page::PointFileReader reader(path, "UTRIM_DATA");
        ASSERT_EQ(reader.Count("POINTS", kFewestPoints, kRows + 1), 6);
        PointFile file;
        page::PointFileRefusal refusal;
        const bool taken = ReadPointRows(reader, count, file, refusal);
        EXPECT_EQ(taken, count == kRows) << count;
        EXPECT_EQ(file.count, taken ? count : 0) << count;
        EXPECT_EQ(file.rows[kRows - 1].kFactor, taken ? "5" : "") << count;
        EXPECT_EQ(refusal.fault, taken ? page::PointFileFault::None : page::PointFileFault::CountOutOfRange) << count;
        if (!taken) {
            EXPECT_EQ(refusal.key, "POINTS");
            EXPECT_EQ(refusal.text, "6");
            EXPECT_EQ(refusal.highest, kRows);
        }
    }
}

TEST_F(VortexPointFile, ModesInConfigIni) {
    const std::string ini = Write("config.ini", "[LANGUAGE]\r\nTYPE=CN\r\n");
    EXPECT_EQ(ReadMode(ini, kCollectModeKey), 0);   // missing: "0.000", mode 0
    ASSERT_TRUE(SaveMode(ini, kCollectModeKey, 2));
    ASSERT_TRUE(SaveMode(ini, kTrimModeKey, 1));
    EXPECT_EQ(ReadMode(ini, kCollectModeKey), 2);
    EXPECT_EQ(ReadMode(ini, kTrimModeKey), 1);
    EXPECT_NE(Content(ini).find("TYPE=CN"), std::string::npos);
}

}  // namespace
