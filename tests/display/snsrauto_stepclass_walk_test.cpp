// The step-class sensor auto-configuration pages as their users see them:
// opened from the tree of the snsrcfg01 and snsrcfg02 instruments, the
// set-up read and shown, a configuration run through its questions and
// boxes, and the instrument holding what the run wrote, shown again.
#include "display_harness.h"

#include "sim/snsrcfg_profile.h"

namespace {

using display_test::ProgramOnDisplay;

// The first page: a magnetic flap of 3000 ohm gets gain 2 and the fixed
// excitation code 7 (0.2 mA).
TEST_F(ProgramOnDisplay, SnsrAuto01OpenReadConfigureFlap) {
    Start({.profile = "snsrcfg01", .language = "EN"});
    ConnectByClicking();
    ClickTreeItem(DictionaryText("menu_page_sensor_auto_config"));
    WaitForText(2014, "2.000");
    WaitForText(2016, "4 (±200mV)");
    Screenshot("snsrauto01_entered");
    ExpectNoTextCut();

    ClickControl(2002);
    Retype(2017, "3000");
    Screenshot("snsrauto01_flap");
    ClickControl(2015);
    EXPECT_NE(AnswerMessageBox("Yes").find("magnetic-flap"), std::string::npos);
    EXPECT_NE(AnswerMessageBox("OK").find("configured"), std::string::npos);
    WaitForSim([](const sim::DeviceState& s) {
        const auto now = sim::snsrcfg::Settings(s);
        return now.workMode == 3 && now.amplification == 1 && now.excitationCode == 7;
    }, "the flap configured at gain 2 and 0.2 mA");
    WaitForText(2014, "0.200");
    WaitForText(2016, "2 (0~5k ohm)");
    Screenshot("snsrauto01_configured");
    EXPECT_EQ(ExitByCloseBox(), 0);
}

// The second page in Chinese: the simulated bridge of 110 ohm is switched
// to 1 mA with the normal response time, and the note takes the final
// box's place.
TEST_F(ProgramOnDisplay, SnsrAuto02OpenReadConfigureLowBridge) {
    Start({.profile = "snsrcfg02", .language = "CN"});
    ConnectByClicking();
    ClickTreeItem(DictionaryText("menu_page_sensor_auto_config"));
    WaitForText(2014, "2.000");
    WaitForText(2016, "4 (±200mV)");
    Screenshot("snsrauto02_entered");
    ExpectNoTextCut();

    ClickControl(2015);
    EXPECT_EQ(AnswerMessageBox("Yes"), DictionaryText("note_auto_config_const_curr"));
    EXPECT_EQ(AnswerMessageBox("OK"), DictionaryText("note_apply_high_pres"));
    EXPECT_NE(AnswerMessageBox("OK").find("1mA"), std::string::npos);
    WaitForSim([](const sim::DeviceState& s) {
        const auto now = sim::snsrcfg::Settings(s);
        return now.workMode == 0 && now.excitationCode == 36 && sim::snsrcfg::ResponseTime(s) == 0x55;
    }, "the bridge at 1 mA on the normal response");
    WaitForText(2014, "1.000");
    WaitForText(2016, "128 (±12mV)");
    Screenshot("snsrauto02_configured");
    EXPECT_EQ(ExitByCloseBox(), 0);
}

}  // namespace
