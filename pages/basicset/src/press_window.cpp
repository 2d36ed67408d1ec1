// Window pieces of the B711 pressure pages (see press_window.h).
#include "basicset/press_window.h"

#include "basicset/basicset_dlg.h"
#include "basicset/variant04.h"

#include <algorithm>
#include <functional>

namespace basicset::press {

// Applies the cut-off selection on the page at once, before it is written. GetCurSel is tested
// first so that the code is asked for only when an entry is selected; a missing combo or an empty
// selection disables both fields.
void OnCutOffEnableChange(CBasicSetDlg& dlg) {
    page::CDDLComboBox* enable = dlg.Combo(v04::kCutOffEnable);
    const BOOL on = enable != nullptr && enable->GetCurSel() >= 0 && enable->GetSelectedCode() == 1;
    for (const int id : {v04::kCutOffMode, v04::kCutOffValue})
        if (CWnd* w = dlg.GetDlgItem(id)) w->EnableWindow(on);
}

// Ids that the template lacks are ignored, and if an id is given twice the later text stays.
void SetTemplateTexts(DialogTemplate& t, const std::vector<std::pair<int, const char*>>& texts) {
    for (ControlTemplate& c : t.controls)
        for (const auto& [id, text] : texts)
            if (c.id == id) c.text = text;
}

namespace {

// Both rule functions find the foot through this id. Without such a button FootTop falls back to
// the page height and AddRuleBelowFoot adds nothing.
constexpr int kReadButton = 12012;
constexpr int kRuleGap = 4;

// The result points into t.controls, so it must not be used after a control is added.
const ControlTemplate* Find(const DialogTemplate& t, const std::function<bool(const ControlTemplate&)>& match) {
    const auto it = std::find_if(t.controls.begin(), t.controls.end(), match);
    return it == t.controls.end() ? nullptr : &*it;
}

// A rule as wide as the page's other rules, at `y`.
void AddRule(DialogTemplate& t, int id, int y) {
    // In a template from LayoutPage the first match is the reference rule under the title, which
    // gives the new rule its x and width.
    const ControlTemplate* rule = Find(t, [](const ControlTemplate& c) { return (c.style & SS_BLACKRECT) != 0; });
    if (rule == nullptr) return;
    // Built completely before push_back, which may move the controls and leave rule dangling.
    const ControlTemplate added{id, ControlKind::Static, rule->x, y, rule->cx, 1, SS_BLACKRECT, ""};
    t.controls.push_back(added);
}

int FootTop(const DialogTemplate& t) {
    const ControlTemplate* read = Find(t, [](const ControlTemplate& c) { return c.id == kReadButton; });
    return read != nullptr ? read->y : t.cy;
}

}  // namespace

void AddRuleUnderContent(DialogTemplate& t, int id) {
    // The hidden enter-failure pair is placed at run time and does not count.
    const int foot = FootTop(t);
    // Takes the lowest edge of the visible controls that start above the foot. If the last one is
    // a button at 452, 14 high, bottom is 466 and the rule goes to 470.
    int bottom = 0;
    for (const ControlTemplate& c : t.controls)
        if ((c.style & CTL_HIDDEN) == 0 && c.y < foot) bottom = std::max(bottom, c.y + c.cy);
    AddRule(t, id, bottom + kRuleGap);
}

void AddRuleBelowFoot(DialogTemplate& t, int id) {
    const ControlTemplate* read = Find(t, [](const ControlTemplate& c) { return c.id == kReadButton; });
    // With the foot at 485 and buttons 15 high, the rule lands at 504, still inside a page 512
    // high.
    if (read != nullptr) AddRule(t, id, read->y + read->cy + kRuleGap);
}

}  // namespace basicset::press
