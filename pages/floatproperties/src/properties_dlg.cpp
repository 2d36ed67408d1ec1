/*
 * Lets a user view and change the medium data of a float-type flowmeter: three gas values, two
 * liquid and float values, and the medium in use. Button handlers start page jobs, RunPageTask
 * exchanges data with the instrument through data_, and OnJobDone brings the outcome back to the
 * controls. Two members cross between handlers and jobs: toWrite_ carries the checked record from
 * OnWrite to the write job, and writeProtect_ carries the protection state to ShowProperties. The
 * medium decides which group of edits is enabled and which values a write sends.
 */
#include "floatproperties/properties_dlg.h"

#include "common/enter_failure.h"
#include "common/page_colors.h"
#include "common/page_module.h"
#include "common/page_registration.h"
#include "common/page_ui.h"
#include "common/write_protect.h"

#include "platform/ui/msgbox.h"
#include "platform/ui/resources.h"

#include <cmath>

namespace floatproperties {

namespace {

constexpr UINT kFpCursor = 26001;
constexpr page::EnterFailureControls kFailure{.topRule = kFpRule, .note = kFpNote, .reEnterButton = kFpReEnter};
// What a failed enter hides; the combo and three edits stay as they are.
constexpr std::array<int, 24> kWorking{
    kFpRead,        kFpMeasured,       kFpReset,         kFpGas,           kFpGasDensityLabel,
    kFpGasDensity,  kFpWrite,          kFpGasPress,      kFpGasDensityUnit, kFpGasPressUnit,
    kFpGasTempUnit, kFpResetLabel,     kFpMediumLabel,   kFpGasPressLabel,  kFpGasTempLabel,
    kFpLiquid,      kFpLiquidDensityLabel, kFpFloatDensityLabel, kFpLiquidDensityUnit, kFpFloatDensityUnit,
    kFpRule1,       kFpRule2,          kFpRule3,         kFpRule4};
// OnCtlColor paints exactly these statics and OnInitDialog gives them the language font, so a new
// label has to be added here as well as in the template.
constexpr std::array<int, 17> kLabels{kFpTitle,         kFpMeasured,          kFpGas,          kFpGasDensityLabel,
                                      kFpGasDensityUnit, kFpLiquidDensityUnit, kFpGasPressUnit, kFpGasTempUnit,
                                      kFpResetLabel,     kFpMediumLabel,       kFpGasPressLabel, kFpGasTempLabel,
                                      kFpLiquid,         kFpLiquidDensityLabel, kFpFloatDensityLabel,
                                      kFpFloatDensityUnit, kFpNote};
// The order is relied on throughout: indexes 0 to 2 are the gas values, 3 and 4 the liquid group.
// kEditLabels, edits_ and the values array in ShowProperties use the same indexes, so reordering
// one means reordering all of them.
constexpr std::array<int, 5> kEdits{kFpGasDensity, kFpGasPress, kFpGasTemp, kFpLiquidDensity, kFpFloatDensity};
// The label of each edit, which names it in a refusal.
constexpr std::array<int, 5> kEditLabels{kFpGasDensityLabel, kFpGasPressLabel, kFpGasTempLabel, kFpLiquidDensityLabel,
                                         kFpFloatDensityLabel};
constexpr page::CodeText kMediaCn[] = {{kGas, "气体"}, {kLiquid, "液体"}};
constexpr page::CodeText kMediaEn[] = {{kGas, "Gas"}, {kLiquid, "Liquid"}};

// Most texts are left empty because OnInitDialog fills them in the program's language; the literal
// kg/cm3, Kelvin and g/cm3 units stay as written here. The note and the re-enter button start
// hidden and lie over working controls, which a failed enter hides to make room.
DialogTemplate MakeTemplate() {
    DialogTemplate d;
    d.id = 26000;
    d.cx = 470;
    d.cy = 300;
    const auto row = [&d](int label, int edit, int unit, int y, const char* unitText) {
        d.controls.push_back({label, ControlKind::Static, 30, y + 2, 100, 12, SS_RIGHT, ""});
        d.controls.push_back({edit, ControlKind::Edit, 136, y, 80, 14, ES_AUTOHSCROLL, ""});
        d.controls.push_back({unit, ControlKind::Static, 222, y + 2, 160, 12, 0, unitText});
    };
    // This assignment replaces the whole list, so the row and push_back calls have to follow it.
    d.controls = {
        {kFpTitle, ControlKind::Static, 10, 8, 300, 12, 0, "零点微调"},
        {kFpRule, ControlKind::Static, 10, 24, 450, 2, SS_ETCHEDHORZ, ""},
        {kFpMeasured, ControlKind::Static, 20, 32, 200, 12, 0, ""},
        {kFpMediumLabel, ControlKind::Static, 30, 50, 100, 12, SS_RIGHT, ""},
        {kFpMedium, ControlKind::ComboBox, 136, 48, 80, 60, CBS_DROPDOWNLIST | WS_VSCROLL, ""},
        {kFpRule1, ControlKind::Static, 20, 68, 430, 2, SS_ETCHEDHORZ, ""},
        {kFpGas, ControlKind::Static, 20, 74, 200, 12, 0, ""},
    };
    row(kFpGasDensityLabel, kFpGasDensity, kFpGasDensityUnit, 90, "kg/cm3 (0 degC, 0.101 MPa)");
    row(kFpGasPressLabel, kFpGasPress, kFpGasPressUnit, 110, "");
    row(kFpGasTempLabel, kFpGasTemp, kFpGasTempUnit, 130, "Kelvin");
    d.controls.push_back({kFpRule2, ControlKind::Static, 20, 150, 430, 2, SS_ETCHEDHORZ, ""});
    d.controls.push_back({kFpLiquid, ControlKind::Static, 20, 156, 200, 12, 0, ""});
    row(kFpLiquidDensityLabel, kFpLiquidDensity, kFpLiquidDensityUnit, 172, "g/cm3");
    row(kFpFloatDensityLabel, kFpFloatDensity, kFpFloatDensityUnit, 192, "g/cm3");
    d.controls.push_back({kFpRule3, ControlKind::Static, 20, 212, 430, 2, SS_ETCHEDHORZ, ""});
    d.controls.push_back({kFpResetLabel, ControlKind::Static, 30, 222, 100, 12, SS_RIGHT, ""});
    d.controls.push_back({kFpReset, ControlKind::Button, 136, 220, 80, 18, BS_PUSHBUTTON, ""});
    d.controls.push_back({kFpRule4, ControlKind::Static, 20, 244, 430, 2, SS_ETCHEDHORZ, ""});
    d.controls.push_back({kFpRead, ControlKind::Button, 140, 256, 70, 18, BS_PUSHBUTTON, ""});
    d.controls.push_back({kFpWrite, ControlKind::Button, 250, 256, 70, 18, BS_PUSHBUTTON, ""});
    d.controls.push_back({kFpNote, ControlKind::Static, 10, 60, 450, 12, CTL_HIDDEN, ""});
    d.controls.push_back({kFpReEnter, ControlKind::Button, 10, 80, 80, 18, CTL_HIDDEN | BS_PUSHBUTTON, ""});
    return d;
}

const DialogTemplate& Template() {
    static const DialogTemplate t = MakeTemplate();
    return t;
}

}  // namespace

BEGIN_MESSAGE_MAP(CPropertiesDlg, page::CPageDlg)
    ON_BN_CLICKED(kFpRead, &CPropertiesDlg::OnRead)
    ON_BN_CLICKED(kFpWrite, &CPropertiesDlg::OnWrite)
    ON_BN_CLICKED(kFpReEnter, &CPropertiesDlg::OnReEnter)
    ON_BN_CLICKED(kFpReset, &CPropertiesDlg::OnReset)
    ON_CBN_SELCHANGE(kFpMedium, &CPropertiesDlg::OnMediumChange)
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CPropertiesDlg::CPropertiesDlg(MediumData& data) : CPageDlg(Template()), data_(data) {
    brush_.CreateSolidBrush(page::kPageColor);
    page::CreatePageFonts();
    SetPageIdBox("FloatPropertiesPage01");
    SetValueEditCursor(kFpCursor, std::vector<int>(kEdits.begin(), kEdits.end()));
}

void CPropertiesDlg::DoDataExchange(CDataExchange* dx) {
    CPageDlg::DoDataExchange(dx);
    DDX_Control(dx, kFpMedium, medium_);
    // Ties edits_[i] to kEdits[i], which lets the other methods pick an edit by its group index
    // instead of its control id.
    for (std::size_t i = 0; i < kEdits.size(); ++i) DDX_Control(dx, kEdits[i], edits_[i]);
}

BOOL CPropertiesDlg::OnInitDialog() {
    CPageDlg::OnInitDialog();
    page::HostLink& link = Link();
    CFont* font = page::GetLangFontSet(link);
    for (const int id : kLabels)
        if (CWnd* w = GetDlgItem(id)) w->SetFont(font, TRUE);
    // These get the font separately because they are not in kLabels, which also selects what
    // OnCtlColor paints.
    for (const int id : {kFpReEnter, kFpRead, kFpReset, kFpWrite, kFpMedium, kFpGasDensity, kFpGasPress, kFpGasTemp,
                         kFpLiquidDensity, kFpFloatDensity})
        if (CWnd* w = GetDlgItem(id)) w->SetFont(font, TRUE);
    using page::LookupMode;
    for (const auto& [id, key] : {std::pair{kFpRead, "read"}, {kFpWrite, "write"}, {kFpReset, "btn_total_reset"},
                                  {kFpGasPressUnit, "mpa_abs_press"}, {kFpNote, "enter_failed"},
                                  {kFpReEnter, "resend"}})
        page::SetDlgItemLangText(link, *this, id, key);
    for (const auto& [id, key] :
         {std::pair{kFpResetLabel, "total_reset"}, {kFpMediumLabel, "medium_type"}, {kFpGas, "gas"},
          {kFpLiquid, "liquid"}, {kFpGasDensityLabel, "gas_density"}, {kFpGasPressLabel, "gas_press"},
          {kFpGasTempLabel, "gas_temperature"}, {kFpLiquidDensityLabel, "liquid_density"},
          {kFpFloatDensityLabel, "float_density"}, {kFpMeasured, "measured_medium_type"}})
        page::SetDlgItemLangText(link, *this, id, key, LookupMode::AppendColon);
    // Any language code other than EN gets the Chinese rows. Both tables hold the same two codes,
    // so selection by code works alike in either language.
    if (link.GetLanguageCode() == "EN") medium_.FillFromTable(kMediaEn, 2);
    else medium_.FillFromTable(kMediaCn, 2);
    RegisterCursorHotSpot(page::PageModule::Instance().App().m_hInstance, kFpCursor, 15, 16);
    return TRUE;
}

void CPropertiesDlg::PageEnterHandler(const std::string& title) { SetDlgItemText(kFpTitle, title); }

// Both jobs end in ReadMediumProperties, with its last argument true for a read and false for an
// enter. Only the enter also switches between the working controls and the failure note.
void CPropertiesDlg::OnRead() { StartPageJob(page::kTaskRead); }
void CPropertiesDlg::OnReEnter() { StartPageJob(page::kTaskEnter); }

// The record of the chosen medium (no choice: the liquid's), sent only when
// the choice or one of that medium's values was changed; each value must be
// a finite number.
void CPropertiesDlg::OnWrite() {
    // A running write job may still be using toWrite_, so it must not be refilled until that job
    // is over.
    if (Job().IsBusy()) return;
    MediumRecord record;
    record.medium = medium_.GetCurSel() >= 0 && medium_.GetSelectedCode() == kGas ? kGas : kLiquid;
    // Gas takes edits 0 to 2, liquid edits 3 and 4. For liquid, record.values[0] therefore comes
    // from edits_[3] and values[1] from edits_[4], while values[2] is not set here.
    const std::size_t first = record.medium == kGas ? 0 : 3;
    const std::size_t count = record.medium == kGas ? 3 : 2;
    bool changed = medium_.UserChanged.load() != 0;
    for (std::size_t i = 0; i < count; ++i) changed = changed || edits_[first + i].UserChanged.load() != 0;
    // Emptied first, so that an unchanged page or a refused value cannot leave an earlier record
    // behind for a later job. With nothing changed the job still starts, but with no record to
    // send.
    toWrite_.reset();
    if (changed) {
        for (std::size_t i = 0; i < count; ++i) {
            const page::TypedValue v = edits_[first + i].ReadTyped();
            // The first refused value ends the write before any job starts: the box names the
            // field by its label and the focus moves to that edit, whose text is left for
            // correction.
            if (!v) {
                const std::string field = page::FieldNameOfLabel(GetDlgItemText(kEditLabels[first + i]));
                ::MessageBox(GetSafeHwnd(), page::RefusalText(Link(), v, field), Link().GetLangText("error"),
                             MB_ICONHAND);
                edits_[first + i].SetFocus();
                return;
            }
            record.values[i] = static_cast<float>(*v.value);
        }
        // Stored only once all values of the medium have passed, so the job gets a complete record
        // or none.
        toWrite_ = record;
    }
    StartPageJob(page::kTaskWrite);
}

// Asked here, on the UI thread; the reset itself is a job, refused while
// another one runs.
void CPropertiesDlg::OnReset() {
    // Checked before the question, so the user is not asked to confirm a reset that a running job
    // would block.
    if (Job().IsBusy()) return;
    if (page::LangMessageBox(Link(), GetSafeHwnd(), "note_reset_cumulative_flows", "note",
                             MB_YESNO | MB_ICONWARNING) != IDYES)
        return;
    StartPageJob(kTaskResetTotals);
}

// A result of 1 means success; OnJobDone treats other results as a failure, apart from
// kJobNotStarted. The totals reset returns directly because it changes none of the values or the
// protection state shown.
int CPropertiesDlg::RunPageTask(int taskId) {
    page::HostLink& link = Link();
    int result = 0;
    switch (taskId) {
    case page::kTaskEnter: result = ReadMediumProperties(data_, link, false); break;
    case page::kTaskRead: result = ReadMediumProperties(data_, link, true); break;
    case page::kTaskWrite: result = WriteMediumProperties(data_, link, toWrite_); break;
    case kTaskResetTotals: return ResetTotals(link);
    default: return 0;
    }
    // Stored before the job ends, so that ShowProperties, called from OnJobDone, finds the state
    // belonging to the values just read or written.
    if (result == 1) writeProtect_.store(page::QueryWriteProtect(data_, link));
    return result;
}

void CPropertiesDlg::OnJobDone(int taskId, LPARAM result) {
    // A job that did not start has changed nothing, so the controls stay as they are and no
    // failure box appears.
    if (result == page::kJobNotStarted) return;
    if (taskId == page::kTaskEnter) page::ShowPageControls(*this, kWorking, kFailure, result == 1);
    // Skipped after a failure, which keeps the user's typed values in the edits for another try.
    if (result == 1 && taskId != kTaskResetTotals) ShowProperties();
    if (result != 1) page::ShowFailureBox(Link(), GetSafeHwnd(), Link().GetLangText("send_failed"), Link().GetLangText("error"), MB_ICONHAND);
    Invalidate(TRUE);
}

void CPropertiesDlg::ShowProperties() {
    float values[5];
    std::int32_t medium;
    {
        // The lock covers only the copying, so the six items belong to one state of the table and
        // the table is free again while the controls are updated.
        const auto lock = data_.Lock();
        values[0] = data_.GasDensity.GetFloat();
        values[1] = data_.GasPressure.GetFloat();
        values[2] = data_.GasTemperature.GetFloat();
        values[3] = data_.LiquidDensity.GetFloat();
        values[4] = data_.FloatDensity.GetFloat();
        medium = data_.MediumType.GetInteger();
    }
    for (std::size_t i = 0; i < edits_.size(); ++i) edits_[i].SetFloat(FALSE, page::kAutoDecimals, values[i]);
    const bool writable = writeProtect_.load() == 0;
    // The read button is not in this list, so it stays usable on a write-protected instrument.
    for (const int id : {kFpReset, kFpWrite, kFpMedium, kFpGasDensity, kFpGasPress, kFpGasTemp, kFpLiquidDensity,
                         kFpFloatDensity})
        if (CWnd* w = GetDlgItem(id)) w->EnableWindow(writable ? TRUE : FALSE);
    medium_.SelectByCode(medium);
    // Has to come after the loop above, which enables both groups: this narrows them to the
    // medium's own. On a protected instrument it is skipped, since it would enable one group
    // again.
    if (writable) EnableGroups(medium == kGas);
}

void CPropertiesDlg::EnableGroups(bool gas) {
    // With gas true, i < 3 holds for edits 0 to 2 and they are enabled; with gas false the
    // comparison matches for 3 and 4 instead.
    for (std::size_t i = 0; i < edits_.size(); ++i) edits_[i].EnableWindow((i < 3) == gas ? TRUE : FALSE);
}

void CPropertiesDlg::OnMediumChange() {
    // No selection counts as liquid, the same rule OnWrite uses, so the enabled group is the one a
    // write would send.
    EnableGroups(medium_.GetCurSel() >= 0 && medium_.GetSelectedCode() == kGas);
}

HBRUSH CPropertiesDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT) {
    return page::PaintPageLabels(dc, wnd, kLabels, kFpNote, brush_);
}

PropertiesPage::PropertiesPage() {
    // Static, so the table outlives this constructor and is shared by the dialogs registered with
    // it, which take it by reference.
    static MediumData data;
    page::RegisterJobPage<CPropertiesDlg>(data);
}

}  // namespace floatproperties
