#include "monitor/layout.h"

#include <algorithm>
#include <cstdlib>

namespace monitor {

namespace {

constexpr int kRowHeight = 19;
constexpr int kLabelSpill = 2;     // at most: less where a neighbouring row stands closer
constexpr int kComboHeight = 120;  // the drop-down list's extent
constexpr int kComboWidth = 84;
constexpr int kComboLead = 18;     // a box starts this far left of the label it replaces

// How far a row's labels reach above and below it: as far as the rows
// next to it leave room for both rows' labels, the same both ways so that
// the text stays centred on the row.
int LabelSpill(const std::vector<Row>& rows, const Row& row) {
    int spill = kLabelSpill;
    for (const Row& other : rows) {
        if (&other == &row) continue;
        const int free = std::abs(other.y - row.y) - kRowHeight;
        spill = std::min(spill, std::max(0, free / 2));
    }
    return spill;
}

void AddCell(std::vector<ControlTemplate>& out, const Block& b, int y, int spill, const Cell& c) {
    const DWORD hidden = c.hidden ? CTL_HIDDEN : 0;
    const DWORD middle = SS_CENTERIMAGE | hidden;
    if (c.combo) {
        const int x = b.labelX - kComboLead;
        out.push_back({c.label, ControlKind::ComboBox, x, y + 4, std::min(kComboWidth, b.valueX - x - 2), kComboHeight,
                       CBS_DROPDOWNLIST | WS_VSCROLL | hidden, ""});
    } else {
        // A label centres its text on the row; its extra height above and
        // below gives a longer (English) label room for a second line.
        out.push_back({c.label, ControlKind::Static, b.labelX, y - spill, b.labelWidth, kRowHeight + 2 * spill,
                       SS_RIGHT | middle, c.labelText});
    }
    out.push_back({c.value, ControlKind::Static, b.valueX, y, b.valueWidth, kRowHeight, SS_LEFT | middle, ""});
    if (c.unit != 0)
        out.push_back({c.unit, ControlKind::Static, b.unitX, y, b.unitWidth, kRowHeight, SS_LEFT | middle, c.unitText});
}

}  // namespace

DialogTemplate MakeDialog(const Layout& l) {
    DialogTemplate t;
    t.id = 24000;
    t.cx = l.width;
    t.cy = l.height;
    t.style = WS_CHILD;
    t.controls = {
        {kTitle, ControlKind::Static, 29, 12, 205, 12, SS_LEFT, "过程监控"},
        {kRule, ControlKind::Static, 26, 31, 508, 1, SS_ETCHEDHORZ, ""},
        {kGraph, ControlKind::Static, l.graphX, 42, l.graphWidth, l.graphHeight, SS_BLACKFRAME, ""},
    };
    for (const Row& r : l.rows) {
        const int spill = LabelSpill(l.rows, r);
        if (r.left) AddCell(t.controls, l.left, r.y, spill, *r.left);
        if (r.right) AddCell(t.controls, l.right, r.y, spill, *r.right);
    }
    t.controls.push_back({l.note, ControlKind::Static, l.noteX, l.noteY, l.noteWidth, l.noteHeight,
                          SS_LEFT | CTL_HIDDEN, kEnterFailedText});
    t.controls.push_back({l.reEnter, ControlKind::Button, l.reEnterX, l.reEnterY, l.reEnterWidth, l.reEnterHeight,
                          BS_PUSHBUTTON | CTL_HIDDEN, "重新进入"});
    return t;
}

std::vector<int> PageControls(const Layout& l) {
    std::vector<int> ids{kGraph};
    for (const Row& r : l.rows)
        for (const auto& cell : {r.left, r.right}) {
            if (!cell) continue;
            ids.push_back(cell->label);
            ids.push_back(cell->value);
            if (cell->unit != 0) ids.push_back(cell->unit);
        }
    return ids;
}

std::vector<int> Labels(const Layout& l) {
    std::vector<int> ids{kTitle};
    for (const Row& r : l.rows)
        for (const auto& cell : {r.left, r.right}) {
            if (!cell) continue;
            if (!cell->combo) ids.push_back(cell->label);
            if (cell->unit != 0) ids.push_back(cell->unit);
        }
    return ids;
}

PageSpec MakeSpec(const Variant& v, const Layout& l, std::vector<ControlText> texts, std::vector<int> except) {
    std::vector<int> controls;
    for (const int id : PageControls(l))
        if (std::find(except.begin(), except.end(), id) == except.end()) controls.push_back(id);
    return PageSpec{&v, MakeDialog(l), std::move(texts), false, "Note", l.note, l.reEnter, controls, Labels(l)};
}

}  // namespace monitor
