/*
 * Covers the dictionary from flat records to decorated text: loading with its end checks, choosing
 * the language, looking up a key, and adding the mode's decoration. Records are a LANGUAGE header
 * with a code, then triples of key, Chinese text and English text, closed by a FILE_END triple.
 * LoadRecords fills a TextDictionary, SetLanguage picks which text Lookup returns, and
 * DecorateText is also tested directly for the page side. TranslateText works from a separate
 * table filled by AddTranslation.
 */
#include "dictionary/lookup_mode.h"
#include "dictionary/text_dictionary.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

using Records = std::vector<std::string>;

// Wraps the triples in the header and end section that a load needs to succeed. The argument must
// hold whole triples, or the end key would land in a text position.
Records Valid(Records triples)
{
    Records r = {"LANGUAGE", "CN"};
    r.insert(r.end(), triples.begin(), triples.end());
    r.insert(r.end(), {"FILE_END", "success_end", "SUCCESS_END"});
    return r;
}

// Holds a repeated key, an entry with empty texts, texts with line breaks and a key that is not
// ASCII, all of which the lookup test relies on.
const Records kSample = Valid({
    "error", "错误", "Error",
    "note", "提示", "Note",
    "multi", "第一行\n第二行", "first\nsecond",
    "empty", "", "",
    "error", "重复", "Duplicate",
    "中文键", "中文值", "Chinese key",
});

TEST(TextDictionary, LoadsValidRecords)
{
    TextDictionary d;
    EXPECT_EQ(d.LoadRecords(kSample), DictStatus::Loaded);
    // Six triples plus the FILE_END triple. The second "error" entry is counted too, although
    // lookup finds only the first.
    EXPECT_EQ(d.Size(), 7u);
}

// Only the two ASCII letters in either case select English. Surrounding spaces are not trimmed and
// full-width letters do not match, so those values fall back to CN.
TEST(TextDictionary, NormalisesTheLanguage)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"EN", "EN"}, {"en", "EN"}, {"eN", "EN"}, {" EN", "CN"}, {"EN ", "CN"},
        {"", "CN"}, {"CN", "CN"}, {"english", "CN"}, {"ＥＮ", "CN"},
    };
    for (const auto& [value, expected] : cases) {
        EXPECT_EQ(NormaliseLanguage(value), expected) << "config value '" << value << "'";
    }
}

struct LookupCase {
    const char* language;
    const char* key;
    int mode;
    const char* expected;
};

// Mode 1 adds a colon, mode 2 puts an error prefix in the current language in front, and the other
// modes tried here return the plain text.
TEST(TextDictionary, LookupInEveryModeAndLanguage)
{
    TextDictionary d;
    ASSERT_EQ(d.LoadRecords(kSample), DictStatus::Loaded);
    const std::vector<LookupCase> cases = {
        {"CN", "note", 0, "提示"},
        {"CN", "note", 1, "提示:"},
        {"CN", "note", 2, "错误: 提示"},
        {"CN", "note", 3, "提示"},  // the page-side full stop is not the host's
        {"CN", "note", 9, "提示"},
        {"EN", "note", 0, "Note"},
        {"EN", "note", 1, "Note:"},
        {"EN", "note", 2, "Error: Note"},
        {"EN", "note", 3, "Note"},
        {"CN", "multi", 0, "第一行\n第二行"},
        {"EN", "multi", 0, "first\nsecond"},
        {"CN", "error", 0, "错误"},     // the first of two equal keys wins
        {"EN", "error", 0, "Error"},
        {"CN", "中文键", 0, "中文值"},
        {"EN", "中文键", 1, "Chinese key:"},
        {"CN", "Note", 0, ""},           // keys are case-sensitive
        {"EN", "empty", 1, ":"},         // a present empty text is decorated
        // A missing key: the empty text, never decorated.
        {"CN", "missing", 0, ""}, {"CN", "missing", 1, ""}, {"CN", "missing", 2, ""}, {"CN", "missing", 3, ""},
        {"EN", "missing", 0, ""}, {"EN", "missing", 1, ""}, {"EN", "missing", 2, ""}, {"EN", "missing", 3, ""},
        {"EN", "", 1, ""},
    };
    for (const auto& c : cases) {
        // Both languages are served from the one load: switching only changes which text of the
        // triple is returned.
        d.SetLanguage(c.language);
        EXPECT_EQ(d.Lookup(c.key, c.mode), c.expected) << c.language << " " << c.key << " mode " << c.mode;
    }
}

// Differs from the host side in two ways: mode 3 adds a full stop, and an empty text stays empty
// where the host lookup in mode 1 gives a lone colon.
TEST(TextDictionary, PageSideDecoration)
{
    struct Case { const char* text; int mode; bool english; const char* expected; };
    const std::vector<Case> cases = {
        {"Note", 3, true, "Note."},
        {"提示", 3, false, "提示."},
        {"Note", 2, true, "Error: Note"},
        {"提示", 2, false, "错误: 提示"},
        {"Note", 1, true, "Note:"},
        {"", 1, true, ""},  // a page cannot tell an empty text from a missing key
        {"", 2, false, ""},
        {"", 3, true, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DecorateText(c.text, c.mode, c.english, DecorationSide::Page), c.expected)
            << c.text << " mode " << c.mode;
    }
}

// usableEntries is the size expected after the load, whether or not the load succeeded.
struct LoadCase {
    const char* name;
    Records records;
    DictStatus expected;
    std::size_t usableEntries;
};

// The checks fail in order: the first record, the presence of FILE_END, then its Chinese and its
// English text. The end triple is stored before its texts are checked, so a file with "note" and a
// wrong end text holds 2 entries, while one with no end section holds 1. The language code in the
// header is not compared, so "EN" there still loads.
TEST(TextDictionary, CorruptRecordsGiveTheirCheckAndKeepWhatWasRead)
{
    const std::vector<LoadCase> cases = {
        {"nothing", {}, DictStatus::BadFormat, 0},
        {"wrong first record", {"LANGUAG", "CN", "FILE_END", "success_end", "SUCCESS_END"}, DictStatus::BadFormat, 0},
        {"header only", {"LANGUAGE", "CN"}, DictStatus::BadCheck1, 0},
        {"header without code", {"LANGUAGE"}, DictStatus::BadCheck1, 0},
        {"no end section", {"LANGUAGE", "CN", "note", "提示", "Note"}, DictStatus::BadCheck1, 1},
        {"wrong Chinese end", {"LANGUAGE", "CN", "note", "提示", "Note", "FILE_END", "ok", "SUCCESS_END"},
         DictStatus::BadCheck2, 2},
        {"wrong English end", {"LANGUAGE", "CN", "note", "提示", "Note", "FILE_END", "success_end", "success_end"},
         DictStatus::BadCheck3, 2},
        {"ends after the end key", {"LANGUAGE", "CN", "note", "提示", "Note", "FILE_END"}, DictStatus::BadCheck2, 2},
        {"ends inside the end triple", {"LANGUAGE", "CN", "note", "提示", "Note", "FILE_END", "success_end"},
         DictStatus::BadCheck3, 2},
        {"language code differs", {"LANGUAGE", "EN", "FILE_END", "success_end", "SUCCESS_END"},
         DictStatus::Loaded, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TextDictionary d;
        EXPECT_EQ(d.LoadRecords(c.records), c.expected);
        EXPECT_EQ(d.Size(), c.usableEntries);
        // Entries read before the failure must still answer. The row that loads is left out
        // because its only entry is the end triple, so it has no "note".
        if (c.usableEntries >= 1 && c.expected != DictStatus::Loaded) {
            EXPECT_EQ(d.Lookup("note"), "提示");
        }
    }
}

// The path is worked into the CannotCreate message only. That status also has an English caption
// over its Chinese text, unlike BadCheck3.
TEST(TextDictionary, StatusMessages)
{
    EXPECT_EQ(DictStatusText(DictStatus::Loaded), "");
    EXPECT_EQ(DictStatusText(DictStatus::CannotCreate, "/p/standard.dct"), "错误: 文件/p/standard.dct打开失败!");
    EXPECT_EQ(DictStatusCaption(DictStatus::CannotCreate), "Error");
    EXPECT_EQ(DictStatusText(DictStatus::NoCompiledFile), "错误: 未找到dct文件!");
    EXPECT_EQ(DictStatusText(DictStatus::BadFormat), "错误: dct文件格式错误!");
    EXPECT_EQ(DictStatusText(DictStatus::BadCheck1), "错误: 文件校验1错误!");
    EXPECT_EQ(DictStatusText(DictStatus::BadCheck2), "错误: 文件校验2错误!");
    EXPECT_EQ(DictStatusText(DictStatus::BadCheck3), "错误: 文件校验3错误!");
    EXPECT_EQ(DictStatusCaption(DictStatus::BadCheck3), "错误");
}

// Text without a translation comes back unchanged rather than empty, unlike a missing key in
// Lookup. Going back to CN turns translation off although the table still holds the entry.
TEST(TextDictionary, TranslateTextOnlyInEnglish)
{
    TextDictionary d;
    EXPECT_EQ(d.TranslateText("压力"), "压力");
    d.SetLanguage("EN");
    EXPECT_EQ(d.TranslateText("压力"), "压力");  // the table is empty
    d.AddTranslation("压力", "Pressure");
    EXPECT_EQ(d.TranslateText("压力"), "Pressure");
    EXPECT_EQ(d.TranslateText("温度"), "温度");
    d.SetLanguage("CN");
    EXPECT_EQ(d.TranslateText("压力"), "压力");
}

}  // namespace
}  // namespace korvane
