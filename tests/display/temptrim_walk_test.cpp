// The temperature trim page as its user sees it: opened from the tree of
// the temperature compensation transmitter, a two-point table typed and
// written through the question, the transmitter holding it, and the page
// reading it back.
#include "display_harness.h"

#include "sim/tempcomp_profile.h"

namespace {

using display_test::ProgramOnDisplay;

TEST_F(ProgramOnDisplay, TempTrimTableWrittenAndReadBack) {
    Start({.profile = "tempcomp", .language = "EN"});
    ConnectByClicking();
    ClickTreeItem(DictionaryText("menu_page_temp_trim"));
    WaitForText(18198, DictionaryText("not_calibrated"));
    // The count lists open without a selection, their first entries ("2" and
    // "1") under the keyboard: Return takes them.
    for (const auto& [combo, first] : {std::pair{18551, "2"}, std::pair{18026, "1"}}) {
        ClickControl(combo);
        PressKey("Return");
        WaitForText(combo, first);
    }
    Retype(18012, "-20");
    Retype(18013, "60");
    Retype(18365, "-19.5");
    Retype(18366, "59.5");
    Retype(18000, "100");
    Retype(18376, "99.5");
    Retype(18541, "101.5");
    ClickControl(18031);
    EXPECT_EQ(AnswerMessageBox("Yes"), DictionaryText("note_trim_data_overwrite"));
    WaitForSim([](const sim::DeviceState& s) {
        const auto t = sim::tempcomp::ReadTable(s);
        return (t.flags & 0x42) == 0x42 && t.temperaturePoints == 2 && t.pressurePoints == 1 &&
               t.sensorPressure[1][0] == 101.5f;
    }, "the table written");
    WaitForText(18198, "Compensated: 2 temperature, 1 pressure points");
    Retype(18012, "7");   // the read puts the transmitter's value back
    ClickControl(18028);
    WaitForText(18012, "-20.00");
    WaitForText(18541, "101.5000");
    Screenshot("temptrim01_written");
    ExpectNoTextCut();
    EXPECT_EQ(ExitByCloseBox(), 0);
}

}  // namespace
