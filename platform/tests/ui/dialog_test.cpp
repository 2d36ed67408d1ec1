// Modal and modeless dialogs, data exchange, Enter and Escape, self-deletion.
#include <string>

#include "ui_test_support.h"

namespace {

// Drives dialogs built from in-memory templates with simulated keys, clicks and messages, and
// checks what they return, store and destroy. Where a modal test needs input, it queues a lambda
// before calling DoModal, because that call blocks until the dialog ends and the lambda has to run
// inside it. The page tests create a WS_CHILD dialog inside a shown host and send keys to its
// controls, where PreTranslateMessage overrides decide which keys get through. Control ids are
// shared between the templates, so kName is an edit in both the modal dialog and the page.
constexpr int kName = 2001, kCount = 2002, kFlag = 2003, kWrite = 2004, kValue = 2005;

const DialogTemplate kModalTemplate{
    600, 180, 90, WS_POPUP | WS_CAPTION | WS_SYSMENU, "Modal",
    {
        {kName, ControlKind::Edit, 10, 10, 100, 14, 0, "initial"},
        {kCount, ControlKind::Edit, 10, 30, 100, 14, 0, ""},
        {kFlag, ControlKind::Button, 10, 50, 100, 12, BS_AUTOCHECKBOX, "flag"},
        {IDOK, ControlKind::Button, 120, 10, 50, 14, BS_DEFPUSHBUTTON, "OK"},
        {IDCANCEL, ControlKind::Button, 120, 30, 50, 14, BS_PUSHBUTTON, "Cancel"},
    }};

class CModalDlg : public CDialog {
public:
    CModalDlg() : CDialog(kModalTemplate) {}
    std::string name = "from member";
    int count = 5;
    int flag = 1;
    bool endInInit = false;
    BOOL OnInitDialog() override {
        // The base call fills the controls from the members through DoDataExchange; without it
        // kName would still show the template's "initial".
        CDialog::OnInitDialog();
        SetWindowText("Modal title");
        // Ends the dialog before it takes any input, so DoModal returns 77 with nothing posted to
        // it.
        if (endInInit) EndDialog(77);
        return TRUE;
    }
protected:
    // The same three lines serve both directions, chosen by dx: members to controls at the start,
    // controls to members on OK.
    void DoDataExchange(CDataExchange* dx) override {
        DDX_Text(dx, kName, name);
        DDX_Text(dx, kCount, count);
        DDX_Check(dx, kFlag, flag);
    }
};

using DialogTest = UiTest;

TEST_F(DialogTest, ModalRunsUntilEndDialogAndExchangesData) {
    CModalDlg dlg;
    // Capturing by reference is sound here because dlg stays in scope while DoModal runs the
    // lambda.
    PostToUiThread([&] {
        EXPECT_EQ(dlg.GetWindowText(), "Modal title");
        EXPECT_EQ(dlg.GetDlgItemText(kName), "from member");   // OnInitDialog put the members in
        EXPECT_EQ(dlg.GetDlgItemText(kCount), "5");
        EXPECT_TRUE(dlg.IsModal());
        uitest::PressKey(dlg.GetDlgItem(kCount), VK_END);   // the set text's caret is before its start
        // With the caret at the end, "5" becomes "53"; typed at the start it would read back as
        // 35.
        uitest::TypeText(dlg.GetDlgItem(kCount), "3");
        // The box starts checked because flag is 1, so one click on the auto checkbox brings it to
        // 0.
        uitest::Click(dlg.GetDlgItem(kFlag));
        uitest::Click(dlg.GetDlgItem(IDOK));
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.count, 53);   // typed after the shown 5, read back by OnOK
    EXPECT_EQ(dlg.flag, 0);
    // Only the window is gone; the C++ object lives on, which is why its members can still be read
    // after DoModal.
    EXPECT_FALSE(dlg.IsWindow());
}

TEST_F(DialogTest, EscapeTheCloseBoxAndEnterEndAModalDialog) {
    {
        CModalDlg dlg;
        PostToUiThread([&] { uitest::PressKey(dlg.GetDlgItem(kName), VK_ESCAPE); });
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    }
    {
        CModalDlg dlg;
        PostToUiThread([&] { dlg.SendMessage(WM_CLOSE); });
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    }
    {
        CModalDlg dlg;
        dlg.name = "x";
        PostToUiThread([&] { uitest::PressKey(dlg.GetDlgItem(kName), VK_RETURN); });   // default button
        EXPECT_EQ(dlg.DoModal(), IDOK);
    }
    {
        CModalDlg dlg;
        dlg.endInInit = true;
        EXPECT_EQ(dlg.DoModal(), 77);
    }
}

// A page inside another window: Enter writes when a value edit has the
// focus and the write button is enabled; Escape never closes it.
const DialogTemplate kPageTemplate{
    12000, 200, 100, WS_CHILD, "",
    {
        {kValue, ControlKind::Edit, 10, 10, 80, 14, 0, "1.5"},
        {kWrite, ControlKind::Button, 100, 10, 50, 14, BS_PUSHBUTTON, "Write"},
        {kName, ControlKind::Edit, 10, 30, 80, 14, 0, ""},
    }};

// Must be created with new, because PostNcDestroy deletes the object. The static live pointer lets
// a test see that deletion without touching the freed page.
class CPageDlg : public CDialog {
public:
    int writes = 0;
    int cancels = 0;
    static CPageDlg* live;
    BOOL PreTranslateMessage(MSG* msg) override {
        if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) {
            CWnd* focus = CWnd::FromHandle(msg->hwnd);
            CWnd* write = GetDlgItem(kWrite);
            // The target comes from the message's own window. A WM_COMMAND whose high word is zero
            // is BN_CLICKED, so the message map routes it to OnWrite, and SendMessage has counted
            // the write before it returns.
            if (focus && focus->GetDlgCtrlID() == kValue && write && write->IsWindowEnabled())
                SendMessage(WM_COMMAND, kWrite);
            // Enter is consumed even when no write was sent, so it goes no further from any
            // control of the page.
            return TRUE;
        }
        if (msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE) return TRUE;
        return CDialog::PreTranslateMessage(msg);
    }
protected:
    void OnWrite() { ++writes; }
    // Counts without calling the base, so a cancel that slipped past the Escape filter would show
    // in the test.
    void OnCancel() override { ++cancels; }
    void PostNcDestroy() override {
        // Cleared before the delete; nothing may touch a member after that.
        live = nullptr;
        delete this;
    }
    DECLARE_MESSAGE_MAP()
};
CPageDlg* CPageDlg::live = nullptr;
BEGIN_MESSAGE_MAP(CPageDlg, CDialog)
    ON_BN_CLICKED(kWrite, &CPageDlg::OnWrite)
END_MESSAGE_MAP()

const DialogTemplate kHostTemplate{1, 300, 200, WS_POPUP, "Host", {}};

TEST_F(DialogTest, PageDialogFiltersEnterAndEscapeAndDeletesItself) {
    CDialog host;
    ShowModeless(host, kHostTemplate);
    CPageDlg::live = new CPageDlg;
    CPageDlg* page = CPageDlg::live;
    ASSERT_TRUE(page->Create(kPageTemplate, &host));
    EXPECT_FALSE(uitest::IsShown(page));         // created hidden
    // SWP_NOSIZE makes the two zero sizes ignored, so the page keeps its template size.
    page->SetWindowPos(nullptr, 10, 2, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    EXPECT_TRUE(page->IsWindowVisible());
    EXPECT_EQ(page->GetParent(), &host);

    uitest::PressKey(page->GetDlgItem(kValue), VK_RETURN);
    EXPECT_EQ(page->writes, 1);
    uitest::PressKey(page->GetDlgItem(kName), VK_RETURN);    // not a value edit
    page->GetDlgItem(kWrite)->EnableWindow(FALSE);
    uitest::PressKey(page->GetDlgItem(kValue), VK_RETURN);   // write disabled
    uitest::PressKey(page->GetDlgItem(kValue), VK_ESCAPE);
    // Still 1 from the first Enter: the wrong edit, the disabled button and Escape each added
    // nothing.
    EXPECT_EQ(page->writes, 1);
    EXPECT_EQ(page->cancels, 0);
    EXPECT_TRUE(page->IsWindowVisible());

    // From here page dangles, so only the static pointer may be checked.
    page->DestroyWindow();                       // the page deletes itself
    EXPECT_EQ(CPageDlg::live, nullptr);

    // Destroying the host takes a live page with it.
    CPageDlg::live = new CPageDlg;
    ASSERT_TRUE(CPageDlg::live->Create(kPageTemplate, &host));
    host.DestroyWindow();
    EXPECT_EQ(CPageDlg::live, nullptr);
}

TEST_F(DialogTest, UnboundControlsAreReachableAndBindingTakesThemOver) {
    CDialog host;
    ShowModeless(host, kHostTemplate);
    CDialog page;
    ASSERT_TRUE(page.Create(kPageTemplate, &host));
    CWnd* placeholder = page.GetDlgItem(kValue);
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->GetWindowText(), "1.5");
    CEdit bound;
    // FALSE selects the direction that loads controls, the one in which DDX_Control attaches the
    // object to the existing control.
    CDataExchange dx(&page, FALSE);
    DDX_Control(&dx, kValue, bound);
    EXPECT_EQ(page.GetDlgItem(kValue), &bound);
    EXPECT_EQ(bound.GetDlgCtrlID(), kValue);
    EXPECT_EQ(bound.GetWindowText(), "1.5");
    bound.SetWindowText("2.5");
    EXPECT_EQ(page.GetDlgItemText(kValue), "2.5");
    // The object lets go of the window when it is destroyed first.
    {
        CEdit shortLived;
        DDX_Control(&dx, kName, shortLived);
        EXPECT_EQ(page.GetDlgItem(kName), &shortLived);
    }
    // Leaving the block destroyed shortLived, and the page no longer finds a control under that
    // id.
    EXPECT_EQ(page.GetDlgItem(kName), nullptr);
    page.DestroyWindow();
    // Here the order is reversed: the page's window goes first and takes the control's window with
    // it, while bound itself lives on.
    EXPECT_FALSE(bound.IsWindow());
}

}  // namespace

namespace {

// An owner that would swallow every key offered to it.
class CGreedyOwner : public CDialog {
public:
    int offered = 0;
    BOOL PreTranslateMessage(MSG*) override {
        ++offered;
        return TRUE;
    }
};

// If Escape went to the owner first, its TRUE would swallow the key and DoModal would not end by
// it.
TEST_F(DialogTest, AModalDialogsKeysAreNotOfferedToItsOwner) {
    CGreedyOwner owner;
    ShowModeless(owner, kHostTemplate);
    CDialog modal(kModalTemplate, &owner);
    PostToUiThread([&] { uitest::PressKey(modal.GetDlgItem(kName), VK_ESCAPE); });
    EXPECT_EQ(modal.DoModal(), IDCANCEL);
    EXPECT_EQ(owner.offered, 0);
}

}  // namespace

namespace {

// A host window that, like the program's frame, hands every message it is
// offered on to a plug-in's application object, whose main window is a page
// inside the host.
class CForwardingHost : public CDialog {
public:
    CWinApp* plugin = nullptr;
    int offered = 0;
    BOOL PreTranslateMessage(MSG* msg) override {
        // Stops endless recursion. Should the plug-in call the host, the first call forwards to
        // the plug-in again and the second returns FALSE, so the failure shows as a count instead
        // of a stack overflow.
        if (++offered > 1) return FALSE;   // the fault: the plug-in called back into the host
        return plugin->PreTranslateMessage(msg);
    }
};

class CCountingPage : public CDialog {
public:
    int offered = 0;
    BOOL PreTranslateMessage(MSG* msg) override {
        ++offered;
        // Takes Enter alone, so the cases can tell a message that was offered from one that was
        // consumed.
        return msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN;
    }
};

TEST_F(DialogTest, APluginsApplicationOffersMessagesOnlyToItsOwnWindows) {
    CForwardingHost host;
    ShowModeless(host, kHostTemplate);
    CCountingPage page;
    ASSERT_TRUE(page.Create(kPageTemplate, &host));
    page.ShowWindow(SW_SHOW);
    CWinApp plugin;
    // The main window marks which windows count as the plug-in's own: the page and its controls.
    plugin.m_pMainWnd = &page;
    host.plugin = &plugin;

    struct Case {
        const char* what;
        CWnd* target;
        UINT key;
        BOOL consumed;
        int pageOffers;
    };
    CEdit hostEdit;   // a window of the host beside the page
    ASSERT_TRUE(hostEdit.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 40, 14), &host, 77));
    // The host rows use Enter because the page would take it: a wrong offer would turn both the
    // result and the count.
    const Case cases[] = {
        {"a control of the page, key the page takes", page.GetDlgItem(kValue), VK_RETURN, TRUE, 1},
        {"a control of the page, key it leaves", page.GetDlgItem(kValue), VK_TAB, FALSE, 1},
        {"the page itself", &page, VK_TAB, FALSE, 1},
        {"a window of the host", &hostEdit, VK_RETURN, FALSE, 0},
        {"the host itself", &host, VK_RETURN, FALSE, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both counters add up across calls, so each case starts them from zero.
        page.offered = 0;
        host.offered = 0;
        MSG msg{};
        msg.hwnd = c.target->m_hWnd.load();
        msg.message = WM_KEYDOWN;
        msg.wParam = c.key;
        EXPECT_EQ(plugin.PreTranslateMessage(&msg), c.consumed);
        EXPECT_EQ(page.offered, c.pageOffers);
        EXPECT_EQ(host.offered, 0);   // never back into the host
    }
    plugin.m_pMainWnd = nullptr;
    MSG msg{};
    msg.hwnd = page.m_hWnd.load();
    msg.message = WM_KEYDOWN;
    EXPECT_FALSE(plugin.PreTranslateMessage(&msg));   // no page: nothing to offer to
    page.DestroyWindow();
}

}  // namespace
