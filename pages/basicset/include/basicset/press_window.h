// Window pieces the B711 pressure pages share: the cut-off switch's handler
// and template edits that the common layout does not make.
#pragma once

#include "basicset/page_spec.h"

#include <utility>
#include <vector>

namespace basicset {
class CBasicSetDlg;
}

namespace basicset::press {

// Cut-off mode and value follow the cut-off switch's selection (code 1: on).
void OnCutOffEnableChange(CBasicSetDlg& dlg);

// Sets the template's text of each listed control.
void SetTemplateTexts(DialogTemplate& t, const std::vector<std::pair<int, const char*>>& texts);

// A one-pixel rule under the lowest control of the template (the Read and
// Write buttons at the page foot aside).
void AddRuleUnderContent(DialogTemplate& t, int id);
// A one-pixel rule under the Read and Write buttons at the page foot.
void AddRuleBelowFoot(DialogTemplate& t, int id);

}  // namespace basicset::press
