/*
 * Provides the common behaviour of trim page dialogs, driven by the dialog template and a few
 * special ids. The constructor sorts the template's controls, and data exchange later ties the
 * edit objects to their windows. A job leaves its changes through KeepView, which merges them
 * under a mutex, and OnJobDone takes them out and applies them to the controls. A collection
 * dialog runs modally, and only when no job is busy and no other collection is open. Two members
 * guard it against the page closing meanwhile: collecting_ lets DestroyWindow abort it, and alive_
 * tells the waiting call whether the page still exists.
 */
#include "trimkit/trim_page_dlg.h"

#include "platform/checked_format.h"

#include "common/enter_failure.h"
#include "common/host_link.h"
#include "common/page_colors.h"
#include "common/page_module.h"
#include "common/page_title.h"
#include "common/page_ui.h"
#include "platform/core.h"
#include "platform/hart_timing.h"
#include "platform/ui/app.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/resources.h"

#include <algorithm>

namespace trimkit {

namespace {

using page::kPageColor;

bool Contains(const std::vector<int>& ids, int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

}  // namespace

BEGIN_MESSAGE_MAP(CTrimPageDlg, page::CPageDlg)
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CTrimPageDlg::CTrimPageDlg(const DialogTemplate& dialogTemplate, const TrimPageIds& ids, const char* pageId)
    : CPageDlg(dialogTemplate), template_(dialogTemplate), ids_(ids) {
    pageBrush_.CreateSolidBrush(kPageColor);
    std::vector<int> valueEdits;
    // One pass over the template builds the edit objects and the list of controls that
    // ShowPageControls switches, so a control added to the template is picked up without further
    // code.
    for (const ControlTemplate& c : template_.controls) {
        if (c.kind == ControlKind::Edit) {
            edits_[c.id] = std::make_unique<page::CDDLEdit>();
            valueEdits.push_back(c.id);
        }
        // Everything but the title, its rule and the enter-failure pair; a
        // control without an id is never addressed.
        if (c.id > 0 && c.id != ids_.title && c.id != ids_.topLine && c.id != ids_.enterFailedNote &&
            c.id != ids_.reEnterButton)
            workingControls_.push_back(c.id);
    }
    page::CreatePageFonts();
    RegisterCursorHotSpot(page::PageModule::Instance().App().m_hInstance, kValueEditCursor, 15, 15);
    SetValueEditCursor(kValueEditCursor, std::move(valueEdits));
    SetPageIdBox(pageId);
}

// RunCollection holds its own share of this flag, so it can still read the flag after the page is
// gone.
CTrimPageDlg::~CTrimPageDlg() { *alive_ = false; }

// The abort comes before the window goes, so that the modal loop in RunCollection can end.
BOOL CTrimPageDlg::DestroyWindow() {
    if (collecting_ != nullptr) collecting_->Abort();
    return CPageDlg::DestroyWindow();
}

bool CTrimPageDlg::MayCollect() { return !Job().IsBusy() && collecting_ == nullptr; }

// The check comes before the dialog is built; the overload it hands over to checks again for
// callers that bring their own dialog.
std::optional<float> CTrimPageDlg::RunCollection(const page::CollectDialogSpec& spec, page::CollectPoll poll) {
    if (!MayCollect()) return std::nullopt;
    page::CCollectDialog dialog(spec, Link(), std::move(poll), this);
    return RunCollection(dialog);
}

std::optional<float> CTrimPageDlg::RunCollection(page::CCollectDialog& dialog) {
    if (!MayCollect()) return std::nullopt;
    // This local copy keeps the flag alive beyond the page. After DoModal it must be tested before
    // any member is touched, collecting_ included, since the object may have been destroyed.
    const std::shared_ptr<bool> alive = alive_;
    collecting_ = &dialog;
    const std::intptr_t answer = dialog.DoModal();
    if (!*alive) return std::nullopt;   // the page went away while the dialog was open
    collecting_ = nullptr;
    if (answer != IDOK) return std::nullopt;
    return dialog.Value();
}

page::CDDLEdit* CTrimPageDlg::Edit(int id) {
    const auto it = edits_.find(id);
    return it == edits_.end() ? nullptr : it->second.get();
}

// The edit objects exist from the constructor on, but have a window only after this exchange.
void CTrimPageDlg::DoDataExchange(CDataExchange* dx) {
    CPageDlg::DoDataExchange(dx);
    for (auto& [id, edit] : edits_) DDX_Control(dx, id, *edit);
}

// The zero trim page shares the flow pages' title handler; it names its own
// title label, as 15011 is not on its template.
void CTrimPageDlg::PageEnterHandler(const std::string& title) { page::OnPageTitle(*this, title, ids_.title); }

bool CTrimPageDlg::IsLine(const ControlTemplate& c) const {
    return c.kind == ControlKind::Static &&
           (c.style == SS_ETCHEDHORZ || c.style == SS_ETCHEDVERT || c.style == SS_BLACKRECT);
}

bool CTrimPageDlg::IsLabel(int id) const {
    for (const ControlTemplate& c : template_.controls) {
        if (c.id != id) continue;
        if (c.kind == ControlKind::Static) return !IsLine(c);
        // The low four bits of a button's style hold its type, so other style bits do not disturb
        // the comparison. Auto check boxes count as labels; other buttons do not.
        return c.kind == ControlKind::Button && (c.style & 0x0F) == BS_AUTOCHECKBOX;
    }
    return false;
}

void CTrimPageDlg::SetControlTexts(const std::vector<KeyedText>& texts) {
    for (const KeyedText& t : texts)
        page::SetDlgItemLangText(Link(), *this, t.id, t.key,
                                 t.colon ? page::LookupMode::AppendColon : page::LookupMode::Plain);
}

// Without a language font the controls keep the font they have. Lines, controls without an id and
// the ids in noFont are passed over.
void CTrimPageDlg::SetControlFonts(const std::vector<int>& noFont) {
    CFont* font = page::GetLangFontSet(Link());
    if (font == nullptr) return;
    for (const ControlTemplate& c : template_.controls) {
        if (c.id <= 0 || IsLine(c) || Contains(noFont, c.id)) continue;
        if (CWnd* w = GetDlgItem(c.id)) w->SetFont(font, TRUE);
    }
}

void CTrimPageDlg::ShowPageControls(bool show) {
    page::ShowPageControls(*this, workingControls_,
                           page::EnterFailureControls{ids_.topLine, ids_.enterFailedNote, ids_.reEnterButton}, show);
}

// Texts are written after keys, which is why Merge keeps only one of the two for an id. Ids
// without a matching edit or window are skipped. The page is shown or hidden last, when its
// contents are already in place.
void CTrimPageDlg::ApplyView(const ViewUpdate& view) {
    for (const auto& [id, key] : view.textKeys) SetDlgItemText(id, Link().GetLangText(key));
    for (const auto& [id, text] : view.texts) SetDlgItemText(id, text);
    for (const auto& [id, value] : view.values)
        if (page::CDDLEdit* edit = Edit(id)) edit->SetFloat(FALSE, page::kAutoDecimals, value);
    for (const auto& [id, on] : view.enabled)
        if (CWnd* w = GetDlgItem(id)) w->EnableWindow(on ? TRUE : FALSE);
    if (view.showPage) ShowPageControls(*view.showPage);
}

void RefusePointFile(const page::HostLink& link, HWND owner, const std::string& path,
                     const page::PointFileRefusal& refusal) {
    ::MessageBox(owner, page::PointFileRefusalText(link, path, refusal), link.GetLangText("error"), kMbIconError);
}

EditEntry CTrimPageDlg::EntryOf(int id) {
    EditEntry entry;
    page::CDDLEdit* edit = Edit(id);
    if (edit == nullptr) {
        // A plain edit shows no value of the program's: its text is what counts.
        entry.text = GetDlgItemText(id);
        entry.changed = true;
        return entry;
    }
    entry.text = edit->GetWindowText();
    // An edit whose style always reads its text counts as changed, so its text is parsed even if
    // the user left it alone.
    entry.changed = edit->UserChanged.load() != 0 || edit->Style().readsTextAlways;
    // Only an untouched edit passes on its stored number. ValueToSend can then send that exact
    // number instead of the rounded text.
    if (!entry.changed) entry.shown = edit->GetFloat();
    return entry;
}

// The callbacks that open boxes or look up text capture this page, so the TrimUi must not be used
// after the page is destroyed.
TrimUi CTrimPageDlg::MakeUi() {
    TrimUi ui;
    ui.box = [this](std::string_view text, std::string_view caption, unsigned type) {
        return page::LangMessageBox(Link(), GetSafeHwnd(), text, caption, type);
    };
    ui.failureBox = [this](const std::string& text, const std::string& caption, unsigned type) {
        return page::ShowFailureBox(Link(), GetSafeHwnd(), text, caption, type);
    };
    ui.fixedBox = [this](const std::string& text, const std::string& caption, unsigned type) {
        return ::MessageBox(GetSafeHwnd(), text, caption, type);
    };
    ui.text = [this](std::string_view key) { return Link().GetLangText(key); };
    // The sequences' pauses are page pauses, on the pages' timing.
    ui.sleep = [](int ms) { hart::PagePause(ms); };
    return ui;
}

// Merging instead of assigning lets a job leave several updates before it ends without losing the
// earlier ones.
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
        // The swap empties pending_ for the next job and lets ApplyView work on a local copy with
        // the mutex released.
        std::swap(view, pending_);
    }
    ApplyView(view);
    Invalidate();
}

HBRUSH CTrimPageDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
    (void)ctlColor;
    return page::PaintPageLabelsIf(dc, wnd, [this](int id) { return IsLabel(id); }, ids_.enterFailedNote, pageBrush_);
}

}  // namespace trimkit
