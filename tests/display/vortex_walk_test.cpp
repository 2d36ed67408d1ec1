// The vortex parameter pages as their user sees them, one walk per vortex
// family: opened from the instrument's tree, the parameters read and shown,
// a value typed or a configuration set chosen and written, and the
// simulated instrument holding what was written.
#include "display_harness.h"

#include "protocol/byte_order.h"
#include "sim/vortex_profile.h"

#include <span>

namespace {

using display_test::ProgramOnDisplay;

// The float a 202 sub-code reads back: operands 3..6 of its record.
float ConfigFloat(const sim::DeviceState& s, int sub) {
    const auto record = sim::Record(s, "config/" + std::to_string(sub));
    if (record.size() < 7) return 0.0f;
    return hart::GetFloatBE(std::span<const std::uint8_t, 4>(record.data() + 3, 4));
}

TEST_F(ProgramOnDisplay, VortexParametersWriteTheLowerFlow) {
    Start({.profile = "vortex", .language = "CN"});
    ConnectByClicking();
    ClickTreeItem(DictionaryText("menu_page_vortex_parameters"));
    WaitForText(12001, "90.00000");
    WaitForText(12067, "57");
    Screenshot("vortex_entered");
    ExpectNoTextCut();
    Retype(12001, "45");
    ClickControl(12013);
    WaitForSim([](const sim::DeviceState& s) { return ConfigFloat(s, 36) == 45.0f; }, "lower flow 45");
    // The typed "45" turns into the instrument's answer once the write is done.
    WaitForText(12001, "45.00000");
    EXPECT_EQ(ExitByCloseBox(), 0);
}

TEST_F(ProgramOnDisplay, EarlyFirmwareVortexWritesAChosenSet) {
    Start({.profile = "vortex-v1", .language = "EN"});
    ConnectByClicking();
    ClickTreeItem(DictionaryText("menu_page_vortex_parameters"));
    WaitForText(12004, "2300.000");
    ChooseComboEntry(12005, "15");
    WaitForText(12002, "32.00000");
    // K is the last value the write sends: typed bare, the page shows it
    // formatted once the write is done.
    Retype(12004, "350000");
    ClickControl(12013);
    WaitForSim(
        [](const sim::DeviceState& s) {
            const auto block = sim::Record(s, sim::vortex::kBlockRecord);
            return block.size() > 15 && block[15] == 0 && ConfigFloat(s, 37) == 32.0f;
        },
        "caliber row 0 and upper flow 32");
    WaitForText(12004, "350000.000");
    Screenshot("vortex_v1_written");
    EXPECT_EQ(ExitByCloseBox(), 0);
}

}  // namespace
