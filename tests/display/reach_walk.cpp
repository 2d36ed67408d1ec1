// Every page of every shipped menu within a user's reach on the real display:
// for each menu (every plug-in menu under runtime/menus and the device menu
// library's tree), on the simulated instrument that carries it, at the
// frame's default size, in Chinese and in English, one program start opens
// every page its tree offers by clicking the page's tree item, and on each
// page checks that
//   - no label's, button's or line edit's text is cut, and every line edit
//     shows its text from the first character;
//   - no shown control covers another (a control wholly inside a group box
//     or a tab control is inside it, not over it);
//   - a page whose controls fit the view shows no scroll bar;
//   - every enabled control can be brought wholly into view with the wheel,
//     as a user scrolls, and nothing else shown lies over its middle;
//   - at each scroll position one control a click only focuses (an edit, a
//     combo box, a list) takes the keyboard focus from a real click.
// Buttons are never pressed: a page's write or read is not part of reach.
// The cases run as ctest shards side by side (tests/display/CMakeLists.txt).
#include "display_harness.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace reach_walk {

using display_test::Control;
using display_test::ProgramOnDisplay;
using display_test::Rect;
using display_test::WindowMap;

namespace {

constexpr int kPageContent = 0xE900;   // the widget the page view scrolls
constexpr unsigned kWheelUp = 4, kWheelDown = 5, kWheelLeft = 6, kWheelRight = 7;
// The frame's size when the program starts (no saved size in a fresh copy).
constexpr int kFrameWidth = 1120, kFrameHeight = 720;
// The device menu library and the instrument that brings it.
const std::string kLibraryCase = "library";
const std::string kLibraryProfile = "h7e2c";
constexpr const char* kLibraryName = "H7E2C";

const std::map<std::string, std::string>& MenuProfiles() {
    static const std::map<std::string, std::string> table = {
#include "menu_profiles.inc"
    };
    return table;
}

struct Menu {
    std::string key;       // "5C3DB7110403", or kLibraryCase
    std::string profile;   // empty: no simulator profile carries it
    std::vector<std::string> pageTitles;   // dictionary keys of the menu's page lines
    std::vector<std::string> pageLibraries;   // their plug-ins, "BasicSetPage04"
};

std::vector<Menu> ShippedMenus() {
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(KORVANE_RUNTIME_DIR "/menus"))
        if (entry.path().extension() == ".menu") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    std::vector<Menu> menus;
    for (const fs::path& file : files) {
        Menu menu;
        menu.key = file.stem().string();
        if (!menu.key.empty()) menu.key.pop_back();   // the language letter
        const auto found = MenuProfiles().find(menu.key);
        if (found != MenuProfiles().end()) menu.profile = found->second;
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);) {
            std::istringstream words(line);
            std::string word, title, library;
            if (!(words >> word >> title >> library) || word != "page") continue;
            if (library.ends_with(".dll")) library.resize(library.size() - 4);
            menu.pageTitles.push_back(title);
            menu.pageLibraries.push_back(library);
        }
        menus.push_back(menu);
    }
    menus.push_back({kLibraryCase, kLibraryProfile, {}, {}});
    return menus;
}

struct Case {
    Menu menu;
    std::string language;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.menu.key << " " << c.language; }

std::vector<Case> Cases() {
    std::vector<Case> cases;
    for (const Menu& menu : ShippedMenus())
        for (const char* language : {"CN", "EN"}) cases.push_back({menu, language});
    return cases;
}

std::string Describe(const Rect& r) {
    std::ostringstream out;
    out << r.x << "," << r.y << " " << r.w << "x" << r.h;
    return out.str();
}

std::string Name(const Control& c) {
    return c.kind + " " + std::to_string(c.id) + (c.text.empty() ? "" : " \"" + c.text.substr(0, 40) + "\"");
}

bool Intersect(const Rect& a, const Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

bool HoldsPoint(const Rect& r, int x, int y) { return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h; }

// Controls that hold others inside them: a group box, a tab control, a
// child window of the page, and a static without text (a picture or a
// frame drawn round controls).  A control wholly inside one lies on it, not
// over it.
bool Container(const Control& c) {
    return c.widgetClass == "QGroupBox" || c.kind == "tab" || c.kind == "window" || (c.kind == "static" && c.text.empty());
}

// A drawn rule (a static without text one or two pixels thick): the lines
// of a table cross one another and the cells they part.
bool Rule(const Control& c) { return c.kind == "static" && c.text.empty() && (c.rect.w <= 2 || c.rect.h <= 2); }

// Controls a user works with: the ones that must be within reach.
bool Reachable(const Control& c) {
    // A tab control holds its panes' controls, each reached by itself.
    static const std::set<std::string> kKinds = {"button", "edit", "combo", "list", "listctrl", "tree", "grid",
                                                 "spin"};
    return c.enabled && kKinds.count(c.kind) != 0 && c.widgetClass != "QGroupBox";
}

// Controls a click only focuses: the walk clicks one at each scroll position.
int FocusRank(const Control& c) {
    if (c.kind == "edit") return 0;
    if (c.kind == "combo") return 1;
    if (c.kind == "list" || c.kind == "listctrl") return 2;
    return -1;
}

// A page's control kept across scrolling: its place within the page.
struct Key {
    int id;
    std::string kind;
    int x, y;
    auto operator<=>(const Key&) const = default;
};

class ReachWalk : public ProgramOnDisplay, public testing::WithParamInterface<Case> {
protected:
    // The page's shown controls (not the view's own parts, not items).
    struct Page {
        Control content;   // the scrolled widget: rect the page, visible the room it has
        Control view;      // the scrolling area (its scroll ranges)
        std::vector<Control> controls;
        bool ok = false;
    };

    Page PageOf(const WindowMap& map) {
        Page page;
        for (const Control& c : map.controls) {
            // The first: a page may hold a window of that id of its own (a
            // tab's pane), listed after the view's.
            if (c.id == kPageContent && c.kind != "item" && !page.ok) page.content = c, page.ok = true;
            if (c.kind == "view") page.view = c;
        }
        if (!page.ok) return page;
        for (const Control& c : map.controls) {
            if (c.kind == "item" || c.kind == "view" || c.id == kPageContent || c.rect.Empty()) continue;
            if (c.window != page.content.window || !Intersect(page.content.rect, c.rect)) continue;
            if (c.rect.Contains(page.view.rect)) continue;   // the frame, the view
            // The page's own window fills the content.
            if (c.rect.w >= page.content.rect.w && c.rect.h >= page.content.rect.h && c.kind == "window") continue;
            page.controls.push_back(c);
        }
        return page;
    }

    Key KeyOf(const Page& page, const Control& c) {
        return {c.id, c.kind, c.rect.x - page.content.rect.x, c.rect.y - page.content.rect.y};
    }

    // The tree's page items (items without items under them), top to bottom.
    std::vector<Control> PageItems(const WindowMap& map) {
        std::vector<Control> items;
        for (const Control& c : map.controls)
            if (c.kind == "item" && c.id != 0) items.push_back(c);
        std::vector<Control> leaves;
        for (std::size_t i = 0; i < items.size(); ++i) {
            const bool parent = i + 1 < items.size() && items[i + 1].rect.x > items[i].rect.x;
            if (!parent) leaves.push_back(items[i]);
        }
        return leaves;
    }

    void Fault(const std::string& page, const std::string& what) {
        ADD_FAILURE() << "page " << page << ": " << what;
        faults_ = true;
    }

    // Clicks the page's tree item (scrolling the tree to it first) and waits
    // until its page is entered and the program is idle again.
    bool OpenPage(std::size_t index, std::string* label) {
        for (int turn = 0; turn < 40; ++turn) {
            const WindowMap map = Map();
            const std::vector<Control> items = PageItems(map);
            if (index >= items.size()) return false;
            const Control& item = items[index];
            *label = item.text;
            const auto tree = std::find_if(map.controls.begin(), map.controls.end(),
                                           [&](const Control& c) { return c.kind == "tree" && c.id == item.id; });
            if (tree == map.controls.end()) return false;
            if (item.visible.h < item.rect.h) {
                const unsigned button = item.rect.y < tree->visible.y ? kWheelUp : kWheelDown;
                WheelAt(tree->visible.CentreX(), tree->visible.CentreY(), button);
                continue;
            }
            // The tree takes no click while the program works; a user waits
            // for the wait cursor to go, and clicks again when a loaded
            // display lost the click.
            WaitUntilIdle();
            const auto chosen = [&](const WindowMap& m) {
                const std::vector<Control> now = PageItems(m);
                return index < now.size() && now[index].selected;
            };
            for (int attempt = 0; attempt < 3 && !chosen(Map()); ++attempt) {
                if (attempt > 0) LogRepeat("clicked the tree item \"" + item.text + "\" again");
                ClickAt(item.visible.x + std::min(item.visible.w / 2, 12), item.visible.CentreY());
                // The map after a first one shows the click taken in.
                Map();
                WaitUntilIdle();
            }
            WaitForMap(chosen, "the tree item \"" + item.text + "\" chosen");
            WaitUntilIdle();
            return true;
        }
        return false;
    }

    void CheckTexts(const std::string& label, const WindowMap& map) {
        std::ostringstream cut;
        for (const std::string& c : CutTexts(map)) cut << "\n  " << c;
        if (!cut.str().empty()) Fault(label, "texts that do not fit:" + cut.str());
    }

    void CheckOverlaps(const std::string& label, const Page& page) {
        std::ostringstream out;
        const auto& cs = page.controls;
        for (std::size_t i = 0; i < cs.size(); ++i)
            for (std::size_t j = i + 1; j < cs.size(); ++j) {
                const Control& a = cs[i];
                const Control& b = cs[j];
                if (Rule(a) || Rule(b) || !Intersect(a.rect, b.rect)) continue;
                // Two child windows of the page are layers of it, not controls.
                if (a.kind == "window" && b.kind == "window") continue;
                if (Container(a) && a.rect.Contains(b.rect)) continue;
                if (Container(b) && b.rect.Contains(a.rect)) continue;
                out << "\n  " << Name(a) << " at " << Describe(a.rect) << " and " << Name(b) << " at " << Describe(b.rect);
            }
        if (!out.str().empty()) Fault(label, "controls that cover one another:" + out.str());
    }

    void CheckScrollBars(const std::string& label, const Page& page) {
        const Rect& port = page.content.visible;
        const int frameX = port.x - page.view.rect.x, frameY = port.y - page.view.rect.y;
        const int roomW = page.view.rect.w - 2 * frameX, roomH = page.view.rect.h - 2 * frameY;
        int right = 0, bottom = 0;
        for (const Control& c : page.controls) {
            // A label's box may reach past the page's edge; what shows of
            // it ends with its text.
            int w = c.rect.w;
            if (c.kind == "static" && c.need.w >= 0) w = std::min(w, (c.rect.w - c.room.w + 1) / 2 + c.need.w);
            right = std::max(right, c.rect.x + w - page.content.rect.x);
            bottom = std::max(bottom, c.rect.y + c.rect.h - page.content.rect.y);
        }
        const bool fits = right <= roomW && bottom <= roomH;
        if (fits && (page.view.scrollWidth > 0 || page.view.scrollHeight > 0))
            Fault(label, "its controls (" + std::to_string(right) + "x" + std::to_string(bottom) + ") fit the view's " +
                             std::to_string(roomW) + "x" + std::to_string(roomH) + ", yet it scrolls " +
                             std::to_string(page.view.scrollWidth) + " across and " +
                             std::to_string(page.view.scrollHeight) + " down");
    }

    // Whether anything else shown lies over the middle of `c`.
    std::optional<Control> CoverOf(const WindowMap& map, const Page& page, const Control& c) {
        const int x = c.visible.CentreX(), y = c.visible.CentreY();
        for (const Control& o : page.controls) {
            if (&o == &c || (o.id == c.id && o.kind == c.kind && o.rect.x == c.rect.x && o.rect.y == c.rect.y)) continue;
            if ((Container(o) && o.rect.Contains(c.rect)) || Rule(o) || !HoldsPoint(o.visible, x, y)) continue;
            return o;
        }
        for (const Control& o : map.controls)   // a window of the program over the frame
            if (o.window != c.window && HoldsPoint(o.visible, x, y)) return o;
        return std::nullopt;
    }

    // A real click on a control a click only focuses; the focus lands on it.
    // The control is looked up again before every click: a page shows what
    // its read brought (values, and the controls they enable or disable)
    // once its job's end reaches it, a moment after the wait cursor has
    // gone, and on a loaded machine the map of the scroll position may be
    // older than that.  A control the page has disabled meanwhile takes no
    // click and is not clicked.
    void ClickForFocus(const std::string& label, const Page& page, const Control& chosen) {
        const Key key = KeyOf(page, chosen);
        Control c = chosen;
        const auto taken = [&](const WindowMap& m) {
            const auto f = m.Focused();
            return (f && f->id == c.id) || m.windows.size() > 1;
        };
        WindowMap map;
        // A loaded display can lose a click, and a click while the page's
        // job runs is dropped by design: a user waits for the page and
        // clicks again.
        for (int attempt = 0; attempt < 5; ++attempt) {
            if (attempt > 0) LogRepeat("clicked " + Name(c) + " again");
            WaitUntilIdle();
            const WindowMap now = Map();
            const Page shown = PageOf(now);
            const auto at = std::find_if(shown.controls.begin(), shown.controls.end(),
                                         [&](const Control& o) { return KeyOf(shown, o) == key; });
            if (at == shown.controls.end() || !at->enabled) return;
            c = *at;
            ClickAt(c.visible.CentreX(), c.visible.CentreY());
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (!taken(map = Map()) && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(40));
            if (taken(map)) break;
        }
        if (map.windows.size() > 1) {   // a combo box's open list: closed again
            PressKey("Escape");
            map = WaitForMap(
                [&](const WindowMap& m) {
                    const auto f = m.Focused();
                    return m.windows.size() == 1 && f && f->id == c.id;
                },
                "the open list closed and the focus back on " + Name(c));
        }
        const auto f = map.Focused();
        if (!f || f->id != c.id)
            Fault(label, "a click on " + Name(c) + " did not give it the keyboard focus (" +
                             (f ? Name(*f) : std::string("nothing")) + " holds it)");
    }

    // Brings every enabled control of the page wholly into view with the
    // wheel, a scroll position at a time, and checks each there.
    void CheckReach(const std::string& label, WindowMap map) {
        Page page = PageOf(map);
        std::set<Key> pending;
        std::map<Key, std::string> names;
        for (const Control& c : page.controls)
            if (Reachable(c)) {
                pending.insert(KeyOf(page, c));
                names[KeyOf(page, c)] = Name(c);
            }
        int positions = 0;
        while (!pending.empty() && !HasFatalFailure()) {
            ++positions;
            const Rect& port = page.content.visible;
            const Control* focusTarget = nullptr;
            for (const Control& c : page.controls) {
                const Key key = KeyOf(page, c);
                if (!pending.count(key) || !port.Contains(c.rect)) continue;
                pending.erase(key);
                if (!c.visible.Contains(c.rect)) {
                    Fault(label, Name(c) + " at " + Describe(c.rect) + " is cut by its parents to " + Describe(c.visible));
                    continue;
                }
                if (const auto cover = CoverOf(map, page, c))
                    Fault(label, Name(*cover) + " lies over the middle of " + Name(c));
                else if (c.enabled && FocusRank(c) >= 0 && (!focusTarget || FocusRank(c) < FocusRank(*focusTarget)))
                    focusTarget = &c;
            }
            if (focusTarget) ClickForFocus(label, page, *focusTarget);
            if (pending.empty()) break;
            // The next control out of view: the wheel over the view's left
            // margin (no control there takes it) until it is wholly shown.
            const Key next = *std::min_element(pending.begin(), pending.end(), [](const Key& a, const Key& b) {
                return std::pair(a.y, a.x) < std::pair(b.y, b.x);
            });
            bool reached = false;
            int still = 0;
            for (int turn = 0; turn < 80 && !reached; ++turn) {
                const auto at = std::find_if(page.controls.begin(), page.controls.end(),
                                             [&](const Control& c) { return KeyOf(page, c) == next; });
                if (at == page.controls.end()) break;
                const Control c = *at;
                const Rect& room = page.content.visible;
                if (room.Contains(c.rect)) {
                    reached = true;
                    break;
                }
                unsigned button = 0;
                int distance = 0;   // how far the control lies past the room
                if (c.rect.y + c.rect.h > room.y + room.h && c.rect.y > room.y)
                    button = kWheelDown, distance = c.rect.y + c.rect.h - (room.y + room.h);
                else if (c.rect.y < room.y && c.rect.y + c.rect.h < room.y + room.h)
                    button = kWheelUp, distance = room.y - c.rect.y;
                else if (c.rect.x + c.rect.w > room.x + room.w && c.rect.x > room.x)
                    button = kWheelRight, distance = c.rect.x + c.rect.w - (room.x + room.w);
                else if (c.rect.x < room.x && c.rect.x + c.rect.w < room.x + room.w)
                    button = kWheelLeft, distance = room.x - c.rect.x;
                if (button == 0) break;   // larger than the view's room
                // As many notches at once as the control needs, once a notch's
                // step is known: one map a position, not one a notch.
                const bool vertical = button == kWheelDown || button == kWheelUp;
                int& step = vertical ? stepDown_ : stepAcross_;
                const int notches = step > 0 ? std::clamp((distance + step - 1) / step, 1, 12) : 1;
                const Rect before = page.content.rect;
                WheelAt(room.x + 3, room.y + room.h / 2, button, notches);
                const auto moved = [&] {
                    return vertical ? std::abs(page.content.rect.y - before.y) : std::abs(page.content.rect.x - before.x);
                };
                map = Map();
                page = PageOf(map);
                // Fewer pixels than the notches make: the view's end, or notches
                // the program has not taken in yet: looked at until it rests.
                for (int look = 0; look < 4 && page.ok && moved() < notches * std::max(step, 1); ++look) {
                    const Rect last = page.content.rect;
                    map = Map();
                    page = PageOf(map);
                    if (!page.ok || (page.content.rect.x == last.x && page.content.rect.y == last.y)) break;
                }
                if (!page.ok) break;
                step = std::max(step, moved() / notches);
                // A notch that moved nothing: the view is at its end, or a
                // loaded display has not delivered it yet; three in a row
                // are the end.
                if (moved() == 0) {
                    if (++still >= 3) break;
                } else {
                    still = 0;
                }
            }
            if (!reached) {
                Fault(label, names[next] + " at " + std::to_string(next.x) + "," + std::to_string(next.y) +
                                 " in the page can not be scrolled wholly into the view's room " +
                                 Describe(page.content.visible));
                pending.erase(next);
            }
        }
        positions_ += positions;
    }

    void CheckPage(const std::string& label) {
        const WindowMap map = Map();
        const Page page = PageOf(map);
        if (!page.ok) return Fault(label, "no page view shown");
        if (map.windows.size() != 1) {
            std::string titles;
            for (const auto& w : map.windows) titles += " \"" + w.title + "\"";
            return Fault(label, "a box stands over the page:" + titles);
        }
        CheckTexts(label, map);
        CheckOverlaps(label, page);
        CheckScrollBars(label, page);
        CheckReach(label, map);
    }

    bool faults_ = false;
    int positions_ = 0;
    // The pixels one wheel notch scrolls the view down and across, learnt
    // from the notches turned (0: not yet known).
    int stepDown_ = 0, stepAcross_ = 0;
};

TEST_P(ReachWalk, EveryPageWithinReach) {
    const Case& c = GetParam();
    ASSERT_FALSE(c.menu.profile.empty()) << "no simulator profile carries menu " << c.menu.key;
    Start({.profile = c.menu.profile, .language = c.language});
    ConnectByClicking();
    WaitUntilIdle();
    {
        const WindowMap map = Map();
        ASSERT_FALSE(map.windows.empty());
        EXPECT_EQ(map.windows.front().rect.w, kFrameWidth);
        EXPECT_EQ(map.windows.front().rect.h, kFrameHeight);
    }
    const std::size_t pages = PageItems(Map()).size();
    if (c.menu.key != kLibraryCase) {
        // Every page line of the menu is an item of the tree.
        std::vector<std::string> titles;
        for (const std::string& title : c.menu.pageTitles) titles.push_back(DictionaryText(title));
        std::vector<std::string> items;
        for (const Control& item : PageItems(Map()))
            items.push_back(item.text.substr(std::min(item.text.find_first_not_of(' '), item.text.size())));
        EXPECT_EQ(items, titles);
    } else {
        EXPECT_GT(pages, 10u) << "the library's pages in the tree";
    }
    for (std::size_t index = 0; index < pages && !HasFatalFailure(); ++index) {
        std::string label;
        if (!OpenPage(index, &label)) {
            ADD_FAILURE() << "the tree's page item " << index << " could not be clicked";
            break;
        }
        // The page's plug-in, or the library's name, to name it in a failure.
        const std::string page = c.menu.key == kLibraryCase ? std::string(kLibraryName)
                                 : index < c.menu.pageLibraries.size() ? c.menu.pageLibraries[index]
                                                                       : std::string("?");
        CheckPage("\"" + label + "\" (" + page + ")");
    }
    std::printf("[ reach    ] %s %s: %zu pages, %d scroll positions\n", c.menu.key.c_str(), c.language.c_str(), pages,
                positions_);
}

INSTANTIATE_TEST_SUITE_P(Menus, ReachWalk, testing::ValuesIn(Cases()), [](const testing::TestParamInfo<Case>& info) {
    return info.param.menu.key + "_" + info.param.language;
});

}  // namespace
}  // namespace reach_walk
