// The device menu library H7E2C as its users see it: connected to the
// H7E2C transmitter, the tree shows the library's seven groups; the Range
// page opens from the tree, a new upper range value is typed and written,
// and the transmitter holds it.
#include "display_harness.h"

#include "sim/device_profile.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace menudll_walk_test {

using display_test::ProgramOnDisplay;

float UpperRange(const sim::DeviceState& s) {
    const auto pv = sim::Record(s, "pv");
    if (pv.size() < 7) return 0;
    const std::uint32_t bits = (std::uint32_t{pv[3]} << 24) | (std::uint32_t{pv[4]} << 16) |
                               (std::uint32_t{pv[5]} << 8) | pv[6];
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

class MenuDllWalk : public ProgramOnDisplay {};

TEST_F(MenuDllWalk, TheTreeTheRangePageAndAWrite) {
    constexpr int kUpperRange = 19009, kWrite = 19001;
    Start({.profile = "h7e2c", .language = "EN"});
    ConnectByClicking();
    const char* groups[] = {"Informations", "Configuration", "Monitor", "Transmitter Cali.", "Transmitter Test",
                            "User Cali.", "Advanced Function"};
    for (const char* group : groups)
        WaitForMap(
            [&](const display_test::WindowMap& m) {
                for (const auto& c : m.controls)
                    if (c.kind == "item" && c.text.rfind(group, 0) == 0) return true;
                return false;
            },
            std::string("the tree's group ") + group);
    ClickTreeItem("Range");
    WaitForText(kUpperRange, "100.000");
    Screenshot("menudll_range_entered");
    ExpectNoTextCut();

    Retype(kUpperRange, "250");
    ClickControl(kWrite);
    WaitForSim([](const sim::DeviceState& s) { return UpperRange(s) == 250.0f; }, "the new upper range value");
    WaitForText(kUpperRange, "250.000");
    Screenshot("menudll_range_written");
    EXPECT_EQ(ExitByCloseBox(), 0);
}

}  // namespace menudll_walk_test
