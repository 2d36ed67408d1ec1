// The multi-parameter flow transmitter's review page as its user sees it:
// opened from the tree with its range read cut short (the note says so,
// whole), read again, its report saved through the save dialog, and the file
// holding the dictionary's texts of the program's language.
#include "review_report_walk.h"

namespace {

using review_report_walk::InFile;

constexpr int kEnterNote = 3016, kReEnter = 3015;

class ReviewWalk : public review_report_walk::ReportWalk, public testing::WithParamInterface<const char*> {};

TEST_P(ReviewWalk, ReviewPage02ReadsAndSavesItsReport) {
    const std::string language = GetParam();
    Start({.profile = "multivar", .language = language});
    ConnectByClicking();
    // Its range read cut short first: the note that says so shows whole.
    ShowShortReplyNote(DictionaryText("menu_page_review"), 15, kEnterNote, kReEnter, "review_short_reply_" + language);
    WaitForText(21003, "5C3D-B715-010101-0B7501");
    // The walk's program copy writes its own config.ini, without device names.
    WaitForText(21004, DictionaryText("unknown"));
    Screenshot("review_entered_" + language);
    ExpectNoTextCut();

    const std::string bytes = SaveReport("report-" + language + ".inf");
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(bytes.rfind(InFile(DictionaryText("hart_transmitter")), 0), 0u) << "the title first";
    for (const char* key : {"basic_information", "print52", "print56"})
        EXPECT_NE(bytes.find(InFile(DictionaryText(key))), std::string::npos) << key;
    EXPECT_NE(bytes.find(Utf8ToGbk("\r\n---多参量参数设置---\r\n")), std::string::npos) << "the last section";
    EXPECT_EQ(ExitByCloseBox(), 0);
}

INSTANTIATE_TEST_SUITE_P(Languages, ReviewWalk, testing::Values("CN", "EN"));

}  // namespace
