#include "information/infor_dlg.h"

#include "common/page_ui.h"
#include "common/unit_table.h"
#include "platform/core.h"
#include "platform/ui/app.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/resources.h"

#include <algorithm>
#include <ctime>

namespace information {
namespace {

constexpr COLORREF kPageColor = 0xF0F0F0;
constexpr COLORREF kRed = 0x0000FF;
constexpr int kDoubleClicksForPageId = 3;

bool Contains(const std::vector<int>& ids, int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

bool IsRule(const ControlTemplate& c) {
    const DWORD type = c.style & SS_TYPEMASK;
    return c.kind == ControlKind::Static && (type == SS_ETCHEDHORZ || type == SS_BLACKRECT);
}

CalendarDate LocalToday() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return CalendarDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

// Where the enter-failure note and the re-enter button go: the rule's left
// edge, 30 and 70 pixels below its bottom.
constexpr int kNoteBelowRule = 30;
constexpr int kButtonBelowRule = 70;

}  // namespace

BEGIN_MESSAGE_MAP(CInforDlg, page::CPageDlg)
    ON_CONTROL_RANGE(BN_CLICKED, 1, 0xFFFF, &CInforDlg::OnButton)
    ON_CONTROL_RANGE(CBN_SELCHANGE, 1, 0xFFFF, &CInforDlg::OnSelChange)
    ON_WM_CTLCOLOR()
    ON_WM_SETCURSOR()
    ON_WM_RBUTTONDBLCLK()
END_MESSAGE_MAP()

CInforDlg::CInforDlg(const PageSpec& spec) : CPageDlg(spec.dialog), spec_(spec) {
    pageBrush_.CreateSolidBrush(kPageColor);
    for (const ControlTemplate& c : spec_.dialog.controls) {
        if (c.kind == ControlKind::ComboBox) combos_[c.id] = std::make_unique<page::CDDLComboBox>();
        if (c.kind == ControlKind::Edit) edits_[c.id] = std::make_unique<page::CDDLEdit>();
    }
}

CInforDlg::~CInforDlg() = default;

page::CDDLComboBox* CInforDlg::Combo(int id) {
    const auto it = combos_.find(id);
    return it == combos_.end() ? nullptr : it->second.get();
}

page::CDDLEdit* CInforDlg::Edit(int id) {
    const auto it = edits_.find(id);
    return it == edits_.end() ? nullptr : it->second.get();
}

void CInforDlg::DoDataExchange(CDataExchange* dx) {
    CPageDlg::DoDataExchange(dx);
    for (auto& [id, combo] : combos_) DDX_Control(dx, id, *combo);
    for (auto& [id, edit] : edits_) DDX_Control(dx, id, *edit);
}

std::string CInforDlg::Text(std::string_view key, page::LookupMode mode) const {
    const auto own = spec_.builtInTexts.find(std::string(key));
    if (own == spec_.builtInTexts.end()) return Link().GetLangText(key, mode);
    return mode == page::LookupMode::AppendColon ? own->second + ":" : own->second;
}

int CInforDlg::PageMessageBox(std::string_view textKey, std::string_view captionKey, unsigned type) {
    const bool own = spec_.builtInTexts.count(std::string(textKey)) != 0 ||
                     spec_.builtInTexts.count(std::string(captionKey)) != 0;
    if (!own) return page::LangMessageBox(Link(), GetSafeHwnd(), textKey, captionKey, type);
    return ::MessageBox(GetSafeHwnd(), Text(textKey), Text(captionKey), type);
}

BOOL CInforDlg::OnInitDialog() {
    CPageDlg::OnInitDialog();
    page::HostLink& link = Link();
    const Variant& v = PageVariant();
    CFont* font = page::GetLangFontSet(link);
    for (const ControlTemplate& c : spec_.dialog.controls)
        if (!IsRule(c))
            if (CWnd* w = GetDlgItem(c.id)) w->SetFont(font, TRUE);
    for (const ControlText& t : spec_.texts)
        SetDlgItemText(t.id, Text(t.key, t.label ? page::LookupMode::AppendColon : page::LookupMode::Plain));
    for (const auto& [id, limit] : v.textLimits)
        if (page::CDDLEdit* edit = Edit(id)) edit->LimitText(limit);
    const bool english = link.GetLanguageCode() == "EN";
    for (const ComboSpec& c : v.combos)
        if (page::CDDLComboBox* combo = Combo(c.control); combo != nullptr && c.tables != nullptr)
            combo->FillFromTable(c.tables->For(english && !v.chineseTablesOnly));
    if (v.englishNote != 0)
        if (CWnd* note = GetDlgItem(v.englishNote)) note->ShowWindow(english ? SW_SHOWNORMAL : SW_HIDE);
    RegisterCursorResource(spec_.cursor.id, spec_.cursor.path, spec_.cursor.hotX, spec_.cursor.hotY);
    return TRUE;
}

void CInforDlg::PageEnterHandler(const std::string& title) { SetDlgItemText(PageVariant().title, title); }

// --- jobs ------------------------------------------------------------------

PageUi CInforDlg::MakeUi() {
    PageUi ui;
    ui.messageBox = [this](std::string_view text, std::string_view caption, unsigned type) {
        return PageMessageBox(text, caption, type);
    };
    ui.owner = reinterpret_cast<std::intptr_t>(GetSafeHwnd());
    ui.today = LocalToday;
    return ui;
}

ControlSnapshot CInforDlg::Snapshot() {
    ControlSnapshot snapshot;
    for (auto& [id, combo] : combos_) {
        ControlState state;
        state.changed = combo->IsUserChanged() != 0;
        if (combo->GetCurSel() >= 0) state.code = combo->GetSelectedCode();
        snapshot[id] = state;
    }
    for (auto& [id, edit] : edits_) {
        ControlState state;
        state.changed = edit->UserChanged.load() != 0;
        state.text = edit->GetWindowText();
        state.number = edit->GetFloat();
        snapshot[id] = state;
    }
    return snapshot;
}

page::JobStart CInforDlg::StartJob(int taskId) {
    // A press between the worker's end and the show of its result would read
    // controls that are about to change: it counts as a press during the job.
    if (showPending_ || Job().IsBusy()) return page::JobStart::Busy;
    jobControls_ = Snapshot();
    const page::JobStart start = StartPageJob(taskId);
    if (start == page::JobStart::Started) showPending_ = true;
    return start;
}

int CInforDlg::RunPageTask(int taskId) {
    const Variant& v = PageVariant();
    const PageUi ui = MakeUi();
    const JobContext context{v, Data(), Link(), jobControls_, ui};
    const int result = v.run ? v.run(context, taskId) : RunInformationJob(context, taskId);
    // Whether the page may be edited is found here, on the worker: it may
    // ask the instrument (command 15).  The UI thread only shows it.
    if (v.editingAllowed && (result == 1 || taskId == kJobRangeUnit))
        editingAllowed_ = v.editingAllowed(Data(), Link());
    return result;
}

void CInforDlg::OnJobDone(int taskId, LPARAM result) {
    showPending_ = false;
    const Variant& v = PageVariant();
    if (taskId == kJobRangeUnit) {
        SetFrameButtons(true);
        ShowValues();
        return;
    }
    if (taskId == kJobEnter) {
        ShowPageControls(result == 1);
        if (result == 1) ShowValues();
    } else if ((taskId == kJobReadAll || taskId == kJobWrite) && result == 1) {
        ShowValues();
    }
    for (const int id : v.pageControls)
        if (CWnd* w = GetDlgItem(id)) w->Invalidate();
    Invalidate();
}

// --- showing -----------------------------------------------------------------

void CInforDlg::ShowValues() {
    const Variant& v = PageVariant();
    const bool english = Link().GetLanguageCode() == "EN";
    ShownValues values;
    {
        const auto lock = Data().Lock();
        values = v.show ? v.show(v, Data(), english) : ShowInformation(v, Data(), english);
    }
    for (const auto& [id, shown] : values) {
        if (page::CDDLComboBox* combo = Combo(id)) {
            if (shown.code) combo->SelectByCode(*shown.code);
            else combo->SetCurSel(-1);
            combo->UserChanged = 0;
        } else if (page::CDDLEdit* edit = Edit(id)) {
            if (shown.number) {
                edit->SetFloat(FALSE, shown.decimals, *shown.number);
            } else {
                const int changed = edit->UserChanged.load();
                edit->SetWindowText(shown.text);
                edit->UserChanged = shown.clearsChanged ? 0 : changed;
            }
        } else {
            SetDlgItemText(id, shown.textIsKey ? Text(shown.text) : shown.text);
        }
    }
    if (v.editingAllowed) ApplyEditing(editingAllowed_.load());
}

void CInforDlg::ApplyEditing(bool allowed) {
    for (const int id : PageVariant().editable)
        if (CWnd* w = GetDlgItem(id)) w->EnableWindow(allowed ? TRUE : FALSE);
}

void CInforDlg::ShowPageControls(bool show) {
    const Variant& v = PageVariant();
    for (const int id : v.pageControls)
        if (CWnd* w = GetDlgItem(id)) w->ShowWindow(show ? SW_SHOWNORMAL : SW_HIDE);
    if (show && v.englishNote != 0)
        if (CWnd* note = GetDlgItem(v.englishNote))
            note->ShowWindow(Link().GetLanguageCode() == "EN" ? SW_SHOWNORMAL : SW_HIDE);
    CWnd* note = GetDlgItem(v.enterFailedNote);
    CWnd* button = GetDlgItem(v.reEnterButton);
    if (note != nullptr) note->ShowWindow(show ? SW_HIDE : SW_SHOWNORMAL);
    if (button != nullptr) button->ShowWindow(show ? SW_HIDE : SW_SHOWNORMAL);
    Invalidate();
    CWnd* rule = GetDlgItem(v.referenceRule);
    if (rule == nullptr) return;
    CRect ruleRect;
    rule->GetWindowRect(&ruleRect);
    ScreenToClient(&ruleRect);
    const auto place = [&](CWnd* w, int below) {
        if (w == nullptr) return;
        CRect r;
        w->GetWindowRect(&r);
        w->MoveWindow(ruleRect.left, ruleRect.bottom + below, r.Width(), r.Height());
    };
    place(note, kNoteBelowRule);
    place(button, kButtonBelowRule);
}

// --- handlers ----------------------------------------------------------------

void CInforDlg::FocusOn(int id) {
    if (CWnd* w = GetDlgItem(id)) w->SetFocus();
}

void CInforDlg::SetFrameButtons(bool enabled) {
    const Variant& v = PageVariant();
    for (const int id : {v.readButton, v.writeButton})
        if (CWnd* w = id != 0 ? GetDlgItem(id) : nullptr) w->EnableWindow(enabled ? TRUE : FALSE);
}

void CInforDlg::OnButton(UINT id) {
    const Variant& v = PageVariant();
    const int control = static_cast<int>(id);
    if (control == v.readButton) StartJob(kJobReadAll);
    else if (control == v.writeButton && v.writeButton != 0) StartJob(kJobWrite);
    else if (control == v.reEnterButton) StartJob(kJobEnter);
}

void CInforDlg::OnSelChange(UINT id) {
    const Variant& v = PageVariant();
    const int control = static_cast<int>(id);
    if (control == v.rangeUnitCombo && v.rangeUnitCombo != 0) {
        FocusOn(v.readButton);
        if (showPending_ || Job().IsBusy()) return;
        SetFrameButtons(false);
        if (StartJob(kJobRangeUnit) != page::JobStart::Started) SetFrameButtons(true);
        return;
    }
    FocusOn(v.selectionFocus != 0 ? v.selectionFocus : v.writeButton);
}

void CInforDlg::OnEnterKey() {
    const Variant& v = PageVariant();
    CWnd* focus = CWnd::GetFocus();
    CWnd* write = v.writeButton != 0 ? GetDlgItem(v.writeButton) : nullptr;
    if (focus == nullptr || write == nullptr || write->IsWindowEnabled() == 0) return;
    if (Contains(v.enterEdits, focus->GetDlgCtrlID())) SendMessage(WM_COMMAND, MAKEWPARAM(v.writeButton, BN_CLICKED), 0);
}

HBRUSH CInforDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
    (void)ctlColor;
    if (wnd == nullptr || dc == nullptr) return nullptr;
    const int id = wnd->GetDlgCtrlID();
    if (id == PageVariant().enterFailedNote) dc->SetTextColor(kRed);
    if (Contains(spec_.labelControls, id)) {
        dc->SetBkColor(kPageColor);
        return static_cast<HBRUSH>(pageBrush_.GetSafeHandle());
    }
    return nullptr;
}

BOOL CInforDlg::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
    (void)hitTest, (void)message;
    if (Link().GetBusyState() == plugin::kBusy) {
        ::SetCursor(LoadStandardCursor(IDC_WAIT));
        return TRUE;
    }
    if (wnd != nullptr && Contains(PageVariant().cursorEdits, wnd->GetDlgCtrlID())) {
        if (HCURSOR cursor = ::LoadCursor(nullptr, spec_.cursor.id)) {
            ::SetCursor(cursor);
            return TRUE;
        }
    }
    return FALSE;
}

void CInforDlg::OnRButtonDblClk(UINT flags, CPoint point) {
    (void)flags, (void)point;
    if (++rightDoubleClicks_ >= kDoubleClicksForPageId) {
        rightDoubleClicks_ = 0;
        ::MessageBox(GetSafeHwnd(), PageVariant().pageId, PageVariant().pageIdCaption, MB_ICONEXCLAMATION);
    }
}

// --- registration ------------------------------------------------------------

InformationPage::InformationPage(const PageSpec& spec) {
    static page::CDeviceData data;
    InstallDecoders(*spec.variant, data);
    page::PageRegistration registration;
    registration.createDialog = [&spec] { return std::make_unique<CInforDlg>(spec); };
    registration.data = &data;
    registration.invalidates = spec.variant->invalidates;
    page::PageRegistrar registrar{std::move(registration)};
}

}  // namespace information
