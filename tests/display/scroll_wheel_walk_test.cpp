// Pages a user reaches and cannot change by accident, at the default window
// size (1120 x 720): the wheel over every combo box of a page changes no
// choice and sends nothing to the instrument; the plain wheel (no tilt) over
// a page scrolls the view down and then sideways until the page's last
// control is wholly shown, and a click takes it;
// a tree click or double-click while a page reads is not taken and no other
// page's frame goes out; a click beside an item's text leaves the highlight
// on the page shown.
#include "display_harness.h"

#include "sim/b713_profile.h"
#include "sim/fault.h"

#include <ostream>
#include <string>
#include <vector>

namespace {

using display_test::Control;
using display_test::ProgramOnDisplay;
using display_test::WindowMap;

constexpr int kView = 0xE900;
constexpr unsigned kWheelUp = 4, kWheelDown = 5;
constexpr std::uint8_t kBusyResponse = 32;

class ScrollWheelWalk : public ProgramOnDisplay {
protected:
    // The page's controls in the view, as the map gives them.
    std::vector<Control> PageControls(const WindowMap& map) {
        std::vector<Control> out;
        const auto view = map.Find(kView, {});
        if (!view) return out;
        for (const Control& c : map.controls)
            if (c.window == view->window && c.kind != "item" && c.kind != "window" && c.id != kView &&
                view->rect.Contains(c.rect) && !c.rect.Empty())
                out.push_back(c);
        return out;
    }
    // The control a user acts on that reaches lowest (the rightmost of those).
    Control LastControl(const WindowMap& map) {
        Control last;
        for (const Control& c : PageControls(map)) {
            if (c.kind != "button" && c.kind != "edit" && c.kind != "combo" && c.kind != "list") continue;
            const int bottom = c.rect.y + c.rect.h, right = c.rect.x + c.rect.w;
            const int lastBottom = last.rect.y + last.rect.h, lastRight = last.rect.x + last.rect.w;
            if (bottom > lastBottom || (bottom == lastBottom && right > lastRight)) last = c;
        }
        return last;
    }
    // Turns the plain wheel over the middle of the view (over the page and
    // its controls) until control `id` is wholly shown.  At the bottom the
    // wheel goes on to the right, at the top back to the left: a control
    // left of the view or above it is reached turning up, one below or
    // right of it turning down.
    Control WheelIntoView(int id) {
        for (int turn = 0; turn < 80; ++turn) {
            const WindowMap map = Map();
            const auto view = map.Find(kView, {});
            const auto c = map.Find(id, {});
            if (!view || !c) break;
            const display_test::Rect& room = view->visible;
            if (room.Contains(c->rect)) return *c;
            const bool back = c->rect.x < room.x || c->rect.y < room.y;
            WheelAt(room.CentreX(), room.CentreY(), back ? kWheelUp : kWheelDown);
        }
        const WindowMap map = Map();
        ADD_FAILURE() << "control " << id << " never came wholly into view\n" << map.Describe();
        return map.Find(id, {}).value_or(Control{});
    }
    std::optional<Control> Item(const WindowMap& map, const std::string& label) {
        for (const Control& c : map.controls)
            if (c.kind == "item" && c.text.substr(std::min(c.text.find_first_not_of(' '), c.text.size())).rfind(label, 0) == 0)
                return c;
        return std::nullopt;
    }
    // The wheel over each combo box of the page, down and up, scrolls the
    // view or does nothing: no choice changes and nothing goes to the
    // instrument.
    void WheelOverEveryComboBox() {
        std::vector<int> combos;
        for (const Control& c : PageControls(Map()))
            if (c.kind == "combo") combos.push_back(c.id);
        const auto choices = [&] {
            const WindowMap m = Map();
            std::vector<std::string> texts;
            for (int id : combos) texts.push_back(m.Find(id, {}).value_or(Control{}).text);
            return texts;
        };
        const std::vector<std::string> before = choices();
        const std::size_t sent = Sim().Requests().size();
        for (int id : combos) {
            const Control c = WheelIntoView(id);
            WheelAt(c.visible.CentreX(), c.visible.CentreY(), kWheelDown, 3);
            WheelAt(c.visible.CentreX(), c.visible.CentreY(), kWheelUp, 3);
        }
        EXPECT_EQ(choices(), before) << combos.size() << " combo boxes";
        EXPECT_EQ(Sim().Requests().size(), sent) << "the wheel sent a command";
    }
    void OpenAndRead(const char* menuKey) {
        const std::size_t before = Sim().Requests().size();
        ClickTreeItem(DictionaryText(menuKey));
        WaitForMap([](const WindowMap& m) { return !m.Find(1001, {}).has_value(); }, "the page");
        WaitUntilIdle(before);
    }
};

// A page of each kind that outgrows the view at the default size, what is
// typed first (so the last control has something to do), and what its
// click must bring: a box of that text answered with that button, or the
// instrument holding what was typed.
struct LastControlCase {
    const char* profile;
    const char* menuKey;
    const char* page;
    int typeInto;
    const char* typed;
    const char* boxKey;
    const char* answer;
    bool (*held)(const sim::DeviceState&);
};

void PrintTo(const LastControlCase& c, std::ostream* out) { *out << c.page; }

class LastControls : public ScrollWheelWalk, public testing::WithParamInterface<LastControlCase> {};

TEST_P(LastControls, TheWheelBringsThePagesLastControlIntoViewAndAClickTakesIt) {
    const LastControlCase& page = GetParam();
    Start({.profile = page.profile, .language = "EN"});
    ConnectByClicking();
    OpenAndRead(page.menuKey);
    WheelOverEveryComboBox();
    if (page.typeInto != 0) Retype(page.typeInto, page.typed);
    const Control last = LastControl(Map());
    ASSERT_NE(last.id, 0);
    WheelIntoView(last.id);
    Screenshot(std::string(page.page) + "-scrolled");
    const std::size_t before = Sim().Requests().size();
    ClickControl(last.id);
    if (page.boxKey != nullptr) {
        EXPECT_EQ(AnswerMessageBox(page.answer), DictionaryText(page.boxKey)) << last.text;
        EXPECT_EQ(Sim().Requests().size(), before) << "answered " << page.answer;
    }
    if (page.held != nullptr) {
        WaitForSim(page.held, "what was typed, written by " + last.text);
        WaitUntilIdle(before);   // the page reads back what it wrote
    }
    ExpectOnlyTheFrameMapped();
    EXPECT_EQ(ExitByCloseBox(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, LastControls,
    testing::Values(
        LastControlCase{"b713", "menu_page_basic_settings", "BasicSetPage02", 12003, "2.5", nullptr, nullptr,
                        [](const sim::DeviceState& s) { return sim::b713::ReadSettings(s).damping == 2.5f; }},
        LastControlCase{"tempcomp", "menu_page_temp_trim", "TempTrimPage01", 0, nullptr, "note_cancel_temp_trim", "No",
                        nullptr},
        LastControlCase{"b713", "menu_page_highlow_trim", "HighLowTrimPage04", 0, nullptr, "err_cancel_trim_item", "OK",
                        nullptr},
        LastControlCase{"generic", "menu_page_normal_setting", "NormalSettingPage01", 8031, "WHEELED", nullptr, nullptr,
                        [](const sim::DeviceState& s) { return s.tag == "WHEELED"; }}),
    [](const testing::TestParamInfo<LastControlCase>& info) { return std::string(info.param.page); });

// The multi-parameter page's enter read: the instrument answers its first
// request busy, so the read pauses a second; a click and a double-click on
// another tree item then are not taken: the page shown and the highlight
// stay, and nothing of the other page goes to the instrument.  A click
// beside an item's text chooses nothing either.
TEST_F(ScrollWheelWalk, TreeClicksDuringAReadAndBesideATextChangeNothing) {
    Start({.profile = "multivar", .language = "EN"});
    ConnectByClicking();
    const std::string page = DictionaryText("menu_page_multi_parameters");
    const std::string other = DictionaryText("menu_page_work_mode");
    const std::size_t before = Sim().Requests().size();
    Sim().SetFault(0, sim::kAnyCommand, sim::Fault{sim::FaultKind::ResponseCode, kBusyResponse}, 1);
    ClickTreeItem(page);
    WaitForSim([&](const sim::DeviceState&) {
        const auto r = Sim().Requests();
        return r.size() > before && r[before].answered;
    }, "the busy answer");
    std::optional<Control> target = Item(Map(), other);
    ASSERT_TRUE(target);
    ClickAt(target->visible.x + 12, target->visible.CentreY());   // on its label
    DoubleClickAt(target->visible.x + 12, target->visible.CentreY());
    const std::size_t clickedAt = Sim().Requests().size();
    WaitUntilIdle();
    EXPECT_GT(Sim().Requests().size(), clickedAt) << "the clicks came while the read went on";
    const std::size_t read = Sim().Requests().size();
    WindowMap map = Map();
    map = Map();
    EXPECT_TRUE(Item(map, page).value_or(Control{}).selected) << "the highlight stays on the page read";
    EXPECT_FALSE(Item(map, other).value_or(Control{}).selected);
    EXPECT_TRUE(Shows(map, 19011, "1600.000")) << "the page read is shown";
    EXPECT_EQ(Sim().Requests().size(), read) << "another page began";
    Screenshot("click-during-read");

    // Right of the other item's text, and on its indentation.
    target = Item(map, other);
    ASSERT_TRUE(target);
    const std::size_t idle = Sim().Requests().size();
    for (const int x : {target->visible.x + target->visible.w - 6, target->visible.x - 6}) {
        ClickAt(x, target->visible.CentreY());
        // The second map is written after the click has surely been taken in.
        Map();
        map = Map();
        EXPECT_TRUE(Item(map, page).value_or(Control{}).selected) << "x " << x;
        EXPECT_FALSE(Item(map, other).value_or(Control{}).selected) << "x " << x;
    }
    EXPECT_EQ(Sim().Requests().size(), idle) << "no page was entered";
    EXPECT_EQ(ExitByCloseBox(), 0);
}

}  // namespace
