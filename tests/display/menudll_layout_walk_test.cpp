// The device menu library's pages in the program's view at the default
// window size (1120 x 720): the Process Variable page, wider and taller than
// the room beside the tree, shows each of its value and unit labels whole or
// scrolls it wholly into view; a page that fits shows no scroll bar.
#include "display_harness.h"

#include <sstream>
#include <string>

namespace menudll_layout_walk_test {

using display_test::Control;
using display_test::ProgramOnDisplay;
using display_test::Rect;
using display_test::WindowMap;

constexpr int kView = 0xE900;
constexpr unsigned kWheelUp = 4, kWheelDown = 5, kWheelLeft = 6, kWheelRight = 7;

std::string Describe(const Rect& r) {
    std::ostringstream out;
    out << r.x << "," << r.y << " " << r.w << "x" << r.h;
    return out.str();
}

class MenuDllLayoutWalk : public ProgramOnDisplay {
protected:
    Control View() { return WaitForControl(kView); }
    // The view holds more than its room shows: it scrolls that way.
    static bool ScrollsAcross(const Control& view) { return view.rect.w > view.visible.w; }
    static bool ScrollsDown(const Control& view) { return view.rect.h > view.visible.h; }
    // Turns the wheel over the view's left margin (no control there takes
    // it) until control `id` is wholly shown; false when it never is.
    bool WheelIntoView(int id) {
        for (int turn = 0; turn < 40; ++turn) {
            const WindowMap map = Map();
            const auto view = map.Find(kView, {});
            const auto c = map.Find(id, {});
            if (!view || !c) return false;
            const Rect& room = view->visible;
            if (room.Contains(c->rect)) return true;
            unsigned button = kWheelDown;
            if (c->rect.y + c->rect.h > room.y + room.h) button = kWheelDown;
            else if (c->rect.y < room.y) button = kWheelUp;
            else if (c->rect.x + c->rect.w > room.x + room.w) button = kWheelRight;
            else button = kWheelLeft;
            WheelAt(room.x + 3, room.y + room.h / 2, button);
        }
        return false;
    }
};

TEST_F(MenuDllLayoutWalk, TheValueColumnIsReachedAndAPageThatFitsDoesNotScroll) {
    constexpr int kCurrentValue = 19029, kStart = 19000;
    // The values of the four rows and their units, the page's right edge.
    constexpr int kValueColumn[] = {19028, 19029, 19030, 19031, 19108, 19109, 19118, 19119};
    Start({.profile = "h7e2c", .language = "EN"});
    ConnectByClicking();

    ClickTreeItem("Process Variable");
    WaitForMap(
        [&](const WindowMap& m) {
            const auto c = m.Find(kCurrentValue, {});
            return c && !c->text.empty();
        },
        "the monitor's loop current");
    for (int id : kValueColumn) {
        const Control c = WaitForControl(id);
        EXPECT_TRUE(WheelIntoView(id)) << "control " << id << " at " << Describe(c.rect) << ", the view's room "
                                       << Describe(View().visible) << ", the view " << Describe(View().rect);
    }
    Screenshot("menudll_monitor_value_column");

    // The keys test page fits the room beside the tree, its blank beyond
    // its last control aside.
    ClickTreeItem("Keys Test");
    WaitForText(kStart, "Start");
    WaitUntilIdle();
    const Control view = View();
    EXPECT_FALSE(ScrollsAcross(view)) << "the view " << Describe(view.rect) << " in its room " << Describe(view.visible);
    EXPECT_FALSE(ScrollsDown(view)) << "the view " << Describe(view.rect) << " in its room " << Describe(view.visible);
    Screenshot("menudll_keys_test");
    EXPECT_EQ(ExitByCloseBox(), 0);
}

}  // namespace menudll_layout_walk_test
