/*
 * Reads, checks and writes a temperature meter's unit and range ends through commands 141 and 142,
 * and runs the dialog that edits them. The dialog's handlers start a job by its task number;
 * RunPageTask picks the exchange for it and OnJobDone then updates the controls. The exchanges
 * know no control: they get the data object, the link and a JobUi of callbacks. Replies reach the
 * items through the decoders set in the TempRangeData constructor, and the dialog reads the items
 * back under the data's lock. What the user typed must be checked and copied into the snapshot
 * before the write job starts.
 */
#include "rerange/temprange.h"

#include "common/enter_failure.h"
#include "common/page_colors.h"
#include "common/page_module.h"
#include "common/page_registration.h"
#include "common/page_ui.h"
#include "common/write_protect.h"

#include "platform/implementation_settings.h"
#include "platform/text_key.h"
#include "platform/ui/app.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/resources.h"

#include <algorithm>
#include <array>

namespace rerange::temp {

namespace {

constexpr std::uint8_t kCmdOutput = 15;
constexpr std::uint8_t kCmdReadRange = 141;
constexpr std::uint8_t kCmdWriteRange = 142;
// Sub-code in byte 2 of a write: 0 changes the unit alone, 1 carries both range ends too. The echo
// decoder needs the same two codes to know whether the value bytes mean anything.
constexpr std::uint8_t kSubUnitOnly = 0;
constexpr std::uint8_t kSubRange = 1;
using page::kPageColor;

constexpr std::array<page::CodeText, 2> kUnits{{{32, "degC"}, {33, "degF"}}};

// A message holds either a built-in text or a dictionary key, with the other pointer null;
// ShowFailure and ShowMessage branch on the key.
const Message kLowerEmpty{nullptr, "错误: 温度表量程下限不能为空!"};
const Message kUpperEmpty{nullptr, "错误: 温度表量程上限不能为空!"};
const Message kUnitFailed{nullptr, "错误: 命令发送失败"};
const Message kSendFailed{TEXT_KEY("send_failed"), nullptr};

// The controls switched by a failed or successful enter. The title is left out, so it is not
// switched with them.
constexpr std::array<int, 12> kWorking{kRead, kWrite, kHead, kLabelUnit, kLabelLower, kLabelUpper,
                                       kUnit, kLower, kUpper, kNote4mA, kNote20mA, kRuleBottom};
constexpr std::array<int, 8> kStatics{kEnterFailedNote, kTitle, kHead, kLabelUnit, kLabelLower, kLabelUpper,
                                      kNote4mA, kNote20mA};
constexpr page::EnterFailureControls kEnterFailure{
    .topRule = kRuleTop, .note = kEnterFailedNote, .reEnterButton = kReEnter};

// The prefix goes in at byte 0 and the sub-code at byte 2, so the write layout leaves it bytes 0
// and 1.
std::span<const std::uint8_t> Guard() { return korvane::GetImplementationSettings().guardPrefix; }

// Only a result of 1 counts as sent. The progress moves after success alone, so callers can chain
// steps and stop at the first failure.
bool SendStep(page::HostLink& link, std::uint8_t command, const page::Request& request) {
    if (link.Send(command, request) != 1) return false;
    link.StepProgress();
    return true;
}

void Show(const JobUi& ui, const Message& m) {
    if (ui.showBox) ui.showBox(m);
}

}  // namespace

page::CodeTextTable Units() { return kUnits; }

// The decoders capture this, so the object must stay at one address for as long as replies can
// arrive; TempRangePage keeps it in a static.
TempRangeData::TempRangeData() {
    Register(TempUnit);
    Register(UpperTemp);
    Register(LowerTemp);
    TempUnit.SetTable(kUnits);
    // Reply layout: byte 0 repeats the 0 sent in the request, byte 1 is the unit, bytes 2 to 5 the
    // upper end and 6 to 9 the lower. Another first byte leaves the items as they were.
    SetDecoder(kCmdReadRange, [this](const page::ReplyData& d) {
        if (d.Byte(0) != 0) return;
        d.Integer(TempUnit, 1);
        d.Float(UpperTemp, 2);
        d.Float(LowerTemp, 6);
    });
    // The echo of a write: the sub-code says whether the values came too.
    SetDecoder(kCmdWriteRange, [this](const page::ReplyData& d) {
        const std::optional<std::uint8_t> sub = d.Byte(2);
        // An empty optional is unequal to both codes, so a reply without byte 2 leaves here just
        // as an unknown sub-code does.
        if (sub != kSubUnitOnly && sub != kSubRange) return;
        d.Integer(TempUnit, 3);
        // A unit change sends zeros in the value bytes. Decoding its echo as values would set both
        // range ends to 0.
        if (sub == kSubRange) {
            d.Float(UpperTemp, 4);
            d.Float(LowerTemp, 8);
        }
    });
}

// Returns the first reason not to write, or nothing. With neither end changed it passes even when
// the fields are empty, because WriteTempRange then sends nothing. One changed end brings both
// under the check, since the command carries both: a new upper value beside an empty lower field
// is refused for the lower one.
std::optional<Refusal> CheckTempWrite(TempRangeData& data, const TempSnapshot& s) {
    if (!s.lower.changed && !s.upper.changed) return std::nullopt;
    if (s.lower.text.empty()) return Refusal{kLowerEmpty, kLower};
    if (s.upper.text.empty()) return Refusal{kUpperEmpty, kUpper};
    const Message notANumber{TEXT_KEY("err_not_a_number"), nullptr};
    // These refusals carry the typed value, which makes the dialog word them by field name; the
    // empty-field ones above use their fixed text.
    if (!s.lower.value) return Refusal{notANumber, kLower, s.lower.typed};
    if (!s.upper.value) return Refusal{notANumber, kUpper, s.upper.typed};
    // Without a selection the write falls back to the unit item, so that item must have been read.
    if (!s.selectedUnit) {
        const auto lock = data.Lock();
        if (data.TempUnit.IsNotRead()) return Refusal{Message{TEXT_KEY("err_range_unit_not_read"), nullptr}, kUnit};
    }
    return std::nullopt;
}

// On enter a command goes out only if its items are unread; the Read button forces both. With
// nothing unread an enter sends no frame and still returns 1.
int ReadTempRange(TempRangeData& data, page::HostLink& link, ReadMode mode, const JobUi& ui) {
    const bool button = mode == ReadMode::Button;
    link.BeginBusy();
    link.SetProgressRange(2);
    bool wpUnread, rangeUnread;
    {
        // The flags are copied and the lock released before sending, so it is not held across an
        // exchange.
        const auto lock = data.Lock();
        wpUnread = data.WriteProtect.IsNotRead();
        rangeUnread = data.TempUnit.IsNotRead() || data.UpperTemp.IsNotRead() || data.LowerTemp.IsNotRead();
    }
    bool ok = true;
    if (button || wpUnread) ok = SendStep(link, kCmdOutput, page::Request(0));
    if (ok && (button || rangeUnread)) ok = SendStep(link, kCmdReadRange, page::Request(1).Byte(0, 0));
    // The progress and busy state end before the box opens, on failure as on success.
    link.FinishProgress();
    link.EndBusy();
    if (!ok) Show(ui, kSendFailed);
    return ok ? 1 : 0;
}

// Relies on CheckTempWrite having passed: both values are then present and value_or(0) does not
// come into play. The upper end precedes the lower in the frame, the reverse of their order on the
// page.
int WriteTempRange(TempRangeData& data, page::HostLink& link, const TempSnapshot& s, const JobUi& ui) {
    link.BeginBusy();
    link.SetProgressRange(1);
    bool ok = true;
    if (s.lower.changed || s.upper.changed) {
        int unit;
        {
            const auto lock = data.Lock();
            unit = s.selectedUnit ? *s.selectedUnit : data.TempUnit.GetInteger();
        }
        // Twelve bytes: prefix 0 to 1, sub-code 2, unit 3, upper 4 to 7, lower 8 to 11. For degC
        // with 0 to 100, byte 3 is 32, the float at 4 is 100 and the one at 8 is 0.
        ok = SendStep(link, kCmdWriteRange,
                      page::Request(12)
                          .Bytes(0, Guard())
                          .Byte(2, kSubRange)
                          .Byte(3, static_cast<std::uint8_t>(unit))
                          .Float(4, static_cast<float>(s.upper.value.value_or(0)))
                          .Float(8, static_cast<float>(s.lower.value.value_or(0))));
    }
    link.FinishProgress();
    link.EndBusy();
    if (!ok) Show(ui, kSendFailed);
    return ok ? 1 : 0;
}

// Writes the unit, then reads 141 to fetch the range ends as they stand after the change. The read
// goes out only if the write succeeded, and a failure of either step clears the choice and reports
// the same message.
int ChangeTempUnit(TempRangeData& data, page::HostLink& link, int unit, const JobUi& ui) {
    (void)data;
    link.BeginBusy();
    link.SetProgressRange(2);
    // The values' bytes go as zeros, not as what an earlier request left.
    const bool ok = SendStep(link, kCmdWriteRange,
                             page::Request(12)
                                 .Bytes(0, Guard())
                                 .Byte(2, kSubUnitOnly)
                                 .Byte(3, static_cast<std::uint8_t>(unit))
                                 .Zeros(4, 8)) &&
                    SendStep(link, kCmdReadRange, page::Request(1).Byte(0, 0));
    link.FinishProgress();
    link.EndBusy();
    if (!ok) {
        // The selection is cleared before the box opens, so the refused unit is not on show behind
        // it.
        if (ui.clearUnit) ui.clearUnit();
        Show(ui, kUnitFailed);
    }
    return ok ? 1 : 0;
}

// --- the dialog ------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CMainWindowDlg, page::CPageDlg)
    ON_BN_CLICKED(kReEnter, &CMainWindowDlg::OnReEnter)
    ON_CBN_SELCHANGE(kUnit, &CMainWindowDlg::OnUnitSelChange)
    ON_BN_CLICKED(kWrite, &CMainWindowDlg::OnWrite)
    ON_BN_CLICKED(kRead, &CMainWindowDlg::OnRead)
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CMainWindowDlg::CMainWindowDlg() : CPageDlg(TempTemplate()) {
    // OnCtlColor hands these brushes out, so they are members that live as long as the dialog.
    staticBrush_.CreateSolidBrush(kPageColor);
    dialogBrush_.CreateSolidBrush(kPageColor);
    SetPageIdBox("TempRangePage01", "Note");
}

CMainWindowDlg::~CMainWindowDlg() = default;

// The cast holds because TempRangePage registers this dialog together with a TempRangeData.
TempRangeData& CMainWindowDlg::PageData() const { return static_cast<TempRangeData&>(Data()); }

void CMainWindowDlg::DoDataExchange(CDataExchange* dx) {
    CPageDlg::DoDataExchange(dx);
    DDX_Control(dx, kUnit, unit_);
    DDX_Control(dx, kLower, lower_);
    DDX_Control(dx, kUpper, upper_);
}

BOOL CMainWindowDlg::OnInitDialog() {
    CPageDlg::OnInitDialog();
    unit_.FillFromTable(kUnits.data(), static_cast<int>(kUnits.size()));
    page::HostLink& link = Link();
    CFont* font = page::GetLangFont(link, -1);
    for (const int id : {kEnterFailedNote, kReEnter, kTitle, kHead, kUnit, kRead, kWrite, kLabelUnit, kLabelLower,
                         kLabelUpper, kNote4mA, kNote20mA})
        if (CWnd* w = GetDlgItem(id)) w->SetFont(font, TRUE);
    for (const int id : {kLower, kUpper})
        if (CWnd* w = GetDlgItem(id)) w->SetFont(page::GetLangFont(link, 16), TRUE);
    page::SetDlgItemLangText(link, *this, kRead, "read");
    page::SetDlgItemLangText(link, *this, kWrite, "write");
    page::SetDlgItemLangText(link, *this, kEnterFailedNote, "enter_failed");
    page::SetDlgItemLangText(link, *this, kReEnter, "resend");
    RegisterCursorHotSpot(page::PageModule::Instance().App().m_hInstance, kEditCursor, 15, 16);
    SetValueEditCursor(kEditCursor, {kLower, kUpper});
    return TRUE;
}

void CMainWindowDlg::PageEnterHandler(const std::string& title) { SetDlgItemText(kTitle, title); }

// For failures inside a running job; refusals made before a job use ShowMessage, as they have no
// exchange to report on.
void CMainWindowDlg::ShowFailure(const Message& m) {
    if (m.key != nullptr) page::ShowFailureBox(Link(), GetSafeHwnd(), Link().GetLangText(m.key), Link().GetLangText("error"), MB_ICONHAND);
    else page::ShowFailureBox(Link(), GetSafeHwnd(), m.compiled != nullptr ? m.compiled : "", "错误", MB_ICONHAND);
}

void CMainWindowDlg::ShowMessage(const Message& m) {
    if (m.key != nullptr) {
        page::LangMessageBox(Link(), GetSafeHwnd(), m.key, "error", MB_ICONHAND);
        return;
    }
    ::MessageBox(GetSafeHwnd(), m.compiled != nullptr ? m.compiled : "", "错误", MB_ICONHAND);
}

// Named as the field's label shows it, in the caption of the page's boxes.
void CMainWindowDlg::ShowTypedRefusal(const page::TypedValue& typed, int control) {
    // Typed refusals come from the two value edits only, so a control other than kLower is kUpper.
    const int label = control == kLower ? kLabelLower : kLabelUpper;
    const std::string text = page::RefusalText(Link(), typed, page::FieldNameOfLabel(GetDlgItemText(label)));
    ::MessageBox(GetSafeHwnd(), text, Link().GetLangText("error"), MB_ICONHAND);
}

TempSnapshot CMainWindowDlg::TakeSnapshot() {
    TempSnapshot s;
    const auto take = [](page::CDDLEdit& edit, Field& field) {
        field.changed = edit.UserChanged.load() != 0;
        field.text = edit.GetWindowText();
        field.typed = edit.ReadTyped();
        field.value = field.typed.value;
    };
    take(lower_, s.lower);
    take(upper_, s.upper);
    // With no selection selectedUnit stays empty, which the check and the write take as the unit
    // last read.
    if (unit_.GetCurSel() >= 0) s.selectedUnit = unit_.GetSelectedCode();
    return s;
}

page::JobStart CMainWindowDlg::StartJob(int taskId) {
    // showPending_ stays set from a start until OnJobDone, so a job whose result is not yet shown
    // also blocks the next one. That keeps snapshot_ and unitForJob_ unchanged while a job may
    // read them.
    if (showPending_ || Job().IsBusy()) return page::JobStart::Busy;
    const page::JobStart start = StartPageJob(taskId);
    if (start == page::JobStart::Started) showPending_ = true;
    return start;
}

int CMainWindowDlg::StartPageTask() {
    StartJob(kTaskEnter);
    return 1;
}

int CMainWindowDlg::RunPageTask(int taskId) {
    TempRangeData& data = PageData();
    JobUi ui;
    ui.showBox = [this](const Message& m) { ShowFailure(m); };
    ui.clearUnit = [this] { unit_.SetCurSel(-1); };
    int result;
    switch (taskId) {
    case kTaskEnter: result = ReadTempRange(data, Link(), ReadMode::Enter, ui); break;
    case kTaskRead: result = ReadTempRange(data, Link(), ReadMode::Button, ui); break;
    case kTaskWrite: result = WriteTempRange(data, Link(), snapshot_, ui); break;
    case kTaskUnit: result = ChangeTempUnit(data, Link(), unitForJob_, ui); break;
    default: return 0;
    }
    // Queried only after success; ShowValues uses the answer to enable or disable the write
    // controls.
    if (result == 1) writeProtected_ = page::QueryWriteProtect(data, Link()) != 0;
    return result;
}

void CMainWindowDlg::OnJobDone(int taskId, LPARAM result) {
    showPending_ = false;
    // Must come before ShowValues, which disables Write again on a write-protected instrument; in
    // the reverse order a unit change would leave it enabled.
    if (taskId == kTaskUnit) EnableButtons(true);
    if (result == page::kJobNotStarted) return;
    if (result == 1) {
        if (taskId == kTaskEnter) ShowPageControls(true);
        ShowValues();
    } else if (taskId == kTaskEnter) {
        ShowPageControls(false);
    }
    UpdateWindow();
    Invalidate(TRUE);
}

void CMainWindowDlg::ShowValues() {
    double lower, upper;
    {
        const auto lock = PageData().Lock();
        lower = PageData().LowerTemp.GetFloat();
        upper = PageData().UpperTemp.GetFloat();
    }
    // Takes the data's lock itself, so it is called after the block above has released it.
    ShowInstrumentUnit();
    lower_.SetFloat(FALSE, 3, lower);
    upper_.SetFloat(FALSE, 3, upper);
    const BOOL enable = writeProtected_ ? FALSE : TRUE;
    // Read is left out: it stays usable under write protection and is the way to notice that the
    // protection is gone.
    for (const int id : {kUnit, kLower, kUpper, kWrite})
        if (CWnd* w = GetDlgItem(id)) w->EnableWindow(enable);
}

void CMainWindowDlg::ShowInstrumentUnit() {
    bool read;
    int code;
    {
        const auto lock = PageData().Lock();
        read = !PageData().TempUnit.IsNotRead();
        code = PageData().TempUnit.GetInteger();
    }
    if (read) {
        unit_.SelectByCode(code);
    } else {
        unit_.SetCurSel(-1);
        // The page cleared the choice here, so it must not count as the user's change.
        unit_.UserChanged = 0;
    }
}

void CMainWindowDlg::EnableButtons(bool enable) {
    for (const int id : {kRead, kWrite})
        if (CWnd* w = GetDlgItem(id)) w->EnableWindow(enable ? TRUE : FALSE);
}

void CMainWindowDlg::ShowPageControls(bool show) {
    page::ShowPageControls(*this, std::span<const int>(kWorking), kEnterFailure, show);
}

void CMainWindowDlg::OnRead() { StartJob(kTaskRead); }

void CMainWindowDlg::OnWrite() {
    if (showPending_ || Job().IsBusy()) return;
    TempSnapshot s = TakeSnapshot();
    if (const std::optional<Refusal> refusal = CheckTempWrite(PageData(), s)) {
        if (refusal->typed) ShowTypedRefusal(*refusal->typed, refusal->control);
        else ShowMessage(refusal->message);
        if (CWnd* field = GetDlgItem(refusal->control)) field->SetFocus();
        return;
    }
    // Stored only once the checks have passed and no job is running.
    snapshot_ = std::move(s);
    StartJob(kTaskWrite);
}

void CMainWindowDlg::OnReEnter() { StartJob(kTaskEnter); }

void CMainWindowDlg::OnUnitSelChange() {
    // The combo box already shows the new choice at this point, so a refusal has to put the
    // instrument's unit back.
    if (showPending_ || Job().IsBusy()) {
        ShowInstrumentUnit();
        return;
    }
    if (CWnd* read = GetDlgItem(kRead)) read->SetFocus();
    if (unit_.GetCurSel() < 0) return;
    unitForJob_ = unit_.GetSelectedCode();
    // Disabled before the start; OnJobDone enables them again, or the next line does if no job
    // started.
    EnableButtons(false);
    if (StartJob(kTaskUnit) != page::JobStart::Started) EnableButtons(true);
}

HBRUSH CMainWindowDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
    if (ctlColor == CTLCOLOR_DLG) return static_cast<HBRUSH>(dialogBrush_.GetSafeHandle());
    return page::PaintPageLabels(dc, wnd, kStatics, kEnterFailedNote, staticBrush_);
}

const DialogTemplate& TempTemplate() {
    static const DialogTemplate t = [] {
        DialogTemplate d;
        d.id = 2000;
        d.cx = 488;
        d.cy = 266;
        // Labels end at 111 + 84 = 195, twelve units left of the edits at 207. The hidden note and
        // button end at 241 + 24 = 265, just inside the height of 266.
        d.controls = {
            {kTitle, ControlKind::Static, 23, 10, 300, 12, 0, "量程设置"},
            {kRuleTop, ControlKind::Static, 23, 26, 421, 1, SS_ETCHEDHORZ, ""},
            {kHead, ControlKind::Static, 23, 36, 155, 12, 0, "温度表量程设置:"},
            {kLabelUnit, ControlKind::Static, 111, 57, 84, 12, SS_RIGHT, "温度表单位:"},
            {kUnit, ControlKind::ComboBox, 207, 57, 84, 30, CBS_DROPDOWNLIST, ""},
            {kLabelLower, ControlKind::Static, 111, 84, 84, 14, SS_RIGHT, "温度表量程下限:"},
            {kLower, ControlKind::Edit, 207, 84, 84, 14, ES_AUTOHSCROLL, ""},
            {kNote4mA, ControlKind::Static, 306, 84, 48, 14, 0, "= 4 mA"},
            {kLabelUpper, ControlKind::Static, 111, 113, 84, 14, SS_RIGHT, "温度表量程上限:"},
            {kUpper, ControlKind::Edit, 207, 113, 84, 14, ES_AUTOHSCROLL, ""},
            {kNote20mA, ControlKind::Static, 306, 111, 48, 14, 0, "= 20 mA"},
            {kRuleBottom, ControlKind::Static, 24, 146, 421, 1, SS_ETCHEDHORZ, ""},
            {kRead, ControlKind::Button, 126, 168, 61, 19, BS_PUSHBUTTON, "读取"},
            {kWrite, ControlKind::Button, 252, 168, 61, 19, BS_PUSHBUTTON, "写入"},
            {kEnterFailedNote, ControlKind::Static, 6, 241, 348, 24, CTL_HIDDEN,
             "注意: 进入当前界面命令发送失败, 请点击\"重新进入\"按钮."},
            {kReEnter, ControlKind::Button, 371, 241, 73, 24, CTL_HIDDEN | BS_PUSHBUTTON, "重新进入"},
        };
        return d;
    }();
    return t;
}

TempRangePage::TempRangePage() {
    // Static, so the decoders' captured pointer and the registered reference outlive this page
    // object.
    static TempRangeData data;
    page::RegisterPage<CMainWindowDlg>(data);
}

}  // namespace rerange::temp
