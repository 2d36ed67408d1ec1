/*
 * Runs the settings readers and writers on real files in a scratch folder, then reads the shipped
 * files. Chinese text is written to disk as GBK and expected back as UTF-8, so the conversion is
 * covered along with the lookup. A port whose write was refused is held in the process by file,
 * and the startup paths are set once for the whole process, so those two tests depend on the order
 * of their calls.
 */
#include "settings/settings_files.h"

#include "platform/core.h"

#include "../dictionary/scratch_dir.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>

namespace korvane::settings {
namespace {

class SettingsFiles : public ::testing::Test {
protected:
    // A fatal failure here makes the test framework skip the test body, so nothing is written
    // under an empty folder name.
    void SetUp() override { ASSERT_FALSE(dir_.Path().empty()); }
    ScratchDir dir_;
};

TEST_F(SettingsFiles, ReadIniStringExpandsLineBreaksAndDefaultsToEmpty)
{
    const std::string file = dir_ / "a.ini";
    // The doubled backslash puts a literal backslash and n into the value, while \r\n ends the
    // line; only the former becomes a line break in the result.
    WriteBytes(file, Utf8ToGbk("[S]\r\nA=a\\nb\r\nB=中文\\n第二行\r\nEmpty=\r\n"));
    EXPECT_EQ(ReadIniString("S", "A", file), "a\nb");
    EXPECT_EQ(ReadIniString("s", "b", file), "中文\n第二行");  // names ignore case
    EXPECT_EQ(ReadIniString("S", "Empty", file), "");
    EXPECT_EQ(ReadIniString("S", "Missing", file), "");
    EXPECT_EQ(ReadIniString("S", "A", dir_ / "missing.ini"), "");
}

TEST_F(SettingsFiles, ComPortValues)
{
    const std::string file = dir_ / "com.ini";
    struct Case { const char* content; std::optional<int> port; };
    const Case cases[] = {
        {"[PORT]\nCOM=3\n", 3}, {"[PORT]\nCOM=255\n", 255}, {"[port]\ncom=1\n", 1},
        {"[PORT]\nCOM=0\n", std::nullopt}, {"[PORT]\nCOM=256\n", std::nullopt},
        {"[PORT]\nCOM=COM3\n", std::nullopt}, {"[PORT]\nCOM=\n", std::nullopt}, {"[OTHER]\nCOM=3\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        // Each case overwrites the same path, so a reader that kept the earlier content would fail
        // here.
        WriteBytes(file, c.content);
        EXPECT_EQ(ReadComPort(file), c.port) << c.content;
    }
    EXPECT_EQ(ReadComPort(dir_ / "none.ini"), std::nullopt);

    const std::string created = dir_ / "new/com.ini";
    std::filesystem::create_directories(dir_ / "new");
    ASSERT_TRUE(WriteComPort(created, 7).written);
    EXPECT_EQ(ReadComPort(created), 7);
    ASSERT_TRUE(WriteComPort(created, 12).written);
    EXPECT_EQ(ReadComPort(created), 12);
    // Looks at the bytes on disk, because ReadComPort can also answer with a held port and would
    // not prove that the file changed.
    EXPECT_NE(ReadBytes(created).find("COM=12"), std::string::npos);
}

// A refused write says why, once as the file's first refusal, and the port
// chosen holds for the run all the same.
TEST_F(SettingsFiles, WriteToAnUnwritablePlaceReportsFailureAndHoldsTheChoice)
{
    // Root is not stopped by permission bits, so for root the write must fail on a missing folder
    // (ENOENT) instead of a read-only one (EACCES).
    const std::string file = ::geteuid() == 0 ? dir_ / "no/such/folder/com.ini" : dir_ / "ro/com.ini";
    if (::geteuid() != 0) {
        std::filesystem::create_directories(dir_ / "ro");
        std::filesystem::permissions(dir_ / "ro", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    }
    const SettingsWrite first = WriteComPort(file, 3);
    EXPECT_FALSE(first.written);
    EXPECT_TRUE(first.firstRefusal);
    EXPECT_EQ(first.error, ::geteuid() == 0 ? ENOENT : EACCES);
    // The file was never created, so 3 can only come from the held choice.
    EXPECT_EQ(ReadComPort(file), 3);
    const SettingsWrite again = WriteComPort(file, 4);
    EXPECT_FALSE(again.written);
    EXPECT_FALSE(again.firstRefusal);
    EXPECT_EQ(ReadComPort(file), 4);
    std::error_code ec;
    // The error_code form does not throw when the folder is absent, as it is in a run as root.
    std::filesystem::permissions(dir_ / "ro", std::filesystem::perms::owner_all, ec);
}

TEST_F(SettingsFiles, WindowTitleByLanguage)
{
    const std::string file = dir_ / "Title.ini";
    struct Case { std::string content; const char* language; std::string title; };
    const Case cases[] = {
        {"[TITLE]\nCN=科尔瓦恩\nEN=Korvane Tool\n", "CN", "科尔瓦恩"},
        {"[TITLE]\nCN=科尔瓦恩\nEN=Korvane Tool\n", "EN", "Korvane Tool"},
        {"[TITLE]\nCN=\nEN=Korvane Tool\n", "CN", "Korvane V1.0.0"},   // the Chinese key is read, even if empty
        {"[TITLE]\nEN=Korvane Tool\n", "CN", "Korvane V1.0.0"},
        {"[TITLE]\nCN=科尔瓦恩\n", "EN", "Korvane V1.0.0"},
        {"", "EN", "Korvane V1.0.0"},
    };
    // A missing or empty title gives the default, never the other language's title.
    for (const auto& c : cases) {
        WriteBytes(file, Utf8ToGbk(c.content));
        EXPECT_EQ(ReadWindowTitle(file, c.language), c.title) << c.content << " / " << c.language;
    }
}

TEST_F(SettingsFiles, LanguageValueAsItStands)
{
    const std::string file = dir_ / "config.ini";
    WriteBytes(file, "[LANGUAGE]\nTYPE=en\n");
    EXPECT_EQ(ReadLanguageValue(file), "en");
    EXPECT_EQ(ReadLanguageValue(dir_ / "none.ini"), "");
}

// A NUL byte in a file ends the value there: the text handed on holds none.
TEST_F(SettingsFiles, AValueEndsAtANulByte)
{
    const std::string file = dir_ / "settings.ini";
    // The last literal is split because \00 would be read as a single octal escape, losing the
    // digit 0 after the NUL.
    const char content[] = "[LANGUAGE]\nTYPE=EN\0ZH\n[TITLE]\nCN=科尔瓦恩 \0 V2\nEN=\0Tool\n[PORT]\nCOM=4\0" "0\n";
    // The explicit length carries the text past its inner NULs; the 1 taken off is the literal's
    // own terminator.
    WriteBytes(file, Utf8ToGbk(std::string(content, sizeof content - 1)));
    EXPECT_EQ(ReadLanguageValue(file), "EN");
    EXPECT_EQ(ReadWindowTitle(file, "CN"), "科尔瓦恩");
    // The value starts with the NUL, so it counts as empty and gives the default title.
    EXPECT_EQ(ReadWindowTitle(file, "EN"), "Korvane V1.0.0");
    EXPECT_EQ(ReadComPort(file), 4);
}

TEST_F(SettingsFiles, PathsComeFromTheProgramFolderNotTheWorkingDirectory)
{
    SetProgramFolderForTesting(dir_.Path());
    const auto cwd = std::filesystem::current_path();
    std::filesystem::current_path("/");
    InitStartupPaths();
    std::filesystem::current_path(cwd);
    EXPECT_EQ(GetProgramDir(), dir_.Path());
    EXPECT_EQ(GetConfigIniPath(), dir_ / "config.ini");
    EXPECT_EQ(GetComIniPath(), dir_ / "com.ini");
    EXPECT_EQ(GetStartupPaths().titleIni, dir_ / "Title.ini");
}

TEST_F(SettingsFiles, ShippedSettingsFiles)
{
    // The macro must be a string literal, as it is joined to the next one at compile time.
    // Changing the shipped language, port or titles means changing this test too.
    const std::string runtime = KORVANE_SOURCE_DIR "/runtime/";
    EXPECT_EQ(ReadLanguageValue(runtime + "config.ini"), "CN");
    EXPECT_EQ(ReadComPort(runtime + "com.ini"), 1);
    EXPECT_EQ(ReadWindowTitle(runtime + "Title.ini", "CN"), "Korvane HART 仪表组态软件 V1.0.0");
    EXPECT_EQ(ReadWindowTitle(runtime + "Title.ini", "EN"), "Korvane HART Instrument Configurator V1.0.0");
}

}  // namespace
}  // namespace korvane::settings
