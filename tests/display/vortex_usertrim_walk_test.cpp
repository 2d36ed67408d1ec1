// The vortex flowmeter's user linearisation page as its user sees it:
// opened from the tree, two points typed (the flow before correction and the
// K factor computed as the keys go), written through the question, the
// instrument holding the table, and the page reading it back.
#include "display_harness.h"

#include "sim/linetrim_table.h"

namespace {

using display_test::ProgramOnDisplay;

class VortexUserTrimWalk : public ProgramOnDisplay {};

TEST_F(VortexUserTrimWalk, TwoPointsWrittenAndReadBack) {
    Start({.profile = "vortex", .language = "EN"});
    ConnectByClicking();
    ClickTreeItem(DictionaryText("menu_page_vortex_user_trim"));
    WaitForText(17080, "2300.000");   // the meter factor K
    WaitForText(17088, "气体");
    // The count list opens without a selection, its first entry ("2")
    // under the keyboard: Return takes it.
    ClickControl(17013);
    PressKey("Return");
    WaitForText(17013, "2");
    Retype(17000, "230");
    WaitForText(17021, "360.0000");   // 230 Hz x 3600 / 2300
    Retype(17001, "460");
    Retype(17016, "2");
    WaitForText(17026, "1150.000");   // K / 2
    Retype(17017, "1.25");
    Screenshot("usertrim02_typed");
    ExpectNoTextCut();
    ClickControl(17047);
    EXPECT_EQ(AnswerMessageBox("Yes"), "   提示: 将把新的用户标定数据写入到仪表中!\n原有的用户标定数据将取消!请确认是否需要继续?");
    WaitForSim([](const sim::DeviceState& s) {
        const auto flags = sim::Record(s, "config/0");
        const auto count = sim::Record(s, "config/3");
        return !flags.empty() && (flags[0] & 0x04) != 0 && !count.empty() && count[0] == 2 &&
               sim::linetrim::ReadUserTrimPoint(s, 1).calibration == 1.25f &&
               sim::linetrim::ReadUserTrimPoint(s, 1).collected == 460.0f;
    }, "the table written");
    WaitForText(17051, "是");
    Retype(17000, "7");   // the read puts the instrument's value back
    ClickControl(17046);
    WaitForText(17000, "230.000");
    WaitForText(17017, "1.250000");
    Screenshot("usertrim02_written");
    EXPECT_EQ(ExitByCloseBox(), 0);
}

}  // namespace
