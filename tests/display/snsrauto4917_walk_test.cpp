// The four-kind sensor auto-configuration page of the 4917TR-type
// transmitter as its user sees it: opened from the tree of the snsrcfg05
// instrument, the set-up read and shown on the 3.3 mA scale, a
// constant-voltage configuration run through its question, its pressure
// note and its final note, and the instrument holding the new gain.
#include "display_harness.h"

#include "sim/snsrcfg_profile.h"

namespace {

using display_test::ProgramOnDisplay;

class SnsrAuto4917Walk : public ProgramOnDisplay {};

TEST_F(SnsrAuto4917Walk, OpenReadConfigureConstantVoltage) {
    Start({.profile = "snsrcfg05", .language = "EN"});
    ConnectByClicking();
    ClickTreeItem(DictionaryText("menu_page_sensor_auto_config"));
    WaitForText(2014, "2.000");       // code 154 on this scale
    WaitForText(2016, "4 (±400mV)");
    Screenshot("snsrauto4917_entered");
    ExpectNoTextCut();

    ClickControl(2004);   // the constant-voltage view
    ClickControl(2015);
    EXPECT_EQ(AnswerBoxWithKey("&Yes"), DictionaryText("note_auto_config_const_volt"));
    EXPECT_EQ(AnswerBoxWithKey("OK"), DictionaryText("note_apply_high_pres"));      // apply the pressure
    EXPECT_EQ(AnswerBoxWithKey("OK"), DictionaryText("note_snsr_config_succeed"));      // configured
    WaitForSim([](const sim::DeviceState& s) {
        const auto now = sim::snsrcfg::Settings(s);
        return now.excitationMode == 0 && now.amplification == 3;
    }, "constant voltage configured");
    WaitForText(2016, "8 (±200mV)");   // the gain the headroom allowed, read back
    Screenshot("snsrauto4917_configured");
    EXPECT_EQ(ExitByCloseBox(), 0);
}

}  // namespace
