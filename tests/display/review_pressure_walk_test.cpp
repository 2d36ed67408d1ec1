// The B711 pressure transmitter's review page as its user sees it: opened
// from the tree, read, its report saved through the save dialog, and the
// file holding the dictionary's texts of the program's language down to its
// last section.
#include "review_report_walk.h"

namespace review_pressure_walk_test {

using review_report_walk::InFile;

class ReviewPressureWalk : public review_report_walk::ReportWalk, public testing::WithParamInterface<const char*> {};

TEST_P(ReviewPressureWalk, ReviewPage04ReadsAndSavesItsReport) {
    const std::string language = GetParam();
    Start({.profile = "b711", .language = language});
    ConnectByClicking();
    ClickTreeItem(DictionaryText("menu_page_review"));
    WaitForText(21003, "5C3D-B711-040302-0B7110");
    WaitForText(21015, "0.000 ~ 100.000 kPa");
    Screenshot("review_pressure_entered_" + language);
    ExpectNoTextCut();

    const std::string bytes = SaveReport("report-" + language + ".inf");
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(bytes.rfind(InFile(DictionaryText("hart_transmitter")), 0), 0u) << "the title first";
    for (const char* key : {"basic_information", "print36", "print52", "print56", "print59", "print63", "print68"})
        EXPECT_NE(bytes.find(InFile(DictionaryText(key))), std::string::npos) << key;
    EXPECT_NE(bytes.find(InFile(DictionaryText("print69"))), std::string::npos) << "the zero trim's line ends it";
    EXPECT_EQ(ExitByCloseBox(), 0);
}

INSTANTIATE_TEST_SUITE_P(Languages, ReviewPressureWalk, testing::Values("CN", "EN"));

}  // namespace review_pressure_walk_test
