// Writing settings files: the file and the section are created on demand,
// a changed entry keeps its place and the file's spelling of the key, every
// other line stays byte for byte, a null value deletes the key and a null
// key the section, and the file is replaced whole through a rename.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core.h"
#include "read_only_folder.h"
#include "scratch_folder.h"

namespace {

std::string Gbk(const std::string& utf8) { return Utf8ToGbk(utf8); }

std::string ReadValue(const std::string& file, const char* section, const char* key) {
    char out[512];
    const DWORD n = GetPrivateProfileString(section, key, "<missing>", out, sizeof out, file.c_str());
    return std::string(out, n);
}

class ProfileWrite : public testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(scratch_.Path().empty()); }
    ScratchFolder scratch_;
    std::string file_ = scratch_ / "config.ini";
};

TEST_F(ProfileWrite, CreatesTheFileAndTheSection) {
    ASSERT_EQ(WritePrivateProfileString("PORT", "COM", "3", file_.c_str()), TRUE);
    EXPECT_EQ(ReadBytes(file_), "[PORT]\r\nCOM=3\r\n");
    ASSERT_EQ(WritePrivateProfileString("LANGUAGE", "TYPE", "EN", file_.c_str()), TRUE);
    EXPECT_EQ(ReadBytes(file_), "[PORT]\r\nCOM=3\r\n[LANGUAGE]\r\nTYPE=EN\r\n");
    EXPECT_EQ(GetPrivateProfileInt("port", "com", 0, file_.c_str()), 3u);
}

// What a write does to a file with comments, blank lines, odd spacing,
// unreadable lines and bytes that are not GBK: only the line concerned
// changes.
struct EditCase {
    std::string name;
    const char* section;
    const char* key;
    const char* value;
    std::string before;  // UTF-8 text of the file, converted to GBK
    std::string after;
};
void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

const std::string kFile =
    "; settings\r\n"
    "[LANGUAGE]\r\n"
    "  Type = CN \r\n"
    "garbled line\r\n"
    "other=1\r\n"
    "\r\n"
    "; about the port\r\n"
    "[PORT]\r\n"
    "COM=3\r\n";

class ProfileEdits : public ProfileWrite, public testing::WithParamInterface<EditCase> {};

TEST_P(ProfileEdits, ChangeOnlyWhatIsAsked) {
    const EditCase& c = GetParam();
    // Bytes that are not GBK ride along untouched at the end of the file.
    const std::string tail = "[raw]\r\n\xFF\xFE garbage \x81\r\n";
    WriteBytes(file_, Gbk(c.before) + tail);
    ASSERT_EQ(WritePrivateProfileString(c.section, c.key, c.value, file_.c_str()), TRUE);
    EXPECT_EQ(ReadBytes(file_), Gbk(c.after) + tail);
}

INSTANTIATE_TEST_SUITE_P(
    Profiles, ProfileEdits,
    testing::Values(
        EditCase{"ReplaceKeepsTheKeysSpelling", "language", "TYPE", "EN", kFile,
                 "; settings\r\n[LANGUAGE]\r\nType=EN\r\ngarbled line\r\nother=1\r\n\r\n; about the port\r\n"
                 "[PORT]\r\nCOM=3\r\n"},
        EditCase{"NewKeyFollowsTheLastEntryOfItsSection", "LANGUAGE", "new", "2", kFile,
                 "; settings\r\n[LANGUAGE]\r\n  Type = CN \r\ngarbled line\r\nother=1\r\nnew=2\r\n\r\n"
                 "; about the port\r\n[PORT]\r\nCOM=3\r\n"},
        EditCase{"ValueKeptExactlyAsGiven", "PORT", "COM", "  a;b#c\\n[x]=y  ", kFile,
                 "; settings\r\n[LANGUAGE]\r\n  Type = CN \r\ngarbled line\r\nother=1\r\n\r\n; about the port\r\n"
                 "[PORT]\r\nCOM=  a;b#c\\n[x]=y  \r\n"},
        EditCase{"NullValueDeletesTheKey", "language", "OTHER", nullptr, kFile,
                 "; settings\r\n[LANGUAGE]\r\n  Type = CN \r\ngarbled line\r\n\r\n; about the port\r\n"
                 "[PORT]\r\nCOM=3\r\n"},
        EditCase{"NullKeyDeletesTheSection", "LANGUAGE", nullptr, nullptr, kFile,
                 "; settings\r\n[PORT]\r\nCOM=3\r\n"},
        EditCase{"DeletingAMissingKeyChangesNothing", "PORT", "nothing", nullptr, kFile, kFile},
        EditCase{"ChineseKeyInAChineseSection", "中文节", "名称", "差压变送器",
                 "[中文节]\r\n名称=压力变送器\r\n", "[中文节]\r\n名称=差压变送器\r\n"},
        EditCase{"LineEndsOfTheFileAreKept", "PORT", "COM", "4", "[PORT]\nCOM=3\n", "[PORT]\nCOM=4\n"}),
    [](const auto& info) { return info.param.name; });

// Names match without regard to case, and the first section of a name is
// the one read and written: a later one spelled otherwise is never reached.
TEST_F(ProfileWrite, ASectionRepeatedInOtherLettersIsTheFirstOne) {
    WriteBytes(file_, "[LANGUAGE]\r\nTYPE=CN\r\n[Language]\r\nTYPE=EN\r\n");
    ASSERT_EQ(WritePrivateProfileString("Language", "TYPE", "DE", file_.c_str()), TRUE);
    EXPECT_EQ(ReadBytes(file_), "[LANGUAGE]\r\nTYPE=DE\r\n[Language]\r\nTYPE=EN\r\n");
    EXPECT_EQ(ReadValue(file_, "LANGUAGE", "TYPE"), "DE");
    EXPECT_EQ(ReadValue(file_, "language", "type"), "DE");
}

TEST_F(ProfileWrite, NewSectionGoesAtTheEndInGbk) {
    WriteBytes(file_, "[PORT]\r\nCOM=3\r\n");
    ASSERT_EQ(WritePrivateProfileString("中文节", "名称", "压力变送器", file_.c_str()), TRUE);
    EXPECT_EQ(ReadBytes(file_), "[PORT]\r\nCOM=3\r\n" + Gbk("[中文节]\r\n名称=压力变送器\r\n"));
    EXPECT_EQ(ReadValue(file_, "中文节", "名称"), "压力变送器");
}

TEST_F(ProfileWrite, AFileWithoutAFinalLineEndGainsOne) {
    WriteBytes(file_, "[PORT]\r\nCOM=3");
    ASSERT_EQ(WritePrivateProfileString("PORT", "BAUD", "1200", file_.c_str()), TRUE);
    EXPECT_EQ(ReadBytes(file_), "[PORT]\r\nCOM=3\r\nBAUD=1200\r\n");
}

// A file saved by a Windows editor starts with a UTF-8 byte-order mark: it
// reads as the same file without one (its first section was once lost in
// the mark), and a write keeps the mark where it was.
TEST_F(ProfileWrite, AByteOrderMarkIsNoPartOfTheFirstLine) {
    WriteBytes(file_, "\xEF\xBB\xBF[PORT]\r\nCOM=3\r\n");
    EXPECT_EQ(ReadValue(file_, "PORT", "COM"), "3");
    char names[64];
    EXPECT_EQ(std::string(names, GetPrivateProfileString(nullptr, nullptr, "", names, sizeof names, file_.c_str())),
              std::string("PORT\0", 5));
    ASSERT_EQ(WritePrivateProfileString("PORT", "COM", "4", file_.c_str()), TRUE);
    EXPECT_EQ(ReadBytes(file_), "\xEF\xBB\xBF[PORT]\r\nCOM=4\r\n");
    // Only a mark at the very start is one.
    WriteBytes(file_, "[PORT]\r\n\xEF\xBB\xBF" "COM=3\r\n");
    EXPECT_EQ(ReadValue(file_, "PORT", "COM"), "<missing>");
}

TEST_F(ProfileWrite, AFileEndingInABareCarriageReturnKeepsTheWrittenEntry) {
    // The bare CR is no line end to the reader: written back as it stood, the
    // new section ran on in the last line and the value written was lost.
    WriteBytes(file_, "[PORT]\nCOM=3\r");
    ASSERT_EQ(WritePrivateProfileString("LINK", "BAUD", "1200", file_.c_str()), TRUE);
    EXPECT_EQ(ReadValue(file_, "LINK", "BAUD"), "1200");
    EXPECT_EQ(ReadValue(file_, "PORT", "COM"), "3");
}

TEST_F(ProfileWrite, DuplicateSectionsAndKeysAreAllDeleted) {
    WriteBytes(file_, "[a]\r\nk=1\r\nk=2\r\nx=0\r\n[b]\r\nk=3\r\n[A]\r\nk=4\r\n");
    ASSERT_EQ(WritePrivateProfileString("A", "K", nullptr, file_.c_str()), TRUE);
    EXPECT_EQ(ReadBytes(file_), "[a]\r\nx=0\r\n[b]\r\nk=3\r\n[A]\r\n");
    ASSERT_EQ(WritePrivateProfileString("a", nullptr, nullptr, file_.c_str()), TRUE);
    EXPECT_EQ(ReadBytes(file_), "[b]\r\nk=3\r\n");
}

TEST_F(ProfileWrite, DeletingFromAMissingFileCreatesNothing) {
    EXPECT_EQ(WritePrivateProfileString("PORT", "COM", nullptr, file_.c_str()), TRUE);
    EXPECT_EQ(WritePrivateProfileString("PORT", nullptr, nullptr, file_.c_str()), TRUE);
    EXPECT_FALSE(std::filesystem::exists(file_));
}

// Line breaks in what a caller writes would otherwise forge entries.
TEST_F(ProfileWrite, LineBreaksInAValueCannotAddEntries) {
    ASSERT_EQ(WritePrivateProfileString("PORT", "COM", "3\r\n[evil]\r\nCOM=9", file_.c_str()), TRUE);
    EXPECT_EQ(ReadValue(file_, "PORT", "COM"), "3  [evil]  COM=9");
    EXPECT_EQ(ReadValue(file_, "evil", "COM"), "<missing>");
    ASSERT_EQ(WritePrivateProfileString("S\n[t]", "k\nx=1", "v", file_.c_str()), TRUE);
    EXPECT_EQ(ReadValue(file_, "t", "x"), "<missing>");
    EXPECT_EQ(ReadValue(file_, "S [t]", "k x=1"), "<missing>");  // '=' ends the key when read back
    EXPECT_EQ(ReadValue(file_, "S [t]", "k x"), "1=v");
}

TEST_F(ProfileWrite, BadArgumentsFail) {
    EXPECT_EQ(WritePrivateProfileString(nullptr, "k", "v", file_.c_str()), FALSE);
    EXPECT_EQ(WritePrivateProfileString("s", "k", "v", nullptr), FALSE);
    EXPECT_EQ(WritePrivateProfileString("s", "k", "v", (scratch_ / "no/such/folder.ini").c_str()), FALSE);
    EXPECT_FALSE(std::filesystem::exists(file_));
}

TEST_F(ProfileWrite, ReplacesTheFileThroughARenameAndKeepsItsMode) {
    WriteBytes(file_, "[PORT]\r\nCOM=3\r\n");
    ASSERT_EQ(::chmod(file_.c_str(), 0640), 0);
    struct stat before {};
    ::stat(file_.c_str(), &before);
    ASSERT_EQ(WritePrivateProfileString("PORT", "COM", "4", file_.c_str()), TRUE);
    struct stat after {};
    ::stat(file_.c_str(), &after);
    EXPECT_NE(before.st_ino, after.st_ino);  // a new file took the old one's name
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(scratch_.Path()))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"config.ini"});  // no temporary file left behind
}

// A file changed by someone else is read afresh, even when its size and
// time stamp give no sign of the change.
// A settings write to a folder the system refuses (read-only, also for
// root) holds for the run: reads see it, the refusal is the file's first only
// once, and the first write the folder takes again keeps every change held.
// A file save refused the same way holds nothing.
TEST_F(ProfileWrite, ARefusedSettingsWriteHoldsForTheRunAndAFileSaveDoesNot) {
    const std::string saved = scratch_ / "points.ini";
    ASSERT_EQ(WritePrivateProfileString("PORT", "COM", "1", file_.c_str()), TRUE);
    ASSERT_EQ(WritePrivateProfileString("POINTS", "N", "1", saved.c_str()), TRUE);
    {
        test_support::ReadOnlyFolder readOnly(scratch_.Path());
        if (!readOnly.Made()) GTEST_SKIP() << "cannot make a folder unwritable here: " << readOnly.Why();
        const SettingsWrite first = WriteSettingsChanges(file_.c_str(), {{"PORT", "COM", "8"}});
        EXPECT_FALSE(first.written);
        EXPECT_TRUE(first.firstRefusal);
        EXPECT_EQ(first.error, readOnly.Refusal());
        EXPECT_EQ(ReadValue(file_, "PORT", "COM"), "8");
        const SettingsWrite again = WriteSettingsChanges(file_.c_str(), {{"LANGUAGE", "TYPE", "EN"}});
        EXPECT_FALSE(again.written);
        EXPECT_FALSE(again.firstRefusal);
        EXPECT_EQ(ReadValue(file_, "PORT", "COM"), "8");
        EXPECT_EQ(ReadValue(file_, "LANGUAGE", "TYPE"), "EN");
        EXPECT_EQ(ReadBytes(file_), "[PORT]\r\nCOM=1\r\n");

        errno = 0;
        EXPECT_EQ(WritePrivateProfileChanges(saved.c_str(), {{"POINTS", "N", "5"}}), FALSE);
        EXPECT_EQ(errno, readOnly.Refusal());
        EXPECT_EQ(ReadValue(saved, "POINTS", "N"), "1");
    }
    const SettingsWrite written = WriteSettingsChanges(file_.c_str(), {{"PORT", "BAUD", "1200"}});
    EXPECT_TRUE(written.written);
    EXPECT_EQ(ReadBytes(file_), "[PORT]\r\nCOM=8\r\nBAUD=1200\r\n[LANGUAGE]\r\nTYPE=EN\r\n");
}

TEST_F(ProfileWrite, ChangesMadeBehindOurBackAreSeen) {
    for (const char* port : {"1", "2", "3", "4"}) {
        WriteBytes(file_, std::string("[PORT]\r\nCOM=") + port + "\r\n");
        EXPECT_EQ(ReadValue(file_, "PORT", "COM"), port);
    }
    std::filesystem::remove(file_);
    EXPECT_EQ(ReadValue(file_, "PORT", "COM"), "<missing>");
}

TEST_F(ProfileWrite, RelativeNamesLieInTheProgramFolder) {
    SetProgramFolderForTesting(scratch_.Path());
    std::filesystem::create_directories(scratch_ / "Driver/00000000");
    EXPECT_EQ(WritePrivateProfileString("PORT", "COM", "5", "com.ini"), TRUE);
    EXPECT_EQ(WritePrivateProfileString("0000", "LIBRARY", "x.dll", "Driver\\00000000\\device.link"), TRUE);
    SetProgramFolderForTesting("");
    EXPECT_EQ(ReadBytes(scratch_ / "com.ini"), "[PORT]\r\nCOM=5\r\n");
    EXPECT_EQ(ReadValue(scratch_ / "Driver/00000000/device.link", "0000", "LIBRARY"), "x.dll");
}

TEST_F(ProfileWrite, ManyWritesAndReadsOfALargeFileStayCorrect) {
    // The dictionary compiler's pattern: thousands of reads of one file.
    std::string text = "[LANGUAGE]\r\nKEY=CN\r\n";
    for (int i = 0; i < 2000; ++i)
        text += "[key" + std::to_string(i) + "]\r\nCN=中文" + std::to_string(i) + "\r\nEN=text" + std::to_string(i) + "\r\n";
    WriteBytes(file_, Gbk(text));
    for (int i = 0; i < 2000; i += 7) {
        const std::string section = "KEY" + std::to_string(i);
        ASSERT_EQ(ReadValue(file_, section.c_str(), "cn"), "中文" + std::to_string(i));
        ASSERT_EQ(ReadValue(file_, section.c_str(), "en"), "text" + std::to_string(i));
    }
    ASSERT_EQ(WritePrivateProfileString("key1999", "EN", "changed", file_.c_str()), TRUE);
    EXPECT_EQ(ReadValue(file_, "key1999", "EN"), "changed");
    EXPECT_EQ(ReadValue(file_, "key1998", "EN"), "text1998");
}

}  // namespace
