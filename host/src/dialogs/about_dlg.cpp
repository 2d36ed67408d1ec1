/*
 * Builds a fixed modal layout from one shared template and, once the controls exist, puts the icon
 * bitmap on its static control.
 */
#include "dialogs/about_dlg.h"

namespace korvane {

const DialogTemplate& CAboutDlg::Template() {
    static const DialogTemplate dialog{
        kAboutDialogId, 170, 62, WS_POPUP | WS_CAPTION | WS_SYSMENU, "关于 Korvane",
        {
            {kIcon, ControlKind::Static, 14, 14, 21, 20, SS_BITMAP, ""},
            {kNameLine, ControlKind::Static, 42, 14, 114, 8, 0, "Korvane 1.0"},
            {kInfoLine, ControlKind::Static, 42, 26, 114, 8, 0, "HART 仪表组态工具"},
            {IDOK, ControlKind::Button, 113, 41, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP, "确定"},
        }};
    return dialog;
}

CAboutDlg::CAboutDlg(CWnd* parent) : CDialog(Template(), parent) {}

BOOL CAboutDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    icon_.SubclassDlgItem(kIcon, this);
    // The image is a member because the control only refers to the bitmap, which must live as long
    // as it is shown.
    if (iconImage_.LoadBitmap(kAboutIconId)) icon_.SetBitmap(iconImage_);
    return TRUE;
}

}  // namespace korvane
