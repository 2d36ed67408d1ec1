// Reading settings files with the private-profile functions: names match
// ignoring ASCII case, blanks around names and values are trimmed, defaults
// lose their trailing blanks, results are cut to the caller's buffer, and
// section and key lists come back NUL-separated with a final NUL.  The file
// is GBK; the texts here are UTF-8.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/core.h"
#include "platform/profile_snapshot.h"
#include "scratch_folder.h"

namespace {

// The same file for every read case: written in GBK with CRLF line ends.
const char* const kSettingsText =
    "; comment before any section\r\n"
    "orphan=before any section\r\n"
    "[LANGUAGE]\r\n"
    "TYPE=EN\r\n"
    "  Spaced Key \t=   spaced value  \t\r\n"
    "empty=\r\n"
    "dup=first\r\n"
    "dup=second\r\n"
    "eq=a=b\r\n"
    "quoted=\"  q  \"\r\n"
    "\r\n"
    "[ Other ]\r\n"
    "key=other\r\n"
    "a line without an equals sign\r\n"
    "; key=commented out\r\n"
    "[中文节]\r\n"
    "名称=压力变送器\r\n"
    "Key=值\r\n"
    "[乚]\r\n"  // GBK 0x81 0x5D: the second byte is ']'
    "乕=bracket bytes\r\n"
    "[language]\r\n"
    "TYPE=second section of the same name\r\n"
    "only=in the second\r\n"
    "[numbers]\r\n"
    "plain=42\r\n"
    "neg=-17\r\n"
    "plus=+5\r\n"
    "lead=  12abc\r\n"
    "none=abc\r\n"
    "empty=\r\n"
    "zero=0\r\n"
    "big=99999999999\r\n"
    "small=-99999999999\r\n";

// Bytes that are not GBK, added raw after the converted text.
const char* const kBadBytes =
    "[bad]\r\n"
    "value=\x81 x\r\n"
    "\xFF\xFE\x80 garbage\r\n"
    "after=still read\r\n";

class ProfileRead : public testing::Test {
protected:
    static void SetUpTestSuite() {
        scratch_ = std::make_unique<ScratchFolder>();
        file_ = *scratch_ / "settings.ini";
        WriteBytes(file_, Utf8ToGbk(kSettingsText) + kBadBytes);
    }
    static void TearDownTestSuite() {
        scratch_.reset();
    }

    // The file read once answers every question as the file read each time.
    static void ExpectSnapshotAgrees(const char* section, const char* key, const char* def, DWORD size,
                                     const std::vector<char>& answer, DWORD n) {
        std::vector<char> out(answer.size(), 'X');
        const ProfileSnapshot snapshot(file_.c_str());
        EXPECT_EQ(snapshot.GetString(section, key, def, out.data(), size), n);
        EXPECT_EQ(out, answer);
    }
    static std::string Read(const char* section, const char* key, const char* def = "<default>",
                            DWORD size = 256) {
        std::vector<char> out(size + 1, 'X');
        const DWORD n = GetPrivateProfileString(section, key, def, out.data(), size, file_.c_str());
        EXPECT_LT(n, size);
        EXPECT_EQ(out[n], '\0');
        ExpectSnapshotAgrees(section, key, def, size, out, n);
        return std::string(out.data(), n);
    }
    // A NUL-separated list with its final NUL checked.
    static std::vector<std::string> List(const char* section, DWORD size = 4096) {
        std::vector<char> out(size, 'X');
        const DWORD n = GetPrivateProfileString(section, nullptr, "<default>", out.data(), size, file_.c_str());
        EXPECT_EQ(out[n], '\0');
        ExpectSnapshotAgrees(section, nullptr, "<default>", size, out, n);
        std::vector<std::string> names;
        for (DWORD i = 0; i < n;) {
            const std::string name(out.data() + i);
            names.push_back(name);
            i += static_cast<DWORD>(name.size()) + 1;
        }
        return names;
    }

    static inline std::unique_ptr<ScratchFolder> scratch_;
    static inline std::string file_;
};

struct ReadCase {
    const char* section;
    const char* key;
    const char* def;
    std::string expected;
};
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.section << '/' << c.key; }

class ProfileReadCases : public ProfileRead, public testing::WithParamInterface<ReadCase> {};

TEST_P(ProfileReadCases, Read) {
    const ReadCase& c = GetParam();
    EXPECT_EQ(Read(c.section, c.key, c.def), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Profiles, ProfileReadCases,
    testing::Values(
        ReadCase{"LANGUAGE", "TYPE", "x", "EN"},
        ReadCase{"language", "type", "x", "EN"},                // case of section and key ignored
        ReadCase{"LaNgUaGe", "tYpE", "x", "EN"},                // the first section of the name wins
        ReadCase{"  LANGUAGE\t", " TYPE ", "x", "EN"},          // blanks around the names asked for
        ReadCase{"LANGUAGE", "spaced key", "x", "spaced value"},  // blanks around key and value in the file
        ReadCase{"LANGUAGE", "empty", "x", ""},                 // present but empty: not the default
        ReadCase{"LANGUAGE", "missing", "dflt", "dflt"},
        ReadCase{"LANGUAGE", "missing", "dflt \t ", "dflt"},    // a default loses its trailing blanks
        ReadCase{"LANGUAGE", "missing", "  dflt", "  dflt"},    // but keeps its leading ones
        ReadCase{"LANGUAGE", "missing", nullptr, ""},
        ReadCase{"LANGUAGE", "only", "x", "x"},                 // the second section is never read
        ReadCase{"missing", "TYPE", "x", "x"},
        ReadCase{"LANGUAGE", "dup", "x", "first"},
        ReadCase{"LANGUAGE", "eq", "x", "a=b"},
        ReadCase{"LANGUAGE", "quoted", "x", "\"  q  \""},       // quotes are part of the value
        ReadCase{"Other", "key", "x", "other"},                 // blanks inside the brackets
        ReadCase{"other", "a line without an equals sign", "x", "x"},
        ReadCase{"other", "; key", "x", "x"},
        ReadCase{"中文节", "名称", "x", "压力变送器"},
        ReadCase{"中文节", "KEY", "x", "值"},
        ReadCase{"乚", "乕", "x", "bracket bytes"},
        ReadCase{"", "orphan", "x", "x"},                       // lines before any section are not a section
        ReadCase{"bad", "value", "x", "? x"},                   // a byte that is not GBK reads as '?'
        ReadCase{"bad", "after", "x", "still read"}));          // and the entries after it survive

TEST_F(ProfileRead, SectionNamesInFileOrder) {
    EXPECT_EQ(List(nullptr), (std::vector<std::string>{"LANGUAGE", "Other", "中文节", "乚", "language", "numbers",
                                                       "bad"}));
}

TEST_F(ProfileRead, KeyNamesOfTheFirstSectionOfTheName) {
    EXPECT_EQ(List("language"),
              (std::vector<std::string>{"TYPE", "Spaced Key", "empty", "dup", "dup", "eq", "quoted"}));
    EXPECT_EQ(List("中文节"), (std::vector<std::string>{"名称", "Key"}));
    EXPECT_EQ(List("Other"), (std::vector<std::string>{"key"}));
    EXPECT_TRUE(List("missing").empty());
}

struct CutCase {
    const char* section;
    const char* key;
    const char* def;
    DWORD size;
    std::string expected;
};
void PrintTo(const CutCase& c, std::ostream* os) { *os << c.key << " in " << c.size; }

class ProfileTruncation : public ProfileRead, public testing::WithParamInterface<CutCase> {};

// A value longer than the buffer: size - 1 bytes and a NUL, result size - 1;
// a cut that would split a character ends before it.
TEST_P(ProfileTruncation, CutsToTheBuffer) {
    const CutCase& c = GetParam();
    EXPECT_EQ(Read(c.section, c.key, c.def, c.size), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Profiles, ProfileTruncation,
                         testing::Values(CutCase{"LANGUAGE", "TYPE", "", 3, "EN"},
                                         CutCase{"LANGUAGE", "TYPE", "", 2, "E"},
                                         CutCase{"LANGUAGE", "TYPE", "", 1, ""},
                                         CutCase{"LANGUAGE", "Spaced Key", "", 7, "spaced"},
                                         CutCase{"LANGUAGE", "missing", "abcdef", 4, "abc"},
                                         CutCase{"中文节", "名称", "", 10, "压力变"},
                                         CutCase{"中文节", "名称", "", 9, "压力"},
                                         CutCase{"中文节", "名称", "", 8, "压力"},
                                         CutCase{"中文节", "名称", "", 3, ""},
                                         CutCase{"中文节", "Key", "", 4, "值"},
                                         CutCase{"LANGUAGE", "missing", "a值", 4, "a"}));

TEST_F(ProfileRead, ZeroSizeOrNoBufferWritesNothing) {
    char out[4] = {'X', 'X', 'X', 'X'};
    EXPECT_EQ(GetPrivateProfileString("LANGUAGE", "TYPE", "", out, 0, file_.c_str()), 0u);
    EXPECT_EQ(out[0], 'X');
    EXPECT_EQ(GetPrivateProfileString("LANGUAGE", "TYPE", "", nullptr, 4, file_.c_str()), 0u);
}

// A list that does not fit is cut and still ends in two NULs; the result is
// size - 2.
TEST_F(ProfileRead, ListCutToTheBufferEndsInTwoNuls) {
    char out[12];
    std::memset(out, 'X', sizeof out);
    EXPECT_EQ(GetPrivateProfileString(nullptr, nullptr, "", out, 12, file_.c_str()), 10u);
    EXPECT_EQ(std::string(out, 12), std::string("LANGUAGE\0O\0\0", 12));

    std::memset(out, 'X', sizeof out);
    EXPECT_EQ(GetPrivateProfileString(nullptr, nullptr, "", out, 2, file_.c_str()), 0u);
    EXPECT_EQ(std::string(out, 2), std::string("\0\0", 2));

    std::memset(out, 'X', sizeof out);
    EXPECT_EQ(GetPrivateProfileString("Other", nullptr, "", out, 5, file_.c_str()), 4u);  // "key\0" fits
    EXPECT_EQ(std::string(out, 5), std::string("key\0\0", 5));
}

TEST_F(ProfileRead, MissingFileGivesDefaultsAndEmptyLists) {
    const std::string missing = *scratch_ / "no-such.ini";
    char out[16];
    std::memset(out, 'X', sizeof out);
    EXPECT_EQ(GetPrivateProfileString("PORT", "COM", "none", out, sizeof out, missing.c_str()), 4u);
    EXPECT_STREQ(out, "none");
    std::memset(out, 'X', sizeof out);
    EXPECT_EQ(GetPrivateProfileString(nullptr, nullptr, "none", out, sizeof out, missing.c_str()), 0u);
    EXPECT_EQ(std::string(out, 2), std::string("\0\0", 2));
    EXPECT_EQ(GetPrivateProfileInt("PORT", "COM", 7, missing.c_str()), 7u);

    const ProfileSnapshot snapshot(missing.c_str());
    std::memset(out, 'X', sizeof out);
    EXPECT_EQ(snapshot.GetString("PORT", "COM", "none", out, sizeof out), 4u);
    EXPECT_STREQ(out, "none");
    std::memset(out, 'X', sizeof out);
    EXPECT_EQ(snapshot.GetString(nullptr, nullptr, "none", out, sizeof out), 0u);
    EXPECT_EQ(std::string(out, 2), std::string("\0\0", 2));
}

struct IntCase {
    const char* key;
    int def;
    int expected;
};
void PrintTo(const IntCase& c, std::ostream* os) { *os << c.key; }

class ProfileInts : public ProfileRead, public testing::WithParamInterface<IntCase> {};

TEST_P(ProfileInts, LeadingSignAndDigits) {
    const IntCase& c = GetParam();
    EXPECT_EQ(static_cast<int>(GetPrivateProfileInt("NUMBERS", c.key, c.def, file_.c_str())), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Profiles, ProfileInts,
                         testing::Values(IntCase{"plain", 9, 42}, IntCase{"neg", 9, -17}, IntCase{"plus", 9, 5},
                                         IntCase{"lead", 9, 12}, IntCase{"none", 9, 0},
                                         IntCase{"empty", 9, 9},  // an empty value gives the default
                                         IntCase{"missing", 9, 9}, IntCase{"missing", -3, -3},
                                         IntCase{"zero", 9, 0},
                                         IntCase{"big", 9, INT_MAX},  // no wrap-around to a small number
                                         IntCase{"small", 9, INT_MIN}));

}  // namespace
