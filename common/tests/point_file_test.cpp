#include "common/file_failure.h"
#include "common/page_settings.h"
#include "common/point_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>

// Named for this file, not anonymous: in a unity build several test files
// share one translation unit, and with it one anonymous namespace.
namespace point_file_test {

using namespace page;

struct PointFileReaderTest : ::testing::Test {
    std::filesystem::path dir;
    std::string file;
    void SetUp() override {
        const char* out = std::getenv("KORVANE_TEST_OUTPUT");
        dir = std::filesystem::path(out != nullptr ? out : std::filesystem::temp_directory_path().string()) /
              ("point_file_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
        file = (dir / "points.ltf").string();
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    void Write(const std::string& text) { std::ofstream(file, std::ios::binary) << text; }
};

// A value the file holds, even one that reads like a default, against one
// it does not hold: what tells a file cut short from a whole one.
TEST_F(PointFileReaderTest, AValueInTheFileIsToldFromAMissingOne) {
    Write("[S]\r\nZERO=0\r\nONE=1\r\nEMPTY=\r\nTEXT=0.000\r\n[T]\r\nOTHER=1\r\n");
    const struct {
        const char* section;
        const char* key;
        std::optional<std::string> value;
    } cases[] = {
        {"S", "ZERO", "0"}, {"S", "ONE", "1"},         {"s", "empty", ""},       {"S", "TEXT", "0.000"},
        {"S", "NONE", {}},  {"S", "OTHER", {}},        {"X", "ZERO", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(ReadIniValue(c.section, c.key, file), c.value) << c.section << " " << c.key;
    EXPECT_EQ(ReadIniValue("S", "ZERO", (dir / "none.ltf").string()), std::nullopt);
}

// The first thing wrong stops the reading: later values are not looked at.
TEST_F(PointFileReaderTest, TheFirstRefusalIsKept) {
    Write("[S]\r\nN=3\r\nV0=1\r\nV2=x\r\n");
    PointFileReader reader(file, "S");
    EXPECT_EQ(reader.Count("N", 2, 5), 3);
    const std::vector<std::string> values = reader.Values([](int i) { return "V" + std::to_string(i); }, 3);
    EXPECT_EQ(values, std::vector<std::string>{"1"});
    EXPECT_EQ(reader.Refusal().fault, PointFileFault::ValueMissing);
    EXPECT_EQ(reader.Refusal().key, "V1");
    EXPECT_EQ(reader.Refusal().count, 3);
    EXPECT_EQ(reader.Value("V0"), std::nullopt);
}

// A folder chosen as the file cannot be read: told with the system's reason.
TEST_F(PointFileReaderTest, AFolderIsNoReadableFile) {
    PointFileReader reader(dir.string(), "S");
    EXPECT_EQ(reader.Refusal().fault, PointFileFault::Unreadable);
    EXPECT_EQ(reader.Refusal().error, EISDIR);
    EXPECT_EQ(reader.Count("N", 2, 5), std::nullopt);
}

// A save that fails notes why, for the box that tells it; one that works
// after it does not clear that (the box reads it right after the failure).
TEST_F(PointFileReaderTest, AFailedSaveNotesTheSystemsReason) {
    const struct {
        std::string path;
        int error;
    } cases[] = {
        {(dir / "gone" / "points.ltf").string(), ENOENT},
        {dir.string(), EISDIR},   // a folder chosen as the file
    };
    for (const auto& c : cases) {
        NoteSaveError(0);
        EXPECT_FALSE(IniFileSave(c.path).Set("S", "N", "3").Commit()) << c.path;
        EXPECT_EQ(LastSaveError(), c.error) << c.path;
    }
}

// Each reason a save or a load fails for, by its dictionary text; any other
// in the system's words with its number.
TEST(FileFailureReason, EachCauseHasItsText) {
    const TextLookup keys = [](std::string_view key) {
        return key == "file_reason_other" ? std::string("other %d: %s") : std::string(key);
    };
    const struct {
        int error;
        std::string text;
    } cases[] = {
        {ENOSPC, "file_reason_no_space"},      {EDQUOT, "file_reason_no_space"},
        {EROFS, "file_reason_read_only"},      {EACCES, "file_reason_no_permission"},
        {EPERM, "file_reason_no_permission"},  {ENOENT, "file_reason_not_found"},
        {ENOTDIR, "file_reason_not_found"},    {EIO, "other " + std::to_string(EIO) + ": Input/output error"},
    };
    for (const auto& c : cases) EXPECT_EQ(FileFailureReason(keys, c.error), c.text) << c.error;
}

// The pages with built-in texts tell the reason in their own language,
// whatever the program's.
TEST(FileFailureReason, InAFixedLanguage) {
    const std::string eio = std::to_string(EIO);
    const struct {
        FixedLanguage language;
        int error;
        std::string text;
    } cases[] = {
        {FixedLanguage::Chinese, ENOSPC, "磁盘空间已满"},
        {FixedLanguage::Chinese, EROFS, "磁盘或文件为只读"},
        {FixedLanguage::Chinese, EACCES, "没有访问权限"},
        {FixedLanguage::Chinese, ENOENT, "文件或其所在的文件夹不存在"},
        {FixedLanguage::Chinese, EIO, "系统错误 " + eio + "：Input/output error"},
        {FixedLanguage::English, EDQUOT, "no space is left on the disk"},
        {FixedLanguage::English, EROFS, "the disk or the file is read-only"},
        {FixedLanguage::English, EPERM, "there is no permission to access it"},
        {FixedLanguage::English, ENOTDIR, "the file or its folder does not exist"},
        {FixedLanguage::English, EIO, "system error " + eio + ": Input/output error"},
    };
    for (const auto& c : cases) EXPECT_EQ(FileFailureReason(c.language, c.error), c.text) << c.error;
    // After a page's own text, on a line of its own and closed as a sentence.
    EXPECT_EQ(WithFileFailureReason("错误: 打开文件/a失败!", FixedLanguage::Chinese, ENOSPC),
              "错误: 打开文件/a失败!\n磁盘空间已满。");
    EXPECT_EQ(WithFileFailureReason("The file cannot be written: /a", FixedLanguage::English, ENOENT),
              "The file cannot be written: /a\nThe file or its folder does not exist.");
}

}  // namespace point_file_test
