// The review pages of the 73K5 level transmitter and the float flowmeter as
// their user sees them: opened from the tree, read, the report saved through
// the save dialog, the file holding the dictionary's texts of the program's
// language.
#include "review_report_walk.h"

namespace review_level_walk_test {

using review_report_walk::InFile;

struct WalkCase {
    const char* profile;
    const char* language;
    const char* identification;
    const char* head;                    // the report's first line
    std::vector<const char*> sections;   // dictionary keys of section headings
};

class ReviewLevelWalk : public review_report_walk::ReportWalk, public testing::WithParamInterface<WalkCase> {};

TEST_P(ReviewLevelWalk, OpensReadsAndSavesTheReport) {
    const WalkCase& c = GetParam();
    const std::string language = c.language;
    Start({.profile = c.profile, .language = language});
    ConnectByClicking();
    ClickTreeItem(DictionaryText("menu_page_review"));
    WaitForText(21003, c.identification);
    // The walk's program copy writes its own config.ini, without device names.
    WaitForText(21004, "未知设备");
    Screenshot(std::string("review_level_entered_") + c.profile + "_" + language);
    ExpectNoTextCut();

    const std::string bytes = SaveReport(std::string("report-") + c.profile + "-" + language + ".inf");
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(bytes.rfind(c.head, 0), 0u) << "the model's line first";
    for (const char* key : c.sections) EXPECT_NE(bytes.find(InFile(DictionaryText(key))), std::string::npos) << key;
    EXPECT_NE(bytes.find(InFile(DictionaryText("print59"))), std::string::npos) << "the last section";
    EXPECT_EQ(ExitByCloseBox(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Families, ReviewLevelWalk,
    testing::Values(WalkCase{"73k5", "CN", "5C3D-73C5-010102-073C51", "H518 Information\r\n",
                             {"transmitter_information", "print_magnet_charac", "print_float2"}},
                    WalkCase{"73k5", "EN", "5C3D-73C5-010102-073C51", "H518 Information\r\n",
                             {"transmitter_information", "print_magnet_charac", "print_float2"}},
                    WalkCase{"floatflow", "CN", "5C3D-B716-070104-0B7601", "H6137 Information\r\n",
                             {"transmitter_information", "print_float_charac", "print_basic_set"}}),
    [](const testing::TestParamInfo<WalkCase>& info) {
        return std::string(info.param.profile == std::string("73k5") ? "Level" : "Flow") + info.param.language;
    });

}  // namespace review_level_walk_test
