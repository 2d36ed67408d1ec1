#include "common/page_settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace page;

namespace {

struct PageSettingsTest : ::testing::Test {
    std::filesystem::path dir;
    std::string ini;
    void SetUp() override {
        const char* out = std::getenv("KORVANE_TEST_OUTPUT");
        dir = std::filesystem::path(out != nullptr ? out : std::filesystem::temp_directory_path().string()) /
              ("page_settings_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
        ini = (dir / "config.ini").string();
        std::filesystem::remove(ini);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
};

TEST_F(PageSettingsTest, MissingKeysGiveTheDefault) {
    EXPECT_EQ(ReadIniString("PAGE", "ZERO", ini), "0.000");
    EXPECT_EQ(ReadIniString("PAGE", "ZERO", ini, "NULL"), "NULL");
}

TEST_F(PageSettingsTest, ValuesRoundTripWithEscapedLineFeeds) {
    EXPECT_NE(WriteIniString("PAGE", "NOTE", ini, "a\\nb"), 0);
    EXPECT_EQ(ReadIniString("PAGE", "NOTE", ini), "a\nb");
    EXPECT_NE(WriteIniString("PAGE", "TEXT", ini, "压力"), 0);
    EXPECT_EQ(ReadIniString("page", "text", ini), "压力");
}

TEST(ReplaceEscapedNewlines, CountsWhatItReplaces) {
    std::string s = "a\\nb\\n\\\\x\\";
    EXPECT_EQ(ReplaceEscapedNewlines(s), 2);
    EXPECT_EQ(s, "a\nb\n\\\\x\\");
    std::string none = "plain";
    EXPECT_EQ(ReplaceEscapedNewlines(none), 0);
    EXPECT_EQ(none, "plain");
}

TEST(ProgramDir, EndsWithASeparator) {
    const std::string dir = GetProgramDir();
    ASSERT_FALSE(dir.empty());
    EXPECT_EQ(dir.back(), '/');
}

}  // namespace
