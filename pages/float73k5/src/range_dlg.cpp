/*
 * Shows the sensor's serial number and limits and lets the user edit the serial, the range and its
 * unit. Serial and range wait for the write button or the enter key and pass CheckRangeInput
 * first, whereas picking a unit starts its own job at once. The handlers leave the job's input in
 * toWrite_ or unitToWrite_ before starting it; RunPageTask sends it and, after a success, stores
 * the write protection. OnJobDone then refreshes the controls from the shared data and opens or
 * closes them by that protection.
 */
#include "common/enter_failure.h"
#include "common/page_colors.h"
#include "common/page_registration.h"
#include "common/page_module.h"
#include "common/page_ui.h"
#include "common/write_protect.h"
#include "float73k5/level_dlgs.h"

#include "platform/implementation_settings.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/resources.h"

#include <algorithm>
#include <vector>

namespace float73k5 {

// This file's own names, apart from the other files' (a unity build compiles
// several of them as one unit).
namespace range_dlg {

constexpr page::EnterFailureControls kFailure{.topRule = kRgRule, .note = kRgNote, .reEnterButton = kRgReEnter};
// These ids fill the gap from 15017 to 15025 that RangeControl leaves between its own, so a new
// control must avoid both lists.
enum : int {
    kLabelSerial = 15017, kLabelSensorUnit = 15018, kLabelLsl = 15019, kLabelUsl = 15020, kLabelUnit = 15021,
    kLabelLrv = 15022, kLabelUrv = 15023, kLrvCurrent = 15024, kUrvCurrent = 15025,
};

struct Text {
    int id;
    const char* key;
    page::LookupMode mode;
};
// The two current captions, "=  4 mA" and "=  20 mA", have no entry and keep their template text.
// The size must match the rows: a larger one would leave entries with a null key, which the loop
// in OnInitDialog passes over.
constexpr std::array<Text, 14> kTexts{{{kRgSensorGroup, "snsr_range_set", page::LookupMode::AppendColon},
                                       {kLabelSerial, "sensor_serial_number", page::LookupMode::AppendColon},
                                       {kRgSerialRange, "range0_16777215", page::LookupMode::Plain},
                                       {kLabelSensorUnit, "pv_sensor_unit", page::LookupMode::AppendColon},
                                       {kLabelLsl, "pv_lsl", page::LookupMode::AppendColon},
                                       {kLabelUsl, "pv_usl", page::LookupMode::AppendColon},
                                       {kRgRangeGroup, "pv_range_set", page::LookupMode::AppendColon},
                                       {kLabelUnit, "pv_range_units", page::LookupMode::AppendColon},
                                       {kLabelLrv, "pv_lrv", page::LookupMode::AppendColon},
                                       {kLabelUrv, "pv_urv", page::LookupMode::AppendColon},
                                       {kRgRead, "read", page::LookupMode::Plain},
                                       {kRgWrite, "write", page::LookupMode::Plain},
                                       {kRgNote, "enter_failed", page::LookupMode::Plain},
                                       {kRgReEnter, "resend", page::LookupMode::Plain}}};

DialogTemplate MakeTemplate() {
    DialogTemplate t;
    t.id = 15001;
    t.cx = 465;
    t.cy = 333;
    // Takes the y of the edit beside it and goes 2 lower: the serial's label, given 47, sits at
    // 49, level with the range hint at its right.
    const auto label = [](int id, int y, const char* text) {
        return ControlTemplate{id, ControlKind::Static, 20, y + 2, 167, 12, SS_RIGHT, text};
    };
    // The style tells the fields apart: ES_NUMBER keeps typed serials to digits, and ES_READONLY
    // makes the sensor unit and limits display only, even while the window is enabled.
    const auto edit = [](int id, int y, DWORD style) {
        return ControlTemplate{id, ControlKind::Edit, 199, y, 78, 14, ES_AUTOHSCROLL | style, ""};
    };
    t.controls = {
        {kRgTitle, ControlKind::Static, 25, 10, 300, 12, 0, "传感器配置->量程设置"},
        {kRgRule, ControlKind::Static, 10, 28, 445, 1, SS_ETCHEDHORZ, ""},
        // One line's height: the serial edit starts right below it.
        {kRgSensorGroup, ControlKind::Static, 25, 36, 200, 11, 0, "传感器量程设置:"},
        label(kLabelSerial, 47, "传感器序列号:"), edit(kRgSerial, 47, ES_NUMBER),
        {kRgSerialRange, ControlKind::Static, 282, 49, 170, 12, 0, "范围: 0~16777215."},
        label(kLabelSensorUnit, 69, "传感器量程单位:"), edit(kRgSensorUnit, 69, ES_READONLY),
        label(kLabelLsl, 94, "传感器量程下限:"), edit(kRgLsl, 94, ES_READONLY),
        label(kLabelUsl, 118, "传感器量程上限:"), edit(kRgUsl, 118, ES_READONLY),
        {kRgRule2, ControlKind::Static, 10, 148, 445, 1, SS_ETCHEDHORZ, ""},
        {kRgRangeGroup, ControlKind::Static, 25, 156, 200, 12, 0, "变送器量程设置:"},
        label(kLabelUnit, 174, "单位:"),
        {kRgUnit, ControlKind::ComboBox, 199, 172, 78, 120, CBS_DROPDOWNLIST | WS_VSCROLL, ""},
        label(kLabelLrv, 200, "量程下限:"), edit(kRgLrv, 200, 0),
        {kLrvCurrent, ControlKind::Static, 282, 202, 80, 12, 0, "=  4 mA"},
        label(kLabelUrv, 225, "量程上限:"), edit(kRgUrv, 225, 0),
        {kUrvCurrent, ControlKind::Static, 282, 227, 80, 12, 0, "=  20 mA"},
        {kRgRule3, ControlKind::Static, 10, 260, 445, 1, SS_ETCHEDHORZ, ""},
        {kRgRead, ControlKind::Button, 133, 277, 80, 18, BS_PUSHBUTTON, "读取"},
        {kRgWrite, ControlKind::Button, 254, 277, 80, 18, BS_PUSHBUTTON, "写入"},
        {kRgNote, ControlKind::Static, 7, 310, 420, 12, CTL_HIDDEN,
         "注意: 进入当前界面命令发送失败, 请点击\"重新进入\"按钮."},
        {kRgReEnter, ControlKind::Button, 334, 307, 80, 18, CTL_HIDDEN | BS_PUSHBUTTON, "重新进入"},
    };
    return t;
}

const DialogTemplate& Template() {
    static const DialogTemplate t = MakeTemplate();
    return t;
}

// A control added to the page needs its id here and a larger array size, or it is left out when
// OnJobDone switches between the page and the failure note. The title and the top rule are missing
// because they stay in both states.
constexpr std::array<int, 23> kWorking{kRgSensorGroup, kRgRangeGroup, kRgRule2, kRgRule3, kLabelSerial, kRgSerial,
                                       kRgSerialRange, kLabelSensorUnit, kRgSensorUnit, kLabelLsl, kRgLsl, kLabelUsl,
                                       kRgUsl, kLabelUnit, kRgUnit, kLabelLrv, kRgLrv, kLrvCurrent, kLabelUrv,
                                       kRgUrv, kUrvCurrent, kRgRead, kRgWrite};
// Serves as the font list and as the list of labels that OnCtlColor paints.
constexpr std::array<int, 14> kLabels{kRgTitle, kRgSensorGroup, kLabelSerial, kRgSerialRange, kLabelSensorUnit,
                                      kLabelLsl, kLabelUsl, kRgRangeGroup, kLabelUnit, kLabelLrv, kLabelUrv,
                                      kLrvCurrent, kUrvCurrent, kRgNote};

}  // namespace range_dlg

BEGIN_MESSAGE_MAP(CRangeDlg, page::CPageDlg)
    ON_BN_CLICKED(kRgRead, &CRangeDlg::OnRead)
    ON_BN_CLICKED(kRgWrite, &CRangeDlg::OnWrite)
    ON_BN_CLICKED(kRgReEnter, &CRangeDlg::OnReEnter)
    ON_CBN_SELCHANGE(kRgUnit, &CRangeDlg::OnUnitChange)
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CRangeDlg::CRangeDlg(RangeData& data) : CPageDlg(range_dlg::Template()), data_(data) {
    // Must live as long as the dialog, as it is used whenever a label is repainted.
    brush_.CreateSolidBrush(page::kPageColor);
    page::CreatePageFonts();
    SetPageIdBox("RerangePage01");
    SetValueEditCursor(kRgCursor, {kRgSerial, kRgSensorUnit, kRgLsl, kRgUsl, kRgLrv, kRgUrv});
}

void CRangeDlg::DoDataExchange(CDataExchange* dx) {
    CPageDlg::DoDataExchange(dx);
    // The members stand for the windows only after this exchange, so code using serial_, unit_ and
    // the others must run later.
    DDX_Control(dx, kRgSerial, serial_);
    DDX_Control(dx, kRgSensorUnit, sensorUnit_);
    DDX_Control(dx, kRgLsl, lsl_);
    DDX_Control(dx, kRgUsl, usl_);
    DDX_Control(dx, kRgLrv, lrv_);
    DDX_Control(dx, kRgUrv, urv_);
    DDX_Control(dx, kRgUnit, unit_);
}

BOOL CRangeDlg::OnInitDialog() {
    CPageDlg::OnInitDialog();
    page::HostLink& link = Link();
    CFont* font = page::GetLangFontSet(link);
    for (const int id : range_dlg::kLabels)
        if (CWnd* w = GetDlgItem(id)) w->SetFont(font, TRUE);
    // Edits, the unit box and the buttons get the font here because they are not in kLabels and
    // must not be painted as labels.
    for (const int id : {kRgSerial, kRgSensorUnit, kRgLsl, kRgUsl, kRgLrv, kRgUrv, kRgUnit, kRgRead, kRgWrite,
                         kRgReEnter})
        if (CWnd* w = GetDlgItem(id)) w->SetFont(font, TRUE);
    for (const range_dlg::Text& t : range_dlg::kTexts)
        if (t.key != nullptr) page::SetDlgItemLangText(link, *this, t.id, t.key, t.mode);
    // Eight characters are just enough for 16777215. Numbers up to 99999999 still fit, so
    // CheckRangeInput has to test the bound itself.
    serial_.SetLimitText(8);
    const page::CodeTextTable units = LevelUnitTable();
    // The box is filled before any job's result is shown, because ShowValues selects the unit by
    // its code.
    unit_.FillFromTable(units.data(), static_cast<int>(units.size()));
    RegisterCursorHotSpot(page::PageModule::Instance().App().m_hInstance, kRgCursor, 15, 16);
    return TRUE;
}

void CRangeDlg::PageEnterHandler(const std::string& title) { SetDlgItemText(kRgTitle, title); }

void CRangeDlg::OnRead() { StartPageJob(page::kTaskFullRead); }
// A full read would not do here: OnJobDone brings the working controls back only after an enter
// task.
void CRangeDlg::OnReEnter() { StartPageJob(page::kTaskEnter); }

// The serial number and the range are checked here; a refusal sends nothing.
void CRangeDlg::OnWrite() {
    // Keeps toWrite_ unchanged while a running job may be reading it.
    if (Job().IsBusy()) return;
    RangeInput in;
    // Must be a named string that lives until the check is done, because in.serialText is only a
    // view of it.
    const std::string serialText = serial_.GetWindowText();
    in.serialChanged = serial_.UserChanged.load() != 0;
    in.serialText = serialText;
    // One edited end marks the whole range as changed, and the other end is then sent with the
    // text it shows.
    in.rangeChanged = lrv_.UserChanged.load() != 0 || urv_.UserChanged.load() != 0;
    in.lowerTyped = lrv_.ReadTyped();
    in.upperTyped = urv_.ReadTyped();
    in.lower = in.lowerTyped.value;
    in.upper = in.upperTyped.value;
    // No selection gives -1, for example after a failed unit change. selectedUnit then stays empty
    // and the check uses the unit read below.
    if (unit_.GetCurSel() >= 0) in.selectedUnit = unit_.GetSelectedCode();
    {
        const auto lock = data_.Lock();
        in.rangeUnitRead = static_cast<std::uint8_t>(data_.RangeUnit.GetInteger());
    }
    const RangeCheck check = CheckRangeInput(in);
    if (check.typed) {
        // CheckRangeInput sets one of three controls with a typed refusal, so what is left for the
        // last branch is the upper range value.
        const int label = check.refusedControl == kSerialEdit       ? range_dlg::kLabelSerial
                          : check.refusedControl == kLowerRangeEdit ? range_dlg::kLabelLrv
                                                                    : range_dlg::kLabelUrv;
        const std::string field = page::FieldNameOfLabel(GetDlgItemText(label));
        ::MessageBox(GetSafeHwnd(), page::RefusalText(Link(), *check.typed, field), Link().GetLangText("error"),
                     MB_ICONHAND);
        return;
    }
    // Reached with an empty key when the input is accepted; typed refusals, whose key is empty
    // too, have been dealt with above.
    if (!check.refusalKey.empty()) {
        page::LangMessageBox(Link(), GetSafeHwnd(), check.refusalKey, "error", MB_ICONHAND);
        return;
    }
    toWrite_ = check.write;
    StartPageJob(page::kTaskWrite);
}

void CRangeDlg::OnUnitChange() {
    // Moves the focus off the unit box, so that arrow keys or the wheel do not pick a further
    // unit. This has to come before EnableButtons(false), since a disabled button cannot take the
    // focus.
    if (CWnd* read = GetDlgItem(kRgRead)) read->SetFocus();
    if (Job().IsBusy() || unit_.GetCurSel() < 0) return;
    // Stored before the job starts, because the worker reads it in RunPageTask and does not touch
    // the box.
    unitToWrite_.store(unit_.GetSelectedCode());
    EnableButtons(false);
    // If the job did not start, the buttons are given back here; after a started job, OnJobDone
    // does it.
    if (StartPageJob(page::kTaskReadAfterUnitChange) != page::JobStart::Started) EnableButtons(true);
}

void CRangeDlg::OnEnterKey() {
    CWnd* focus = CWnd::GetFocus();
    // Without a focused window the id is 0, which matches no field, so the key does nothing.
    const int id = focus != nullptr ? focus->GetDlgCtrlID() : 0;
    const bool valueField = id == kRgSerial || id == kRgLsl || id == kRgUsl || id == kRgLrv || id == kRgUrv;
    CWnd* write = GetDlgItem(kRgWrite);
    // OnWrite does not look at the write protection itself. The state of the button stands for it
    // here, so the enter key cannot write where a click could not.
    if (valueField && write != nullptr && write->IsWindowEnabled()) OnWrite();
}

void CRangeDlg::EnableButtons(bool enable) {
    for (const int id : {kRgRead, kRgWrite})
        if (CWnd* w = GetDlgItem(id)) w->EnableWindow(enable ? TRUE : FALSE);
}

int CRangeDlg::RunPageTask(int taskId) {
    page::HostLink& link = Link();
    // An unknown task keeps 0 and is reported as a failure.
    int result = 0;
    switch (taskId) {
    case page::kTaskEnter: result = ReadRangeData(data_, link, false); break;
    case page::kTaskFullRead: result = ReadRangeData(data_, link, true); break;
    case page::kTaskWrite: result = WriteRangeData(link, toWrite_); break;
    case page::kTaskReadAfterUnitChange:
        result = ChangeRangeUnit(link, static_cast<std::uint8_t>(unitToWrite_.load()));
        break;
    default: break;
    }
    // What the display enables by: command 15 when not known.
    if (result == 1) writeProtect_.store(page::QueryWriteProtect(data_, link));
    // A failed job skips the store above, so writeProtect_ keeps its former value.
    return result;
}

void CRangeDlg::OnJobDone(int taskId, LPARAM result) {
    // Comes before the early return, so the buttons do not stay disabled when no job ran, and
    // before ShowValues, which may close the write button again under write protection.
    if (taskId == page::kTaskReadAfterUnitChange) EnableButtons(true);
    if (result == page::kJobNotStarted) return;
    if (taskId == page::kTaskEnter)
        page::ShowPageControls(*this, range_dlg::kWorking, range_dlg::kFailure, result == 1);
    if (result == 1) {
        ShowValues();
    } else {
        // After a failure it is open which unit the instrument holds, as 44 may have been accepted
        // before a later read failed. The box is cleared so that it claims none.
        if (taskId == page::kTaskReadAfterUnitChange) unit_.SetCurSel(-1);
        page::ShowFailureBox(Link(), GetSafeHwnd(), Link().GetLangText("send_failed"), Link().GetLangText("error"), MB_ICONHAND);
    }
    Invalidate(TRUE);
}

void CRangeDlg::ShowValues() {
    float lsl, usl, lrv, urv;
    std::int32_t unit, state;
    {
        // All numbers are copied under one lock, so a reply decoded meanwhile cannot mix old and
        // new values. The controls are filled after the lock is released.
        const auto lock = data_.Lock();
        lsl = data_.LowerSensorLimit.GetFloat();
        usl = data_.UpperSensorLimit.GetFloat();
        lrv = data_.LowerRangeValue.GetFloat();
        urv = data_.UpperRangeValue.GetFloat();
        unit = data_.RangeUnit.GetInteger();
        state = data_.ServicePinState.GetInteger();
    }
    serial_.ShowVariable(data_.SensorSerial, &data_);
    sensorUnit_.ShowVariable(data_.SensorLimitUnit, &data_);
    lsl_.SetFloat(FALSE, page::kAutoDecimals, lsl);
    usl_.SetFloat(FALSE, page::kAutoDecimals, usl);
    lrv_.SetFloat(FALSE, page::kAutoDecimals, lrv);
    urv_.SetFloat(FALSE, page::kAutoDecimals, urv);
    unit_.SelectByCode(unit);
    // writeProtect_ starts at 1, and only 0 opens the fields, so they stay closed until a
    // successful job has stored a 0.
    const BOOL writable = writeProtect_.load() == 0 ? TRUE : FALSE;
    // The read button is not in this list, so a write-protected instrument can still be read. The
    // serial is missing because it follows its own condition below.
    for (const int id : {kRgWrite, kRgSensorUnit, kRgLsl, kRgUsl, kRgLrv, kRgUrv, kRgUnit})
        if (CWnd* w = GetDlgItem(id)) w->EnableWindow(writable);
    // The serial field opens by the service pin state, independent of the write protection. The
    // write button still follows the protection, so an open serial field alone does not make a
    // write possible.
    const bool serialOpen = state == korvane::GetImplementationSettings().servicePinAcceptedState;
    serial_.EnableWindow(serialOpen ? TRUE : FALSE);
}

HBRUSH CRangeDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT) {
    return page::PaintPageLabels(dc, wnd, range_dlg::kLabels, kRgNote, brush_);
}

RangePage::RangePage() {
    // Static because the registered dialog keeps a reference to it beyond this constructor.
    static RangeData data;
    page::RegisterJobPage<CRangeDlg>(data);
}

}  // namespace float73k5
