// Tab control: a row of tabs above a display area where the owner shows the
// child dialog of the chosen tab.  A user's choice notifies the parent with
// WM_NOTIFY TCN_SELCHANGE; SetCurSel does not.
#pragma once

#include <string>
#include <string_view>

#include "platform/ui/wnd.h"

class CTabCtrl : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    int InsertItem(int item, std::string_view text);
    BOOL DeleteItem(int item);
    BOOL DeleteAllItems();
    int GetItemCount() const;
    int GetCurSel() const;
    int SetCurSel(int item);
    std::string GetItemText(int item) const;
    BOOL GetItemRect(int item, RECT* rect) const;
    // larger FALSE: window rectangle -> display area; TRUE: the reverse.
    void AdjustRect(BOOL larger, RECT* rect) const;
    // As if the user clicked tab `item`.
    void ChooseTab(int item);
};
