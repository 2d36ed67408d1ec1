// The loop current trim page as its user sees it: opened from the tree of
// the density meter, the trim entered (the instrument's output fixed at
// 4 mA), the measured current sent, the trim left (the output released),
// then a loop test current held by the instrument and released again when
// another page is chosen.
#include "display_harness.h"

#include "sim/trim_commands.h"

namespace {

using display_test::ProgramOnDisplay;

class CurrentTrimWalk : public ProgramOnDisplay {
protected:
    // A click while the page's job still runs is ignored, as a user sees
    // when clicking too early: click again now and then until the
    // instrument shows the effect.  Each click given again is logged.
    void ClickUntil(int id, const std::function<bool(const sim::DeviceState&)>& done, const std::string& what) {
        int looks = 0, clicks = 0;
        WaitForSim([&](const sim::DeviceState& s) {
            if (done(s)) return true;
            if (looks++ % 10 == 0) {
                if (clicks++ > 0) LogRepeat("clicked " + std::to_string(id) + " again for " + what);
                ClickControl(id);
            }
            return false;
        }, what);
    }
};

float Fixed(const sim::DeviceState& s) { return sim::trim::ReadLoop(s).fixed; }

TEST_F(CurrentTrimWalk, TrimTheFourMilliampPointAndRunALoopTest) {
    Start({.profile = "density", .language = "EN"});
    ConnectByClicking();
    ClickTreeItem(DictionaryText("menu_page_current_trim"));
    WaitForText(25006, "Enter trim");
    ExpectNoTextCut();

    ClickUntil(25006, [](const sim::DeviceState& s) { return Fixed(s) == 4.0f; }, "the output fixed at 4 mA");
    WaitForText(25005, "4.000");
    Retype(25005, "4.013");
    ClickUntil(25007, [](const sim::DeviceState& s) { return sim::trim::ReadLoop(s).measuredAt4 == 4.013f; },
               "the 4 mA point trimmed");
    Screenshot("currenttrim_in_trim");
    ClickUntil(25008, [](const sim::DeviceState& s) { return Fixed(s) == 0.0f; }, "the output released");

    ClickControl(25016);
    ClickControl(25012);   // 12 mA
    ClickUntil(25017, [](const sim::DeviceState& s) { return Fixed(s) == 12.0f; }, "the output held at 12 mA");
    Screenshot("currenttrim_loop_test");
    // The instrument's own item of the tree: the page is left, which
    // releases the loop.
    ClickTreeItem("HART Device(");
    WaitForSim([](const sim::DeviceState& s) { return Fixed(s) == 0.0f; }, "the output released on leaving");
    WaitForControl(1001);   // the home page, shown once the leave is done
    EXPECT_EQ(ExitByCloseBox(), 0);
}

}  // namespace
