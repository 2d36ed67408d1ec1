#include "common/page_settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

// Named for this file, not anonymous: in a unity build several test files
// share one translation unit, and with it one anonymous namespace.
namespace page_settings_test {

using namespace page;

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

// A text ends at its first NUL, as the profile functions hand it over and
// as a save writes it back: a value with a NUL byte in the file reads up to
// it, so a point file loaded and saved again reads back the same.
TEST_F(PageSettingsTest, AValueEndsAtANulByteInTheFile) {
    {
        std::ofstream file(ini, std::ios::binary);
        file << std::string("[LTRIM_DATA]\nPRESVAL0=1.5 \0\0junk\nPRESVAL1=2\n", 44);
    }
    const std::string value = ReadIniString("LTRIM_DATA", "PRESVAL0", ini);
    EXPECT_EQ(value, "1.5");
    ASSERT_TRUE(IniFileSave(ini).Set("LTRIM_DATA", "PRESVAL0", value).Commit());
    EXPECT_EQ(ReadIniString("LTRIM_DATA", "PRESVAL0", ini), value);
    EXPECT_EQ(ReadIniString("LTRIM_DATA", "PRESVAL1", ini), "2");
}

TEST_F(PageSettingsTest, IniFileSaveWritesEveryChangeAtOnceAndKeepsTheRest) {
    // A user's file: GBK text, another section, a key the save does not name,
    // names in other case.
    {
        std::ofstream out(ini, std::ios::binary);
        out << "[Other]\r\nKeep=1\r\n[ltrim_data]\r\npoints=3\r\nPRESVAL2=\xd1\xb9\r\nOLD=9\r\n";
    }
    IniFileSave save(ini);
    save.Set("LTRIM_DATA", "POINTS", "2").Set("LTRIM_DATA", "PRESVAL0", "1.5").Remove("LTRIM_DATA", "OLD");
    save.Set("New", "Text", "压力");
    ASSERT_TRUE(save.Commit());
    EXPECT_EQ(ReadIniString("Other", "Keep", ini), "1");
    EXPECT_EQ(ReadIniString("LTRIM_DATA", "POINTS", ini), "2");
    EXPECT_EQ(ReadIniString("LTRIM_DATA", "PRESVAL0", ini), "1.5");
    EXPECT_EQ(ReadIniString("LTRIM_DATA", "PRESVAL2", ini), "压");
    EXPECT_EQ(ReadIniString("LTRIM_DATA", "OLD", ini, "gone"), "gone");
    EXPECT_EQ(ReadIniString("New", "Text", ini), "压力");
    std::ifstream in(ini, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(bytes.find("\xd1\xb9\xc1\xa6"), std::string::npos) << "stored as GBK";
}

TEST_F(PageSettingsTest, IniFileSaveIntoAMissingFolderFailsAndWritesNothing) {
    IniFileSave save((dir / "missing" / "table.ltf").string());
    save.Set("LTRIM_DATA", "POINTS", "2");
    EXPECT_FALSE(save.Commit());
    EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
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

}  // namespace page_settings_test
