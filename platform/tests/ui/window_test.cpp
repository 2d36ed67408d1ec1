// Windows, message maps, reflection, posting, timers, geometry, colours,
// cursors and the pre-translation of keys.
#include <string>
#include <vector>

#include "platform/ui/gdi.h"
#include "platform/ui/resources.h"
#include "ui_test_support.h"

// Named for this file, not anonymous: in a unity build several test files
// share one translation unit, and with it one anonymous namespace.
namespace window_test {

// Small control and dialog classes record what reaches them, and the tests drive them with
// simulated input, sent or posted messages and pixel readings. A notification goes first to the
// control's own reflected row, if it has one, and from there to the dialog's map unless the
// control keeps it. The dialog's handlers append to one log, whose order the tests compare. Each
// test shows its dialog first, because the controls are bound to their members while the dialog is
// created.
constexpr int kButton = 1001, kRangeFirst = 1010, kRangeLast = 1012, kCombo = 1020, kEdit = 1030,
              kCheck = 1040, kLabel = 1050, kOther = 1060;
constexpr UINT WM_APP_PING = WM_USER + 5;

const DialogTemplate kTemplate{
    500, 200, 120, WS_POPUP | WS_CAPTION, "Map test",
    {
        {kButton, ControlKind::Button, 10, 10, 50, 14, BS_PUSHBUTTON, "Go"},
        {kRangeFirst, ControlKind::Button, 10, 30, 50, 14, BS_PUSHBUTTON, "A"},
        {kRangeFirst + 1, ControlKind::Button, 70, 30, 50, 14, BS_PUSHBUTTON, "B"},
        {kRangeLast, ControlKind::Button, 130, 30, 50, 14, BS_PUSHBUTTON, "C"},
        {kCombo, ControlKind::ComboBox, 10, 50, 80, 60, CBS_DROPDOWNLIST, ""},
        {kEdit, ControlKind::Edit, 100, 50, 80, 14, 0, ""},
        {kCheck, ControlKind::Button, 10, 70, 80, 12, BS_AUTOCHECKBOX, "Check"},
        {kLabel, ControlKind::Static, 10, 90, 80, 12, SS_LEFT, "Label"},
        {kOther, ControlKind::Edit, 100, 90, 80, 14, 0, ""},
    }};

// A combo box that sees its own selection change and passes it on.
class CTrackingCombo : public CComboBox {
public:
    // Counts the changes the control itself was told of, apart from the parent's log.
    int ownChanges = 0;
protected:
    BOOL OnSelchange() {
        ++ownChanges;
        // FALSE means not finished with, so the notification goes on to the parent's
        // ON_CBN_SELCHANGE row.
        return FALSE;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CTrackingCombo, CComboBox)
    ON_CONTROL_REFLECT_EX(CBN_SELCHANGE, &CTrackingCombo::OnSelchange)
END_MESSAGE_MAP()

// A check box that keeps its clicks to itself.
class CTrackingCheck : public CButton {
public:
    int clicks = 0;
protected:
    // A void handler has no way to decline, so the dialog's own BN_CLICKED row for this box stays
    // silent.
    void OnClicked() { ++clicks; }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CTrackingCheck, CButton)
    ON_CONTROL_REFLECT(BN_CLICKED, &CTrackingCheck::OnClicked)
END_MESSAGE_MAP()

// An edit that notes key presses and lets them through.
class CKeyEdit : public CEdit {
public:
    int keys = 0;
protected:
    void OnKeyDown(UINT key, UINT repeat, UINT flags) {
        ++keys;
        // The base class must still get the key, or counting it would also swallow it.
        CEdit::OnKeyDown(key, repeat, flags);
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CKeyEdit, CEdit)
    ON_WM_KEYDOWN()
END_MESSAGE_MAP()

// An edit that picks its own background, white or, when read-only, grey.
class CShadedEdit : public CEdit {
public:
    // The brushes are members because CtlColor hands out only their handles, which are used for
    // painting after it has returned.
    CBrush normal{RGB(255, 255, 255)};
    CBrush readOnly{RGB(240, 240, 240)};
protected:
    // Read-only is tested before disabled, so an edit that is both stays grey. The colour set on
    // the device context matches the brush, so the cells behind the text blend with the rest.
    HBRUSH CtlColor(CDC* dc, UINT) {
        if (GetStyle() & ES_READONLY) {
            dc->SetBkColor(RGB(240, 240, 240));
            return readOnly;
        }
        if (!IsWindowEnabled()) return nullptr;   // the system's colours
        dc->SetBkColor(RGB(255, 255, 255));
        return normal;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CShadedEdit, CEdit)
    ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

class CMapDlg : public CDialog {
public:
    // One line for each handled event, in order; most tests compare the whole list or its last
    // entry.
    std::vector<std::string> log;
    CTrackingCombo combo;
    CTrackingCheck check;
    CKeyEdit edit;
    int timerTicks = 0;
    int rightDoubleClicks = 0;
    bool busy = false;
    CBrush labelBrush{RGB(0, 0, 255)};
    CBrush pageBrush{RGB(240, 240, 240)};

protected:
    // Ties the members to the template's controls, so GetDlgItem(kCombo) gives &combo and the
    // classes' own message maps take part.
    void DoDataExchange(CDataExchange* dx) override {
        DDX_Control(dx, kCombo, combo);
        DDX_Control(dx, kCheck, check);
        DDX_Control(dx, kEdit, edit);
    }
    void OnGo() { log.push_back("go"); }
    // One handler serves ids 1010 to 1012 and is told which was clicked, so the middle button logs
    // "range 1011".
    void OnRange(UINT id) { log.push_back("range " + std::to_string(id)); }
    // The new selection is already in place when the notification comes, so choosing the second
    // entry logs "combo 1".
    void OnComboChange() { log.push_back("combo " + std::to_string(combo.GetCurSel())); }
    void OnEditChange() { log.push_back("edit " + edit.GetWindowText()); }
    void OnCheck() { log.push_back("check"); }
    LRESULT OnPing(WPARAM w, LPARAM l) {
        log.push_back("ping " + std::to_string(w) + " " + std::to_string(l));
        // The result depends on the argument, so the sender can tell a handled message from an
        // ignored one: 41 gives 42.
        return static_cast<LRESULT>(w + 1);
    }
    void OnTimer(UINT_PTR id) {
        // Other timer ids are ignored, so the count belongs to the test's timer alone.
        if (id == 7) ++timerTicks;
    }
    // The base class answers first and its brush stands for everything but the page and the label.
    // For the label, the text colour is set on the device context here, while the background comes
    // from the returned brush.
    HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT kind) {
        HBRUSH brush = CDialog::OnCtlColor(dc, wnd, kind);
        if (wnd == this) return pageBrush;
        if (wnd && wnd->GetDlgCtrlID() == kLabel) {
            dc->SetTextColor(RGB(255, 255, 0));
            return labelBrush;
        }
        return brush;
    }
    // Busy is tested first, so the wait cursor wins even over the edit, which otherwise gets the
    // hand. TRUE marks the request as answered; anything else is left to the base class.
    BOOL OnSetCursor(CWnd* wnd, UINT hit, UINT message) {
        if (busy) {
            SetCursor(LoadCursor(nullptr, IDC_WAIT));
            return TRUE;
        }
        if (wnd == &edit) {
            SetCursor(LoadCursor(nullptr, IDC_HAND));
            return TRUE;
        }
        return CDialog::OnSetCursor(wnd, hit, message);
    }
    void OnRButtonDblClk(UINT flags, CPoint point) {
        ++rightDoubleClicks;
        CDialog::OnRButtonDblClk(flags, point);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CMapDlg, CDialog)
    ON_BN_CLICKED(kButton, &CMapDlg::OnGo)
    ON_CONTROL_RANGE(BN_CLICKED, kRangeFirst, kRangeLast, &CMapDlg::OnRange)
    ON_CBN_SELCHANGE(kCombo, &CMapDlg::OnComboChange)
    ON_EN_CHANGE(kEdit, &CMapDlg::OnEditChange)
    ON_BN_CLICKED(kCheck, &CMapDlg::OnCheck)
    ON_MESSAGE(WM_APP_PING, &CMapDlg::OnPing)
    ON_WM_TIMER()
    ON_WM_CTLCOLOR()
    ON_WM_SETCURSOR()
    ON_WM_RBUTTONDBLCLK()
END_MESSAGE_MAP()

// A derived class adds one row and inherits the rest.
class CDerivedDlg : public CMapDlg {
protected:
    void OnGoDerived() { log.push_back("derived go"); }
    DECLARE_MESSAGE_MAP()
};
// Rows here are looked up before those of CMapDlg. A click on kButton therefore logs only "derived
// go", while id 1010 has no row here and is found in the inherited range.
BEGIN_MESSAGE_MAP(CDerivedDlg, CMapDlg)
    ON_BN_CLICKED(kButton, &CDerivedDlg::OnGoDerived)
END_MESSAGE_MAP()

using WindowTest = UiTest;

TEST_F(WindowTest, MessageMapRoutesCommandsRangesAndUserMessages) {
    CMapDlg dlg;
    ShowModeless(dlg, kTemplate);
    uitest::Click(dlg.GetDlgItem(kButton));
    uitest::Click(dlg.GetDlgItem(kRangeFirst + 1));
    uitest::Click(dlg.GetDlgItem(kRangeLast));
    // Sent, not posted: the handler has run and logged by the time the result is compared.
    EXPECT_EQ(dlg.SendMessage(WM_APP_PING, 41, -3), 42);
    // A command with no row reaches nobody and changes nothing.
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(kRangeLast + 1, BN_CLICKED), 0);
    EXPECT_EQ(dlg.log, (std::vector<std::string>{"go", "range 1011", "range 1012", "ping 41 -3"}));

    CDerivedDlg derived;
    ShowModeless(derived, kTemplate);
    uitest::Click(derived.GetDlgItem(kButton));
    uitest::Click(derived.GetDlgItem(kRangeFirst));
    EXPECT_EQ(derived.log, (std::vector<std::string>{"derived go", "range 1010"}));
}

TEST_F(WindowTest, ReflectedNotificationsReachControlAndParentAsDeclared) {
    CMapDlg dlg;
    ShowModeless(dlg, kTemplate);
    ASSERT_EQ(dlg.GetDlgItem(kCombo), &dlg.combo);   // bound by DDX_Control
    dlg.combo.AddString("zero");
    dlg.combo.AddString("one");
    dlg.combo.SetCurSel(0);   // a program's selection notifies nobody
    EXPECT_EQ(dlg.combo.ownChanges, 0);
    // Chosen as a user would, unlike SetCurSel above, so this time both the control and its parent
    // are notified.
    ASSERT_TRUE(uitest::ChooseComboEntry(&dlg.combo, 1));
    EXPECT_EQ(dlg.combo.ownChanges, 1);              // the _EX row declined ...
    EXPECT_EQ(dlg.log.back(), "combo 1");            // ... so the parent saw it too

    uitest::Click(&dlg.check);
    EXPECT_EQ(dlg.check.clicks, 1);
    EXPECT_EQ(dlg.check.GetCheck(), BST_CHECKED);
    EXPECT_NE(dlg.log.back(), "check");              // a plain reflection row keeps it
}

TEST_F(WindowTest, EditChangeComesFromTypingAndFromSetWindowText) {
    CMapDlg dlg;
    ShowModeless(dlg, kTemplate);
    // Each typed character is a change of its own, hence "edit 1" and then "edit 12", while
    // SetWindowText below adds a single entry.
    uitest::TypeText(&dlg.edit, "12");
    EXPECT_EQ(dlg.edit.GetWindowText(), "12");
    EXPECT_EQ(dlg.edit.keys, 2);   // the key handler ran and the keys still arrived
    dlg.edit.SetWindowText("7");
    EXPECT_EQ(dlg.log, (std::vector<std::string>{"edit 1", "edit 12", "edit 7"}));
}

TEST_F(WindowTest, PostedMessagesQueueInOrderAndDieWithTheirWindow) {
    // Created on the heap so that the window can be destroyed and the object deleted while the
    // test goes on using the handle.
    auto* dlg = new CMapDlg;
    ShowModeless(*dlg, kTemplate);
    const HWND hwnd = dlg->GetSafeHwnd();
    EXPECT_TRUE(::PostMessage(hwnd, WM_APP_PING, 1, 0));
    EXPECT_TRUE(dlg->PostMessage(WM_APP_PING, 2, 0));
    EXPECT_TRUE(dlg->log.empty());   // not before the UI thread gets to them
    PumpMessages();
    EXPECT_EQ(dlg->log, (std::vector<std::string>{"ping 1 0", "ping 2 0"}));

    EXPECT_TRUE(::PostMessage(hwnd, WM_APP_PING, 3, 0));
    // The third ping is still queued here; the pump after the delete must not deliver it to the
    // freed object.
    dlg->DestroyWindow();
    delete dlg;
    PumpMessages();   // dropped: the window is gone
    EXPECT_FALSE(::IsWindow(hwnd));
    // A send to a window that is gone returns 0, where a live dialog would have answered 5.
    EXPECT_EQ(::SendMessage(hwnd, WM_APP_PING, 4, 0), 0);
    EXPECT_FALSE(::PostMessage(nullptr, WM_APP_PING, 0, 0));
}

TEST_F(WindowTest, TimerTicksUntilKilled) {
    CMapDlg dlg;
    ShowModeless(dlg, kTemplate);
    EXPECT_EQ(dlg.SetTimer(7, 5), 7u);
    // Five seconds is only the upper limit; the wait ends at the third tick.
    EXPECT_TRUE(WaitWithEvents([&] { return dlg.timerTicks >= 3; }, 5000));
    EXPECT_TRUE(dlg.KillTimer(7));
    // The timer is already gone, so the second attempt reports failure.
    EXPECT_FALSE(dlg.KillTimer(7));
    const int ticks = dlg.timerTicks;
    // The condition is never true, so this simply lets 40 ms pass, room for eight ticks of a 5 ms
    // timer that was still alive.
    WaitWithEvents([] { return false; }, 40);
    EXPECT_EQ(dlg.timerTicks, ticks);
}

TEST_F(WindowTest, DialogUnitsGeometryTextAndState) {
    const DialogTemplate tpl{313, 482, 350, WS_POPUP, "",
                             {{1004, ControlKind::Static, 33, 13, 400, 36, SS_LEFT, "banner"},
                              {1005, ControlKind::Static, 180, 182, 276, 28, SS_LEFT | CTL_HIDDEN, "note"},
                              {1001, ControlKind::Button, 33, 182, 114, 28, WS_DISABLED, "go"}}};
    CDialog dlg;
    ShowModeless(dlg, tpl);
    CRect client;
    dlg.GetClientRect(&client);
    // Fractions are cut off, not rounded: 350 * 13 / 8 is 568.75 and gives 568.
    EXPECT_EQ(client, CRect(0, 0, 723, 568));   // 482 * 6 / 4, 350 * 13 / 8

    CWnd* banner = dlg.GetDlgItem(1004);
    CRect r;
    banner->GetWindowRect(&r);
    dlg.ScreenToClient(&r);
    // Left is 33 * 6 / 4 = 49.5, cut to 49, and top is 13 * 13 / 8 = 21.1, cut to 21. The size
    // comes to 600 x 58, which puts the far corner at (649, 79).
    EXPECT_EQ(r, CRect(49, 21, 649, 79));        // (33, 13, 400 x 36) in dialog units
    banner->MoveWindow(10, 20, 30, 40);
    banner->GetWindowRect(&r);
    dlg.ScreenToClient(&r);
    EXPECT_EQ(r, CRect(10, 20, 40, 60));
    banner->GetClientRect(&r);
    EXPECT_EQ(r, CRect(0, 0, 30, 40));
    // SWP_NOSIZE makes the two zeros for width and height count for nothing; only the position and
    // visibility change.
    banner->SetWindowPos(nullptr, 5, 6, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_HIDEWINDOW);
    EXPECT_FALSE(uitest::IsShown(banner));

    EXPECT_EQ(dlg.GetDlgItemText(1004), "banner");
    // The value passes through UINT, yet the text keeps its sign, and reading it back with a cast
    // gives the same negative number.
    dlg.SetDlgItemInt(1004, static_cast<UINT>(-66051));
    EXPECT_EQ(dlg.GetDlgItemText(1004), "-66051");
    BOOL ok = FALSE;
    EXPECT_EQ(static_cast<int>(dlg.GetDlgItemInt(1004, &ok)), -66051);
    EXPECT_TRUE(ok);
    char small[4];
    // Four bytes hold three characters and the terminating zero, and the returned length leaves
    // out the zero.
    EXPECT_EQ(dlg.GetDlgItem(1004)->GetWindowText(small, sizeof small), 3);   // cut to the buffer
    EXPECT_STREQ(small, "-66");

    CWnd* note = dlg.GetDlgItem(1005);
    EXPECT_FALSE(uitest::IsShown(note));
    EXPECT_FALSE(note->ShowWindow(SW_SHOW));     // returns whether it was visible
    EXPECT_TRUE(note->IsWindowVisible());
    EXPECT_TRUE(note->GetStyle() & WS_VISIBLE);
    CWnd* go = dlg.GetDlgItem(1001);
    EXPECT_FALSE(go->IsWindowEnabled());
    EXPECT_FALSE(uitest::Click(go));             // a disabled button cannot be clicked
    EXPECT_TRUE(go->EnableWindow(TRUE));         // it was disabled
    EXPECT_TRUE(go->IsWindowEnabled());
    EXPECT_EQ(go->GetParent(), &dlg);
    EXPECT_EQ(dlg.GetDlgItem(4242), nullptr);
}

TEST_F(WindowTest, ColourRequestsPaintTextAndBackgrounds) {
    CMapDlg dlg;
    ShowModeless(dlg, kTemplate);
    CWnd* label = dlg.GetDlgItem(kLabel);
    CRect r;
    label->GetWindowRect(&r);
    dlg.ScreenToClient(&r);
    // The label's background is the brush its parent answered; the page's the page brush.
    EXPECT_EQ(uitest::PixelAt(&dlg, CPoint(r.right - 2, r.bottom - 2)), RGB(0, 0, 255));
    EXPECT_EQ(uitest::PixelAt(&dlg, CPoint(2, 2)), RGB(240, 240, 240));
    // Somewhere in the label the text is drawn in the answered colour.
    bool yellow = false;
    // Coordinates here are the label's own, starting at zero, unlike those above, which are the
    // dialog's. The scan stops at the first match.
    for (int x = 0; x < r.Width() && !yellow; ++x)
        for (int y = 0; y < r.Height() && !yellow; ++y) {
            const COLORREF c = uitest::PixelAt(label, CPoint(x, y));
            // Limits rather than an exact match, since the edges of drawn letters may be blended
            // with the blue behind them.
            yellow = GetRValue(c) > 200 && GetGValue(c) > 200 && GetBValue(c) < 80;
        }
    EXPECT_TRUE(yellow);
}

TEST_F(WindowTest, ControlsAnswerTheirOwnColourRequests) {
    CMapDlg dlg;
    ShowModeless(dlg, kTemplate);
    CShadedEdit shaded;
    // Binds the edit after the dialog is already up, outside DoDataExchange, because CMapDlg has
    // no member for kOther.
    CDataExchange dx(&dlg, FALSE);
    DDX_Control(&dx, kOther, shaded);
    CRect r;
    shaded.GetClientRect(&r);
    // Near the right end at half height, inside the border; the template gives this edit no text
    // that could cover the spot.
    const CPoint inside(r.right - 4, r.Height() / 2);
    EXPECT_EQ(uitest::PixelAt(&shaded, inside), RGB(255, 255, 255));
    shaded.SetReadOnly(TRUE);
    EXPECT_EQ(uitest::PixelAt(&shaded, inside), RGB(240, 240, 240));
    shaded.EnableWindow(FALSE);   // read-only stays grey when disabled
    EXPECT_EQ(uitest::PixelAt(&shaded, inside), RGB(240, 240, 240));
    shaded.SetReadOnly(FALSE);    // editable and disabled: the system's colours
    // The system's colour is not fixed here, only that it is a valid reading and not the read-only
    // grey.
    const COLORREF system = uitest::PixelAt(&shaded, inside);
    EXPECT_NE(system, RGB(240, 240, 240));
    EXPECT_NE(system, CLR_INVALID);
}

TEST_F(WindowTest, CursorRequestsGoToTheParentFirst) {
    CMapDlg dlg;
    ShowModeless(dlg, kTemplate);
    EXPECT_EQ(uitest::HoverCursor(&dlg.edit, CPoint(3, 3)), IDC_HAND);
    dlg.busy = true;
    EXPECT_EQ(uitest::HoverCursor(&dlg.edit, CPoint(3, 3)), IDC_WAIT);
    // While busy, the dialog's bare page gets the wait cursor too, since that test comes before
    // any look at the window.
    EXPECT_EQ(uitest::HoverCursor(&dlg, CPoint(1, 1)), IDC_WAIT);
    dlg.busy = false;
    // kOther is not the edit the dialog singles out, and with busy off again its request falls
    // through to the base class.
    EXPECT_EQ(uitest::HoverCursor(dlg.GetDlgItem(kOther), CPoint(3, 3)), 0u);   // nobody asked
}

TEST_F(WindowTest, RightDoubleClickOnALabelReachesTheDialog) {
    CMapDlg dlg;
    ShowModeless(dlg, kTemplate);
    CRect r;
    dlg.GetDlgItem(kLabel)->GetWindowRect(&r);
    dlg.ScreenToClient(&r);
    uitest::RightDoubleClick(&dlg, r.CenterPoint());
    // This point is on the bare page, so a count of 2 means that both the label and the page led
    // to the dialog's handler.
    uitest::RightDoubleClick(&dlg, CPoint(3, 3));
    EXPECT_EQ(dlg.rightDoubleClicks, 2);
}

}  // namespace window_test
