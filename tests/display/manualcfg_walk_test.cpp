// The sensor manual configuration page of the B711 as its user sees it, in
// both languages: opened from the instrument's tree, the settings read and
// shown, a preset current and a gain chosen and written, and the instrument
// holding them, which a second read shows again.
#include "display_harness.h"

#include "sim/snsrcfg_profile.h"

namespace manualcfg_walk_test {

using display_test::ProgramOnDisplay;

class ManualCfgWalk : public ProgramOnDisplay {
protected:
    void Walk(const std::string& language) {
        Start({.profile = "b711", .language = language});
        ConnectByClicking();
        ClickTreeItem(DictionaryText("menu_page_sensor_manual_config"));
        WaitForText(2014, "2.000");
        WaitForText(2016, "4 (±410mV)");
        Screenshot("manualcfg02_entered_" + language);
        ExpectNoTextCut();

        ChooseComboEntry(2013, "1.0 mA");
        WaitForText(2014, "1.000");
        ChooseComboEntry(2016, "16 (±100mV)");
        const std::size_t before = Sim().Requests().size();
        ClickControl(2017);
        WaitUntilIdle(before);
        WaitForSim([](const sim::DeviceState& s) {
            const auto now = sim::snsrcfg::Settings(s);
            return now.workMode == 0 && now.excitationMode == 2 && now.excitationCode == 36 && now.amplification == 4;
        }, "the bridge on 1.0 mA at gain 16");
        // Read again: the page shows what the instrument now holds.
        const std::size_t beforeRead = Sim().Requests().size();
        ClickControl(2015);
        WaitUntilIdle(beforeRead);
        WaitForText(2014, "1.000");
        WaitForText(2016, "16 (±100mV)");
        Screenshot("manualcfg02_written_" + language);
        EXPECT_EQ(ExitByCloseBox(), 0);
    }
};

TEST_F(ManualCfgWalk, SnsrManuConfigPage02ReadWriteReadEnglish) { Walk("EN"); }
TEST_F(ManualCfgWalk, SnsrManuConfigPage02ReadWriteReadChinese) { Walk("CN"); }

}  // namespace manualcfg_walk_test
