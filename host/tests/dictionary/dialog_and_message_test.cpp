/*
 * Tests how dictionary texts reach dialogs and message boxes, and which text key belongs to a link
 * error code. A small dictionary is built from records in memory and set to CN or EN. The dialog
 * and message box functions look their texts up in it and pass the results to a callback, which
 * here records them instead of touching a window.
 */
#include "dictionary/dialog_texts.h"
#include "dictionary/host_dialog_texts.h"
#include "dictionary/lang_message_box.h"
#include "dictionary/text_keys.h"
#include "protocol/failure_cause.h"

#include <gtest/gtest.h>

#include <map>

namespace korvane {
namespace {

TextDictionary Sample(const char* language)
{
    TextDictionary d;
    // The list is flat: two header records, then triples of key, Chinese and English, closed by
    // the FILE_END triple. With no separators, a text left out would move each later one into the
    // wrong place.
    d.LoadRecords({"LANGUAGE", "CN",
                   "poll", "轮询", "Poll",
                   "title_poll", "轮询仪表", "Poll Instruments",
                   "short_addr", "轮询地址", "Polling address",
                   "cancel", "取消", "Cancel",
                   "note", "提示", "Note",
                   "note_program_is_runing", "程序正在执行操作", "An operation is in progress",
                   "FILE_END", "success_end", "SUCCESS_END"});
    d.SetLanguage(language);
    return d;
}

TEST(DialogTexts, ItemTextModes)
{
    const TextDictionary d = Sample("EN");
    EXPECT_EQ(DialogItemText(d, "poll", 0), "Poll");
    EXPECT_EQ(DialogItemText(d, "poll", 1), "Poll:");
    EXPECT_EQ(DialogItemText(d, "poll", 2), "Poll");     // the host's dialogs add only ":"
    EXPECT_EQ(DialogItemText(d, "missing", 1), ":");     // a missing label still gets its colon
    EXPECT_EQ(DialogItemText(d, "missing", 0), "");
    EXPECT_EQ(DialogItemText(d, "missing", 2), "");
}

TEST(DialogTexts, PollDialogTableInBothLanguages)
{
    for (const char* language : {"CN", "EN"}) {
        const TextDictionary d = Sample(language);
        std::map<int, std::string> shown;
        std::vector<int> order;
        ApplyDialogTexts(d, kPollDialogTexts, [&](int id, const std::string& text) {
            shown[id] = text;
            order.push_back(id);
        });
        const bool en = std::string(language) == "EN";
        EXPECT_EQ(shown[kDialogCaptionId], en ? "Poll Instruments" : "轮询仪表");
        EXPECT_EQ(shown[1001], en ? "Poll" : "轮询");
        EXPECT_EQ(shown[1019], en ? "Polling address:" : "轮询地址:");
        EXPECT_EQ(shown[1002], en ? "Cancel" : "取消");
        EXPECT_EQ(shown[1003], "");  // "connect" is not in this sample
        // This also proves that control 1003 was set to an empty text: shown[1003] alone would
        // create an empty entry and pass even without a call. The order is that of the table, with
        // the caption first.
        EXPECT_EQ(order, (std::vector<int>{kDialogCaptionId, 1001, 1003, 1002, 1019}));
    }
}

TEST(DialogTexts, NoSetterIsHarmless)
{
    const TextDictionary d = Sample("CN");
    // An empty setter must be accepted without a call through it.
    ApplyDialogTexts(d, kSerialDialogTexts, nullptr);
}

TEST(LangMessageBox, PassesTextsTypeAndAnswer)
{
    struct Call { std::string text, caption; unsigned type; };
    // The last row shows that missing keys do not suppress the box: it is still called, with empty
    // texts and the type unchanged.
    const struct {
        const char* language;
        std::string_view textKey, captionKey;
        Call expected;
    } cases[] = {
        {"CN", keys::kProgramIsRunning, keys::kNote, {"程序正在执行操作", "提示", kMessageBoxIconWarning}},
        {"EN", keys::kProgramIsRunning, keys::kNote, {"An operation is in progress", "Note", kMessageBoxIconWarning}},
        {"EN", "missing_text", "missing_caption", {"", "", kMessageBoxIconWarning}},
    };
    for (const auto& c : cases) {
        const TextDictionary d = Sample(c.language);
        std::vector<Call> calls;
        const int answer = LangMessageBox(d, c.textKey, c.captionKey, kMessageBoxIconWarning,
                                          [&](const std::string& text, const std::string& caption, unsigned type) {
                                              calls.push_back({text, caption, type});
                                              // An arbitrary answer, checked below to show that
                                              // the callback's result is handed back as it is.
                                              return 7;
                                          });
        EXPECT_EQ(answer, 7);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].text, c.expected.text);
        EXPECT_EQ(calls[0].caption, c.expected.caption);
        EXPECT_EQ(calls[0].type, c.expected.type);
    }
    // With no box function the answer is 0, which differs from the 7 above.
    EXPECT_EQ(LangMessageBox(Sample("CN"), keys::kNote, keys::kNote, 0, nullptr), 0);
}

TEST(TextKeys, LinkErrorKeysByCode)
{
    // Codes 0, 37 and -1 lie just outside the range that has keys, and give an empty key rather
    // than a neighbour's.
    EXPECT_EQ(hart::LinkErrorTextKey(0), "");
    EXPECT_EQ(hart::LinkErrorTextKey(1), "long_addr_is_0x00");
    EXPECT_EQ(hart::LinkErrorTextKey(8), "no_response");
    EXPECT_EQ(hart::LinkErrorTextKey(33), "busy");
    EXPECT_EQ(hart::LinkErrorTextKey(35), "undefined_error");
    EXPECT_EQ(hart::LinkErrorTextKey(36), "com_lost_err");
    EXPECT_EQ(hart::LinkErrorTextKey(37), "");
    EXPECT_EQ(hart::LinkErrorTextKey(-1), "");
}

}  // namespace
}  // namespace korvane
