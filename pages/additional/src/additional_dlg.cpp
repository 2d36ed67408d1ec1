/*
 * Runs the dialog of the additional functions page, with a Variant deciding which controls, texts
 * and fonts it has. A press of Read, Write or re-enter goes through StartJob, which copies the
 * controls into snapshot_; RunPageTask hands that copy to RunJob, and OnJobDone shows the outcome
 * from the page's data. showPending_ spans this whole path, so no second job starts before the
 * first one's result is on the screen. OnWrite first puts the input through CheckInput and starts
 * no job when it is refused. The AdditionalFuncPage constructor ties the dialog to its data and
 * registers both.
 */
#include "additional/additional_dlg.h"

#include "common/enter_failure.h"
#include "common/page_colors.h"
#include "common/page_module.h"
#include "common/page_registration.h"
#include "common/page_ui.h"

#include "platform/ui/app.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/resources.h"

#include <algorithm>
#include <limits>
#include <cctype>

namespace additional {

namespace {

// The label beside each numeric edit, which names it in a refusal.
int LabelOf(int edit) {
    switch (edit) {
    case kCorrection: return kLabelCorrection;
    case kFactor: return kLabelFactor;
    case kDensity: return kLabelDensity;
    // The unit text has no entry: OnWrite asks for a label only when a refusal carries a parse
    // result, and CheckInput attaches one only for the three numeric edits.
    default: return 0;
    }
}

}  // namespace

namespace {

using page::kPageColor;
constexpr const char* kCompiledError = "错误";
constexpr const char* kCompiledSendFailed = "错误: 命令发送失败!";


// This list decides which CDDLEdit objects the constructor creates, and also the fonts, the
// enabling and the Enter key. An edit left out has no object, so Edit() gives null for it and
// TakeSnapshot leaves its field untouched.
std::vector<int> EditIds(const Variant& v) {
    std::vector<int> ids{kCorrection, kUnitText, kFactor};
    if (HasDensityRow(v)) ids.push_back(kDensity);
    return ids;
}

// Statics drawn on the page colour.
std::vector<int> Labels(const Variant& v) {
    // Used twice, for the fonts and for the painting in OnCtlColor: a static added to the template
    // must be listed here to get both.
    std::vector<int> ids{kTitle,       kLabelLcd,    kNoteLcd,       kLabelCorrection, kUnitCorrection, kNoteCorrection,
                         kLabelUnitText, kNoteUnitText, kLabelFactor, kUnitFactor,      kNoteFactor,     EnterFailedNote(v)};
    if (HasDensityRow(v)) ids.insert(ids.end(), {kLabelDensity, kUnitDensity, kNoteDensity});
    if (v.form == Form::Direction) ids.push_back(kLabelDirection);
    return ids;
}

}  // namespace

// Each ON_CONTROL_RANGE covers a single id; the range form is used because its handler receives
// the id, which lets one method serve both re-enter buttons and one serve both combos.
BEGIN_MESSAGE_MAP(CAdditionalFuncDlg, page::CPageDlg)
    ON_BN_CLICKED(kRead, &CAdditionalFuncDlg::OnRead)
    ON_BN_CLICKED(kWrite, &CAdditionalFuncDlg::OnWrite)
    ON_CONTROL_RANGE(BN_CLICKED, kReEnter, kReEnter, &CAdditionalFuncDlg::OnReEnter)
    ON_CONTROL_RANGE(BN_CLICKED, kLevelReEnter, kLevelReEnter, &CAdditionalFuncDlg::OnReEnter)
    ON_CONTROL_RANGE(CBN_SELCHANGE, kLcdDisplay, kLcdDisplay, &CAdditionalFuncDlg::OnSelChange)
    ON_CONTROL_RANGE(CBN_SELCHANGE, kDirection, kDirection, &CAdditionalFuncDlg::OnSelChange)
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CAdditionalFuncDlg::CAdditionalFuncDlg(const Variant& variant) : CPageDlg(TemplateOf(variant)), variant_(variant) {
    pageBrush_.CreateSolidBrush(kPageColor);
    dialogBrush_.CreateSolidBrush(kPageColor);
    SetPageIdBox(variant_.pageId, variant_.pageIdCaption);
    if (CompiledTexts(variant_)) ownFont_.CreateFont(14, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "宋体");
    // The wrappers must exist before DoDataExchange binds them, and it binds exactly what these
    // two maps hold. An optional control is therefore switched on or off here, by the variant.
    for (const int id : EditIds(variant_)) edits_[id] = std::make_unique<page::CDDLEdit>();
    combos_[kLcdDisplay] = std::make_unique<page::CDDLComboBox>();
    if (variant_.form == Form::Direction) combos_[kDirection] = std::make_unique<page::CDDLComboBox>();
}

CAdditionalFuncDlg::~CAdditionalFuncDlg() = default;

// The cast holds because AdditionalFuncPage registers this dialog together with an AdditionalData
// and no other data type.
AdditionalData& CAdditionalFuncDlg::PageData() const { return static_cast<AdditionalData&>(Data()); }

// Null means that this variant has no such edit, a normal case for the density, so callers test
// the result.
page::CDDLEdit* CAdditionalFuncDlg::Edit(int id) {
    const auto it = edits_.find(id);
    return it == edits_.end() ? nullptr : it->second.get();
}

page::CDDLComboBox* CAdditionalFuncDlg::Combo(int id) {
    const auto it = combos_.find(id);
    return it == combos_.end() ? nullptr : it->second.get();
}

void CAdditionalFuncDlg::DoDataExchange(CDataExchange* dx) {
    CPageDlg::DoDataExchange(dx);
    // Every id in the maps must be present in the variant's dialog template, since the binding
    // looks the control up there.
    for (auto& [id, combo] : combos_) DDX_Control(dx, id, *combo);
    for (auto& [id, edit] : edits_) DDX_Control(dx, id, *edit);
}

BOOL CAdditionalFuncDlg::OnInitDialog() {
    CPageDlg::OnInitDialog();
    SetControlFonts();
    if (!CompiledTexts(variant_)) SetControlTexts();
    // The limit equals the room in the request: five LCD codes, or six characters of plain text.
    // CustomUnitRequest cuts a longer plain text without telling the user.
    if (page::CDDLEdit* unit = Edit(kUnitText)) unit->SetLimitText(UsesLcdCodes(variant_) ? 5 : 6);
    const bool english = Link().GetLanguageCode() == "EN";
    const auto fill = [](page::CDDLComboBox* combo, const std::vector<ComboRow>& rows) {
        if (combo == nullptr) return;
        combo->ResetContent();
        // The code is stored with the row that AddString reports, not with the loop's position, so
        // it stays with its text even if the list box sorts. Later selection and reading go by
        // this code and not by the language of the text.
        for (const ComboRow& r : rows) combo->SetItemData(combo->AddString(r.text), static_cast<DWORD_PTR>(r.code));
    };
    fill(Combo(kLcdDisplay), LcdDisplayRows(variant_, english));
    fill(Combo(kDirection), DirectionRows(english));
    RegisterCursorHotSpot(page::PageModule::Instance().App().m_hInstance, kEditCursor, 15, 16);
    // The I-beam over the edits the user types values into.
    std::vector<int> ibeam{kUnitText, kFactor, kCorrection};
    if (HasDensityRow(variant_)) ibeam.push_back(kDensity);
    SetValueEditCursor(kEditCursor, ibeam);
    return TRUE;
}

void CAdditionalFuncDlg::SetControlFonts() {
    // SetFont does not copy the font, so ownFont_ is a member and lives as long as the controls
    // that use it.
    CFont* font = CompiledTexts(variant_) ? &ownFont_ : page::GetLangFontSet(Link());
    std::vector<int> ids = Labels(variant_);
    ids.insert(ids.end(), {kLcdDisplay, kRead, kWrite, ReEnterButton(variant_)});
    for (const int id : EditIds(variant_)) ids.push_back(id);
    if (variant_.form == Form::Direction) ids.push_back(kDirection);
    for (const int id : ids)
        if (CWnd* w = GetDlgItem(id)) w->SetFont(font, TRUE);
}

void CAdditionalFuncDlg::SetControlTexts() {
    page::HostLink& link = Link();
    constexpr auto colon = page::LookupMode::AppendColon;
    page::SetDlgItemLangText(link, *this, kLabelLcd, "snsr_temp_dis", colon);
    page::SetDlgItemLangText(link, *this, kNoteLcd, "note_control_lcd_temp_dis");
    page::SetDlgItemLangText(link, *this, kLabelCorrection, "actual_temp", colon);
    page::SetDlgItemLangText(link, *this, kNoteCorrection, "note_correct_temp");
    page::SetDlgItemLangText(link, *this, kLabelUnitText, "custom_unit", colon);
    page::SetDlgItemLangText(link, *this, kNoteUnitText, "note_user_unit_string");
    page::SetDlgItemLangText(link, *this, kLabelFactor, "custom_unit_coef", colon);
    // The factor's wording follows the density row: with the row, its unit and note speak of kPa;
    // without it, only the note is set and the unit label keeps the template's text.
    if (HasDensityRow(variant_)) {
        page::SetDlgItemLangText(link, *this, kUnitFactor, "_kPa");
        page::SetDlgItemLangText(link, *this, kNoteFactor, "note_factor_unit_kpa");
        page::SetDlgItemLangText(link, *this, kLabelDensity, "measured_medium_density", colon);
        page::SetDlgItemLangText(link, *this, kNoteDensity, "note_unit_valid");
    } else {
        page::SetDlgItemLangText(link, *this, kNoteFactor, "note_factor_unit_mm");
    }
    page::SetDlgItemLangText(link, *this, kRead, "read");
    page::SetDlgItemLangText(link, *this, kWrite, "write");
    page::SetDlgItemLangText(link, *this, EnterFailedNote(variant_), "enter_failed");
    page::SetDlgItemLangText(link, *this, ReEnterButton(variant_), "resend");
}

void CAdditionalFuncDlg::PageEnterHandler(const std::string& title) { SetDlgItemText(kTitle, title); }

// Callers pass both the text key and the compiled text, and the variant picks one. This box serves
// refused input; FailureBox serves a job that failed.
int CAdditionalFuncDlg::PageBox(std::string_view textKey, std::string_view compiledText) {
    if (CompiledTexts(variant_))
        return ::MessageBox(GetSafeHwnd(), std::string(compiledText), kCompiledError, MB_ICONHAND);
    return page::LangMessageBox(Link(), GetSafeHwnd(), textKey, "error", MB_ICONHAND);
}

int CAdditionalFuncDlg::FailureBox(std::string_view textKey, std::string_view compiledText) {
    if (CompiledTexts(variant_))
        return page::ShowFailureBox(Link(), GetSafeHwnd(), compiledText, kCompiledError, MB_ICONHAND);
    return page::ShowFailureBox(Link(), GetSafeHwnd(), Link().GetLangText(textKey), Link().GetLangText("error"),
                                MB_ICONHAND);
}

// --- jobs ----------------------------------------------------------------------

Snapshot CAdditionalFuncDlg::TakeSnapshot() {
    Snapshot s;
    if (page::CDDLComboBox* lcd = Combo(kLcdDisplay)) {
        // A combo with no selection has index -1 and counts as unchanged, so no code is written
        // for it.
        s.lcdChanged = lcd->IsUserChanged() != 0 && lcd->GetCurSel() >= 0;
        s.lcdCode = lcd->GetSelectedCode();
    }
    if (page::CDDLComboBox* direction = Combo(kDirection)) {
        s.directionChanged = direction->IsUserChanged() != 0 && direction->GetCurSel() >= 0;
        s.directionCode = direction->GetSelectedCode();
    }
    const auto take = [this](int id, FieldInput& field, bool numeric) {
        page::CDDLEdit* edit = Edit(id);
        if (edit == nullptr) return;
        field.changed = edit->UserChanged.load() != 0;
        field.text = edit->GetWindowText();
        if (numeric) {
            // The whole parse result is kept beside the value, because CheckInput needs the kind
            // of error to choose its message when there is no value.
            field.typed = edit->ReadTyped();
            field.value = field.typed.value;
        }
    };
    take(kCorrection, s.correction, true);
    take(kUnitText, s.unitText, false);
    take(kFactor, s.factor, true);
    take(kDensity, s.density, true);
    // Done in the snapshot, so the check and the request see the same text: "kPa" is both checked
    // and sent as "KPA". The lambda takes an unsigned char because toupper is undefined for
    // negative values.
    if (UsesLcdCodes(variant_))
        std::transform(s.unitText.text.begin(), s.unitText.text.end(), s.unitText.text.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}

page::JobStart CAdditionalFuncDlg::StartJob(int taskId) {
    // A press between a job's end and the show of its result would act on
    // controls about to change: it counts as a press during the job.
    if (showPending_ || Job().IsBusy()) return page::JobStart::Busy;
    // Taken before the start because RunPageTask reads snapshot_ and not the controls. The test
    // above keeps a running job's snapshot from being replaced.
    snapshot_ = TakeSnapshot();
    const page::JobStart start = StartPageJob(taskId);
    if (start == page::JobStart::Started) showPending_ = true;
    return start;
}

// Both flags are overwritten by every job, so a correction noted by an earlier write cannot make
// OnJobDone empty the edit after a later one.
int CAdditionalFuncDlg::RunPageTask(int taskId) {
    const JobOutcome outcome = RunJob(variant_, PageData(), Link(), taskId, snapshot_);
    writeProtected_ = outcome.writeProtected;
    correctionWritten_ = outcome.correctionWritten;
    return outcome.result;
}

void CAdditionalFuncDlg::OnJobDone(int taskId, LPARAM result) {
    // Cleared before any return: if it stayed set, StartJob would answer Busy to every later
    // press.
    showPending_ = false;
    if (result == page::kJobNotStarted) return;
    if (result == 1) {
        if (taskId == kTaskEnter) ShowPageControls(true);
        ShowSettings();
        if (taskId == kTaskWrite && correctionWritten_) {
            // The correction is done: a later Write must not apply it again.
            if (page::CDDLEdit* correction = Edit(kCorrection)) {
                correction->SetWindowText("");
                correction->UserChanged = 0;
            }
        }
    } else {
        FailureBox("send_failed", kCompiledSendFailed);
        // Only a failed entry hides the page's controls and offers the re-enter button. After a
        // failed read or write the controls and what the user typed remain.
        if (taskId == kTaskEnter) ShowPageControls(false);
    }
    InvalidateControls();
}

// Replaces only what the data holds: a combo or unit text without a valid item keeps its present
// content. The correction is not among the shown values, since it is an input for one write and
// not a setting read back.
void CAdditionalFuncDlg::ShowSettings() {
    const ShownValues shown = ValuesToShow(variant_, PageData());
    if (shown.lcdCode)
        if (page::CDDLComboBox* lcd = Combo(kLcdDisplay)) lcd->SelectByCode(*shown.lcdCode);
    if (shown.directionCode)
        if (page::CDDLComboBox* direction = Combo(kDirection)) direction->SelectByCode(*shown.directionCode);
    if (page::CDDLEdit* unit = Edit(kUnitText); unit != nullptr && shown.unitText) {
        unit->SetWindowText(*shown.unitText);
        // Cleared after the text is set, so that filling the edit from the data cannot count as
        // the user's change and be written back.
        unit->UserChanged = 0;
    }
    const auto showFloat = [this](int id, const std::optional<double>& value, bool blank) {
        page::CDDLEdit* edit = Edit(id);
        if (edit == nullptr) return;
        if (value) {
            edit->SetFloat(FALSE, page::kAutoDecimals, *value);
        } else if (blank) {
            // Blank, and no number behind it: a write that would send it is
            // refused rather than sending a value nobody typed.
            edit->SetFloat(FALSE, page::kAutoDecimals, std::numeric_limits<double>::quiet_NaN());
            edit->SetWindowText("");
        }
        // Cleared even when there was no value to show, so after a successful job the factor and
        // the density count as unchanged until the user edits them.
        edit->UserChanged = 0;
    };
    showFloat(kFactor, shown.factor, shown.factorBlank);
    showFloat(kDensity, shown.density, false);
    // Read is not among the controls EnableInputs touches, so a write-protected instrument can
    // still be read again, and a later job can lift the block.
    EnableInputs(!writeProtected_);
}

void CAdditionalFuncDlg::EnableInputs(bool enable) {
    std::vector<int> ids = EditIds(variant_);
    ids.insert(ids.end(), {kLcdDisplay, kWrite});
    if (variant_.form == Form::Direction) ids.push_back(kDirection);
    for (const int id : ids)
        if (CWnd* w = GetDlgItem(id)) w->EnableWindow(enable ? TRUE : FALSE);
}

void CAdditionalFuncDlg::InvalidateControls() {
    for (const int id : WorkingControls(variant_))
        if (CWnd* w = GetDlgItem(id)) w->Invalidate();
    Invalidate(TRUE);
}

void CAdditionalFuncDlg::ShowPageControls(bool show) {
    const std::vector<int> working = WorkingControls(variant_);
    const page::EnterFailureControls failure{
        .topRule = kRuleTop, .note = EnterFailedNote(variant_), .reEnterButton = ReEnterButton(variant_)};
    page::ShowPageControls(*this, working, failure, show);
}

// --- handlers ------------------------------------------------------------------

void CAdditionalFuncDlg::OnRead() { StartJob(kTaskRead); }

void CAdditionalFuncDlg::OnWrite() {
    // Tested here as well as in StartJob, so that no refusal box appears while a job is running or
    // its result is still to be shown.
    if (showPending_ || Job().IsBusy()) return;
    // Input that cannot be written is refused here, before anything is sent.
    if (const std::optional<Refusal> refusal = CheckInput(variant_, TakeSnapshot())) {
        if (refusal->typed) {
            const std::string field = page::FieldNameOfLabel(GetDlgItemText(LabelOf(refusal->control)));
            ::MessageBox(GetSafeHwnd(), page::RefusalText(Link(), *refusal->typed, field), Link().GetLangText("error"),
                         MB_ICONHAND);
        } else {
            PageBox(refusal->textKey, refusal->compiledText);
        }
        // The focus moves after the box is closed, and lands on the field the refusal names, ready
        // to be corrected.
        if (CWnd* field = GetDlgItem(refusal->control)) field->SetFocus();
        return;
    }
    // StartJob takes a fresh snapshot. It matches the one just checked, because this handler does
    // nothing in between that changes the controls.
    StartJob(kTaskWrite);
}

void CAdditionalFuncDlg::OnReEnter(UINT id) {
    (void)id;
    // Entering again asks only for items not yet read, so what an earlier attempt obtained is not
    // requested a second time; Read asks for the settings anew.
    StartJob(kTaskEnter);
}

void CAdditionalFuncDlg::FocusWrite() {
    if (CWnd* write = GetDlgItem(kWrite)) write->SetFocus();
}

void CAdditionalFuncDlg::OnSelChange(UINT id) {
    (void)id;
    FocusWrite();
}

void CAdditionalFuncDlg::OnEnterKey() { PressWriteOnEnter(kWrite, EditIds(variant_)); }

HBRUSH CAdditionalFuncDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
    // The returned brushes are used after this call ends, which is why they are members and not
    // locals.
    if (CompiledTexts(variant_) && ctlColor == CTLCOLOR_DLG) return static_cast<HBRUSH>(dialogBrush_.GetSafeHandle());
    return page::PaintPageLabels(dc, wnd, Labels(variant_), EnterFailedNote(variant_), pageBrush_);
}

// --- registration --------------------------------------------------------------

AdditionalFuncPage::AdditionalFuncPage(const Variant& variant) {
    // Built once, from the variant of the first page object in the module. It is static because
    // the registered page refers to it long after this constructor has returned; a second page
    // object in the same module would share this data and its variant's decoders.
    static AdditionalData data(variant);
    page::RegisterPage<CAdditionalFuncDlg>(data, variant);
}

}  // namespace additional
