// The Chinese-text sensor auto-configuration page as its user sees it:
// opened from the tree of the snsrcfg07 instrument in an English program,
// its captions Chinese all the same, the set-up read and shown, a
// magnetic-flap configuration with a typed total resistance run through its
// question and its literal success box, and the instrument holding the new
// sensor kind and the current the resistance called for.
#include "display_harness.h"

#include "sim/snsrcfg_profile.h"

namespace {

using display_test::ProgramOnDisplay;

TEST_F(ProgramOnDisplay, SnsrAuto07OpenReadConfigureFlap) {
    Start({.profile = "snsrcfg07", .language = "EN"});
    ConnectByClicking();
    ClickTreeItem(DictionaryText("menu_page_sensor_auto_config"));
    WaitForText(2014, "2.000");
    WaitForText(2016, "4 (±400mV)");
    Screenshot("snsrauto07_entered");
    ExpectNoTextCut();

    // The flap radio: its click shows the resistance row.  (The temperature
    // radio's short caption leaves the middle of its wide control empty.)
    ClickControl(2002);
    Retype(2017, "2400");
    ClickControl(2015);
    EXPECT_NE(AnswerMessageBox("Yes").find("磁翻板"), std::string::npos);
    EXPECT_NE(AnswerMessageBox("OK").find("配置成功"), std::string::npos);
    WaitForSim([](const sim::DeviceState& s) {
        const auto now = sim::snsrcfg::Settings(s);
        return now.workMode == 3 && now.excitationCode == 18;
    }, "the flap configured at 0.5 mA");
    WaitForText(2014, "0.496");   // code 18 on the base scale
    Screenshot("snsrauto07_configured");
    EXPECT_EQ(ExitByCloseBox(), 0);
}

}  // namespace
