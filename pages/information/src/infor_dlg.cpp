/*
 * Drives a page dialog for device information whose layout, texts, control ids and behaviour come
 * from a PageSpec and its Variant. A press or selection starts a job on the UI thread, which first
 * copies the controls into jobControls_. The worker then runs the job from that copy and the
 * device data, and the UI thread afterwards fills the controls from the data. showPending_ spans
 * the time from a started job to the show of its result, so that no second job begins in between.
 * Constructing an InformationPage registers the page with its data and a factory for the dialog.
 */
#include "information/infor_dlg.h"

#include "common/enter_failure.h"
#include "common/link_errors.h"
#include "common/page_colors.h"
#include "common/page_module.h"
#include "common/page_ui.h"
#include "common/unit_table.h"
#include "platform/checked_format.h"
#include "platform/core.h"
#include "platform/text_key.h"
#include "platform/ui/app.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/resources.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>

namespace information {
namespace {

using page::kPageColor;


// The type bits are masked out first, so other style flags on the static do not affect the test.
// Such lines are left out when fonts are set and when an edit's label is sought.
bool IsRule(const ControlTemplate& c) {
    const DWORD type = c.style & SS_TYPEMASK;
    return c.kind == ControlKind::Static && (type == SS_ETCHEDHORZ || type == SS_BLACKRECT);
}

// The statics that name an edit in its row: the right-aligned label nearest
// to its left and, for a part of a date, the suffix just after it.
struct FieldStatics {
    int label = 0;
    int suffix = 0;
};

// For an edit at x 100 with width 40, a right-aligned static ending at 95 beats one ending at 60,
// and one ending at 101 is passed over. A static starting at 141 leaves a gap of 1 and counts as
// the suffix; one starting at 144 leaves 4 and does not. An id stays 0 where nothing fits.
FieldStatics StaticsNaming(const DialogTemplate& t, const ControlTemplate& edit) {
    constexpr int kSameRow = 4;
    constexpr int kSuffixGap = 3;
    FieldStatics found;
    int labelRight = -1;
    for (const ControlTemplate& c : t.controls) {
        // Tops may differ by up to 4 units within a row, since a label and its edit need not share
        // the same y.
        if (c.kind != ControlKind::Static || IsRule(c) || std::abs(c.y - edit.y) > kSameRow) continue;
        const int right = c.x + c.cx;
        if ((c.style & SS_TYPEMASK) == SS_RIGHT && right <= edit.x && right > labelRight) {
            found.label = c.id;
            labelRight = right;
        }
        const int gap = c.x - (edit.x + edit.cx);
        if ((c.style & SS_TYPEMASK) != SS_RIGHT && gap >= 0 && gap <= kSuffixGap) found.suffix = c.id;
    }
    return found;
}

// Drops an ASCII or a full-width colon (three bytes in UTF-8), then the spaces before it: "Date :"
// becomes "Date".
std::string WithoutColon(std::string text) {
    for (const std::string_view colon : {":", "\xef\xbc\x9a"})
        if (text.size() >= colon.size() && text.compare(text.size() - colon.size(), colon.size(), colon) == 0)
            text.erase(text.size() - colon.size());
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

CalendarDate LocalToday() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_year counts from 1900 and tm_mon from 0, so 124 and 0 give year 2024, month 1.
    return CalendarDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

}  // namespace

// The ranges send clicks and selections of all control ids from 1 up to one handler each, which
// compares the id with those of the variant.
BEGIN_MESSAGE_MAP(CInforDlg, page::CBoundPageDlg)
    ON_CONTROL_RANGE(BN_CLICKED, 1, 0xFFFF, &CInforDlg::OnButton)
    ON_CONTROL_RANGE(CBN_SELCHANGE, 1, 0xFFFF, &CInforDlg::OnSelChange)
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CInforDlg::CInforDlg(const PageSpec& spec) : CBoundPageDlg(spec.dialog, spec.builtInTexts), spec_(spec) {
    pageBrush_.CreateSolidBrush(kPageColor);
    SetValueEditCursor(spec_.cursor.id, spec_.variant->cursorEdits);
    SetPageIdBox(spec_.variant->pageId, spec_.variant->pageIdCaption);
    // The read repairs a HART date (18) and inspection dates (173) that
    // cannot stand by writing them.
    SetEnterWrites({18, 173});
}

CInforDlg::~CInforDlg() = default;

BOOL CInforDlg::OnInitDialog() {
    CPageDlg::OnInitDialog();
    page::HostLink& link = Link();
    const Variant& v = PageVariant();
    // A variant without a font face of its own gets the font set that goes with the link's
    // language.
    CFont* font = v.ownFontFace != nullptr ? page::GetNamedFont(v.ownFontFace, v.ownFontHeight, FW_NORMAL)
                                           : page::GetLangFontSet(link);
    for (const ControlTemplate& c : spec_.dialog.controls)
        if (!IsRule(c))
            if (CWnd* w = GetDlgItem(c.id)) w->SetFont(font, TRUE);
    for (const ControlText& t : spec_.texts)
        SetDlgItemText(t.id, Text(t.key, t.label ? page::LookupMode::AppendColon : page::LookupMode::Plain));
    for (const auto& [id, limit] : v.textLimits)
        if (page::CDDLEdit* edit = Edit(id)) edit->LimitText(limit);
    // Only the number form is replaced; the rest of each edit's style is read back and kept.
    for (const auto& [id, edit] : Controls().Edits()) {
        page::DDLEditStyle style = edit->Style();
        style.format = v.numberForm;
        edit->SetStyle(style);
    }
    const bool english = link.GetLanguageCode() == "EN";
    // The English tables are used only if the language is English and the variant is not bound to
    // the Chinese ones.
    for (const ComboSpec& c : v.combos)
        if (page::CDDLComboBox* combo = Combo(c.control); combo != nullptr && c.tables != nullptr)
            combo->FillFromTable(c.tables->For(english && !v.chineseTablesOnly));
    if (v.englishNote != 0)
        if (CWnd* note = GetDlgItem(v.englishNote)) note->ShowWindow(english ? SW_SHOWNORMAL : SW_HIDE);
    RegisterCursorHotSpot(page::PageModule::Instance().App().m_hInstance, spec_.cursor.id, spec_.cursor.hotX, spec_.cursor.hotY);
    return TRUE;
}

void CInforDlg::PageEnterHandler(const std::string& title) { SetDlgItemText(PageVariant().title, title); }

// --- jobs ------------------------------------------------------------------

PageUi CInforDlg::MakeUi() {
    PageUi ui;
    ui.messageBox = [this](std::string_view text, std::string_view caption, unsigned type) {
        return PageMessageBox(text, caption, type);
    };
    ui.failureBox = [this](std::string_view text, std::string_view caption, unsigned type) {
        return PageFailureBox(text, caption, type);
    };
    // Here the caption is a text key and is looked up, while the text is shown as given; the two
    // boxes above pass both on unchanged.
    ui.textBox = [this](std::string_view text, std::string_view caption, unsigned type) {
        return ::MessageBox(GetSafeHwnd(), std::string(text), Text(caption), type);
    };
    ui.owner = reinterpret_cast<std::intptr_t>(GetSafeHwnd());
    ui.today = LocalToday;
    return ui;
}

// Copies what a job needs to know of the controls, keyed by control id, so that the worker has no
// need to read the windows for it.
ControlSnapshot CInforDlg::Snapshot() {
    ControlSnapshot snapshot;
    for (const auto& [id, combo] : Controls().Combos()) {
        ControlState state;
        state.changed = combo->IsUserChanged() != 0;
        // With nothing selected there is no code to ask for, so the state keeps its default one.
        if (combo->GetCurSel() >= 0) state.code = combo->GetSelectedCode();
        snapshot[id] = state;
    }
    for (const auto& [id, edit] : Controls().Edits()) {
        ControlState state;
        state.changed = edit->UserChanged.load() != 0;
        state.text = edit->GetWindowText();
        state.number = edit->GetFloat();
        state.field = FieldName(id);
        snapshot[id] = state;
    }
    return snapshot;
}

// Builds the name of an edit from the texts now on the page: label "Date:" with suffix "Y" gives
// "Date (Y)". The suffix stands alone if there is no label text, and the name is empty if neither
// is found.
std::string CInforDlg::FieldName(int edit) {
    for (const ControlTemplate& c : spec_.dialog.controls) {
        if (c.id != edit || c.kind != ControlKind::Edit) continue;
        const FieldStatics statics = StaticsNaming(spec_.dialog, c);
        std::string name = statics.label != 0 ? WithoutColon(GetDlgItemText(statics.label)) : std::string();
        if (statics.suffix != 0) {
            const std::string suffix = GetDlgItemText(statics.suffix);
            if (!suffix.empty()) name = name.empty() ? suffix : name + " (" + suffix + ")";
        }
        return name;
    }
    return {};
}

page::JobStart CInforDlg::StartJob(int taskId) {
    // A press between the worker's end and the show of its result would read
    // controls that are about to change: it counts as a press during the job.
    if (showPending_ || Job().IsBusy()) return page::JobStart::Busy;
    // The copy is taken after the busy test, since a running job still reads the former one, and
    // before the start, since the new job may read it at once.
    jobControls_ = Snapshot();
    const page::JobStart start = StartPageJob(taskId);
    // Set only for a job that did start: OnJobDone clears it, and a refused start would otherwise
    // block later presses.
    if (start == page::JobStart::Started) showPending_ = true;
    return start;
}

// Runs the variant's own job function if it has one, otherwise the common one. Result 1 means
// success to the code here and in OnJobDone.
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

// Shows the outcome of a job. A failed read or write leaves the controls as they stand, so the
// user's entries are kept; a failed enter puts up the note and hides the page's controls.
void CInforDlg::OnJobDone(int taskId, LPARAM result) {
    showPending_ = false;
    const Variant& v = PageVariant();
    // The buttons were disabled when the unit was chosen, so they are enabled again whatever the
    // result, and the values are shown anew from the data even after a failure.
    if (taskId == kJobRangeUnit) {
        SetFrameButtons(true);
        ShowValues();
        return;
    }
    if (taskId == kJobEnter) {
        if (result != 1) ShowEnterFailureNote();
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
        // The lock covers only the gathering of values; the controls are then filled from the
        // local copy, with the data free for others.
        const auto lock = Data().Lock();
        values = v.show ? v.show(v, Data(), english) : ShowInformation(v, Data(), english);
    }
    for (const auto& [id, shown] : values) {
        if (page::CDDLComboBox* combo = Combo(id)) {
            // A value without a code clears the selection. Either way the combo no longer counts
            // as changed by the user.
            if (shown.code) combo->SelectByCode(*shown.code);
            else combo->SetCurSel(-1);
            combo->UserChanged = 0;
        } else if (page::CDDLEdit* edit = Edit(id)) {
            if (shown.number) {
                edit->SetFloat(FALSE, shown.decimals, *shown.number);
            } else {
                // The flag is saved before the text is set and put back after it, so setting the
                // text does not itself alter the flag. A flag of 1 stays 1 unless the value asks
                // for it to be cleared.
                const int changed = edit->UserChanged.load();
                edit->SetWindowText(shown.text);
                edit->UserChanged = shown.clearsChanged ? 0 : changed;
            }
        } else {
            SetDlgItemText(id, shown.textIsKey ? Text(shown.text) : shown.text);
        }
    }
    // Applies the answer the worker stored last; a failed read or write does not renew it.
    if (v.editingAllowed) ApplyEditing(editingAllowed_.load());
}

void CInforDlg::ApplyEditing(bool allowed) {
    for (const int id : PageVariant().editable)
        if (CWnd* w = GetDlgItem(id)) w->EnableWindow(allowed ? TRUE : FALSE);
}

void CInforDlg::ShowPageControls(bool show) {
    const Variant& v = PageVariant();
    page::ShowPageControls(*this, v.pageControls, {v.referenceRule, v.enterFailedNote, v.reEnterButton}, show);
    // The English-only note stays hidden in Chinese.
    if (show && v.englishNote != 0)
        if (CWnd* note = GetDlgItem(v.englishNote))
            note->ShowWindow(Link().GetLanguageCode() == "EN" ? SW_SHOWNORMAL : SW_HIDE);
}

// The note's own text; the page base tells a refusal or a reply too short
// over it.
void CInforDlg::ShowEnterFailureNote() {
    const int noteId = PageVariant().enterFailedNote;
    // The page's own text for the note is preferred; a page that lists none gets the common
    // "enter_failed" text.
    const auto own =
        std::find_if(spec_.texts.begin(), spec_.texts.end(), [&](const ControlText& t) { return t.id == noteId; });
    SetDlgItemText(noteId, Text(own != spec_.texts.end() ? own->key : TEXT_KEY("enter_failed")));
}

// --- handlers ----------------------------------------------------------------

void CInforDlg::FocusOn(int id) {
    if (CWnd* w = GetDlgItem(id)) w->SetFocus();
}

void CInforDlg::SetFrameButtons(bool enabled) {
    const Variant& v = PageVariant();
    // An id of 0 means that the variant lacks that button.
    for (const int id : {v.readButton, v.writeButton})
        if (CWnd* w = id != 0 ? GetDlgItem(id) : nullptr) w->EnableWindow(enabled ? TRUE : FALSE);
}

void CInforDlg::OnButton(UINT id) {
    const Variant& v = PageVariant();
    const int control = static_cast<int>(id);
    // Ids arriving here start at 1, so a variant id of 0 matches no press. A press while a job is
    // under way starts nothing.
    if (control == v.readButton) StartJob(kJobReadAll);
    else if (control == v.writeButton && v.writeButton != 0) StartJob(kJobWrite);
    else if (control == v.reEnterButton) StartJob(kJobEnter);
}

void CInforDlg::OnSelChange(UINT id) {
    const Variant& v = PageVariant();
    const int control = static_cast<int>(id);
    if (control == v.rangeUnitCombo && v.rangeUnitCombo != 0) {
        FocusOn(v.readButton);
        // Leaving here before the buttons are touched matters: during a running job StartJob would
        // return Busy, and the line after it would enable the buttons too early.
        if (showPending_ || Job().IsBusy()) return;
        SetFrameButtons(false);
        // If the job did not start, no OnJobDone will follow to enable the buttons, so it is done
        // here.
        if (StartJob(kJobRangeUnit) != page::JobStart::Started) SetFrameButtons(true);
        return;
    }
    // Other selections move the focus to the control the variant names, or to the write button if
    // it names none.
    FocusOn(v.selectionFocus != 0 ? v.selectionFocus : v.writeButton);
}

void CInforDlg::OnEnterKey() {
    const Variant& v = PageVariant();
    // A page without a write button ignores the Enter key.
    if (v.writeButton != 0) PressWriteOnEnter(v.writeButton, v.enterEdits);
}

HBRUSH CInforDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
    (void)ctlColor;
    return page::PaintPageLabels(dc, wnd, spec_.labelControls, PageVariant().enterFailedNote, pageBrush_);
}

// --- registration ------------------------------------------------------------

InformationPage::InformationPage(const PageSpec& spec) {
    // One data object serves all pages built here and lives until the program ends, so the pointer
    // in the registration stays valid.
    static page::CDeviceData data;
    InstallDecoders(*spec.variant, data);
    page::PageRegistration registration;
    // The factory holds the spec by reference, so the spec must outlive the registration.
    registration.createDialog = [&spec] { return std::make_unique<CInforDlg>(spec); };
    registration.data = &data;
    registration.invalidates = spec.variant->invalidates;
    page::PageRegistrar registrar{std::move(registration)};
}

}  // namespace information
