// The multi-parameter flow transmitter's and the 73K5 level transmitter's
// parameter pages as their user sees them: opened from the tree, read,
// a value written, and the instrument holding it.
#include "display_harness.h"

#include "sim/level73k5_profile.h"
#include "sim/parameter_records.h"

namespace {

using display_test::ProgramOnDisplay;

TEST_F(ProgramOnDisplay, MultiParametersOpenReadWrite) {
    Start({.profile = "multivar", .language = "EN"});
    ConnectByClicking();
    ClickTreeItem(DictionaryText("menu_page_multi_parameters"));
    WaitForText(19011, "1600.000");
    Screenshot("multiparameters_entered");
    ExpectNoTextCut();

    Retype(19013, "200");
    ClickControl(15003);
    WaitForSim([](const sim::DeviceState& s) { return sim::parameters::ParameterFloat(s, 3, 0, 16) == 200.0f; },
               "the critical temperature written");
    ClickControl(15002);
    WaitForText(19013, "200.0000");
    EXPECT_EQ(ExitByCloseBox(), 0);
}

TEST_F(ProgramOnDisplay, LevelRangeOpenReadWrite) {
    Start({.profile = "73k5", .language = "EN"});
    ConnectByClicking();
    ClickTreeItem(DictionaryText("menu_page_level_range"));
    WaitForText(15009, "2000.000");
    Screenshot("rerange_entered");
    ExpectNoTextCut();

    Retype(15008, "100");
    ClickControl(15003);
    WaitForSim([](const sim::DeviceState& s) { return sim::level73k5::ReadSettings(s).lowerRange == 100.0f; },
               "the lower range value written");
    ClickControl(15002);
    WaitForText(15008, "100.0000");
    EXPECT_EQ(ExitByCloseBox(), 0);
}

}  // namespace
