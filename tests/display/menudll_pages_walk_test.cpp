// The monitor of the device menu library H7E2C on the real display: the
// Process Variable page polls the transmitter and shows its values; choosing
// another page stops the polling before that page's first command.
#include "display_harness.h"

#include "sim/simulator.h"

#include <string>
#include <vector>

namespace menudll_pages_walk_test {

using display_test::ProgramOnDisplay;

class MenuDllPagesWalk : public ProgramOnDisplay {
protected:
    std::vector<int> Commands() {
        std::vector<int> commands;
        for (const auto& r : Sim().Requests()) commands.push_back(r.frame.command);
        return commands;
    }
    std::size_t Polls() {
        std::size_t polls = 0;
        for (int c : Commands()) polls += c == 33 ? 1 : 0;
        return polls;
    }
};

TEST_F(MenuDllPagesWalk, TheMonitorStopsBeforeTheNextPageReads) {
    constexpr int kPvValue = 19028, kCurrentValue = 19029, kMessage = 19007;
    Start({.profile = "h7e2c", .language = "EN"});
    ConnectByClicking();
    ClickTreeItem("Process Variable");
    WaitForMap(
        [&](const display_test::WindowMap& m) {
            for (const auto& c : m.controls)
                if (c.id == kCurrentValue && !c.text.empty()) return true;
            return false;
        },
        "the monitor's loop current");
    const std::size_t polls = Polls();
    WaitForSim([&](const sim::DeviceState&) { return Polls() >= polls + 2; }, "two more monitor cycles");
    WaitForMap(
        [&](const display_test::WindowMap& m) {
            for (const auto& c : m.controls)
                if (c.id == kPvValue && !c.text.empty()) return true;
            return false;
        },
        "the monitor's PV");
    Screenshot("menudll_monitor");
    ExpectNoTextCut();

    const std::size_t before = Commands().size();
    ClickTreeItem("Transmitter informations");
    WaitForText(kMessage, "H7E2C TEMPERATURE TRANSMITTER");
    // From the click on: the monitor's last cycles, then the page's reads only.
    const std::vector<int> all = Commands();
    std::vector<int> after(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
    while (!after.empty() && after.front() == 33) after.erase(after.begin());
    EXPECT_EQ(after, (std::vector<int>{0, 12, 14, 15, 202}));
    EXPECT_EQ(ExitByCloseBox(), 0);
}

}  // namespace menudll_pages_walk_test
