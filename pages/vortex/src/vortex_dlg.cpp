/*
 * Runs the basic settings page: it fills the controls from the page data, checks what the user
 * typed and starts the read, write, enter and reset jobs. StartJob copies the controls into a
 * snapshot, RunPageTask hands that to the job, and OnJobDone reports the result and refreshes the
 * page. The pending flag keeps a second job out until the first one's result is handled, and the
 * write progress passes between the job and the page under a mutex. Choosing a medium or caliber
 * fills several fields from a parameter set, which is loaded before the caliber list is built.
 */
#include "vortex/vortex_dlg.h"

#include "common/enter_failure.h"
#include "common/page_colors.h"
#include "common/page_module.h"
#include "common/page_registration.h"
#include "common/page_ui.h"
#include "common/str_printf.h"
#include "common/typed_value.h"
#include "common/value_format.h"

#include "platform/ui/app.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/resources.h"

#include <algorithm>
#include <string_view>

namespace vortex {

namespace {

using page::kPageColor;
constexpr const char* kResetQuestion = "提示：确定要进行\"累积流量清零\"操作吗？";
constexpr const char* kResetDone = "\"累积流量清零\"操作成功!";
constexpr const char* kResetFailed = "\"累积流量清零\"操作失败!";
constexpr const char* kPulseFactorNoteFormat = "注: 1个脉冲对应的\"%s\"累积流量.";
constexpr const char* kPulseCoefficientNoteFormat = "注: 1\"%s\"累积流量输出的脉冲个数.";
// Applied to rectangles read back from the windows, so it counts client pixels and not template
// units. A change of the row height in the template does not change it.
constexpr int kLiftPixels = 75;

// Each id here gets an edit object that DoDataExchange binds to a control, so the list must agree
// with the variant's template. That is why the two ids only the full form has are added by form.
std::vector<int> EditIds(const Variant& v) {
    std::vector<int> ids{kLowerFlow,  kUpperFlow, kMaxGain,     kMeterFactor, kPulseFactor,
                         kPulseCoefficient, kStdDensity, kPressure, kTemperature, kLiquidDensity};
    if (v.form == Form::Full) ids.insert(ids.end(), {kCustomCaliber, kFlowCoefficient});
    return ids;
}

std::vector<int> ComboIds(const Variant& v) {
    std::vector<int> ids{kMedium, kCaliber, kWorkMode, kPulseUnit, kFlowMode};
    if (v.form == Form::Full) ids.insert(ids.end(), {kAutoGain, kStartSuppression});
    return ids;
}

// Statics and check boxes drawn on the page colour.
bool IsLabel(const Variant& v, int id) {
    // The template holds the check boxes as buttons, so the search by kind below would answer
    // false for them.
    if (id == kChannelX1 || id == kChannelX2 || id == kChannelX3) return true;
    for (const ControlTemplate& c : TemplateOf(v).controls)
        if (c.id == id) return c.kind == ControlKind::Static;
    return false;
}

// The early firmware's controls a liquid mode lifts.
const std::vector<int>& LiftedControls() {
    static const std::vector<int> ids{kRule4, kResetTotal, kRule6, kEditSets, kRead, kWrite};
    return ids;
}

// What a typed text reads as a number; nothing when it is none.
std::optional<double> TypedNumber(const std::string& text) { return page::ReadTypedValue(text).value; }

// A changed field goes as typed (its bounds are checked before the write);
// an unchanged one as last shown.
FieldInput TakeField(page::CDDLEdit* edit) {
    FieldInput field;
    // The variant has no such control, so the input stays as constructed, marked by neither a
    // change nor a text taken from the page.
    if (edit == nullptr) return field;
    field.changed = edit->UserChanged.load() != 0;
    field.text = edit->GetWindowText();
    field.value = field.changed ? TypedNumber(field.text) : edit->GetFloat();
    return field;
}

// The gain and the custom caliber go as their text reads, changed or not.
FieldInput TakeTextField(page::CDDLEdit* edit) {
    // TakeField supplies the change flag and the text, and the value is then read again from that
    // text. So even an unchanged box yields no number when its text is none.
    FieldInput field = TakeField(edit);
    field.value = TypedNumber(field.text);
    return field;
}

ComboInput TakeCombo(page::CDDLComboBox* combo) {
    ComboInput input;
    if (combo == nullptr) return input;
    input.changed = combo->IsUserChanged() != 0;
    input.code = combo->GetSelectedCode();
    return input;
}

}  // namespace

// The range entries with the same id at both ends let one handler that takes an id serve several
// controls. The entry from kLowerFlow to kUpperFlow also covers every id between the two, so a new
// id placed there would reach OnFlowRangeChange.
BEGIN_MESSAGE_MAP(CBasicSetDlg, page::CPageDlg)
    ON_BN_CLICKED(kRead, &CBasicSetDlg::OnRead)
    ON_BN_CLICKED(kWrite, &CBasicSetDlg::OnWrite)
    ON_BN_CLICKED(kReEnter, &CBasicSetDlg::OnReEnter)
    ON_BN_CLICKED(kResetTotal, &CBasicSetDlg::OnResetTotal)
    ON_BN_CLICKED(kEditSets, &CBasicSetDlg::OnEditSets)
    ON_CONTROL_RANGE(EN_CHANGE, kLowerFlow, kUpperFlow, &CBasicSetDlg::OnFlowRangeChange)
    ON_CONTROL_RANGE(EN_CHANGE, kMeterFactor, kMeterFactor, &CBasicSetDlg::OnFlowRangeChange)
    ON_EN_CHANGE(kPulseFactor, &CBasicSetDlg::OnPulseFactorChange)
    ON_EN_CHANGE(kPulseCoefficient, &CBasicSetDlg::OnPulseCoefficientChange)
    ON_CBN_SELCHANGE(kFlowMode, &CBasicSetDlg::OnFlowModeChange)
    ON_CONTROL_RANGE(CBN_SELCHANGE, kWorkMode, kWorkMode, &CBasicSetDlg::OnFocusWrite)
    ON_CONTROL_RANGE(CBN_SELCHANGE, kAutoGain, kAutoGain, &CBasicSetDlg::OnFocusWrite)
    ON_CONTROL_RANGE(CBN_SELCHANGE, kStartSuppression, kStartSuppression, &CBasicSetDlg::OnFocusWrite)
    ON_CBN_SELCHANGE(kMedium, &CBasicSetDlg::OnMediumChange)
    ON_CBN_SELCHANGE(kCaliber, &CBasicSetDlg::OnCaliberChange)
    ON_CBN_SELCHANGE(kPulseUnit, &CBasicSetDlg::OnPulseUnitChange)
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CBasicSetDlg::CBasicSetDlg(const Variant& variant)
    : CPageDlg(TemplateOf(variant)), variant_(variant), setsPath_(VortexSetsPath()) {
    pageBrush_.CreateSolidBrush(kPageColor);
    font14_.CreateFont(14, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "宋体");
    SetPageIdBox(kPageId, kPageIdCaption);
    // The objects are made before any window exists, because DoDataExchange binds them when the
    // dialog is set up. An id that the variant lacks gets no entry in the map.
    for (const int id : EditIds(variant_)) edits_[id] = std::make_unique<page::CDDLEdit>();
    for (const int id : ComboIds(variant_)) combos_[id] = std::make_unique<page::CDDLComboBox>();
    for (const int id : {kChannelX1, kChannelX2, kChannelX3}) checks_[id] = std::make_unique<page::CDDLCheck>();
}

CBasicSetDlg::~CBasicSetDlg() = default;

// The cast holds because VortexPage registers this dialog together with a VortexData object.
VortexData& CBasicSetDlg::PageData() const { return static_cast<VortexData&>(Data()); }

// Gives null for a control the variant lacks. Callers test for that, which lets the same code
// serve both forms without asking for the form each time.
page::CDDLEdit* CBasicSetDlg::Edit(int id) {
    const auto it = edits_.find(id);
    return it == edits_.end() ? nullptr : it->second.get();
}

page::CDDLComboBox* CBasicSetDlg::Combo(int id) {
    const auto it = combos_.find(id);
    return it == combos_.end() ? nullptr : it->second.get();
}

page::CDDLCheck* CBasicSetDlg::Check(int id) {
    const auto it = checks_.find(id);
    return it == checks_.end() ? nullptr : it->second.get();
}

void CBasicSetDlg::DoDataExchange(CDataExchange* dx) {
    CPageDlg::DoDataExchange(dx);
    for (auto& [id, combo] : combos_) DDX_Control(dx, id, *combo);
    for (auto& [id, edit] : edits_) DDX_Control(dx, id, *edit);
    for (auto& [id, check] : checks_) DDX_Control(dx, id, *check);
}

// The order matters. The base class goes first so that the controls are bound before they are
// filled, and the sets are loaded before FillCaliberList reads them. The places of the movable
// controls are recorded last, while none of them has been lifted yet.
BOOL CBasicSetDlg::OnInitDialog() {
    CPageDlg::OnInitDialog();
    SetControlFonts();
    const auto fill = [this](int id, page::CodeTextTable table) {
        if (page::CDDLComboBox* combo = Combo(id)) combo->FillFromTable(table);
    };
    fill(kFlowMode, FlowModeTable());
    fill(kWorkMode, WorkModeTable());
    fill(kPulseUnit, PulseUnitTable());
    fill(kMedium, MediumTable());
    fill(kAutoGain, AutoGainTable());
    fill(kStartSuppression, StartSuppressionTable());
    LoadVortexSets();
    FillCaliberList();
    for (const int id : LiftedControls()) {
        if (CWnd* w = GetDlgItem(id)) {
            CRect r;
            w->GetWindowRect(&r);
            // GetWindowRect answers in screen coordinates, while the later MoveWindow of a child
            // expects its parent's client coordinates.
            ScreenToClient(&r);
            lowPlaces_[id] = r;
        }
    }
    RegisterCursorHotSpot(page::PageModule::Instance().App().m_hInstance, kEditCursor, 15, 16);
    std::vector<int> cursorEdits = EditIds(variant_);
    SetValueEditCursor(kEditCursor, cursorEdits);
    return TRUE;
}

void CBasicSetDlg::SetControlFonts() {
    // A control uses the font without owning it, so font14_ is a member and lives as long as the
    // dialog.
    for (const ControlTemplate& c : TemplateOf(variant_).controls)
        if (CWnd* w = GetDlgItem(c.id)) w->SetFont(&font14_, TRUE);
}

void CBasicSetDlg::PageEnterHandler(const std::string& title) { SetDlgItemText(kTitle, title); }

int CBasicSetDlg::Box(const char* text, const char* caption, UINT type) {
    return ::MessageBox(GetSafeHwnd(), text, caption, type);
}

// --- sets ------------------------------------------------------------------------

void CBasicSetDlg::LoadVortexSets() {
    // The prefix is needed: the plain name would find this method and not the free function. A
    // failure is reported and the page carries on with what sets_ then holds.
    if (const std::optional<SetFileProblem> problem = vortex::LoadVortexSets(setsPath_, sets_))
        Box(SetFileProblemText(Link(), *problem).c_str(), kErrorCaption, MB_ICONHAND);
}

// Each item carries its row number as item data, and ApplyVortexSet uses the selected code as the
// index into the same table. Emptying the list also drops the selection, so a caller that refills
// it on a live page has to select again.
void CBasicSetDlg::FillCaliberList() {
    page::CDDLComboBox* caliber = Combo(kCaliber);
    if (caliber == nullptr) return;
    const VortexSets& active = sets_.userSets ? sets_.user : DefaultVortexSets();
    caliber->ResetContent();
    for (int row = 0; row < kSetCount; ++row)
        caliber->SetItemData(caliber->AddString(page::StrPrintf("%d", active[row].caliber)),
                             static_cast<DWORD_PTR>(row));
    // Comes after the numbered rows and carries its own code, since no row of the table belongs to
    // it. The early form has no box for a typed caliber and so does not offer it.
    if (variant_.form == Form::Full)
        caliber->SetItemData(caliber->AddString("自定义"), static_cast<DWORD_PTR>(kCustomCaliberCode));
}

// Fills the fields from the set that belongs to the chosen caliber and medium. Nothing is sent:
// the values wait in the controls until the user writes them. With either choice missing the
// fields stay as they are.
void CBasicSetDlg::ApplyVortexSet() {
    page::CDDLComboBox* medium = Combo(kMedium);
    page::CDDLComboBox* caliber = Combo(kCaliber);
    if (medium == nullptr || caliber == nullptr || medium->GetCurSel() < 0 || caliber->GetCurSel() < 0) return;
    const int row = caliber->GetSelectedCode();
    // The code is used as an index below, so one that is no row number must stop here.
    if (row < 0 || row >= kSetCount) return;
    const VortexSets& active = sets_.userSets ? sets_.user : DefaultVortexSets();
    // Medium code 0 is liquid and 1 is gas, so the flag asks for the gas side of the row.
    const SetFields f = FieldsOfSet(active[row], medium->GetSelectedCode() != 0);
    const auto set = [this](int id, int decimals, double value) {
        if (page::CDDLEdit* e = Edit(id)) e->SetFloat(TRUE, decimals, value);
    };
    set(kMeterFactor, 3, f.meterFactor);
    set(kPulseCoefficient, 3, f.pulseCoefficient);
    set(kPulseFactor, 9, f.pulseFactor);
    if (page::CDDLEdit* gain = Edit(kMaxGain)) gain->SetInteger(f.maxGain, TRUE);
    set(kLowerFlow, page::kAutoDecimals, f.lowerFlow);
    set(kUpperFlow, page::kAutoDecimals, f.upperFlow);
    // One bit stands for each channel: a value of 5 is 4 + 1 and checks X1 and X3. TakeSnapshot
    // and ShowVortexParameters hold the same mapping, and the three must agree.
    const std::pair<int, std::uint8_t> bits[] = {{kChannelX1, 4}, {kChannelX2, 2}, {kChannelX3, 1}};
    for (const auto& [id, bit] : bits) {
        if (page::CDDLCheck* check = Check(id)) {
            check->SetCheck((f.channels & bit) != 0 ? BST_CHECKED : BST_UNCHECKED);
            // Setting a check from code sends no click message, so the mark is set by hand.
            // Without it TakeSnapshot would report the channels as unchanged.
            check->UserChanged = 1;
        }
    }
}

void CBasicSetDlg::OnEditSets() {
    CVortexSettings dialog(this, setsPath_, &Link());
    if (dialog.DoModal() != IDOK) return;
    // The settings dialog was given the file path and not sets_, so the file is read again. The
    // caliber list is then rebuilt, and showing the parameters brings back the selection lost by
    // that. It also puts stored values over anything typed but not yet written.
    LoadVortexSets();
    FillCaliberList();
    ShowVortexParameters();
}

// --- jobs ----------------------------------------------------------------------

std::string CBasicSetDlg::LabelName(int label) {
    std::string text = GetDlgItemText(label);
    for (const std::string_view colon : {":", "\xef\xbc\x9a"})
        if (text.size() >= colon.size() && text.compare(text.size() - colon.size(), colon.size(), colon) == 0)
            text.erase(text.size() - colon.size());
    return text;
}

// Copies the controls into a plain value, so the job can work from it without touching a window.
// OnWrite uses the same copy for its check. Inputs for controls the variant lacks keep their
// defaults.
Snapshot CBasicSetDlg::TakeSnapshot() {
    Snapshot s;
    s.medium = TakeCombo(Combo(kMedium));
    s.caliber = TakeCombo(Combo(kCaliber));
    s.workMode = TakeCombo(Combo(kWorkMode));
    s.autoGain = TakeCombo(Combo(kAutoGain));
    s.startSuppression = TakeCombo(Combo(kStartSuppression));
    s.pulseUnit = TakeCombo(Combo(kPulseUnit));
    s.flowMode = TakeCombo(Combo(kFlowMode));
    const std::pair<int, std::uint8_t> bits[] = {{kChannelX1, 4}, {kChannelX2, 2}, {kChannelX3, 1}};
    for (const auto& [id, bit] : bits) {
        page::CDDLCheck* check = Check(id);
        if (check == nullptr) continue;
        // One changed box marks the whole mask as changed, since the three boxes form a single
        // value. With X1 and X2 checked it is 4 | 2 = 6.
        s.channelsChanged = s.channelsChanged || check->UserChanged.load() != 0;
        if (check->GetCheck() == BST_CHECKED) s.channels = static_cast<std::uint8_t>(s.channels | bit);
    }
    s.maxGain = TakeTextField(Edit(kMaxGain));
    s.lowerFlow = TakeField(Edit(kLowerFlow));
    s.upperFlow = TakeField(Edit(kUpperFlow));
    s.meterFactor = TakeField(Edit(kMeterFactor));
    s.pulseFactor = TakeField(Edit(kPulseFactor));
    s.pulseCoefficient = TakeField(Edit(kPulseCoefficient));
    s.stdDensity = TakeField(Edit(kStdDensity));
    s.pressure = TakeField(Edit(kPressure));
    s.temperature = TakeField(Edit(kTemperature));
    s.liquidDensity = TakeField(Edit(kLiquidDensity));
    s.customCaliber = TakeTextField(Edit(kCustomCaliber));
    s.flowCoefficient = TakeField(Edit(kFlowCoefficient));
    // Each input carries the label's text for use in a refusal. The custom caliber box has no
    // label of its own and borrows that of the caliber list.
    const std::pair<FieldInput*, int> labels[] = {
        {&s.maxGain, kLabelMaxGain},         {&s.lowerFlow, kLabelLowerFlow},
        {&s.upperFlow, kLabelUpperFlow},     {&s.meterFactor, kLabelMeterFactor},
        {&s.pulseFactor, kLabelPulseFactor}, {&s.pulseCoefficient, kLabelPulseCoefficient},
        {&s.stdDensity, kLabelStdDensity},   {&s.pressure, kLabelPressure},
        {&s.temperature, kLabelTemperature}, {&s.liquidDensity, kLabelLiquidDensity},
        {&s.customCaliber, kLabelCaliber},   {&s.flowCoefficient, kLabelFlowCoefficient}};
    for (const auto& [field, label] : labels) field->field = LabelName(label);
    const std::pair<ComboInput*, int> comboLabels[] = {
        {&s.medium, kLabelMedium},       {&s.caliber, kLabelCaliber},
        {&s.workMode, kLabelWorkMode},   {&s.autoGain, kLabelAutoGain},
        {&s.startSuppression, kLabelStartSuppression}, {&s.pulseUnit, kLabelPulseUnit},
        {&s.flowMode, kLabelFlowMode}};
    for (const auto& [combo, label] : comboLabels) combo->field = LabelName(label);
    s.channelsField = LabelName(kLabelChannels);
    return s;
}

page::JobStart CBasicSetDlg::StartJob(int taskId) {
    // A press between a job's end and the show of its result would act on
    // controls about to change: it counts as a press during the job.
    if (showPending_ || Job().IsBusy()) return page::JobStart::Busy;
    // Taken before the start because RunPageTask reads snapshot_. Text typed while the job runs
    // therefore does not reach it.
    snapshot_ = TakeSnapshot();
    const page::JobStart start = StartPageJob(taskId);
    // Set only for a job that did start. After a refused start the flag would keep answering Busy
    // until some OnJobDone cleared it.
    if (start == page::JobStart::Started) showPending_ = true;
    return start;
}

int CBasicSetDlg::RunPageTask(int taskId) {
    // The reset needs no field, so it skips the snapshot and leaves the write protection state and
    // the write progress as the last job set them.
    if (taskId == kTaskResetTotal) return ResetTotal(Link());
    const JobOutcome outcome = RunJob(variant_, PageData(), Link(), taskId, snapshot_);
    writeProtected_ = outcome.writeProtected;
    {
        // Both values are stored under one lock, so OnJobDone reads a matching pair.
        std::lock_guard hold(progressMutex_);
        writeTaken_ = outcome.taken;
        writeNotWritten_ = outcome.notWritten;
    }
    return outcome.result;
}

void CBasicSetDlg::OnJobDone(int taskId, LPARAM result) {
    // Cleared before anything else, so that each way out of this method leaves the page ready for
    // the next job.
    showPending_ = false;
    if (result == page::kJobNotStarted) return;
    // The page shows no total, so there is nothing to refresh after a reset.
    if (taskId == kTaskResetTotal) {
        if (result != 0) Box(kResetDone, kNoteCaption, MB_ICONWARNING);
        else page::ShowFailureBox(Link(), GetSafeHwnd(), kResetFailed, kNoteCaption, MB_ICONWARNING);
        return;
    }
    if (result == 1) {
        // Must come before the parameters are shown. It brings back the working controls as a
        // group, and ShowFlowModeFields, called from ShowVortexParameters, then hides the rows
        // that do not suit the flow mode.
        if (taskId == kTaskEnter) ShowPageControls(true);
        ShowVortexParameters();
    } else {
        std::string text = taskId == kTaskWrite ? kWriteFailed : kReadFailed;
        if (taskId == kTaskWrite) {
            // The instrument keeps what it took; the fields still hold what was typed.
            std::lock_guard hold(progressMutex_);
            const std::string progress = page::WriteProgressText(Link(), writeTaken_, writeNotWritten_);
            if (!progress.empty()) text += "\n" + progress;
        }
        // The lock ended with the block above, so it is not held while the box waits for the user.
        page::ShowFailureBox(Link(), GetSafeHwnd(), text, kErrorCaption, MB_ICONHAND);
        if (taskId == kTaskEnter) ShowPageControls(false);
    }
    Invalidate(TRUE);
}

// --- showing ---------------------------------------------------------------------

void CBasicSetDlg::ShowVortexParameters() {
    // Works in two steps: the values are copied under the data lock, then the controls are set
    // after it is released. The lock must be gone by the end, because EnableByWriteProtect takes
    // it again.
    VortexData& data = PageData();
    struct Shown {
        std::optional<int> workMode, medium, caliber, pulseUnit, flowMode, autoGain, startSuppression, channels;
        std::optional<int> customCaliber;
        std::optional<double> lowerFlow, upperFlow, meterFactor, pulseCoefficient, stdDensity, pressure, temperature,
            liquidDensity, flowCoefficient;
        std::string unitName;
    } s;
    {
        const auto lock = data.Lock();
        // An item that is not valid gives no value, and its control then keeps what it shows
        // instead of turning to 0.
        const auto code = [](const page::CHartItem& item) {
            return item.IsValid() ? std::optional<int>(item.GetInteger()) : std::nullopt;
        };
        const auto value = [](const page::CHartItem& item) {
            return item.IsValid() ? std::optional<double>(item.GetFloat()) : std::nullopt;
        };
        s.workMode = code(data.WorkMode);
        s.medium = code(data.Medium);
        s.caliber = code(data.CaliberCode);
        s.pulseUnit = code(data.PulseUnit);
        s.flowMode = code(data.FlowMode);
        s.autoGain = code(data.AutoGain);
        s.startSuppression = code(data.StartSuppression);
        s.channels = code(data.Channels);
        s.customCaliber = code(data.CustomCaliber);
        s.lowerFlow = value(data.LowerFlow);
        s.upperFlow = value(data.UpperFlow);
        s.meterFactor = value(data.MeterFactor);
        s.pulseCoefficient = value(data.PulseCoefficient);
        s.stdDensity = value(data.StdDensity);
        s.pressure = value(data.Pressure);
        s.temperature = value(data.Temperature);
        s.liquidDensity = value(data.LiquidDensity);
        s.flowCoefficient = value(data.FlowCoefficient);
        s.unitName = data.PulseUnit.IsValid() ? page::FormatEnumValue(data.PulseUnit) : std::string();
        // Shown while the lock is held, unlike the others, because ShowVariable works on the item
        // itself and not on a copied number.
        if (data.MaxGain.IsValid())
            if (page::CDDLEdit* gain = Edit(kMaxGain)) gain->ShowVariable(data.MaxGain, &data);
    }
    const auto select = [this](int id, const std::optional<int>& code) {
        if (page::CDDLComboBox* combo = Combo(id); combo != nullptr && code) combo->SelectByCode(*code);
    };
    const auto show = [this](int id, int decimals, const std::optional<double>& value) {
        if (page::CDDLEdit* edit = Edit(id); edit != nullptr && value) edit->SetFloat(FALSE, decimals, *value);
    };
    select(kWorkMode, s.workMode);
    select(kMedium, s.medium);
    select(kCaliber, s.caliber);
    if (page::CDDLEdit* custom = Edit(kCustomCaliber); custom != nullptr && s.customCaliber)
        custom->SetInteger(*s.customCaliber, FALSE);
    show(kLowerFlow, page::kAutoDecimals, s.lowerFlow);
    show(kUpperFlow, page::kAutoDecimals, s.upperFlow);
    // The frequencies are computed, not read, and a missing input counts as 0.
    ShowFrequencies(s.meterFactor.value_or(0.0), s.lowerFlow.value_or(0.0), s.upperFlow.value_or(0.0));
    show(kMeterFactor, 3, s.meterFactor);
    select(kPulseUnit, s.pulseUnit);
    if (s.pulseCoefficient) {
        // The data holds the coefficient, and the factor is its reciprocal. A coefficient of 8000
        // gives 0.000125, which three decimals would show as 0.000, hence nine here.
        show(kPulseFactor, 9, Reciprocal(*s.pulseCoefficient));
        show(kPulseCoefficient, 3, s.pulseCoefficient);
    }
    select(kFlowMode, s.flowMode);
    show(kStdDensity, 5, s.stdDensity);
    show(kPressure, 5, s.pressure);
    show(kTemperature, 5, s.temperature);
    show(kLiquidDensity, 5, s.liquidDensity);
    select(kAutoGain, s.autoGain);
    select(kStartSuppression, s.startSuppression);
    show(kFlowCoefficient, page::kAutoDecimals, s.flowCoefficient);
    if (s.channels) {
        const std::pair<int, int> bits[] = {{kChannelX1, 4}, {kChannelX2, 2}, {kChannelX3, 1}};
        for (const auto& [id, bit] : bits)
            if (page::CDDLCheck* check = Check(id)) check->SetCheck((*s.channels & bit) != 0 ? BST_CHECKED : BST_UNCHECKED);
    }
    // With no valid flow mode the page is laid out as for code 0, a liquid mode.
    ShowFlowModeFields(s.flowMode.value_or(0));
    ShowPulseNotes(s.unitName.empty() ? "NULL" : s.unitName);
    EnableByWriteProtect();
}

void CBasicSetDlg::ShowFrequencies(double k, double lowerFlow, double upperFlow) {
    const auto [low, high] = ComputePulseFrequencies(k, lowerFlow, upperFlow);
    // The cast drops the fraction, so 49.9 is shown as 49.
    SetDlgItemText(kLowerFrequency, page::StrPrintf("%d", static_cast<int>(low)));
    SetDlgItemText(kUpperFrequency, page::StrPrintf("%d", static_cast<int>(high)));
}

// Rebuilds both notes whole from their formats, so the "m3" of the template lasts only until the
// first call.
void CBasicSetDlg::ShowPulseNotes(const std::string& unitName) {
    SetDlgItemText(kPulseFactorNote, page::StrPrintf(kPulseFactorNoteFormat, unitName.c_str()));
    SetDlgItemText(kPulseCoefficientNote, page::StrPrintf(kPulseCoefficientNoteFormat, unitName.c_str()));
}

void CBasicSetDlg::ShowFlowModeFields(int flowMode) {
    const bool liquid = IsLiquidMode(flowMode);
    const auto show = [this](std::initializer_list<int> ids, bool visible) {
        for (const int id : ids)
            if (CWnd* w = GetDlgItem(id)) w->ShowWindow(visible ? SW_SHOW : SW_HIDE);
    };
    // The two density rows share one place, so they always get opposite states.
    show({kLabelLiquidDensity, kLiquidDensity, kUnitLiquidDensity}, liquid);
    show({kLabelStdDensity, kStdDensity, kUnitStdDensity}, !liquid);
    if (variant_.form == Form::V1) {
        // The early firmware's liquid modes have no pressure and temperature
        // rows: the buttons move up into their room.
        show({kLabelPressure, kPressure, kUnitPressure, kLabelTemperature, kTemperature, kUnitTemperature}, !liquid);
        for (const auto& [id, place] : lowPlaces_) {
            if (CWnd* w = GetDlgItem(id)) {
                // Starts from the place recorded in OnInitDialog and not from where the control is
                // now. Going from one liquid mode to another thus lifts it once, and a gas or
                // steam mode puts it back.
                CRect r = place;
                if (liquid) r.OffsetRect(0, -kLiftPixels);
                w->MoveWindow(r, TRUE);
            }
        }
    }
    SetDlgItemText(kModeText, ModeText(flowMode));
    Invalidate(TRUE);
}

void CBasicSetDlg::ShowCustomCaliber(bool show) {
    for (const int id : {kCustomCaliber, kUnitCustomCaliber})
        if (CWnd* w = GetDlgItem(id)) w->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

// Applies the state that the last job left in writeProtected_. The custom caliber box then follows
// the caliber code in the page data, not the one selected in the list.
void CBasicSetDlg::EnableByWriteProtect() {
    const bool enable = !writeProtected_.load();
    for (const int id : ProtectedControls(variant_))
        if (CWnd* w = GetDlgItem(id)) w->EnableWindow(enable ? TRUE : FALSE);
    if (!enable || variant_.form != Form::Full) return;
    int caliber = -1;
    {
        // The braces end the lock right after the read, before any window is changed.
        const auto lock = PageData().Lock();
        if (PageData().CaliberCode.IsValid()) caliber = PageData().CaliberCode.GetInteger();
    }
    ShowCustomCaliber(caliber == kCustomCaliberCode);
}

// OnJobDone calls this with true after a successful enter and with false after a failed one. The
// other jobs leave the set of visible controls alone.
void CBasicSetDlg::ShowPageControls(bool show) {
    const std::vector<int> working = WorkingControls(variant_);
    const page::EnterFailureControls failure{.topRule = kRuleTop, .note = kEnterFailedNote, .reEnterButton = kReEnter};
    page::ShowPageControls(*this, working, failure, show);
}

// --- handlers ------------------------------------------------------------------

void CBasicSetDlg::OnRead() { StartJob(kTaskRead); }

void CBasicSetDlg::OnWrite() {
    // StartJob makes the same test, but only after the input check. Made here as well, it keeps a
    // press during a job from raising a refusal box.
    if (showPending_ || Job().IsBusy()) return;
    // Input that cannot be written is refused here, before anything is sent.
    if (const std::optional<Refusal> refusal = CheckInput(variant_, TakeSnapshot())) {
        // A refusal about a typed value is worded with the field's name; any other one brings the
        // key of a ready text.
        const std::string text = refusal->typed ? page::RefusalText(Link(), *refusal->typed, refusal->field)
                                                : Link().GetLangText(refusal->key);
        Box(text.c_str(), kErrorCaption, MB_ICONHAND);
        // Puts the user into the field that was refused.
        if (CWnd* field = GetDlgItem(refusal->control)) field->SetFocus();
        return;
    }
    StartJob(kTaskWrite);
}

void CBasicSetDlg::OnReEnter() { StartJob(kTaskEnter); }

void CBasicSetDlg::OnResetTotal() {
    // Tested before the question so that it is not asked in vain. StartJob tests again, since the
    // answer may take a while.
    if (showPending_ || Job().IsBusy()) return;
    if (Box(kResetQuestion, kNoteCaption, MB_YESNO | MB_ICONWARNING) == IDNO) return;
    StartJob(kTaskResetTotal);
}

void CBasicSetDlg::OnFlowRangeChange(UINT id) {
    (void)id;
    const std::string k = GetDlgItemText(kMeterFactor);
    const std::string low = GetDlgItemText(kLowerFlow);
    const std::string high = GetDlgItemText(kUpperFlow);
    // While one of the three boxes is empty the last frequencies stay. This also covers the time
    // when the page is being filled box by box.
    if (k.empty() || low.empty() || high.empty()) return;
    // Shown as the user types: what is no number yet counts as 0.
    ShowFrequencies(TypedNumber(k).value_or(0.0), TypedNumber(low).value_or(0.0), TypedNumber(high).value_or(0.0));
}

void CBasicSetDlg::OnPulseFactorChange() {
    // Setting text from code raises the change message too, so only the box with the focus may
    // drive the other. Typing 0.001 here sets the coefficient to 1000.000; its handler then finds
    // the focus elsewhere and stops, and the typed text is not rewritten.
    CWnd* focus = CWnd::GetFocus();
    page::CDDLEdit* coefficient = Edit(kPulseCoefficient);
    if (focus == nullptr || focus->GetDlgCtrlID() != kPulseFactor || coefficient == nullptr) return;
    // The mirrored coefficient is what the write sends.
    coefficient->SetChangedText(page::StrPrintf("%.3f", Reciprocal(TypedNumber(GetDlgItemText(kPulseFactor)).value_or(0.0))));
}

void CBasicSetDlg::OnPulseCoefficientChange() {
    CWnd* focus = CWnd::GetFocus();
    page::CDDLEdit* factor = Edit(kPulseFactor);
    if (focus == nullptr || focus->GetDlgCtrlID() != kPulseCoefficient || factor == nullptr) return;
    // The mirror of OnPulseFactorChange, with nine decimals because the factor is small: 8000
    // becomes 0.000125000.
    factor->SetChangedText(page::StrPrintf("%.9f", Reciprocal(TypedNumber(GetDlgItemText(kPulseCoefficient)).value_or(0.0))));
}

void CBasicSetDlg::OnFlowModeChange() {
    const page::CDDLComboBox* mode = Combo(kFlowMode);
    // The rows change as soon as a mode is picked, before it is written. The next
    // ShowVortexParameters lays them out again by the stored mode.
    ShowFlowModeFields(mode != nullptr ? mode->GetSelectedCode() : 0);
    FocusWrite();
}

void CBasicSetDlg::OnFocusWrite(UINT id) {
    (void)id;
    FocusWrite();
}

void CBasicSetDlg::FocusWrite() {
    if (CWnd* write = GetDlgItem(kWrite)) write->SetFocus();
}

void CBasicSetDlg::OnMediumChange() {
    FocusWrite();
    // The focus is in neither pulse box at this point, so the factor and coefficient that the set
    // brings are not recomputed from each other.
    ApplyVortexSet();
}

void CBasicSetDlg::OnCaliberChange() {
    page::CDDLComboBox* caliber = Combo(kCaliber);
    if (variant_.form == Form::Full && caliber != nullptr && caliber->GetCurSel() >= 0) {
        // A custom caliber belongs to no set, so the fields keep their values and the box for
        // typing it appears. Any other choice hides the box and loads the set of that row.
        const bool custom = caliber->GetSelectedCode() == kCustomCaliberCode;
        ShowCustomCaliber(custom);
        if (!custom) ApplyVortexSet();
    } else if (variant_.form == Form::V1) {
        ApplyVortexSet();
    }
    FocusWrite();
}

void CBasicSetDlg::OnPulseUnitChange() {
    FocusWrite();
    const page::CDDLComboBox* unit = Combo(kPulseUnit);
    if (unit == nullptr || unit->GetCurSel() < 0) return;
    // Only the notes take the new unit; the pulse factor and coefficient are not converted.
    ShowPulseNotes(std::string(page::CodeTextOf(PulseUnitTable(), unit->GetSelectedCode())));
}

void CBasicSetDlg::OnEnterKey() { PressWriteOnEnter(kWrite, {kLowerFlow, kUpperFlow, kMaxGain, kPressure}); }

HBRUSH CBasicSetDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
    (void)ctlColor;
    // Each control's id decides whether it gets the page colour. Windows uses the returned brush
    // after this handler has ended, so pageBrush_ is a member and not a local.
    return page::PaintPageLabelsIf(dc, wnd, [this](int id) { return IsLabel(variant_, id); }, kEnterFailedNote,
                                   pageBrush_);
}

// --- registration --------------------------------------------------------------

VortexPage::VortexPage(const Variant& variant) {
    // Static because the page registered with it goes on using the data after this constructor has
    // returned.
    static VortexData data(variant);
    page::RegisterPage<CBasicSetDlg>(data, variant);
}

}  // namespace vortex
