/*
 * Checks the text form of menus against the binary form, first on small literals and then on the
 * menus the project ships. The literal tests pin down what the parser accepts, the exact error
 * texts, and that source, structure and encoded bytes convert into each other without loss. The
 * shipped tests walk the source folder, parse each .menu file, and compare the result with the
 * built .men file and with the dictionary. They need the folders named by the KORVANE_ macros to
 * be populated before they run.
 */
#include "menu_source.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core.h"
#include "platform/implementation_settings.h"

namespace korvane {
namespace {

// Encoding and decoding here both take this one table, since bytes scrambled with one table can
// only be expected to read back with the same one.
const MenuScrambleTable& Table() { return GetImplementationSettings().menuScrambleTable; }

// Binary mode keeps every byte as stored, which the .men files need and which leaves any CR in a
// source for the parser to handle. A file that cannot be opened gives an empty string, not an
// error.
std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(MenuSource, ReadsDirectivesCommentsAndQuotes) {
    const MenuSourceResult r = ParseMenuSource(
        "# a menu\n"
        "seed 0x2A   # trailing comment\n"
        "\n"
        "group grp_a\r\n"
        "  page pg_1 First.dll\n"
        "\tpage \"pg two\" Second.dll\n"
        "group \"\"\n");
    ASSERT_TRUE(r.error.empty()) << r.error;
    // The seed 0x2A is 42. The CR before a line end must not become part of grp_a, and a quoted
    // empty key still makes a group, here one with no pages.
    const MenuDefinition expected{0x2A, {{"grp_a", {{"pg_1", "First.dll"}, {"pg two", "Second.dll"}}}, {"", {}}}};
    EXPECT_EQ(r.menu, expected);
}

TEST(MenuSource, ErrorsNameTheLine) {
    struct Case {
        const char* source;
        const char* error;
    };
    for (const Case& c : {Case{"page t P.dll\n", "line 1: page before the first group"},
                          Case{"group g\npage t\n", "line 2: page takes a title key and a library file name"},
                          Case{"group g h\n", "line 1: group takes one name key"},
                          Case{"seed 256\n", "line 1: seed must be 0..255: 256"},
                          Case{"seed x1\n", "line 1: seed must be 0..255: x1"},
                          Case{"group g\nseed 1\n", "line 2: seed must come once, before the first group"},
                          Case{"seed 1\nseed 2\n", "line 2: seed must come once, before the first group"},
                          Case{"\n\nmenu x\n", "line 3: unknown directive: menu"},
                          Case{"group \"open\n", "line 1: unclosed quote"}}) {
        const MenuSourceResult r = ParseMenuSource(c.source);
        EXPECT_EQ(r.error, c.error) << c.source;
        // Holds even when a valid group came before the bad line, as in "group g" followed by a
        // short page line: a failed parse hands back no partial menu.
        EXPECT_TRUE(r.menu.groups.empty());
    }
}

TEST(MenuSource, SourceFileSourceRoundTrip) {
    // The empty title, the blank in "grp one" and the '#' in "pg#2" each force the formatter to
    // quote.
    const MenuDefinition menu{200,
                              {{"grp one", {{"", "A.dll"}, {"pg#2", "B.dll"}}},
                               {"grp_two", {{"pg_3", "C.dll"}}},
                               {"", {}}}};
    const MenuSourceText text = FormatMenuSource(menu);
    ASSERT_TRUE(text.error.empty()) << text.error;
    const MenuSourceResult parsed = ParseMenuSource(text.text);
    ASSERT_TRUE(parsed.error.empty()) << parsed.error;
    ASSERT_EQ(parsed.menu, menu);

    const MenuEncodeResult encoded = EncodeMenuFile(parsed.menu, Table());
    ASSERT_TRUE(encoded.error.empty()) << encoded.error;
    const MenuParseResult read = ParseMenuFile(encoded.bytes, Table());
    ASSERT_EQ(read.status, MenuFileStatus::Ok);
    EXPECT_EQ(read.menu, menu);
    EXPECT_EQ(FormatMenuSource(read.menu).text, text.text);
}

TEST(MenuSource, KeysTheSourceCannotHoldAreRefused) {
    for (const std::string& key : {std::string("a\"b"), std::string("a\nb"), std::string("a\x01")}) {
        // The seed is in range and the group has no pages, so only the key can cause the refusal.
        const MenuSourceText text = FormatMenuSource({0, {{key, {}}}});
        EXPECT_FALSE(text.error.empty());
        EXPECT_TRUE(text.text.empty());
    }
}

// Every shipped source builds, and the build put exactly that menu into the
// program folder.
TEST(MenuSource, ShippedMenusBuildIntoTheProgramFolder) {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(KORVANE_MENU_SOURCES)) {
        if (entry.path().extension() != ".menu") continue;
        ++count;
        SCOPED_TRACE(entry.path().string());
        const MenuSourceResult source = ParseMenuSource(ReadText(entry.path()));
        ASSERT_TRUE(source.error.empty()) << source.error;
        ASSERT_TRUE(EncodeMenuFile(source.menu, Table()).error.empty());

        const std::filesystem::path built =
            std::filesystem::path(KORVANE_DEVICE_CONFIG) / (entry.path().stem().string() + ".men");
        const std::string stored = ReadText(built);
        // Going through unsigned bytes keeps values above 127 intact where char is signed.
        const MenuParseResult read =
            ParseMenuFile(std::vector<std::uint8_t>(stored.begin(), stored.end()), Table());
        ASSERT_EQ(read.status, MenuFileStatus::Ok) << built;
        EXPECT_EQ(read.menu, source.menu);
    }
    // Without this, a folder holding no .menu file would pass with nothing checked.
    EXPECT_GE(count, 1);
}

// The tree shows dictionary texts: every key of a shipped menu needs both.
TEST(MenuSource, ShippedMenuKeysAreInTheDictionary) {
    const std::string dictionary = std::string(KORVANE_RUNTIME) + "/standard.dict";
    for (const auto& entry : std::filesystem::directory_iterator(KORVANE_MENU_SOURCES)) {
        if (entry.path().extension() != ".menu") continue;
        const MenuSourceResult source = ParseMenuSource(ReadText(entry.path()));
        std::vector<std::string> keys;
        for (const auto& g : source.menu.groups) {
            keys.push_back(g.nameKey);
            for (const auto& p : g.pages) keys.push_back(p.titleKey);
        }
        for (const std::string& key : keys)
            for (const char* language : {"CN", "EN"}) {
                char text[512] = {};
                // The key is the section and the language the entry name. A missing entry yields
                // the empty default, which the next check rejects.
                GetPrivateProfileString(key.c_str(), language, "", text, sizeof text, dictionary.c_str());
                EXPECT_STRNE(text, "") << entry.path().filename() << ": " << key << " " << language;
            }
    }
}

TEST(MenuSource, TheGenericMenuUsesOnlyPagesForEveryInstrument) {
    const MenuSourceResult generic =
        ParseMenuSource(ReadText(std::filesystem::path(KORVANE_MENU_SOURCES) / "000000000000B.menu"));
    ASSERT_TRUE(generic.error.empty()) << generic.error;
    // Only the pages made for every maker's instrument, each once it is
    // built (the shipped-folder check sees to that part).
    const std::vector<std::string> forEveryInstrument = {"NormalInformationPage01.dll", "NormalSettingPage01.dll",
                                                         "NormalTrimPage01.dll", "CurrentTrimPage02.dll"};
    // The comparison is exact, including case. EXPECT lets the loop go on, so one run lists every
    // library outside the set.
    for (const auto& g : generic.menu.groups)
        for (const auto& p : g.pages)
            EXPECT_NE(std::find(forEveryInstrument.begin(), forEveryInstrument.end(), p.library),
                      forEveryInstrument.end())
                << p.library;
}

}  // namespace
}  // namespace korvane
