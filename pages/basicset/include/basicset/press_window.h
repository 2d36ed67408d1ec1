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

// A one-pixel rule under the lowest control of the template.
void AddRuleAtFoot(DialogTemplate& t, int id, int excludedFromBottom);

}  // namespace basicset::press
