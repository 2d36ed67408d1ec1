// Where the keyboard focus goes and how it shows: a child dialog (a page in
// the frame's view) takes none when it is made, a top-level dialog gives it
// to its first control; the control that holds it shows the focus frame,
// whatever put it there, and only that control.
#include "platform/ui/focus_frame.h"
#include "ui_test_support.h"

namespace focus_test {

constexpr int kCombo = 3001, kEdit = 3002, kButton = 3003, kCheck = 3004, kLabel = 3005, kList = 3006;
constexpr int kOwnerButton = 3101;

const DialogTemplate kControls{
    720, 300, 120, WS_POPUP, "Controls",
    {
        {kCombo, ControlKind::ComboBox, 10, 10, 80, 80, CBS_DROPDOWNLIST, ""},
        {kEdit, ControlKind::Edit, 100, 10, 80, 14, 0, "value"},
        {kButton, ControlKind::Button, 190, 10, 60, 14, BS_PUSHBUTTON, "Write"},
        {kCheck, ControlKind::Button, 10, 30, 80, 12, BS_AUTOCHECKBOX, "flag"},
        {kLabel, ControlKind::Static, 100, 30, 80, 12, 0, "label"},
        {kList, ControlKind::ListBox, 190, 30, 80, 50, LBS_NOTIFY, ""},
    }};

const DialogTemplate kOwner{
    721, 300, 200, WS_POPUP, "Owner", {{kOwnerButton, ControlKind::Button, 10, 180, 60, 14, BS_PUSHBUTTON, "Tree"}}};

const DialogTemplate kPage{
    722, 280, 150, WS_CHILD, "",
    {
        {kCombo, ControlKind::ComboBox, 10, 10, 80, 80, CBS_DROPDOWNLIST, ""},
        {kEdit, ControlKind::Edit, 100, 10, 80, 14, 0, ""},
    }};

const COLORREF kFrame = RGB((kFocusFrameRgb >> 16) & 0xFF, (kFocusFrameRgb >> 8) & 0xFF, kFocusFrameRgb & 0xFF);

// Whether the focus frame is drawn over the control (its left edge, half way down).
bool FrameDrawn(CWnd* control) {
    CRect r;
    control->GetClientRect(&r);
    return uitest::PixelAt(control, CPoint(1, r.Height() / 2)) == kFrame;
}

using FocusTest = UiTest;

TEST_F(FocusTest, AChildDialogTakesNoFocusWhenMadeATopLevelOneGivesItToItsFirstControl) {
    CDialog owner(kOwner);
    ShowModeless(owner, kOwner);
    CWnd* ownerButton = owner.GetDlgItem(kOwnerButton);
    ASSERT_NE(ownerButton, nullptr);
    ownerButton->SetFocus();
    PumpMessages();
    ASSERT_EQ(CWnd::GetFocus(), ownerButton);

    CDialog page(kPage);
    ASSERT_TRUE(page.Create(kPage, &owner));
    page.ShowWindow(SW_SHOW);
    PumpMessages();
    EXPECT_EQ(CWnd::GetFocus(), ownerButton) << "the page took the focus for its combo box";

    CDialog top(kControls);
    ShowModeless(top, kControls);
    EXPECT_EQ(CWnd::GetFocus(), top.GetDlgItem(kCombo));
}

TEST_F(FocusTest, TheControlHoldingTheFocusShowsTheFrameAndNoOtherDoes) {
    CDialog dlg(kControls);
    ShowModeless(dlg, kControls);
    const int focusable[] = {kCombo, kEdit, kButton, kCheck, kList};
    for (int id : focusable) {
        dlg.GetDlgItem(id)->SetFocus();
        PumpMessages();
        for (int other : focusable) EXPECT_EQ(FrameDrawn(dlg.GetDlgItem(other)), other == id) << other << " while " << id << " has the focus";
    }
    // A label given the focus takes no keys that change anything: no frame.
    dlg.GetDlgItem(kLabel)->SetFocus();
    PumpMessages();
    EXPECT_FALSE(FrameDrawn(dlg.GetDlgItem(kLabel)));
    for (int id : focusable) EXPECT_FALSE(FrameDrawn(dlg.GetDlgItem(id))) << id;
}

}  // namespace focus_test
