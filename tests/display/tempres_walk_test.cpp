// The pressure and temperature sensor trim page as its user sees it: opened
// from the tree of the multi-parameter transmitter, the pressure points
// read, the full point's calibration value changed and written, the
// pressure collection mode changed and written, each held by the
// instrument, and the mode read back.
#include "display_harness.h"

#include "sim/linetrim_table.h"
#include "sim/multivar_profile.h"

namespace {

using display_test::ProgramOnDisplay;
namespace lt = sim::linetrim;

class TempPresTrimWalk : public ProgramOnDisplay {};

TEST_F(TempPresTrimWalk, ReadAndWriteAPressurePointAndTheCollectionMode) {
    Start({.profile = "multivar", .language = "EN"});
    ConnectByClicking();
    ClickTreeItem(DictionaryText("menu_page_temp_pres_sensor_trim"));
    WaitForText(15009, "1000.000");
    ExpectNoTextCut();
    WaitUntilIdle();

    Retype(15009, "990.5");
    ClickControl(15022);
    EXPECT_EQ(AnswerMessageBox("Yes"), "提示: 确定要写入压力传感器校准值吗?");
    WaitForSim([](const sim::DeviceState& s) {
        return lt::ReadSensorTrimPoint(s, lt::kPressureFullSub).calibration == 990.5f;
    }, "the full point written");
    WaitUntilIdle();

    ChooseComboEntry(15010, "手动输入");
    ClickControl(15003);
    WaitForSim([](const sim::DeviceState& s) {
        const auto it = s.records.find(std::string(sim::multivar::kSensorBlockRecord));
        return it != s.records.end() && it->second.at(sim::multivar::kCollectionModesAt) == 0x00;
    }, "the pressure collected no more");
    WaitUntilIdle();

    ClickControl(15021);
    WaitForText(15009, "990.500");
    Screenshot("tempres_written");
    EXPECT_EQ(ExitByCloseBox(), 0);
}

}  // namespace
