// The sensor auto-configuration page as its user sees it: opened from the
// tree of the snsrcfg03 instrument, the instrument's set-up read and shown,
// a four-wire Pt100 configuration run through its question and its final
// note, and the instrument holding the new sensor kind.
#include "display_harness.h"

#include "sim/snsrcfg_profile.h"

namespace {

using display_test::ProgramOnDisplay;

class SnsrAutoWalk : public ProgramOnDisplay {};

TEST_F(SnsrAutoWalk, OpenReadConfigurePt100) {
    Start({.profile = "snsrcfg03", .language = "EN"});
    ConnectByClicking();
    ClickTreeItem(DictionaryText("menu_page_sensor_auto_config"));
    WaitForText(2014, "2.000");
    WaitForText(2016, "4 (±410mV)");
    Screenshot("snsrauto_entered");
    ExpectNoTextCut();

    ClickControl(2001);   // temperature: the Pt100 view
    ClickControl(2015);
    EXPECT_EQ(AnswerBoxWithKey("&Yes"), DictionaryText("note_auto_config_pt100_4"));
    EXPECT_EQ(AnswerBoxWithKey("OK"), DictionaryText("note_snsr_config_succeed"));
    WaitForSim([](const sim::DeviceState& s) { return sim::snsrcfg::Settings(s).workMode == 1; }, "Pt100 configured");
    WaitForText(2016, "4 (±410mV)");   // table C for the RTD, code 2 unchanged
    Screenshot("snsrauto_configured");
    EXPECT_EQ(ExitByCloseBox(), 0);
}

}  // namespace
