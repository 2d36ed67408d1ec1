/*
 * Builds dialog templates from rows instead of hand-set coordinates. The item functions return
 * controls whose x is still open; Row places them from left to right at a running height and moves
 * that height down, as Rule does. Calls therefore have to follow the order on screen, with Buttons
 * after the last row because it looks at the height reached. The functions at the end draw id
 * lists from a finished template.
 */
#include "information/layout.h"

#include <algorithm>

namespace information::layout {

namespace {

constexpr int kMargin = 12;
constexpr int kRowHeight = 18;
constexpr int kControlHeight = 13;
constexpr int kGap = 6;
constexpr int kLabelWidth = 100;
constexpr int kButtonWidth = 60;
constexpr int kSuffixWidth = 12;

}  // namespace

// Places title and rule at once, so rows start at 36: 12 + 16 is 28, and the rule adds 8.
Grid::Grid(UINT dialogId, int width, int height, int title, int rule) {
    t_.id = dialogId;
    t_.cx = width;
    t_.cy = height;
    t_.style = WS_CHILD;
    t_.controls.push_back({title, ControlKind::Static, kMargin, kMargin, width - 2 * kMargin, 12, 0, ""});
    y_ = kMargin + 16;
    Rule(rule);
}

// The y of 2 is an offset within the row that lines the text up with the taller edits; Row adds
// the running height.
Item Grid::Label(int id, const char* caption, int column) const {
    return {{id, ControlKind::Static, 0, 2, kLabelWidth, kControlHeight - 3, SS_RIGHT, caption}, column};
}

Item Grid::Edit(int id, int width, DWORD style, int column) const {
    return {{id, ControlKind::Edit, 0, 0, width, kControlHeight, WS_TABSTOP | ES_AUTOHSCROLL | style, ""}, column};
}

Item Grid::Combo(int id, int width, int column) const {
    return {{id, ControlKind::ComboBox, 0, 0, width, kControlHeight, WS_TABSTOP | CBS_DROPDOWNLIST, ""}, column};
}

Item Grid::Value(int id, int width, int column) const {
    return {{id, ControlKind::Static, 0, 2, width, kControlHeight - 3, 0, "------"}, column};
}

Item Grid::Note(int id, const char* text, int width) const {
    return {{id, ControlKind::Static, 0, 2, width, kControlHeight - 3, 0, text}, 0};
}

// Each edit is followed by its suffix, all in column 0.
std::vector<Item> Grid::DateParts(DatePart year, DatePart month, DatePart day, DWORD style) const {
    std::vector<Item> items;
    for (const auto& [part, width] : {std::pair{year, 30}, std::pair{month, 18}, std::pair{day, 18}}) {
        items.push_back(Edit(part.edit, width, style));
        items.push_back({{part.suffix, ControlKind::Static, 0, 2, kSuffixWidth, kControlHeight - 3, 0, part.text}, 0});
    }
    return items;
}

// On a width of 458 the middle is 229, leaving 111 on the left and 105 on the right, so a wanted
// 120 becomes 105.
int Grid::FieldWidth(int wanted) const {
    const int middle = t_.cx / 2;   // column 1 starts a gap past it
    const int left = middle - (kMargin + kLabelWidth + kGap);
    const int right = t_.cx - kMargin - (middle + kGap + kLabelWidth + kGap);
    return std::min({wanted, left, right});
}

void Grid::Row(const std::vector<Item>& items) {
    int x = kMargin;
    int column = 0;
    for (const Item& item : items) {
        // Any change of column jumps to the right half, so column 0 items must come first.
        if (item.column != column) {
            column = item.column;
            x = t_.cx / 2 + kGap;
        }
        ControlTemplate c = item.control;
        c.x = x;
        c.y = y_ + c.y;
        t_.controls.push_back(c);
        // Narrow edits are date parts, and their suffix follows closely.
        x += c.cx + (c.kind == ControlKind::Edit && c.cx <= 30 ? 2 : kGap);
    }
    y_ += kRowHeight;
}

void Grid::Rule(int id) {
    t_.controls.push_back({id, ControlKind::Static, kMargin, y_ + 2, t_.cx - 2 * kMargin, 1, SS_ETCHEDHORZ, ""});
    y_ += kGap + 2;
}

// The buttons sit at the bottom edge unless the rows reach further. With write 0, read takes the
// right-hand place.
void Grid::Buttons(int read, const char* readText, int write, const char* writeText) {
    const int y = std::max(y_ + kGap, t_.cy - kMargin - kControlHeight - 2);
    int x = t_.cx - kMargin - kButtonWidth;
    if (write != 0) {
        t_.controls.push_back({write, ControlKind::Button, x, y, kButtonWidth, kControlHeight + 2, WS_TABSTOP, writeText});
        x -= kButtonWidth + 10;
    }
    t_.controls.push_back({read, ControlKind::Button, x, y, kButtonWidth, kControlHeight + 2, WS_TABSTOP, readText});
}

// Fixed positions over the rows; the running height stays untouched.
void Grid::EnterFailure(int note, int button) {
    // Shown only when the enter read failed; the page places them then.
    // Two lines: a refusal's note names the instrument's reason.
    t_.controls.push_back({note, ControlKind::Static, kMargin, 60, t_.cx - 2 * kMargin, 24, CTL_HIDDEN, ""});
    t_.controls.push_back({button, ControlKind::Button, kMargin, 90, kButtonWidth, kControlHeight + 2,
                           CTL_HIDDEN | WS_TABSTOP, ""});
}

std::vector<int> PageControls(const DialogTemplate& t, const std::vector<int>& except) {
    std::vector<int> ids;
    for (const ControlTemplate& c : t.controls)
        if (std::find(except.begin(), except.end(), c.id) == except.end()) ids.push_back(c.id);
    return ids;
}

std::vector<int> Statics(const DialogTemplate& t) {
    std::vector<int> ids;
    for (const ControlTemplate& c : t.controls) {
        // These types are values, not single flags, so they are masked and compared whole.
        const DWORD type = c.style & SS_TYPEMASK;
        if (c.kind == ControlKind::Static && type != SS_ETCHEDHORZ && type != SS_BLACKRECT) ids.push_back(c.id);
    }
    return ids;
}

}  // namespace information::layout
