/*
 * Common behaviour of the trim dialogs: it wraps the template's edit controls, switches the page
 * between its normal content and a note with a re-enter button, and handles colours and cursors. A
 * task's display changes travel as a ViewUpdate: KeepView merges them into pending_ under
 * viewMutex_, and OnJobDone takes them out and passes them to ApplyView. A derived class that
 * overrides OnJobDone or DoDataExchange has to call the version here, or the view changes and edit
 * wrappers are not applied.
 */
#include "trim/trim_page_dlg.h"

#include "common/host_link.h"
#include "common/page_title.h"
#include "common/page_ui.h"
#include "platform/core.h"
#include "platform/ui/app.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/resources.h"

#include <algorithm>

namespace trim {

namespace {

constexpr COLORREF kPageColor = 0xF0F0F0;
// A COLORREF is laid out as 0x00BBGGRR, so the low byte is red.
constexpr COLORREF kRed = 0x0000FF;
constexpr int kDoubleClicksForIdBox = 3;
// Both distances count from the bottom of the top line, which puts the button 40 below the top of
// the note.
constexpr int kNoteBelowLine = 30;
constexpr int kButtonBelowLine = 70;

bool Contains(const std::vector<int>& ids, int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

}  // namespace

BEGIN_MESSAGE_MAP(CTrimPageDlg, page::CPageDlg)
    ON_WM_CTLCOLOR()
    ON_WM_SETCURSOR()
    ON_WM_RBUTTONDBLCLK()
END_MESSAGE_MAP()

CTrimPageDlg::CTrimPageDlg(const DialogTemplate& dialogTemplate, const TrimPageIds& ids, const char* pageId)
    : CPageDlg(dialogTemplate), template_(dialogTemplate), ids_(ids), pageId_(pageId) {
    pageBrush_.CreateSolidBrush(kPageColor);
    // The wrappers must exist before DoDataExchange binds them. They are keyed by control id, so
    // edits on one template need distinct ids.
    for (const ControlTemplate& c : template_.controls)
        if (c.kind == ControlKind::Edit) edits_[c.id] = std::make_unique<page::CDDLEdit>();
    page::CreatePageFonts();
    RegisterCursorResource(kValueEditCursor, ":/trim/26001.png", 15, 15);
}

CTrimPageDlg::~CTrimPageDlg() = default;

// Returns null for an id that is not an edit of this template; OnSetCursor uses that as its test
// for an edit control. The dialog keeps ownership.
page::CDDLEdit* CTrimPageDlg::Edit(int id) {
    const auto it = edits_.find(id);
    return it == edits_.end() ? nullptr : it->second.get();
}

void CTrimPageDlg::DoDataExchange(CDataExchange* dx) {
    CPageDlg::DoDataExchange(dx);
    for (auto& [id, edit] : edits_) DDX_Control(dx, id, *edit);
}

// The zero trim page shares the flow pages' title handler; it names its own
// title label, as 15011 is not on its template.
void CTrimPageDlg::PageEnterHandler(const std::string& title) { page::OnPageTitle(*this, title, ids_.title); }

// The whole style is compared, so a separator with any further style bit would be taken for a
// label.
bool CTrimPageDlg::IsLine(const ControlTemplate& c) const {
    return c.kind == ControlKind::Static &&
           (c.style == SS_ETCHEDHORZ || c.style == SS_ETCHEDVERT || c.style == SS_BLACKRECT);
}

// Tells which controls get the page's background colour. Check boxes count too; masking with 0x0F
// isolates the button type, so a style of BS_AUTOCHECKBOX combined with WS_TABSTOP still matches.
bool CTrimPageDlg::IsLabel(int id) const {
    for (const ControlTemplate& c : template_.controls) {
        if (c.id != id) continue;
        if (c.kind == ControlKind::Static) return !IsLine(c);
        return c.kind == ControlKind::Button && (c.style & 0x0F) == BS_AUTOCHECKBOX;
    }
    return false;
}

void CTrimPageDlg::SetControlTexts(const std::vector<KeyedText>& texts) {
    for (const KeyedText& t : texts)
        page::SetDlgItemLangText(Link(), *this, t.id, t.key,
                                 t.colon ? page::LookupMode::AppendColon : page::LookupMode::Plain);
}

// Controls listed in noFont keep their font, as does the whole dialog when no language font is
// available.
void CTrimPageDlg::SetControlFonts(const std::vector<int>& noFont) {
    CFont* font = page::GetLangFontSet(Link());
    if (font == nullptr) return;
    for (const ControlTemplate& c : template_.controls) {
        if (c.id <= 0 || IsLine(c) || Contains(noFont, c.id)) continue;
        if (CWnd* w = GetDlgItem(c.id)) w->SetFont(font, TRUE);
    }
}

// Switches between two states: the page content, or the note with the re-enter button. The title
// and top line are left alone in both. Showing affects each remaining control with a positive id,
// including one the template had hidden.
void CTrimPageDlg::ShowPageControls(bool show) {
    for (const ControlTemplate& c : template_.controls) {
        if (c.id <= 0 || c.id == ids_.title || c.id == ids_.topLine || c.id == ids_.enterFailedNote ||
            c.id == ids_.reEnterButton)
            continue;
        if (CWnd* w = GetDlgItem(c.id)) w->ShowWindow(show ? SW_SHOWNORMAL : SW_HIDE);
    }
    CWnd* note = GetDlgItem(ids_.enterFailedNote);
    CWnd* button = GetDlgItem(ids_.reEnterButton);
    for (CWnd* w : {note, button})
        if (w != nullptr) w->ShowWindow(show ? SW_HIDE : SW_SHOWNORMAL);
    Invalidate();
    // Without a top line the visibility is already switched, and the note and button just stay
    // where they are.
    CWnd* line = GetDlgItem(ids_.topLine);
    if (line == nullptr) return;
    CRect lineRect;
    line->GetWindowRect(&lineRect);
    // GetWindowRect gives screen coordinates, while MoveWindow on a child expects those of the
    // parent's client area. With the line's bottom at 50, the note goes to 80 and the button to
    // 120.
    ScreenToClient(&lineRect);
    const auto place = [](CWnd* w, int x, int y) {
        if (w == nullptr) return;
        CRect r;
        w->GetWindowRect(&r);
        w->MoveWindow(x, y, r.Width(), r.Height());
    };
    place(note, lineRect.left, lineRect.bottom + kNoteBelowLine);
    place(button, lineRect.left, lineRect.bottom + kButtonBelowLine);
}

// The order matters where entries share an id: a literal text replaces one looked up by key, and a
// value set on an edit replaces both. An unset showPage leaves the visibility as it is.
void CTrimPageDlg::ApplyView(const ViewUpdate& view) {
    for (const auto& [id, key] : view.textKeys) SetDlgItemText(id, Link().GetLangText(key));
    for (const auto& [id, text] : view.texts) SetDlgItemText(id, text);
    for (const auto& [id, value] : view.values)
        if (page::CDDLEdit* edit = Edit(id)) edit->SetFloat(FALSE, page::kAutoDecimals, value);
    for (const auto& [id, on] : view.enabled)
        if (CWnd* w = GetDlgItem(id)) w->EnableWindow(on ? TRUE : FALSE);
    if (view.showPage) ShowPageControls(*view.showPage);
}

// Bundles the callbacks a task uses for boxes, texts and pauses. Three of them capture this, so
// the bundle must not outlive the dialog. Unlike box, fixedBox shows its strings exactly as given.
TrimUi CTrimPageDlg::MakeUi() {
    TrimUi ui;
    ui.box = [this](std::string_view text, std::string_view caption, unsigned type) {
        return page::LangMessageBox(Link(), GetSafeHwnd(), text, caption, type);
    };
    ui.fixedBox = [this](const std::string& text, const std::string& caption, unsigned type) {
        return ::MessageBox(GetSafeHwnd(), text, caption, type);
    };
    ui.text = [this](std::string_view key) { return Link().GetLangText(key); };
    ui.sleep = [](int ms) { ::Sleep(static_cast<DWORD>(ms)); };
    return ui;
}

// Merging rather than assigning keeps earlier updates that OnJobDone has not yet taken.
void CTrimPageDlg::KeepView(const ViewUpdate& view) {
    std::lock_guard hold(viewMutex_);
    pending_.Merge(view);
}

void CTrimPageDlg::StartTask(int task) { StartPageJob(task); }

void CTrimPageDlg::OnJobDone(int taskId, LPARAM result) {
    (void)taskId, (void)result;
    ViewUpdate view;
    {
        std::lock_guard hold(viewMutex_);
        // The swap leaves pending_ empty and lets ApplyView run after the lock is released, so
        // KeepView is not blocked while controls are updated.
        std::swap(view, pending_);
    }
    ApplyView(view);
    Invalidate();
}

// Returning null leaves the control with its default background. The note's red text is set before
// the label test, so it applies whatever kind of control the note is.
HBRUSH CTrimPageDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
    (void)ctlColor;
    if (wnd == nullptr || dc == nullptr) return nullptr;
    const int id = wnd->GetDlgCtrlID();
    if (id == ids_.enterFailedNote) dc->SetTextColor(kRed);
    if (!IsLabel(id)) return nullptr;
    // The text background has to equal the brush colour, or the letters would stand in differently
    // coloured boxes. The brush still belongs to pageBrush_ and must not be deleted by the
    // receiver.
    dc->SetBkColor(kPageColor);
    return static_cast<HBRUSH>(pageBrush_.GetSafeHandle());
}

// The wait cursor takes priority over the edit cursor while the link is busy. TRUE reports the
// cursor as set; FALSE, also reached when the edit cursor cannot be loaded, leaves the choice to
// default handling.
BOOL CTrimPageDlg::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
    (void)hitTest, (void)message;
    if (Link().GetBusyState() == plugin::kBusy) {
        ::SetCursor(LoadStandardCursor(IDC_WAIT));
        return TRUE;
    }
    if (wnd != nullptr && Edit(wnd->GetDlgCtrlID()) != nullptr) {
        if (HCURSOR cursor = ::LoadCursor(nullptr, kValueEditCursor)) {
            ::SetCursor(cursor);
            return TRUE;
        }
    }
    return FALSE;
}

void CTrimPageDlg::OnRButtonDblClk(UINT flags, CPoint point) {
    (void)flags, (void)point;
    // The first two double clicks just count; the third shows the page id and resets the counter,
    // so the next box comes at the sixth. No time limit applies between them.
    if (++rightDoubleClicks_ < kDoubleClicksForIdBox) return;
    rightDoubleClicks_ = 0;
    ::MessageBox(GetSafeHwnd(), pageId_, "Note", MB_ICONEXCLAMATION);
}

}  // namespace trim
