// The review pages of the density meter (ReviewPage09, both languages), the
// B713 level meter (ReviewPage10) and the vortex flowmeter (ReviewPage14) as
// their users see them: opened from the instrument's tree with a read cut
// short (the note that says so shows whole), then read, the
// level meter's and the vortex flowmeter's reports saved; the fixed texts
// stay Chinese whatever the program's language.
#include "review_report_walk.h"

namespace review_density_walk_test {

using review_report_walk::InFile;

constexpr int kEnterNote = 3016, kReEnter = 3015;

struct WalkCase {
    const char* profile;
    const char* language;
    int control;                 // a value the read fills
    const char* shown;
    int fixedControl;            // a row whose text is the page's own
    const char* fixedText;
    // The saved report's first line, then texts it holds, the last one at
    // its end ("key:" names a dictionary key); no report when empty.
    std::vector<const char*> report = {};
    // The read whose reply is cut short first: the note that says so shows
    // whole.
    std::uint8_t shortReplyCommand = 15;
};

class ReviewDensityWalk : public review_report_walk::ReportWalk, public testing::WithParamInterface<WalkCase> {
protected:
    std::string InReport(const std::string& text) const {
        return text.rfind("key:", 0) == 0 ? InFile(DictionaryText(text.substr(4))) : InFile(text);
    }
};

TEST_P(ReviewDensityWalk, OpensFromTheTreeAndReads) {
    const WalkCase& c = GetParam();
    Start({.profile = c.profile, .language = c.language});
    ConnectByClicking();
    ShowShortReplyNote(DictionaryText("menu_page_review"), c.shortReplyCommand, kEnterNote, kReEnter,
                       std::string("review_") + c.profile + "_short_reply_" + c.language);
    WaitForText(c.control, c.shown);
    WaitForText(c.fixedControl, c.fixedText);
    Screenshot(std::string("review_") + c.profile + "_entered_" + c.language);
    ExpectNoTextCut();
    if (!c.report.empty()) {
        const std::string bytes = SaveReport(std::string("report-") + c.profile + ".inf");
        EXPECT_EQ(bytes.rfind(InReport(c.report.front()), 0), 0u) << "the title first";
        for (const char* text : c.report) EXPECT_NE(bytes.find(InReport(text)), std::string::npos) << text;
        const std::string last = InReport(c.report.back());
        EXPECT_TRUE(bytes.size() >= last.size() && bytes.substr(bytes.size() - last.size()) == last)
            << "the report ends with " << c.report.back();
    }
    EXPECT_EQ(ExitByCloseBox(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Families, ReviewDensityWalk,
    testing::Values(WalkCase{"density", "CN", 21003, "009E-004B-020201-04B9E1", 21041, "线性化:"},
                    WalkCase{"density", "EN", 21015, "0.500 ~ 2.000 g/cm3", 21022, "未校准."},
                    WalkCase{"b713", "EN", 21015, "0.000 ~ 2000.000 mm", 21042, "DP zero trim:",
                             {"key:hart_transmitter", "key:basic_information", "key:print56", "key:print63",
                              "key:print69"}},
                    WalkCase{"vortex", "EN", 21015, "0.000 ~ 120.000 m3/h", 21037, "写保护状态:",
                             {"HART智能变送器信息\n", "流量模式: Gas QV.\n", "口径: 80.\n", "用户校准: 未校准\n"}}),
    [](const testing::TestParamInfo<WalkCase>& info) {
        return std::string(info.param.profile) + "_" + info.param.language;
    });

}  // namespace review_density_walk_test
