// The window of the B712 flow pages with the user unit factor: one template
// and text list for the family, from which each plug-in keeps the rows its
// variant has.
#pragma once

#include "basicset/basicset_dlg.h"
#include "basicset/flowu_family.h"

namespace basicset::flowu {

struct PageForm {
    const Variant* variant;
    int dialogHeight;        // dialog units
    bool alarmModes;         // the alarm mode row and its notes
    bool display;            // the local display group
    const char* cutOffRangeKey;
    const char* cutOffRangeInitial;
};

PageSpec MakePageSpec(const PageForm& form);

// Selection handlers and the show step of the family.
void OnCutOffEnableChange(CBasicSetDlg& dlg);
void OnAlarmModeChange(CBasicSetDlg& dlg);
void ShowAlarmModeNotes(CBasicSetDlg& dlg);

}  // namespace basicset::flowu
