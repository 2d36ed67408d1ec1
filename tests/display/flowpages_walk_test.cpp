// The flow pages as their user sees them: the temperature correction table
// of the multi-parameter transmitter, the dryness compensation of the B712
// with dryness and the medium properties of the float-type flowmeter, each
// opened from the tree, written, held by the instrument and read back.
#include "display_harness.h"

#include "sim/b712t_profile.h"
#include "sim/floatflow_profile.h"
#include "sim/parameter_records.h"

namespace {

using display_test::ProgramOnDisplay;

TEST_F(ProgramOnDisplay, TemperatureCorrectionOpenWriteReadBack) {
    Start({.profile = "multivar", .language = "EN"});
    ConnectByClicking();
    ClickTreeItem(DictionaryText("menu_page_tf_correction"));
    WaitForText(19063, "Not calibrated");
    Screenshot("tfcorrect_entered");
    ExpectNoTextCut();

    // The open list lies over the combo with its first entry: the second is
    // below it.
    ChooseComboEntry(19074, "3");
    Retype(19000, "10");
    Retype(19021, "1.1");
    Retype(19001, "30");
    Retype(19022, "0.9");
    Retype(19002, "50");
    Retype(19023, "0.8");
    ClickControl(19068);
    EXPECT_EQ(AnswerMessageBox("Yes"), DictionaryText("note_trim_data_overwrite"));
    WaitForSim([](const sim::DeviceState& s) { return sim::parameters::ParameterIndex(s, 0x26) == 3; },
               "the temperature table written");
    WaitUntilIdle();
    Retype(19001, "");
    ClickControl(19067);
    WaitForText(19001, "30.00000");
    EXPECT_EQ(ExitByCloseBox(), 0);
}

TEST_F(ProgramOnDisplay, DrynessOpenWriteReadBack) {
    Start({.profile = "b712t10", .language = "CN"});
    ConnectByClicking();
    ClickTreeItem(DictionaryText("menu_page_dryness"));
    WaitForText(19063, "20.00000");
    Screenshot("dryness_entered");
    ExpectNoTextCut();

    Retype(19063, "35");
    ClickControl(19068);
    WaitForSim(
        [](const sim::DeviceState& s) {
            const auto r = sim::Record(s, sim::b712t::KindRecord(sim::b712t::kLiquefactionSubCommand));
            return r.size() > 6 && r[3] == 0x42 && r[4] == 0x0C;   // 35.0f
        },
        "the liquefaction temperature written");
    WaitUntilIdle();
    Retype(19063, "1");
    ClickControl(19067);
    WaitForText(19063, "35.00000");
    EXPECT_EQ(ExitByCloseBox(), 0);
}

TEST_F(ProgramOnDisplay, FloatPropertiesOpenWriteReadBack) {
    Start({.profile = "floatflow", .language = "EN"});
    ConnectByClicking();
    ClickTreeItem(DictionaryText("menu_page_float_properties"));
    WaitForText(26021, "7.930000");
    Screenshot("floatproperties_entered");
    ExpectNoTextCut();

    Retype(26020, "1.05");
    ClickControl(26017);
    WaitForSim(
        [](const sim::DeviceState& s) {
            return sim::floatflow::MediumPair(s, sim::floatflow::kLiquid, 0).value == 1.05f;
        },
        "the liquid density written");
    WaitUntilIdle();
    Retype(26020, "2");
    ClickControl(26008);
    WaitForText(26020, "1.050000");
    EXPECT_EQ(ExitByCloseBox(), 0);
}

}  // namespace
