// The temperature sensor trim page as its user sees it: opened from the
// tree of the temperature transmitter, the trim points read, the upper
// standard value changed and written, and a temperature offset written,
// each held by the instrument.
#include "display_harness.h"

#include "sim/parameter_records.h"
#include "sim/temp_profile.h"

namespace {

using display_test::ProgramOnDisplay;
namespace prm = sim::parameters;

class GPTempTrimWalk : public ProgramOnDisplay {};

TEST_F(GPTempTrimWalk, ReadAndWriteTheTrimPointsAndTheOffset) {
    Start({.profile = "temp", .language = "EN"});
    ConnectByClicking();
    ClickTreeItem(DictionaryText("menu_page_temp_sensor_trim"));
    WaitForText(15033, "Read offset");
    ExpectNoTextCut();
    WaitUntilIdle();

    ClickControl(15031);
    WaitForText(15007, "175.860");
    Retype(15007, "176.5");
    ClickControl(15032);
    EXPECT_EQ(AnswerMessageBox("Yes"), "提示: 确定要进行温度校准吗?");
    WaitForSim([](const sim::DeviceState& s) { return prm::ParameterFloat(s, sim::temp::kTrimPointSub, 1, 11) == 176.5f; },
               "the upper point written");
    WaitUntilIdle();

    Retype(15009, "0.5");
    ClickControl(15034);
    EXPECT_EQ(AnswerMessageBox("Yes"), "提示: 确定要写入当前偏移量吗?");
    WaitForSim([](const sim::DeviceState& s) {
        return prm::ParameterFloat(s, sim::temp::kOffsetSub, 0, 6) == 0.5f &&
               prm::ParameterIndex(s, sim::temp::kTrimFlagsSub) == sim::temp::kShiftedFlag;
    }, "the offset written and the shift flag set");
    Screenshot("gptemptrim_written");
    WaitUntilIdle();   // the closing request follows the flags
    EXPECT_EQ(ExitByCloseBox(), 0);
}

}  // namespace
