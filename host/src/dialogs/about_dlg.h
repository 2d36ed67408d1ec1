// The About box: the program's icon, its name and a line on what it is, and
// OK.  Shown modally by the frame for the help menu's About command.
#pragma once

#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "platform/ui/gdi.h"

namespace korvane {

inline constexpr UINT kAboutDialogId = 100;
inline constexpr UINT kAboutIconId = 315;

class CAboutDlg : public CDialog {
public:
    enum : int { kIcon = 1000, kNameLine = 1001, kInfoLine = 1002 };
    explicit CAboutDlg(CWnd* parent = nullptr);
    static const DialogTemplate& Template();

    BOOL OnInitDialog() override;

private:
    CStatic icon_;
    CBitmap iconImage_;
};

}  // namespace korvane
