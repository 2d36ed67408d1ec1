/*
 * Runs the text helpers behind the settings through tables of inputs and expected results. The
 * tests create no files and share no state, so each stands alone and may run in any order.
 */
#include "settings/ini_values.h"
#include "settings/startup_paths.h"

#include <gtest/gtest.h>

namespace korvane::settings {
namespace {

TEST(IniValues, EscapedNewlines)
{
    // count is the number of replacements. In the case of two backslashes and an n, the second
    // backslash pairs with the n, so the first one stays and the count is 1.
    struct Case { std::string in; std::string out; std::size_t count; };
    const Case cases[] = {
        {"a\\nb", "a\nb", 1},
        {"\\n\\n", "\n\n", 2},
        {"no escapes", "no escapes", 0},
        {"ends with \\", "ends with \\", 0},
        {"\\\\n", "\\\n", 1},
        {"第一行\\n第二行", "第一行\n第二行", 1},
        {"\\N stays", "\\N stays", 0},
        {"", "", 0},
    };
    for (auto c : cases) {
        // The helper edits its argument in place, so it works on a copy and c.in stays intact for
        // the failure text.
        std::string text = c.in;
        EXPECT_EQ(ReplaceEscapedNewlines(text), c.count) << c.in;
        EXPECT_EQ(text, c.out) << c.in;
    }
}

TEST(IniValues, PortNumbers)
{
    struct Case { const char* value; std::optional<int> port; };
    // Accepted values run from 1 to 255. Outer blanks and leading zeros pass, but a sign or a
    // letter rejects the whole value, and the 20-digit number must not wrap into range.
    const Case cases[] = {
        {"1", 1}, {"3", 3}, {"255", 255}, {" 7 ", 7}, {"007", 7},
        {"0", std::nullopt}, {"256", std::nullopt}, {"-1", std::nullopt}, {"", std::nullopt},
        {"COM3", std::nullopt}, {"3abc", std::nullopt}, {"1000", std::nullopt}, {"+3", std::nullopt},
        {"99999999999999999999", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ParsePortNumber(c.value), c.port) << "'" << c.value << "'";
    EXPECT_EQ(FormatPortNumber(12), "12");
}

TEST(IniValues, Titles)
{
    EXPECT_STREQ(TitleKeyFor("EN"), "EN");
    EXPECT_STREQ(TitleKeyFor("CN"), "CN");
    EXPECT_STREQ(TitleKeyFor(""), "CN");
    EXPECT_EQ(TitleOrDefault(""), "Korvane V1.0.0");
    EXPECT_EQ(TitleOrDefault("Korvane 组态软件"), "Korvane 组态软件");
}

TEST(IniValues, CutToFileBytesNeverSplitsACharacter)
{
    struct Case { std::string in; std::size_t max; std::string out; };
    // max counts bytes in the file's encoding, two for each Chinese character here: a limit of 5
    // holds two characters (4 bytes), as the third would need 6.
    const Case cases[] = {
        {"abc", 511, "abc"},
        {"abcdef", 3, "abc"},
        {"中文字", 4, "中文"},
        {"中文字", 5, "中文"},
        {"a中", 2, "a"},
        {"a中", 3, "a中"},
        {std::string(600, 'x'), 511, std::string(511, 'x')},
        {"\xE4\xB8", 10, "\xE4\xB8"},  // a cut character at the end is kept as it stands
    };
    for (const auto& c : cases) EXPECT_EQ(CutToFileBytes(c.in, c.max), c.out) << c.in;
}

TEST(StartupPaths, AllFilesBesideTheProgram)
{
    // The folder may come with or without its final slash; both must give the same paths.
    for (const char* dir : {"/opt/Korvane/", "/opt/Korvane"}) {
        const StartupPaths p = MakeStartupPaths(dir);
        EXPECT_EQ(p.programDir, "/opt/Korvane/");
        EXPECT_EQ(p.configIni, "/opt/Korvane/config.ini");
        EXPECT_EQ(p.comIni, "/opt/Korvane/com.ini");
        EXPECT_EQ(p.titleIni, "/opt/Korvane/Title.ini");
        EXPECT_EQ(p.dictSource, "/opt/Korvane/standard.dict");
        EXPECT_EQ(p.dictCompiled, "/opt/Korvane/standard.dct");
    }
}

}  // namespace
}  // namespace korvane::settings
