/*
 * Hosts the home page as a child window and lets messages show, hide and update it. CreateView
 * must come before OnInitialUpdate, which claims the single instance and then creates the page
 * with this view as its parent. Until that claim succeeds home_ is null, and commands for the page
 * are ignored.
 */
#include "homepage/korvane_view.h"

#include "dictionary/dictionary_files.h"
#include "dictionary/text_keys.h"
#include "frame/frame_messages.h"
#include "homepage/home_page_format.h"
#include "platform/ui/msgbox.h"
#include "frame/busy_cursor.h"

namespace korvane {

BEGIN_MESSAGE_MAP(CKorvaneView, CWnd)
    ON_MESSAGE(kMsgViewCommand, &CKorvaneView::OnHomeCommand)
    ON_MESSAGE(kMsgRefreshCursor, &CKorvaneView::OnRefreshCursor)
    ON_WM_SETCURSOR()
    ON_WM_CTLCOLOR()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CKorvaneView::CKorvaneView(Links links) : links_(std::move(links)) { background_.CreateSolidBrush(kHomeBackground); }

CKorvaneView::~CKorvaneView() {
    // Done while the view's members are still whole, before home_ deletes the dialog object.
    if (home_ && home_->GetSafeHwnd()) home_->DestroyWindow();
}

BOOL CKorvaneView::CreateView(CWnd* frame) {
    const CRect size = DialogUnitsToPixels(CRect(0, 0, kViewWidthDlu, kViewHeightDlu));
    return CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, size, frame, kViewId);
}

bool CKorvaneView::OnInitialUpdate() {
    // An unset claimInstance counts as a successful claim.
    if (links_.claimInstance && !links_.claimInstance()) {
        MessageBox(LookupText(keys::kErrTwoProgram), links_.appTitle, MB_OK);
        if (links_.endProcess) links_.endProcess(1);
        return false;
    }
    // Stored before Create, because the page's initialisation already sends messages to the frame,
    // and a command coming back from there must find home_.
    home_ = std::make_unique<CHomePageDlg>(links_.home);
    if (home_->Create(CHomePageDlg::Template(), this)) {
        // SWP_NOSIZE makes the zero width and height ignored; the page only moves 2 pixels down.
        home_->SetWindowPos(nullptr, 0, 2, 0, 0, SWP_NOSIZE);
        home_->ShowWindow(SW_SHOW);
    }
    return true;
}

LRESULT CKorvaneView::OnHomeCommand(WPARAM command, LPARAM text) {
    if (!home_ || !home_->GetSafeHwnd()) return 0;
    switch (static_cast<int>(command)) {
    case kViewShowHome: home_->ShowWindow(SW_SHOW); break;
    case kViewHideHome: home_->ShowWindow(SW_HIDE); break;
    case kViewSetPortLabel:
        // The pointer is read during this call, so the command has to be sent, not posted, with a
        // text that lives until it returns.
        if (text) home_->SetPortLabel(reinterpret_cast<const char*>(text));
        break;
    case kViewConnected: home_->ShowConnected(); break;
    case kViewOffline: home_->ShowOffline(); break;
    case kViewRefreshHome: RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN); break;
    default: break;
    }
    return 0;
}

LRESULT CKorvaneView::OnRefreshCursor(WPARAM, LPARAM) {
    // Makes OnSetCursor choose again from the busy state without waiting for the mouse to move.
    SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(m_hWnd.load()));
    return 0;
}

BOOL CKorvaneView::OnSetCursor(CWnd*, UINT, UINT) { return SetBusyCursor(links_.busy); }

HBRUSH CKorvaneView::OnCtlColor(CDC* dc, CWnd* wnd, UINT kind) {
    if (wnd == this || kind == CTLCOLOR_DLG) return background_;
    return CWnd::OnCtlColor(dc, wnd, kind);
}

BOOL CKorvaneView::OnEraseBkgnd(CDC* dc) {
    CRect client;
    GetClientRect(&client);
    dc->FillSolidRect(client, kHomeBackground);
    // TRUE tells the system that the background is done, so no default erase follows.
    return TRUE;
}

}  // namespace korvane
