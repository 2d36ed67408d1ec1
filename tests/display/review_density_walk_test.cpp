// The review pages of the density meter (ReviewPage09, both languages), the
// B713 level meter (ReviewPage10) and the vortex flowmeter (ReviewPage14) as
// their users see them: opened from the instrument's tree and read; the
// fixed texts stay Chinese whatever the program's language.
#include "display_harness.h"

namespace review_density_walk_test {

using display_test::ProgramOnDisplay;

struct WalkCase {
    const char* profile;
    const char* language;
    int control;                 // a value the read fills
    const char* shown;
    int fixedControl;            // a row whose text is the page's own
    const char* fixedText;
};

class ReviewDensityWalk : public ProgramOnDisplay, public testing::WithParamInterface<WalkCase> {};

TEST_P(ReviewDensityWalk, OpensFromTheTreeAndReads) {
    const WalkCase& c = GetParam();
    Start({.profile = c.profile, .language = c.language});
    ConnectByClicking();
    ClickTreeItem(DictionaryText("menu_page_review"));
    WaitForText(c.control, c.shown);
    WaitForText(c.fixedControl, c.fixedText);
    Screenshot(std::string("review_") + c.profile + "_entered_" + c.language);
    ExpectNoTextCut();
    EXPECT_EQ(ExitByCloseBox(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Families, ReviewDensityWalk,
    testing::Values(WalkCase{"density", "CN", 21003, "009E-004B-020201-04B9E1", 21041, "线性化:"},
                    WalkCase{"density", "EN", 21015, "0.500 ~ 2.000 g/cm3", 21022, "未校准."},
                    WalkCase{"b713", "EN", 21015, "0.000 ~ 2000.000 mm", 21042, "DP zero trim:"},
                    WalkCase{"vortex", "EN", 21015, "0.000 ~ 120.000 m3/h", 21037, "写保护状态:"}),
    [](const testing::TestParamInfo<WalkCase>& info) {
        return std::string(info.param.profile) + "_" + info.param.language;
    });

}  // namespace review_density_walk_test
