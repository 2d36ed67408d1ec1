/*
 * Runs the range page's dialog for whichever Variant it is given: it fills the controls, collects
 * what the user typed and starts the read, write and unit jobs. A handler calls StartJob,
 * RunPageTask carries the job out through the functions in jobs.cpp, and OnJobDone puts the
 * results on the screen. The jobs and the display meet in the data table, which is read under its
 * lock. Written values travel in a snapshot taken and checked before the start, and showPending_
 * keeps a second job from starting until OnJobDone has run.
 */
#include "rerange/rerange_dlg.h"

#include "common/enter_failure.h"
#include "common/page_colors.h"
#include "common/page_module.h"
#include "common/page_registration.h"
#include "common/page_ui.h"
#include "common/write_protect.h"

#include "platform/text_key.h"
#include "platform/ui/app.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/resources.h"

#include <algorithm>

namespace rerange {

namespace {

using page::kPageColor;
constexpr const char* kCompiledCaption = "错误";
// The order fixes the indexes of edits_: 0 serial, 1 sensor unit, 2 and 3 lower and upper limit, 4
// and 5 lower and upper range. TakeSnapshot and ShowValues use these numbers directly, so a change
// here must be made there too.
constexpr std::array<int, 6> kEditIds{kSerial, kSensorUnit, kLowerLimit, kUpperLimit, kLowerRange, kUpperRange};
constexpr page::EnterFailureControls kEnterFailure{
    .topRule = kRuleTop, .note = kEnterFailedNote, .reEnterButton = kReEnter};

// Statics drawn on the page colour.
constexpr std::array<int, 14> kStatics{kTitle,     kHeadSensor,      kLabelSerial, kNoteSerial,     kLabelSensorUnit,
                                       kLabelLowerLimit, kLabelUpperLimit, kHeadRange, kLabelUnit, kLabelLowerRange,
                                       kLabelUpperRange, kNote4mA,   kNote20mA,       kEnterFailedNote};

// The edits Enter writes from.
constexpr std::array<int, 5> kEnterEdits{kSerial, kLowerLimit, kUpperLimit, kLowerRange, kUpperRange};

template <std::size_t N>
bool Contains(const std::array<int, N>& ids, int id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace

// The controls that are exchanged for the enter-failure note and its button when the first read
// fails. RepaintControls walks the same list.
const std::vector<int>& WorkingControls() {
    static const std::vector<int> ids{kHeadSensor, kHeadRange, kRuleMiddle, kRuleBottom, kLabelSerial, kSerial,
                                      kNoteSerial, kLabelSensorUnit, kSensorUnit, kLabelLowerLimit, kLowerLimit,
                                      kLabelUpperLimit, kUpperLimit, kLabelUnit, kUnit, kLabelLowerRange, kLowerRange,
                                      kNote4mA, kLabelUpperRange, kUpperRange, kNote20mA, kRead, kWrite};
    return ids;
}

BEGIN_MESSAGE_MAP(CHRerangeDlg, page::CPageDlg)
    ON_BN_CLICKED(kWrite, &CHRerangeDlg::OnWrite)
    ON_BN_CLICKED(kRead, &CHRerangeDlg::OnRead)
    ON_BN_CLICKED(kReEnter, &CHRerangeDlg::OnReEnter)
    ON_CBN_SELCHANGE(kUnit, &CHRerangeDlg::OnUnitSelChange)
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CHRerangeDlg::CHRerangeDlg(const Variant& variant)
    : CPageDlg(TemplateOf(variant)), variant_(variant), shownList_(variant.units) {
    staticBrush_.CreateSolidBrush(kPageColor);
    dialogBrush_.CreateSolidBrush(kPageColor);
    if (variant_.ownFonts) ownFont_.CreateFont(14, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "宋体");
}

CHRerangeDlg::~CHRerangeDlg() = default;

// The cast holds because RerangePage registers this dialog together with a RerangeData.
RerangeData& CHRerangeDlg::PageData() const { return static_cast<RerangeData&>(Data()); }

void CHRerangeDlg::DoDataExchange(CDataExchange* dx) {
    CPageDlg::DoDataExchange(dx);
    for (std::size_t k = 0; k < kEditIds.size(); ++k) DDX_Control(dx, kEditIds[k], edits_[k]);
    DDX_Control(dx, kUnit, unit_);
}

BOOL CHRerangeDlg::OnInitDialog() {
    CPageDlg::OnInitDialog();
    SetControlFonts();
    // Eight characters are just enough for the highest serial, 16777215.
    edits_[0].SetLimitText(8);
    // The list of the mode-chosen page waits for the mode; the others are
    // filled once.
    if (variant_.unitList == UnitList::Fixed) FillUnits(variant_.units);
    // The flow kind is not known yet, so the whole list stands in until ShowValues narrows it to
    // the kind that was read.
    if (variant_.unitList == UnitList::ByFlowKind) FillUnits(units::FlowAll());
    // Pages with compiled texts keep the texts of their dialog template.
    if (!variant_.compiledTexts) SetControlTexts();
    const std::string caption =
        variant_.pageIdCaptionKey != nullptr ? Link().GetLangText(variant_.pageIdCaptionKey) : variant_.pageIdCaption;
    SetPageIdBox(variant_.pageId, caption);
    RegisterCursorHotSpot(page::PageModule::Instance().App().m_hInstance, kEditCursor, 15, 16);
    SetValueEditCursor(kEditCursor, std::vector<int>(kEditIds.begin(), kEditIds.end()));
    return TRUE;
}

void CHRerangeDlg::SetControlFonts() {
    static constexpr std::array<int, 24> kFontControls{
        kTitle,           kHeadSensor, kHeadRange,  kSerial,     kSensorUnit,      kLowerLimit,
        kUpperLimit,      kUnit,       kLabelSerial, kLabelSensorUnit, kLabelLowerLimit, kLabelUpperLimit,
        kLabelUnit,       kLabelLowerRange, kLabelUpperRange, kNote4mA, kNote20mA, kNoteSerial,
        kRead,            kWrite,      kLowerRange, kUpperRange, kEnterFailedNote, kReEnter};
    CFont* font = variant_.ownFonts ? &ownFont_ : page::GetLangFontSet(Link());
    for (const int id : kFontControls)
        if (CWnd* w = GetDlgItem(id)) w->SetFont(font, TRUE);
}

void CHRerangeDlg::SetControlTexts() {
    page::HostLink& link = Link();
    constexpr auto colon = page::LookupMode::AppendColon;
    page::SetDlgItemLangText(link, *this, kHeadSensor, "snsr_range_set", colon);
    page::SetDlgItemLangText(link, *this, kLabelSerial, "sensor_serial_number", colon);
    page::SetDlgItemLangText(link, *this, kLabelSensorUnit, "pv_sensor_unit", colon);
    page::SetDlgItemLangText(link, *this, kLabelLowerLimit, "pv_lsl", colon);
    page::SetDlgItemLangText(link, *this, kLabelUpperLimit, "pv_usl", colon);
    page::SetDlgItemLangText(link, *this, kHeadRange, "pv_range_set", colon);
    page::SetDlgItemLangText(link, *this, kLabelUnit, "pv_range_units", colon);
    page::SetDlgItemLangText(link, *this, kLabelUpperRange, "pv_urv", colon);
    page::SetDlgItemLangText(link, *this, kLabelLowerRange, "pv_lrv", colon);
    // The dictionary's text already ends with its full stop.
    page::SetDlgItemLangText(link, *this, kNoteSerial, "range0_16777215");
    page::SetDlgItemLangText(link, *this, kRead, "read");
    page::SetDlgItemLangText(link, *this, kWrite, "write");
    page::SetDlgItemLangText(link, *this, kEnterFailedNote, "enter_failed");
    page::SetDlgItemLangText(link, *this, kReEnter, "resend");
}

void CHRerangeDlg::PageEnterHandler(const std::string& title) { SetDlgItemText(kTitle, title); }

// Used by the jobs through JobUi. A dictionary key takes precedence; without one the compiled text
// is shown under the compiled caption, and a message with neither gives an empty box.
void CHRerangeDlg::ShowFailure(const Message& m) {
    if (m.key != nullptr) page::ShowFailureBox(Link(), GetSafeHwnd(), Link().GetLangText(m.key), Link().GetLangText("error"), MB_ICONHAND);
    else page::ShowFailureBox(Link(), GetSafeHwnd(), m.compiled != nullptr ? m.compiled : "", kCompiledCaption, MB_ICONHAND);
}

void CHRerangeDlg::ShowMessage(const Message& m) {
    if (m.key != nullptr) {
        page::LangMessageBox(Link(), GetSafeHwnd(), m.key, "error", MB_ICONHAND);
        return;
    }
    ::MessageBox(GetSafeHwnd(), m.compiled != nullptr ? m.compiled : "", kCompiledCaption, MB_ICONHAND);
}

// Named as the field's label shows it, under the caption of the page's boxes.
void CHRerangeDlg::ShowTypedRefusal(const page::TypedValue& typed, int control) {
    // The upper range has no case of its own below, so it is what an unlisted control falls back
    // to.
    int label = kLabelUpperRange;
    switch (control) {
    case kSerial: label = kLabelSerial; break;
    case kLowerLimit: label = kLabelLowerLimit; break;
    case kUpperLimit: label = kLabelUpperLimit; break;
    case kLowerRange: label = kLabelLowerRange; break;
    default: break;
    }
    const std::string text = page::RefusalText(Link(), typed, page::FieldNameOfLabel(GetDlgItemText(label)));
    if (variant_.serialOutOfRange.compiled != nullptr) ::MessageBox(GetSafeHwnd(), text, kCompiledCaption, MB_ICONHAND);
    else ::MessageBox(GetSafeHwnd(), text, Link().GetLangText("error"), MB_ICONHAND);
}

// --- jobs ----------------------------------------------------------------------

Snapshot CHRerangeDlg::TakeSnapshot() {
    // Copies the inputs before the job starts, so edits made while it runs cannot alter what is
    // sent. The sensor unit, edits_[1], is left out because it is only displayed.
    Snapshot s;
    const auto take = [](page::CDDLEdit& edit, Field& field) {
        field.changed = edit.UserChanged.load() != 0;
        field.text = edit.GetWindowText();
        field.typed = edit.ReadTyped();
        field.value = field.typed.value;
    };
    take(edits_[0], s.serial);
    take(edits_[2], s.lowerLimit);
    take(edits_[3], s.upperLimit);
    take(edits_[4], s.lowerRange);
    take(edits_[5], s.upperRange);
    // An empty selectedUnit means no selection, which is different from code 0; the write then
    // falls back on the instrument's unit.
    if (unit_.GetCurSel() >= 0) s.selectedUnit = unit_.GetSelectedCode();
    return s;
}

page::JobStart CHRerangeDlg::StartJob(int taskId) {
    // Both tests are needed: showPending_ stays set until OnJobDone runs, so no job can start
    // before the previous result has been shown.
    if (showPending_ || Job().IsBusy()) return page::JobStart::Busy;
    const page::JobStart start = StartPageJob(taskId);
    // The flag is set only for a job that really started; otherwise no OnJobDone need follow to
    // clear it, and the page would stay blocked.
    if (start == page::JobStart::Started) showPending_ = true;
    return start;
}

int CHRerangeDlg::StartPageTask() {
    StartJob(kTaskEnter);
    return 1;
}

int CHRerangeDlg::RunPageTask(int taskId) {
    RerangeData& data = PageData();
    JobUi ui;
    ui.showBox = [this](const Message& m) { ShowFailure(m); };
    ui.clearUnit = [this] { unit_.SetCurSel(-1); };
    int result;
    switch (taskId) {
    case kTaskEnter: result = ReadRange(variant_, data, Link(), ReadMode::Enter, ui); break;
    case kTaskReadLine04:
    case kTaskRead: result = ReadRange(variant_, data, Link(), ReadMode::Button, ui); break;
    case kTaskWrite: result = WriteRange(variant_, data, Link(), snapshot_, ui); break;
    case kTaskUnit: result = ChangeUnit(variant_, data, Link(), unitForJob_, ui); break;
    // An id this page does not know is handed back unchanged, without reaching the write-protect
    // step.
    default: return taskId;
    }
    // Protection is refreshed only after a successful job. It is either queried from the
    // instrument or taken from the item already in the data table, and ShowValues later applies
    // the stored flag.
    if (result == 1) {
        if (variant_.queryWriteProtect) {
            writeProtected_ = page::QueryWriteProtect(data, Link()) != 0;
        } else {
            const auto lock = data.Lock();
            writeProtected_ = data.WriteProtect.GetInteger() != 0;
        }
    }
    return result;
}

void CHRerangeDlg::OnJobDone(int taskId, LPARAM result) {
    showPending_ = false;
    // Must come before ShowValues, which may disable the write button again when the instrument is
    // write-protected.
    if (taskId == kTaskUnit) EnableButtons(true);
    if (result == page::kJobNotStarted) return;
    if (result == 1 && (taskId == kTaskEnter || taskId == kTaskRead || taskId == kTaskReadLine04 ||
                        taskId == kTaskWrite || taskId == kTaskUnit)) {
        if (taskId == kTaskEnter) {
            ShowPageControls(true);
            // This page's list could not be filled at start because it depends on the mode the
            // enter read has just delivered. It has to be in place before ShowValues selects a
            // unit from it.
            if (variant_.unitList == UnitList::ByPvKind) {
                int mode;
                {
                    const auto lock = PageData().Lock();
                    mode = PageData().Mode.GetInteger();
                }
                FillUnits(ListByPvKind(mode));
            }
        }
        ShowValues();
    } else if (result != 1 && taskId == kTaskEnter) {
        // Only a failed enter read hides the working controls. After a failed read, write or unit
        // change they stay, with the values they had.
        ShowPageControls(false);
    }
    RepaintControls();
}

// --- showing -------------------------------------------------------------------

void CHRerangeDlg::FillUnits(page::CodeTextTable list) {
    unit_.FillFromTable(list.data(), static_cast<int>(list.size()));
    // The flow-kind page's unit items keep the whole list as their table.
    if (variant_.unitList != UnitList::ByFlowKind) {
        shownList_ = list;
        RerangeData& data = PageData();
        const auto lock = data.Lock();
        data.SensorLimitUnit.SetTable(list);
        data.RangeUnit.SetTable(list);
    }
}

void CHRerangeDlg::ShowValues() {
    RerangeData& data = PageData();
    if (variant_.unitList == UnitList::ByFlowKind) {
        int mode;
        {
            const auto lock = data.Lock();
            mode = data.Mode.GetInteger();
        }
        FillUnits(ListByFlowKind(mode));
    }
    std::uint32_t serial;
    int sensorUnit;
    std::array<double, 4> values;
    {
        const auto lock = data.Lock();
        // The mask keeps the displayed number within the bounds ReadSerial accepts, so an
        // untouched serial passes CheckWrite even where it is always checked.
        serial = static_cast<std::uint32_t>(data.SensorSerial.GetInteger()) & kHighestSerial;
        sensorUnit = data.SensorLimitUnit.GetInteger();
        // The order matches edits_[2] to edits_[5]: the loop below puts values[0], the lower
        // limit, into edits_[2] and values[3], the upper range, into edits_[5].
        values = {data.LowerSensorLimit.GetFloat(), data.UpperSensorLimit.GetFloat(), data.LowerRangeValue.GetFloat(),
                  data.UpperRangeValue.GetFloat()};
    }
    edits_[0].SetWindowText(std::to_string(serial));
    // Text set by the program must not count as an edit, or the next write would send the serial
    // although nobody changed it.
    edits_[0].UserChanged = 0;
    edits_[1].SetWindowText(UnitName(shownList_, sensorUnit));
    edits_[1].UserChanged = 0;
    for (std::size_t k = 0; k < values.size(); ++k) edits_[k + 2].SetFloat(FALSE, page::kAutoDecimals, values[k]);
    ShowInstrumentUnit();
    EnableByWriteProtect(writeProtected_);
}

void CHRerangeDlg::ShowInstrumentUnit() {
    RerangeData& data = PageData();
    bool read;
    int code;
    {
        const auto lock = data.Lock();
        read = !data.RangeUnit.IsNotRead();
        code = data.RangeUnit.GetInteger();
    }
    // An unread unit leaves the combo empty instead of showing whatever code the item holds, so
    // the write check can tell that nothing was chosen.
    if (read) {
        unit_.SelectByCode(code);
    } else {
        unit_.SetCurSel(-1);
        unit_.UserChanged = 0;
    }
}

void CHRerangeDlg::EnableByWriteProtect(bool writeProtected) {
    const BOOL enable = writeProtected ? FALSE : TRUE;
    // Relies on the resource ids from kWrite to kUnit being consecutive. Numbers without a control
    // are skipped, but a new control given an id in this span would be switched along with the
    // rest.
    for (int id = kWrite; id <= kUnit; ++id) {
        // On these pages the limit fields keep the state they have, whatever the protection.
        if (variant_.rangeLineEnables && (id == kLowerLimit || id == kUpperLimit)) continue;
        if (CWnd* w = GetDlgItem(id)) w->EnableWindow(enable);
    }
}

void CHRerangeDlg::EnableButtons(bool enable) {
    for (const int id : {kRead, kWrite})
        if (CWnd* w = GetDlgItem(id)) w->EnableWindow(enable ? TRUE : FALSE);
}

void CHRerangeDlg::ShowPageControls(bool show) {
    page::ShowPageControls(*this, WorkingControls(), kEnterFailure, show);
}

void CHRerangeDlg::RepaintControls() {
    for (const int id : WorkingControls())
        if (CWnd* w = GetDlgItem(id)) w->Invalidate(TRUE);
    Invalidate(TRUE);
}

// --- handlers ------------------------------------------------------------------

void CHRerangeDlg::OnRead() { StartJob(variant_.workerShows ? kTaskReadLine04 : kTaskRead); }

void CHRerangeDlg::OnWrite() {
    // Tested before the snapshot so that a running job is neither disturbed nor answered with a
    // refusal box.
    if (showPending_ || Job().IsBusy()) return;
    Snapshot s = TakeSnapshot();
    // Input that cannot be written is refused here, before anything is sent.
    if (const std::optional<Refusal> refusal = CheckWrite(variant_, PageData(), s)) {
        // A refusal with a typed value names the field and what is wrong with the input; the
        // others, such as a serial out of range, carry a finished message.
        if (refusal->typed) ShowTypedRefusal(*refusal->typed, refusal->control);
        else ShowMessage(refusal->message);
        if (CWnd* field = GetDlgItem(refusal->control)) field->SetFocus();
        return;
    }
    // Stored before the start because RunPageTask reads snapshot_. It is not replaced during a
    // write, since the test at the top returns while a job is pending.
    snapshot_ = std::move(s);
    StartJob(kTaskWrite);
}

void CHRerangeDlg::OnReEnter() { StartJob(kTaskEnter); }

void CHRerangeDlg::OnUnitSelChange() {
    // A unit chosen while a job runs would show a unit nothing was sent
    // for: the combo goes back to the instrument's unit.
    if (showPending_ || Job().IsBusy()) {
        // Here the combo shows the unit in the data table again, or nothing if that unit is still
        // unread.
        ShowInstrumentUnit();
        return;
    }
    if (CWnd* read = GetDlgItem(kRead)) read->SetFocus();
    if (unit_.GetCurSel() < 0) return;
    unitForJob_ = unit_.GetSelectedCode();
    EnableButtons(false);
    // When the job does not start, the buttons disabled just above are released here; otherwise
    // OnJobDone does it.
    if (StartJob(kTaskUnit) != page::JobStart::Started) EnableButtons(true);
}

void CHRerangeDlg::OnEnterKey() {
    CWnd* focus = CWnd::GetFocus();
    CWnd* write = GetDlgItem(kWrite);
    // A disabled write button, as on a write-protected instrument, also blocks writing by the
    // Enter key.
    if (focus == nullptr || write == nullptr || !write->IsWindowEnabled()) return;
    // Sends the same notification as a click, so the key goes through the checks in OnWrite. The
    // sensor unit field is not in the list and does not trigger a write.
    if (Contains(kEnterEdits, focus->GetDlgCtrlID())) SendMessage(WM_COMMAND, MAKEWPARAM(kWrite, BN_CLICKED), 0);
}

HBRUSH CHRerangeDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
    // Only the dialog's own background is handled here; labels go on to PaintPageLabels, which
    // gets the enter-failure note separately from the other statics.
    if (variant_.dialogBrush && ctlColor == CTLCOLOR_DLG) return static_cast<HBRUSH>(dialogBrush_.GetSafeHandle());
    return page::PaintPageLabels(dc, wnd, kStatics, kEnterFailedNote, staticBrush_);
}

// --- registration --------------------------------------------------------------

RerangePage::RerangePage(const Variant& variant) {
    // The static gives the table a lifetime beyond this constructor. It is built once, from the
    // first variant, so a module should hold a single RerangePage: a second one would share the
    // first one's table.
    static RerangeData data(variant);
    page::RegisterPage<CHRerangeDlg>(data, variant);
}

}  // namespace rerange
