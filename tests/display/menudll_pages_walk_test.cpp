// The monitor of the device menu library H7E2C on the real display: the
// Process Variable page polls the transmitter at its pace and shows its
// values; choosing another page stops the polling before that page's first
// command.
#include "display_harness.h"

#include "sim/simulator.h"

#include <algorithm>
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
    // From the end of each answered poll's reply to the next poll's first
    // byte, in milliseconds, on the instrument's clock: the worker's pause
    // and whatever the host adds to it.
    std::vector<double> PollGapsMs() {
        std::vector<sim::RecordedRequest> polls;
        for (const auto& r : Sim().Requests())
            if (r.frame.command == 33) polls.push_back(r);
        std::vector<double> gaps;
        for (std::size_t i = 1; i < polls.size(); ++i)
            if (polls[i - 1].answered)
                gaps.push_back(static_cast<double>(polls[i].firstByteNs - polls[i - 1].replyEndNs) / 1e6);
        return gaps;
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
    WaitForSim([&](const sim::DeviceState&) { return Polls() >= std::max<std::size_t>(polls + 2, 6); },
               "more monitor cycles");
    // Each poll follows the reply before it by the worker's half second (and
    // the link's own pause after a transaction), not by a hold of the
    // status bar's progress after every command.
    std::vector<double> gaps = PollGapsMs();
    ASSERT_GE(gaps.size(), 4u);
    std::sort(gaps.begin(), gaps.end());
    const double median = gaps[gaps.size() / 2];
    EXPECT_GE(gaps.front(), 495.0);
    EXPECT_LT(median, 1000.0) << "from the shortest gap " << gaps.front() << " ms to the longest " << gaps.back()
                              << " ms";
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
