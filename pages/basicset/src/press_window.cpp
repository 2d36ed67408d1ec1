// Window pieces of the B711 pressure pages (see press_window.h).
#include "basicset/press_window.h"

#include "basicset/basicset_dlg.h"
#include "basicset/variant04.h"

#include <algorithm>

namespace basicset::press {

void OnCutOffEnableChange(CBasicSetDlg& dlg) {
    page::CDDLComboBox* enable = dlg.Combo(v04::kCutOffEnable);
    const BOOL on = enable != nullptr && enable->GetCurSel() >= 0 && enable->GetSelectedCode() == 1;
    for (const int id : {v04::kCutOffMode, v04::kCutOffValue})
        if (CWnd* w = dlg.GetDlgItem(id)) w->EnableWindow(on);
}

void SetTemplateTexts(DialogTemplate& t, const std::vector<std::pair<int, const char*>>& texts) {
    for (ControlTemplate& c : t.controls)
        for (const auto& [id, text] : texts)
            if (c.id == id) c.text = text;
}

void AddRuleAtFoot(DialogTemplate& t, int id, int excludedFromBottom) {
    // The lowest control above the page foot (Read and Write stand at the
    // foot; the hidden enter-failure pair is placed at run time).
    int bottom = 0;
    for (const ControlTemplate& c : t.controls)
        if ((c.style & CTL_HIDDEN) == 0 && c.y + c.cy < t.cy - excludedFromBottom) bottom = std::max(bottom, c.y + c.cy);
    // As wide as the page's other rules.
    const auto rule = std::find_if(t.controls.begin(), t.controls.end(),
                                   [](const ControlTemplate& c) { return (c.style & SS_BLACKRECT) != 0; });
    if (rule == t.controls.end()) return;
    const ControlTemplate added{id, ControlKind::Static, rule->x, bottom + 4, rule->cx, 1, SS_BLACKRECT, ""};
    t.controls.push_back(added);
}

}  // namespace basicset::press
