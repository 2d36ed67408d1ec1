// The device menu library H7E2C as its users see it: connected to the
// H7E2C transmitter, the tree shows the library's seven groups; a tree click
// made while the library reads a page (holding the window) is dropped, not
// carried out once the read is done; the Range page opens from the tree, a
// new upper range value is typed and written, and the transmitter holds it.
#include "display_harness.h"

#include "sim/device_profile.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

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

class MenuDllWalk : public ProgramOnDisplay {
protected:
    std::optional<display_test::Control> Item(const display_test::WindowMap& map, const std::string& label) {
        for (const auto& c : map.controls)
            if (c.kind == "item" && c.text.substr(std::min(c.text.find_first_not_of(' '), c.text.size())).rfind(label, 0) == 0)
                return c;
        return std::nullopt;
    }
    std::vector<int> CommandsFrom(std::size_t first) {
        std::vector<int> commands;
        const auto requests = Sim().Requests();
        for (std::size_t k = first; k < requests.size(); ++k) commands.push_back(requests[k].frame.command);
        return commands;
    }
};

TEST_F(MenuDllWalk, TheTreeTheRangePageAndAWrite) {
    constexpr int kUpperRange = 19009, kWrite = 19001, kMessage = 19007;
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

    // The library reads the information page on the window's own thread;
    // a click on Range meanwhile waits for that thread and must then be
    // dropped: no Range page, none of its frames.
    const std::optional<display_test::Control> range = Item(Map(), "Range");
    ASSERT_TRUE(range);
    // The read's later replies come 300 ms late (well inside the reply
    // time-out): the click below then lands while the read runs however
    // slowly this machine schedules the walk.
    for (const int command : {14, 15, 202}) Sim().SetFault(0, command, sim::Fault{sim::FaultKind::Late, 0, 300});
    const std::size_t before = Sim().Requests().size();
    ClickTreeItem("Transmitter informations");
    WaitForSim([&](const sim::DeviceState&) { return Sim().Requests().size() > before; }, "the page's first read");
    ClickAtWhileBusy(range->visible.x + 12, range->visible.CentreY());
    const std::vector<int> read = {0, 12, 14, 15, 202};
    EXPECT_LT(CommandsFrom(before).size(), read.size()) << "the click came while the library read";
    WaitForText(kMessage, "H7E2C TEMPERATURE TRANSMITTER");
    // Two maps on the click has surely been taken in, or its page's read
    // has held up the second map until it was done.
    Map();
    WaitUntilIdle();
    Sim().ClearFaults();
    EXPECT_EQ(CommandsFrom(before), read);
    const display_test::WindowMap after = Map();
    EXPECT_FALSE(after.FindText("Range values:").has_value()) << "the Range page was entered";
    EXPECT_TRUE(Shows(after, kMessage, "H7E2C TEMPERATURE TRANSMITTER")) << "the information page stays";
    EXPECT_TRUE(Item(after, "Transmitter informations").value_or(display_test::Control{}).selected);
    EXPECT_FALSE(Item(after, "Range").value_or(display_test::Control{}).selected);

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

// The Range page writes a unit as soon as it is chosen; one the transmitter
// refuses brings up the library's warning.  While the warning is up the page
// under it stays painted: its labels and buttons that the warning leaves
// visible show their texts, not a bare background.
class RangeUnitWarningWalk : public MenuDllWalk, public testing::WithParamInterface<sim::Fault> {};

TEST_P(RangeUnitWarningWalk, ThePageStaysPaintedUnderTheWarning) {
    constexpr int kUpperRange = 19009, kUnit = 19019;
    constexpr int kPageTexts[] = {19020, 19021, 19022, 19023, 19024, 19025, 19026, 19027, 19028, 19029, 19000, 19001};
    Start({.profile = "h7e2c", .language = "EN"});
    ConnectByClicking();
    ClickTreeItem("Range");
    WaitForText(kUpperRange, "100.000");
    WaitUntilIdle();
    Sim().SetFault(0, 44, GetParam());
    const std::string own = WaitForControl(kUnit).text;
    ChooseComboEntry(kUnit, [&](const std::string& text) { return !text.empty() && text != own; });

    const display_test::WindowMap map =
        WaitForMap([](const display_test::WindowMap& m) { return m.windows.size() >= 2; }, "the unit warning");
    const std::vector<display_test::TopLevel> mapped = MappedWindows();
    ASSERT_GE(mapped.size(), 2u);
    const display_test::Rect box = mapped.back().rect;
    Screenshot("menudll_range_unit_warning");
    const auto covered = [&](const display_test::Rect& r) {
        return r.x < box.x + box.w && box.x < r.x + r.w && r.y < box.y + box.h && box.y < r.y + r.h;
    };
    int checked = 0;
    for (const display_test::Control& c : map.controls) {
        if (std::find(std::begin(kPageTexts), std::end(kPageTexts), c.id) == std::end(kPageTexts)) continue;
        if (c.window == mapped.back().window || c.text.empty() || c.visible.Empty() || covered(c.visible)) continue;
        ++checked;
        EXPECT_GE(ColoursAt(c), 2) << "control " << c.id << " \"" << c.text << "\" is not drawn under the warning";
    }
    EXPECT_GE(checked, 4) << "labels beside the warning: " << map.Describe();

    ClickControl(19001);   // the warning's OK (above the page's Write of that id)
    WaitForMap([](const display_test::WindowMap& m) { return m.windows.size() == 1; }, "the warning closed");
    EXPECT_EQ(ExitByCloseBox(), 0);
}

// The transmitter refuses the unit, or does not answer at all (the page
// then holds the window through the link's retries).
INSTANTIATE_TEST_SUITE_P(Faults, RangeUnitWarningWalk,
                         testing::Values(sim::Fault{sim::FaultKind::ResponseCode, 12}, sim::Fault{sim::FaultKind::NoAnswer}),
                         [](const testing::TestParamInfo<sim::Fault>& info) {
                             return std::string(info.param.kind == sim::FaultKind::NoAnswer ? "silent" : "refused");
                         });

}  // namespace menudll_walk_test
