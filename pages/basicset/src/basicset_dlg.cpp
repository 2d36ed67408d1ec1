/*
 * Runs a basic settings window from two descriptions: the PageSpec gives its controls, texts and
 * handlers, the Variant its values, sequences and rules. A button or unit change goes through
 * StartJob; RunPageTask copies the controls into a snapshot and passes it to the variant's
 * sequence, and OnJobDone brings the outcome to the screen. showPending_ spans the time from a
 * started job to OnJobDone, and no second job, backup or restore may begin in between. Device
 * values are read from the page data under its lock and shown after the lock is released.
 */
#include "basicset/basicset_dlg.h"

#include "common/enter_failure.h"
#include "common/page_colors.h"
#include "common/page_registration.h"
#include "common/page_ui.h"
#include "common/write_progress.h"
#include "common/write_protect.h"
#include "platform/checked_format.h"
#include "platform/core.h"
#include "platform/hart_timing.h"
#include "platform/ui/app.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/resources.h"

#include <algorithm>

namespace basicset {
namespace {

using page::kPageColor;
constexpr int kFloatDecimals = 3;

// Label captions are looked up with a colon added; other texts are shown as the dictionary has
// them.
page::LookupMode LookupOf(TextMode mode) {
    return mode == TextMode::Label ? page::LookupMode::AppendColon : page::LookupMode::Plain;
}

bool Contains(const std::vector<int>& ids, int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

}  // namespace

// The ranges take in all control ids, so a page's extra button or combo box needs no entry here.
// OnButton and OnSelChange sort the ids out and use the handler maps of the spec.
BEGIN_MESSAGE_MAP(CBasicSetDlg, page::CBoundPageDlg)
    ON_CONTROL_RANGE(BN_CLICKED, 1, 0xFFFF, &CBasicSetDlg::OnButton)
    ON_CONTROL_RANGE(CBN_SELCHANGE, 1, 0xFFFF, &CBasicSetDlg::OnSelChange)
    ON_WM_CTLCOLOR()
    ON_WM_PAINT()
END_MESSAGE_MAP()

CBasicSetDlg::CBasicSetDlg(const PageSpec& spec)
    : CBoundPageDlg(spec.dialog, spec.builtInTexts, spec.jobDoneMessage), spec_(spec) {
    pageBrush_.CreateSolidBrush(kPageColor);
    SetPageIdBox(PageVariant().buildIdentifier, spec_.buildBoxCaption);
    const Variant& v = PageVariant();
    // A variant that lists no cursor edits gets the value cursor on all its numeric edits.
    SetValueEditCursor(kNumericEditCursor, v.cursorEdits.empty() ? v.numericEdits : v.cursorEdits);
}

CBasicSetDlg::~CBasicSetDlg() = default;

// The cast relies on the registration: the page must have been registered with data from
// MakePageData.
BasicSetData& CBasicSetDlg::PageData() const { return static_cast<BasicSetData&>(Data()); }

void CBasicSetDlg::OnPaint() {
    if (spec_.paintsBackground) CPageDlg::OnPaint();
    else CDialog::OnPaint();
}

// The order matters. The base call comes first, then fonts and texts, then the combo tables, and
// the page's own onInit after them, so that it can override what was set. The field names are
// collected last because they are read from the finished captions.
BOOL CBasicSetDlg::OnInitDialog() {
    CPageDlg::OnInitDialog();
    page::HostLink& link = Link();
    CFont* font = page::GetLangFontSet(link);
    for (const int id : spec_.fontControls)
        if (CWnd* w = GetDlgItem(id)) w->SetFont(font, TRUE);
    for (const ControlText& t : spec_.texts) SetDlgItemText(t.id, Text(t.key, LookupOf(t.mode)));
    // Only the exact code EN selects the English tables; another language gets the Chinese ones.
    const bool english = link.GetLanguageCode() == "EN";
    for (const ComboBinding& b : PageVariant().combos)
        if (page::CDDLComboBox* combo = Combo(b.control))
            combo->FillFromTable(english ? b.english : b.chinese, b.count);
    ApplyLanguage(PageVariant(), PageData(), english);
    RegisterCursorHotSpot(page::PageModule::Instance().App().m_hInstance, kNumericEditCursor, 15, 16);
    if (spec_.onInit) spec_.onInit(*this);
    // The fields' names as their labels read, for the write's progress box
    // (the write runs on the worker).
    for (const auto& [id, combo] : Controls().Combos()) fieldNames_[id] = FieldName(id);
    for (const auto& [id, edit] : Controls().Edits()) fieldNames_[id] = FieldName(id);
    return TRUE;
}

void CBasicSetDlg::PageEnterHandler(const std::string& title) { SetDlgItemText(spec_.titleControl, title); }

// --- jobs ------------------------------------------------------------------

PageUi CBasicSetDlg::MakeUi() {
    PageUi ui;
    ui.messageBox = [this](std::string_view text, std::string_view caption, unsigned type) {
        return PageMessageBox(text, caption, type);
    };
    ui.failureBox = [this](std::string_view text, std::string_view caption, unsigned type) {
        return PageFailureBox(text, caption, type);
    };
    ui.progressFailureBox = [this](std::string_view text, std::string_view progress, std::string_view caption,
                                   unsigned type) {
        // The message and caption are keys and are looked up; the progress part is finished text
        // and is appended on a new line.
        return page::ShowFailureBox(Link(), GetSafeHwnd(), Text(text) + "\n" + std::string(progress), Text(caption),
                                    type);
    };
    ui.writeProgress = [this](const std::vector<std::vector<int>>& written,
                              const std::vector<std::vector<int>>& notWritten) {
        return WriteProgressText(written, notWritten);
    };
    ui.sleep = [](int ms) { hart::PagePause(ms); };
    ui.formattedBox = [this](std::string_view formatKey, std::string_view argument, std::string_view caption,
                             unsigned type) {
        return ::MessageBox(GetSafeHwnd(), korvane::CheckedFormat(Text(formatKey), {argument}), Text(caption), type);
    };
    ui.textBox = [this](std::string_view text, std::string_view caption, unsigned type) {
        // Here the message is shown as given and just the caption is looked up, unlike in the
        // boxes above.
        return ::MessageBox(GetSafeHwnd(), text, Text(caption), type);
    };
    return ui;
}

// Copies the state of each combo box and edit, so that a job works on the values of one moment.
ControlSnapshot CBasicSetDlg::Snapshot() {
    ControlSnapshot snapshot;
    for (const auto& [id, combo] : Controls().Combos()) {
        ControlState state;
        state.changed = combo->IsUserChanged() != 0;
        // With no selection the code keeps the default of ControlState, so a box without a choice
        // can be told from one with a code.
        if (combo->GetCurSel() >= 0) state.code = combo->GetSelectedCode();
        snapshot[id] = state;
    }
    for (const auto& [id, edit] : Controls().Edits()) {
        ControlState state;
        state.changed = edit->UserChanged.load() != 0;
        state.text = edit->GetWindowText();
        // Text that is not a number becomes 0 here, which is why OnButton checks the changed edits
        // before a write. Text edits get 0 as value and are carried in text.
        state.value = IsTextEdit(id) ? 0.0f : static_cast<float>(edit->GetFloat().value_or(0.0));
        snapshot[id] = state;
    }
    return snapshot;
}

int CBasicSetDlg::RunPageTask(int taskId) {
    const ControlSnapshot snapshot = Snapshot();
    // The qualifier is needed: inside the class the bare name would find this member, not the free
    // function.
    return basicset::RunPageTask(PageVariant(), PageData(), Link(), taskId, snapshot, MakeUi());
}

page::JobStart CBasicSetDlg::StartJob(int taskId) {
    // A press between the worker's end and the show of its result would read
    // controls that are about to change: it counts as a press during the job.
    if (showPending_) return page::JobStart::Busy;
    const page::JobStart start = StartPageJob(taskId);
    // Set only when a job really started. OnJobDone is what clears it, so setting it for a refused
    // start would block the page for good.
    if (start == page::JobStart::Started) showPending_ = true;
    return start;
}

void CBasicSetDlg::OnJobDone(int taskId, LPARAM result) {
    // Cleared before the result is handled, so that the page accepts jobs again whatever the
    // outcome was.
    showPending_ = false;
    if (taskId == kJobRangeUnit) {
        // The unit change had Read and Write disabled while it ran.
        if (CWnd* read = GetDlgItem(12012)) read->EnableWindow(TRUE);
        if (CWnd* write = GetDlgItem(12013)) write->EnableWindow(TRUE);
    }
    switch (AfterJobDone(PageVariant(), taskId, static_cast<int>(result))) {
    case AfterJob::ShowPageAndData:
        ShowPageControls(true);
        ShowDeviceData();
        InvalidatePage();
        break;
    case AfterJob::ShowData:
        ShowDeviceData();
        InvalidatePage();
        break;
    case AfterJob::InvalidateOnly: InvalidatePage(); break;
    case AfterJob::HidePage: ShowPageControls(false); break;
    case AfterJob::ClearUnitSelection:
        if (page::CDDLComboBox* unit = Combo(PageVariant().rangeUnitCombo)) unit->SetCurSel(-1);
        break;
    case AfterJob::Nothing: break;
    }
}

// The page's controls are invalidated one by one as well as the dialog, so that they are redrawn
// too.
void CBasicSetDlg::InvalidatePage() {
    for (const int id : PageVariant().pageControls)
        if (CWnd* w = GetDlgItem(id)) w->Invalidate();
    Invalidate();
}

// --- showing -----------------------------------------------------------------

void CBasicSetDlg::ShowDeviceData() {
    // Tables and values are copied inside the block and the controls are filled after it, so the
    // page data is not locked during window calls.
    ShownValues values;
    std::map<int, page::CodeTextTable> tables;
    {
        const auto lock = PageData().Lock();
        if (PageVariant().refreshTables)
            tables = PageVariant().refreshTables(PageData(), Link().GetLanguageCode() == "EN");
        values = PageVariant().showValues(PageData());
    }
    // New tables go in before the values, because a code can be selected only if the box already
    // lists it.
    for (const auto& [id, table] : tables)
        if (page::CDDLComboBox* combo = Combo(id)) combo->FillFromTable(table);
    for (const auto& [id, shown] : values) {
        if (page::CDDLComboBox* combo = Combo(id)) {
            if (shown.code) combo->SelectByCode(*shown.code);
            else {
                // No code from the variant means no choice: the selection is emptied and the box
                // is marked as not changed by the user.
                combo->SetCurSel(-1);
                combo->UserChanged = 0;
            }
        } else if (page::CDDLEdit* edit = Edit(id)) {
            // A text takes precedence over a number, and with neither the edit shows 0. Edits in
            // autoFormatEdits pass -1 in place of the fixed 3 decimals.
            if (shown.text) edit->SetWindowText(*shown.text);
            else edit->SetFloat(FALSE, Contains(PageVariant().autoFormatEdits, id) ? -1 : kFloatDecimals,
                                shown.value.value_or(0.0f));
            // Cleared after the value is set, so that a shown device value does not count as typed
            // and is not taken for a change at the next write.
            edit->UserChanged = 0;
        } else if (shown.text) {
            SetDlgItemText(id, *shown.text);
        }
    }
    // Enabling follows the values just shown; onShow comes after it and can still adjust the
    // result for its page.
    ApplyWriteProtect();
    if (spec_.onShow) spec_.onShow(*this);
}

void CBasicSetDlg::ApplyWriteProtect() {
    const bool writeProtected = PageWriteProtected(PageVariant(), PageData(), Link());
    std::map<int, bool> enabled;
    {
        // The states are worked out under the lock and applied outside it. Controls missing from
        // the result keep the state they have.
        const auto lock = PageData().Lock();
        enabled = EnabledControls(PageVariant(), PageData(), writeProtected);
    }
    for (const auto& [id, on] : enabled)
        if (CWnd* w = GetDlgItem(id)) w->EnableWindow(on ? TRUE : FALSE);
}

void CBasicSetDlg::ShowPageControls(bool show) {
    const Variant& v = PageVariant();
    page::ShowPageControls(*this, v.pageControls, {v.referenceRule, v.enterFailedNote, v.reEnterButton}, show);
}

// --- handlers ----------------------------------------------------------------

void CBasicSetDlg::FocusWrite() {
    if (CWnd* write = GetDlgItem(12013)) write->SetFocus();
}

// The fixed ids are tested before the page's map, so an onButton entry for 12012, 12013, 12016,
// 12017 or the re-enter button would not be called.
void CBasicSetDlg::OnButton(UINT id) {
    const Variant& v = PageVariant();
    const int control = static_cast<int>(id);
    if (control == 12012) StartJob(kJobReadAll);
    else if (control == 12013) {
        // A changed numeric edit whose text is not a number would be written
        // as 0: refuse before anything is sent.
        for (const auto& [editId, edit] : Controls().Edits()) {
            // Text edits hold no number; an empty edit is left to a variant
            // that checks its input itself, so its own message names it,
            // unless the typed-value rule tells it there.
            const bool ownEmptyCheck = v.checkInput && std::find(v.emptyByTypedRule.begin(), v.emptyByTypedRule.end(),
                                                                 editId) == v.emptyByTypedRule.end();
            // Example: an empty edit under a variant with checkInput is skipped here, unless
            // emptyByTypedRule lists it; then it goes on to ReadTyped like other input.
            if (IsTextEdit(editId) || (ownEmptyCheck && edit->GetWindowTextLength() == 0)) continue;
            if (edit->UserChanged.load() == 0) continue;
            const page::TypedValue typed = edit->ReadTyped();
            if (!typed) {
                // The first refused edit ends the press: its message is shown, it gets the focus
                // and no job is started.
                RefuseTyped(editId, typed);
                edit->SetFocus();
                return;
            }
        }
        StartJob(kJobWrite);
    } else if (control == 12016) OnRestoreBackup();
    else if (control == 12017) OnBackupData();
    else if (control == v.reEnterButton) StartJob(kJobEnter);
    else if (const auto it = spec_.onButton.find(control); it != spec_.onButton.end()) it->second(*this);
}

// A page that carries its own text for a number it cannot read keeps it;
// the others tell each case, naming the field by its label.
void CBasicSetDlg::RefuseTyped(int editId, const page::TypedValue& typed) {
    if (spec_.builtInTexts.count("err_not_a_number") != 0) {
        PageMessageBox("err_not_a_number", "error", kMbIconHand);
        return;
    }
    ::MessageBox(GetSafeHwnd(), page::RefusalText(Link(), typed, FieldName(editId)), Text("error"), kMbIconHand);
}

std::string CBasicSetDlg::WriteProgressText(const std::vector<std::vector<int>>& written,
                                            const std::vector<std::vector<int>>& notWritten) const {
    // Uses the names stored by OnInitDialog, so no window is asked from the worker. Ids without a
    // name are dropped, but their block stays in the list, possibly empty, so the number of steps
    // is unchanged.
    const auto named = [this](const std::vector<std::vector<int>>& blocks) {
        std::vector<page::StepNames> steps;
        for (const std::vector<int>& block : blocks) {
            page::StepNames names;
            for (const int id : block)
                if (const auto it = fieldNames_.find(id); it != fieldNames_.end()) names.push_back(it->second);
            steps.push_back(std::move(names));
        }
        return steps;
    };
    return page::WriteProgressText(Link(), named(written), named(notWritten));
}

// Named by the static on the edit's row nearest to its left.
std::string CBasicSetDlg::FieldName(int editId) {
    // The label is found from the positions in the template, its text from the live window. With
    // no label (0) the name is empty.
    const int label = page::LabelOfControl(spec_.dialog, editId);
    return label == 0 ? std::string() : page::FieldNameOfLabel(GetDlgItemText(label));
}

void CBasicSetDlg::OnSelChange(UINT id) {
    const int control = static_cast<int>(id);
    if (control == PageVariant().rangeUnitCombo) {
        OnRangeUnitChange();
        return;
    }
    // The focus goes to Write first, so a handler from the map can still move it elsewhere.
    FocusWrite();
    if (const auto it = spec_.onSelection.find(control); it != spec_.onSelection.end()) it->second(*this);
}

void CBasicSetDlg::OnRangeUnitChange() {
    FocusWrite();
    // Leaves before the buttons are touched: the running job's OnJobDone would not enable them
    // again unless it was a unit job itself.
    if (Job().IsBusy() || showPending_) return;
    if (CWnd* read = GetDlgItem(12012)) read->EnableWindow(FALSE);
    if (CWnd* write = GetDlgItem(12013)) write->EnableWindow(FALSE);
    // A refused start brings no OnJobDone, so the buttons are enabled again here; after a real
    // start OnJobDone does it.
    if (StartJob(kJobRangeUnit) == page::JobStart::Busy) {
        if (CWnd* read = GetDlgItem(12012)) read->EnableWindow(TRUE);
        if (CWnd* write = GetDlgItem(12013)) write->EnableWindow(TRUE);
    }
}

void CBasicSetDlg::OnBackupData() {
    // Refused while a job runs, so the requests never interleave.
    BackupData(Link(), MakeUi(), Job().IsBusy() || showPending_, PageVariant().texts);
}

void CBasicSetDlg::OnRestoreBackup() {
    const Variant& v = PageVariant();
    const bool busy = Job().IsBusy() || showPending_;
    // A variant's own restore replaces the common one completely and must return 1 for success, or
    // no new read follows.
    const int done = v.restore ? v.restore(Link(), MakeUi(), busy)
                               : RestoreBackup(Link(), MakeUi(), busy, DefaultSpecialDamping(), v.texts);
    if (done == 1 && v.readAllAfterRestore) StartJob(kJobReadAll);
}

void CBasicSetDlg::OnEnterKey() {
    // Enter does nothing on a page unless its variant asks for it; then it stands for Write from
    // the numeric edits.
    if (PageVariant().enterActsAsWrite) PressWriteOnEnter(12013, PageVariant().numericEdits);
}

bool CBasicSetDlg::IsLabel(int id) const { return Contains(spec_.labelControls, id); }
bool CBasicSetDlg::IsTextEdit(int id) const { return Contains(PageVariant().textEdits, id); }

HBRUSH CBasicSetDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
    (void)ctlColor;
    return page::PaintPageLabelsIf(dc, wnd, [this](int id) { return IsLabel(id); }, PageVariant().enterFailedNote,
                                   pageBrush_);
}

// --- registration ------------------------------------------------------------

BasicSetPage::BasicSetPage(const PageSpec& spec) {
    // A function static, so the data outlives the registration that refers to it. It is made for
    // the first spec passed in, so each module should hold one BasicSetPage.
    static std::unique_ptr<BasicSetData> data = MakePageData(*spec.variant);
    page::RegisterPage<CBasicSetDlg>(*data, spec);
}

}  // namespace basicset
