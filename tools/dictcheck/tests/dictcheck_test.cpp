/*
 * Checks the key scanners, the dictionary parser and the two checks built on it, using sources and
 * dictionaries written inline. The scanner tests compare keys and line numbers. The dictionary
 * tests parse bytes with ParseDictFile and pass the result on to CheckDictionary, for the
 * structure of the file, or to CheckUses, for the keys that sources need. kGoodDict is shared by
 * the tests that need a dictionary with sound structure, so a change to it affects them together.
 */
#include "dict_check.h"

#include <gtest/gtest.h>

namespace dictcheck {
namespace {

// Drops the line numbers but keeps order and repeats, so a key found twice or out of order fails
// the comparison.
std::vector<std::string> Keys(std::string_view source)
{
    std::vector<std::string> keys;
    for (const auto& use : ScanSource(source)) keys.push_back(use.key);
    return keys;
}

TEST(SourceScan, FindsKeysByConvention)
{
    struct Case { const char* name; const char* source; std::vector<std::string> keys; };
    // The raw strings use the delimiter s because a source may itself contain )" as the "in a
    // string" case does, which would end an undelimited raw string early.
    const std::vector<Case> cases = {
        {"marker", R"s(auto k = TEXT_KEY("note");)s", {"note"}},
        {"lookup", R"s(s = LookupText("format_com", 0);)s", {"format_com"}},
        {"lookup with spaces", "s = LookupText ( \"a\" ,1 );", {"a"}},
        {"page lookup", R"s(GetLangText("error", 2))s", {"error"}},
        {"message box keys", R"s(LangMessageBox(hwnd, "note_program_is_runing", "note", MB_ICONWARNING);)s",
         {"note_program_is_runing", "note"}},
        {"dialog item", R"s(SetDlgItemLangText(this, 1001, "poll", 0);)s", {"poll"}},
        {"nested call", R"s(CheckedFormat(LookupText("format_com"), {n}))s", {"format_com"}},
        {"expression argument is not a key", R"s(LookupText(std::string("a") + "b"))s", {}},
        {"variable argument", R"s(LookupText(key, 1))s", {}},
        {"other function", R"s(Printf("format_com"))s", {}},
        {"line comment", "// LookupText(\"gone\")\nLookupText(\"kept\")s", {"kept"}},
        {"block comment", "/* TEXT_KEY(\"gone\") */ TEXT_KEY(\"kept\")s", {"kept"}},
        {"in a string", R"s(const char* s = "LookupText(\"gone\")";)s", {}},
        {"macro definition", "#define TEXT_KEY(key) key\n", {}},
        {"raw string", "auto r = R\"x(LookupText(\"gone\"))x\"; TEXT_KEY(\"kept\")s", {"kept"}},
        {"prefixed literal", R"s(LookupText(u8"x"))s", {}},
        {"array of markers", R"s({TEXT_KEY("a"), TEXT_KEY("b")})s", {"a", "b"}},
        {"unbalanced", R"s(LookupText("a", )s", {"a"}},
        {"char literal with quote", R"s(c = '"'; TEXT_KEY("k"))s", {"k"}},
    };
    for (const auto& c : cases) EXPECT_EQ(Keys(c.source), c.keys) << c.name;
}

TEST(SourceScan, MenuSourceGroupAndPageKeys)
{
    const char* menu =
        "# comment group not_a_key\n"
        "seed 0x5A\n"
        "group menu_group_a   # trailing comment\n"
        "page menu_page_b Page01.dll\n"
        "  page \"quoted key\" \"My Page.dll\"\r\n"
        "pages not_this one\n";
    const auto uses = ScanMenuSource(menu);
    // ASSERT rather than EXPECT, as the indexing below needs three elements.
    ASSERT_EQ(uses.size(), 3u);
    EXPECT_EQ(uses[0].key, "menu_group_a");
    EXPECT_EQ(uses[0].line, 3);
    EXPECT_EQ(uses[1].key, "menu_page_b");
    EXPECT_EQ(uses[2].key, "quoted key");
}

TEST(SourceScan, ReportsLines)
{
    const auto uses = ScanSource("\n\nTEXT_KEY(\"a\")\n/* x\ny */ LookupText(\"b\")");
    ASSERT_EQ(uses.size(), 2u);
    EXPECT_EQ(uses[0].line, 3);
    EXPECT_EQ(uses[1].line, 5);
}

// Chinese text is given as byte escapes, so the encoding of this source file can't alter it. LF
// and CRLF endings are mixed on purpose. only_cn lacks an EN line, while empty_en has one without
// text.
const std::string kGoodDict =
    "; comment\n[LANGUAGE]\nKEY=CN\n\n[note]\nCN=\xCC\xE1\xCA\xBE\nEN=Note\n"
    "[format_com]\r\nCN=COM%d\r\nEN=COM%d\r\n[only_cn]\nCN=\xD6\xD0\n[empty_en]\nCN=x\nEN=\n"
    "[FILE_END]\nCN=success_end\nEN=SUCCESS_END\n";

TEST(DictFile, ParsesSectionsAndLanguages)
{
    const DictFile d = ParseDictFile(kGoodDict);
    EXPECT_TRUE(d.problems.empty());
    // Six includes the LANGUAGE and FILE_END sections besides the four texts.
    ASSERT_EQ(d.order.size(), 6u);
    EXPECT_EQ(d.entries.at("note").chinese, "\xCC\xE1\xCA\xBE");
    EXPECT_EQ(d.entries.at("format_com").english, "COM%d");
    EXPECT_FALSE(d.entries.at("only_cn").hasEnglish);
    // A missing English text is no structure problem; CheckUses reports it once a source uses the
    // key.
    EXPECT_TRUE(CheckDictionary(kGoodDict, d).empty());
}

TEST(DictCheck, UsedKeysMustHaveBothLanguages)
{
    const DictFile d = ParseDictFile(kGoodDict);
    const std::vector<SourceUses> sources = {
        {"a.cpp", {{"note", 1}, {"format_com", 2}}},
        {"b.cpp", {{"missing", 7}, {"only_cn", 8}, {"empty_en", 9}, {"Note", 10}}},
    };
    const auto problems = CheckUses(d, sources);
    // Problems come in the order of the uses, and a.cpp adds none. "Note" fails although "note"
    // exists, so keys are case-sensitive. A missing EN line and an empty one give the same
    // message.
    const std::vector<std::string> expected = {
        "b.cpp:7: text key \"missing\" is not in the dictionary",
        "b.cpp:8: text key \"only_cn\" has no English text (EN)",
        "b.cpp:9: text key \"empty_en\" has no English text (EN)",
        "b.cpp:10: text key \"Note\" is not in the dictionary",
    };
    EXPECT_EQ(problems, expected);
}

TEST(DictCheck, DictionaryStructureProblems)
{
    struct Case { const char* name; std::string bytes; std::string problemPart; };
    // The UTF-8 case has nine high bytes, an odd number, so they can't all pair up as two-byte
    // characters. In the conversions case both texts use the same conversions in a different
    // order, which must still be reported.
    const std::vector<Case> cases = {
        {"utf-8 saved", "[LANGUAGE]\nKEY=CN\n[a]\nCN=\xE4\xB8\xAD\xE6\x96\x87\xE5\xAD\x97\nEN=a\n"
                        "[FILE_END]\nCN=success_end\nEN=SUCCESS_END\n", "not GBK"},
        {"no header", "[a]\nCN=x\nEN=x\n[FILE_END]\nCN=success_end\nEN=SUCCESS_END\n", "first section"},
        {"no end", "[LANGUAGE]\nKEY=CN\n[a]\nCN=x\nEN=x\n", "last section"},
        {"bad end texts", "[LANGUAGE]\nKEY=CN\n[FILE_END]\nCN=success_end\nEN=success_end\n", "SUCCESS_END"},
        {"conversions differ", "[LANGUAGE]\nKEY=CN\n[a]\nCN=%s %d\nEN=%d %s\n[FILE_END]\nCN=success_end\nEN=SUCCESS_END\n",
         "conversions"},
        {"duplicate", "[LANGUAGE]\nKEY=CN\n[a]\nCN=x\nEN=x\n[a]\nCN=y\nEN=y\n[FILE_END]\nCN=success_end\nEN=SUCCESS_END\n",
         "repeats"},
        {"garbage line", "[LANGUAGE]\nKEY=CN\nwhat\n[FILE_END]\nCN=success_end\nEN=SUCCESS_END\n", "neither"},
        {"long text", "[LANGUAGE]\nKEY=CN\n[a]\nCN=" + std::string(600, 'x') + "\nEN=x\n[FILE_END]\nCN=success_end\nEN=SUCCESS_END\n",
         "511"},
    };
    for (const auto& c : cases) {
        const auto problems = CheckDictionary(c.bytes, ParseDictFile(c.bytes));
        bool found = false;
        // One message containing the expected part is enough; further problems from the same input
        // don't fail the case.
        for (const auto& p : problems) found = found || p.find(c.problemPart) != std::string::npos;
        EXPECT_TRUE(found) << c.name;
    }
}

TEST(DictCheck, ConversionSignatures)
{
    EXPECT_EQ(ConversionSignature("COM%d"), "i");
    // %% takes no argument and adds nothing. %-*d adds two letters, since the star takes an int of
    // its own before the number. %c counts as i because a char is passed as int, and the unknown
    // %Z gives a question mark.
    EXPECT_EQ(ConversionSignature("100%% %s %5.2f %-*d %c %Z"), "sfiic?");
    EXPECT_EQ(ConversionSignature("%04X%04X"), "ii");
}

}  // namespace
}  // namespace dictcheck
