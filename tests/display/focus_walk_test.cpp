// Nothing changes that the user did not choose, on the device menu
// library's pages: each page, opened from the tree, gives the keyboard
// focus to none of its values (the harness checks this on every page a
// walk opens, before the walk's first input on it), so on "Fault
// protection" a wheel notch over the write-protect box and an arrow key
// change nothing, and Write sends nothing.  A box the user clicks holds the
// focus and shows it.
#include "display_harness.h"

#include <string>
#include <vector>

namespace focus_walk_test {

using display_test::Control;
using display_test::ProgramOnDisplay;
using display_test::WindowMap;

constexpr int kProtect = 19018, kFaultWrite = 19000, kFaultRead = 19001, kHighAlarm = 19007;
constexpr unsigned kWheelDown = 5;
constexpr int kWriteProtect = 169;

class FocusWalk : public ProgramOnDisplay {
protected:
    std::vector<int> CommandsSince(std::size_t from) {
        std::vector<int> commands;
        const auto requests = Sim().Requests();
        for (std::size_t i = from; i < requests.size(); ++i) commands.push_back(requests[i].frame.command);
        return commands;
    }
    // Opens the page of a tree item and waits until it has read what it
    // reads on entry (`reads`: it sends something).
    void Open(const std::string& label, bool reads) {
        const std::size_t before = Sim().Requests().size();
        ClickTreeItem(label);
        WaitForMap([&](const WindowMap& m) {
            for (const Control& c : m.controls)
                if (c.kind == "item" && c.selected && c.text.rfind(label, 0) == 0) return true;
            return false;
        }, "the tree item \"" + label + "\" chosen");
        if (reads) WaitUntilIdle(before);
        else WaitUntilIdle();
    }
};

TEST_F(FocusWalk, LibraryPagesGiveNoValueTheFocusAndTheFaultPageWritesNothingUnchosen) {
    Start({.profile = "h7e2c", .language = "EN"});
    ConnectByClicking();
    struct Page {
        const char* label;
        bool reads;
    };
    // Every page of the library's tree; the harness checks each one's focus
    // as the next is opened.
    for (const Page& page : {Page{"Transmitter informations", true}, Page{"Poll address", true},
                             Page{"Informations", true}, Page{"More Informations", true}, Page{"Range", true},
                             Page{"Output function", true}, Page{"Process Variable", true}, Page{"D/A Cali.", false},
                             Page{"Any Shift", true}, Page{"Self-Check", true}, Page{"Keys Test", false},
                             Page{"User Cali.", true}, Page{"Sensor Setup", true},
                             Page{"Additional Functions", false}, Page{"Fault protection", true}})
        Open(page.label, page.reads);
    WaitForText(kHighAlarm, "22.00");
    ExpectNoValueControlFocused("the fault protection page on entry");

    // A wheel notch over the write-protect box and an arrow key, then Write:
    // nothing was chosen, so nothing is written.  Read shows that the
    // click on Write has been taken (its commands follow it).
    const Control protect = WaitForControl(kProtect);
    ASSERT_EQ(protect.text, "OFF");
    const std::size_t before = Sim().Requests().size();
    WheelAt(protect.visible.CentreX(), protect.visible.CentreY(), kWheelDown);
    PressKey("Down");
    ClickControl(kFaultWrite);
    ClickControl(kFaultRead);
    WaitForSim([&](const sim::DeviceState&) { return CommandsSince(before).size() >= 3; }, "the read after the write");
    WaitUntilIdle();
    EXPECT_EQ(CommandsSince(before), (std::vector<int>{15, 162, 189})) << "Write sent what nobody chose";
    WaitForText(kProtect, "OFF");
    // The button clicked last holds the focus and shows it.
    ExpectFocusShownOn(kFaultRead);

    // Chosen by the user, the box holds the focus and shows it: the next
    // notch is the user's to see.
    ChooseComboEntry(kProtect, "ON");
    ExpectFocusShownOn(kProtect);
    for (const auto& r : Sim().Requests()) EXPECT_NE(r.frame.command, kWriteProtect);
    Screenshot("fault-protection-chosen");
    EXPECT_EQ(ExitByCloseBox(), 0);
}

}  // namespace focus_walk_test
