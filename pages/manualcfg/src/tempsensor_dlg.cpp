/*
 * Runs the dialog on which a temperature sensor's type, connection, lead resistance and
 * cold-junction mode are read, shown and written. The type decides between two layouts in the same
 * space: resistance types show the connection and lead rows, voltage types the cold-junction row.
 * Reads fill the TempSensorData table, from which ShowValues sets the controls. For a write
 * PrepareWrite turns the controls into a TempSensorPlan, and WriteSensorConfig sends it as a fixed
 * series of commands that stops at the first failure.
 */
#include "manualcfg/tempsensor_dlg.h"

#include "common/code_text.h"
#include "common/enter_failure.h"
#include "common/host_link.h"
#include "common/page_colors.h"
#include "common/page_module.h"
#include "common/page_registration.h"
#include "common/page_ui.h"
#include "common/shared_decoders.h"
#include "common/unit_lists.h"
#include "common/value_format.h"
#include "common/write_protect.h"
#include "platform/implementation_settings.h"
#include "platform/text_key.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/resources.h"

#include <algorithm>
#include <cstring>

namespace manualcfg {

using namespace sensorcfg;

namespace tempsensor_dlg {

enum : int {
    kTsTypeList = 2009, kTsLowerEdit = 2010, kTsUpperEdit = 2011, kTsLeadEdit = 2012, kTsColdList = 2014,
    kTsReadButton = 2015, kTsWriteButton = 2017, kTsTitle = 2018, kTsTopLine = 2019, kTsSeparator = 2020,
    kTsRangeLabel = 2021, kTsSetupLabel = 2022, kTsUpperLabel = 2023, kTsReEnterButton = 2030, kTsEnterNote = 2031,
    kTsConnectionList = 2033, kTsLowerLabel = 2034, kTsTypeLabel = 2035, kTsConnectionLabel = 2037,
    kTsLeadLabel = 2038, kTsLowerUnit = 2039, kTsUpperUnit = 2040, kTsColdLabel = 2042, kTsLeadUnit = 2043,
};
constexpr unsigned kTsCursor = 2006;
constexpr int kTsVoltageRise = 35;   // the separator and buttons move up by this with the connection rows gone
// Like the rise above, this is applied to client rectangles at run time, so it counts in pixels
// and not in the template's dialog units.
constexpr int kTsColdDrop = 5;

// The numbers are the codes exchanged with the device; the lists select and report by them, so the
// order of the rows is free.
constexpr page::CodeText kTsConnections[] = {{2, "2线制"}, {3, "3线制"}, {4, "4线制"}};
constexpr page::CodeText kTsColdJunctions[] = {{0, "关闭冷端补偿"}, {1, "开启外部冷补"}, {2, "开启内部冷补"}};
constexpr std::uint8_t kTsTwoWire = 2;

// Handed to the show-or-hide helper for the enter read. The value rows are not in the list, as the
// two layouts control their visibility.
constexpr int kTsBody[] = {kTsSeparator, kTsReadButton, kTsWriteButton};
constexpr int kTsLabels[] = {kTsTitle, kTsSeparator, kTsRangeLabel, kTsSetupLabel, kTsLowerLabel, kTsUpperLabel,
                             kTsTypeLabel, kTsConnectionLabel, kTsLeadLabel, kTsLowerUnit, kTsUpperUnit,
                             kTsColdLabel, kTsLeadUnit, kTsEnterNote};
constexpr int kTsResistanceRows[] = {kTsConnectionLabel, kTsConnectionList, kTsLeadLabel, kTsLeadEdit, kTsLeadUnit};
constexpr int kTsVoltageRows[] = {kTsColdLabel, kTsColdList};
// Controls whose position differs between the layouts. OnInitDialog records a home rectangle for
// each, and both layouts start from it.
constexpr int kTsMoving[] = {kTsSeparator, kTsReadButton, kTsWriteButton, kTsColdLabel, kTsColdList};

// The refusals, fixed in Chinese as the instrument's maker wrote them.
constexpr const char* kTsErrorCaption = "错误";
constexpr const char* kTsNoColdJunction = "错误: 请选择冷端补偿!";
constexpr const char* kTsNoConnection = "错误: 请选择连接方式!";
constexpr const char* kTsNoLead = "错误: 请输入导线电阻!";

ControlTemplate TsLabel(int id, int x, int y, int cx, int cy, const char* text, DWORD style = 0) {
    return {id, ControlKind::Static, x, y, cx, cy, style, text};
}
ControlTemplate TsRight(int id, int x, int y, int cx, int cy, const char* text) {
    return TsLabel(id, x, y, cx, cy, text, SS_RIGHT | SS_CENTERIMAGE);
}
// A drop-down list takes no typed text, so its value is one of the filled rows or no selection at
// all.
ControlTemplate TsList(int id, int x, int y, int cx, int cy, DWORD more = 0) {
    return {id, ControlKind::ComboBox, x, y, cx, cy, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | more, ""};
}
ControlTemplate TsEdit(int id, int x, int y, int cx, int cy, DWORD more = 0) {
    return {id, ControlKind::Edit, x, y, cx, cy, ES_AUTOHSCROLL | WS_TABSTOP | more, ""};
}
ControlTemplate TsButton(int id, int x, int y, int cx, int cy, const char* text, DWORD more = 0) {
    return {id, ControlKind::Button, x, y, cx, cy, WS_TABSTOP | more, text};
}

// Built at the first call and then shared: the constructor creates the dialog from it, and
// OnInitDialog walks the same controls to set fonts.
const DialogTemplate& TsTemplate() {
    static const DialogTemplate t = [] {
        DialogTemplate d;
        d.id = 2000;
        d.cx = 488;
        d.cy = 284;
        d.style = WS_CHILD;
        // Controls used later need an id of their own. The one separator with id -1 is never
        // addressed, and the font loop passes over it by testing for a positive id.
        d.controls = {
            TsLabel(kTsTopLine, 23, 26, 421, 1, "", SS_ETCHEDHORZ),
            TsLabel(kTsTitle, 23, 10, 155, 12, "传感器配置"),
            TsButton(kTsReadButton, 126, 230, 58, 19, "读取"),
            TsButton(kTsWriteButton, 274, 230, 58, 19, "写入"),
            TsButton(kTsReEnterButton, 371, 254, 73, 24, "重新进入", CTL_HIDDEN),
            TsLabel(kTsEnterNote, 6, 254, 348, 24, "注意: 进入当前界面命令发送失败, 请点击\"重新进入\"按钮.", CTL_HIDDEN),
            TsRight(kTsTypeLabel, 108, 133, 72, 12, "传感器类型:"),
            TsList(kTsTypeList, 188, 131, 90, 30),
            TsRight(kTsLowerLabel, 106, 51, 72, 14, "传感器量程下限:"),
            TsRight(kTsUpperLabel, 106, 76, 72, 14, "传感器量程上限:"),
            TsEdit(kTsLowerEdit, 188, 51, 90, 14, ES_READONLY),
            TsEdit(kTsUpperEdit, 188, 76, 90, 14, ES_READONLY),
            TsLabel(kTsLowerUnit, 286, 51, 36, 14, "degC"),
            TsLabel(kTsUpperUnit, 286, 76, 36, 14, "degC"),
            TsLabel(-1, 23, 107, 421, 1, "", SS_ETCHEDHORZ),
            TsRight(kTsConnectionLabel, 106, 157, 72, 12, "连接方式:"),
            TsRight(kTsLeadLabel, 106, 183, 72, 14, "导线电阻:"),
            TsEdit(kTsLeadEdit, 188, 183, 90, 14),
            TsLabel(kTsLeadUnit, 286, 183, 36, 14, "ohm"),
            TsList(kTsConnectionList, 188, 157, 90, 30),
            TsRight(kTsColdLabel, 287, 157, 44, 12, "冷端补偿:"),
            TsList(kTsColdList, 338, 157, 90, 30, CTL_HIDDEN),
            TsLabel(kTsSeparator, 23, 214, 421, 1, "", SS_ETCHEDHORZ),
            TsLabel(kTsRangeLabel, 23, 36, 78, 12, "传感器量程:"),
            TsLabel(kTsSetupLabel, 23, 117, 78, 12, "传感器配置:"),
        };
        // The cold-junction label starts hidden too.
        for (ControlTemplate& c : d.controls)
            if (c.id == kTsColdLabel) c.style |= CTL_HIDDEN;
        return d;
    }();
    return t;
}

// Any non-zero flag counts as a change by the user.
bool TsChanged(const page::CDDLComboBox& c) { return c.UserChanged.load() != 0; }

}  // namespace tempsensor_dlg

using namespace tempsensor_dlg;

// The unit item gets the temperature table so that ShowValues can format its code as text.
TempSensorData::TempSensorData() {
    Setup.RegisterOn(*this);
    SensorLimitUnit.SetTable(page::units::Temperature());
    // Of command 14 the page uses the sensor limits, not the minimum span.
    page::InstallSharedDecoders(*this, page::SharedDecoderSet{.cmd253 = true, .notUsed = {page::Field<&page::CDeviceData::MinimumSpan>}});
    InstallSensorSetupDecoders(*this, Setup);
}

BEGIN_MESSAGE_MAP(CSnsrConfigDlg, CSensorPageDlg<TempSensorPlan>)
    ON_CONTROL_RANGE(BN_CLICKED, 1, 0xFFFF, &CSnsrConfigDlg::OnButton)
    ON_CBN_SELCHANGE(kTsTypeList, &CSnsrConfigDlg::OnSensorTypeChanged)
    ON_CBN_SELCHANGE(kTsConnectionList, &CSnsrConfigDlg::OnConnectionChanged)
    ON_CBN_SELCHANGE(kTsColdList, &CSnsrConfigDlg::OnColdJunctionChanged)
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CSnsrConfigDlg::CSnsrConfigDlg() : CSensorPageDlg(TsTemplate()) {
    pageBrush_.CreateSolidBrush(page::kPageColor);
    page::CreatePageFonts();
    SetValueEditCursor(kTsCursor, {kTsLowerEdit, kTsUpperEdit, kTsLeadEdit});
    SetPageIdBox("SnsrConfigPage01");
}

CSnsrConfigDlg::~CSnsrConfigDlg() = default;

// Unchecked cast that holds because TempSensorPage registers this dialog with a TempSensorData.
TempSensorData& CSnsrConfigDlg::Table() const { return static_cast<TempSensorData&>(Data()); }

// Binds without testing for the controls, since the single template contains all six.
void CSnsrConfigDlg::DoDataExchange(CDataExchange* dx) {
    CPageDlg::DoDataExchange(dx);
    DDX_Control(dx, kTsTypeList, typeList_);
    DDX_Control(dx, kTsConnectionList, connectionList_);
    DDX_Control(dx, kTsColdList, coldJunctionList_);
    DDX_Control(dx, kTsLeadEdit, leadEdit_);
    DDX_Control(dx, kTsLowerEdit, lowerEdit_);
    DDX_Control(dx, kTsUpperEdit, upperEdit_);
}

// Sets fonts and texts, fixes the positions the two layouts work from, and fills the lists. The
// moves must come before the rectangles are recorded.
BOOL CSnsrConfigDlg::OnInitDialog() {
    CPageDlg::OnInitDialog();
    page::HostLink& link = Link();
    if (CFont* font = page::GetLangFontSet(link))
        for (const ControlTemplate& c : TsTemplate().controls)
            if (CWnd* w = c.id > 0 ? GetDlgItem(c.id) : nullptr) w->SetFont(font, TRUE);
    page::SetDlgItemLangText(link, *this, kTsReadButton, TEXT_KEY("read"));
    page::SetDlgItemLangText(link, *this, kTsWriteButton, TEXT_KEY("write"));
    page::SetDlgItemLangText(link, *this, kTsEnterNote, TEXT_KEY("enter_failed"));
    page::SetDlgItemLangText(link, *this, kTsReEnterButton, TEXT_KEY("resend"));
    // The cold-junction row takes the connection row's place.
    const auto rectOf = [this](int id) {
        CRect r;
        GetDlgItem(id)->GetWindowRect(&r);
        ScreenToClient(&r);
        return r;
    };
    GetDlgItem(kTsColdLabel)->MoveWindow(rectOf(kTsConnectionLabel));
    GetDlgItem(kTsColdList)->MoveWindow(rectOf(kTsConnectionList));
    // Taken after the two moves above, so the home place of the cold-junction label and list is
    // the connection row and not their place in the template.
    for (int id : kTsMoving) placed_.push_back({id, rectOf(id)});
    RegisterCursorHotSpot(page::PageModule::Instance().App().m_hInstance, kTsCursor, 15, 16);
    typeList_.ResetContent();
    // Row n of the list is entry n of the table, as the list is not created with CBS_SORT.
    // ShowTypeRange and PrepareWrite use the row as a table index; sorting the list would give
    // them the wrong range and unit.
    for (const SensorTypeEntry& e : SensorTypeTable()) {
        const int at = typeList_.AddString(e.name);
        typeList_.SetItemData(at, e.code);
    }
    connectionList_.FillFromTable(kTsConnections);
    coldJunctionList_.FillFromTable(kTsColdJunctions);
    return TRUE;
}

void CSnsrConfigDlg::PageEnterHandler(const std::string& title) { SetDlgItemText(kTsTitle, title); }

void CSnsrConfigDlg::Refuse(const char* text) {
    ShowMessageBox(MessageBoxRequest{GetSafeHwnd(), text, kTsErrorCaption, MB_ICONERROR});
}

// Puts the separator and buttons back to their home places and swaps the rows. The cold-junction
// controls are hidden here, so they need no move.
void CSnsrConfigDlg::ShowResistanceLayout() {
    for (int id : kTsVoltageRows) GetDlgItem(id)->ShowWindow(SW_HIDE);
    for (int id : kTsResistanceRows) GetDlgItem(id)->ShowWindow(SW_SHOW);
    for (const Placed& p : placed_)
        if (p.id != kTsColdLabel && p.id != kTsColdList) GetDlgItem(p.id)->MoveWindow(p.rect);
    int connection = 0;
    {
        const auto lock = Table().Lock();
        // This is the connection the device reported, not the list's selection;
        // OnConnectionChanged applies the list once the user picks a row.
        connection = Table().Setup.ConnectionCode.GetInteger();
    }
    // The lead resistance counts only for a two-wire connection the device reported.
    leadEdit_.EnableWindow(connection == kTsTwoWire ? TRUE : FALSE);
}

// Shows the cold-junction row and closes the gap the longer resistance block leaves. Each
// rectangle is worked out from its recorded home, not from where the control is now, so repeated
// calls do not shift it further.
void CSnsrConfigDlg::ShowVoltageLayout() {
    for (int id : kTsResistanceRows) GetDlgItem(id)->ShowWindow(SW_HIDE);
    for (int id : kTsVoltageRows) GetDlgItem(id)->ShowWindow(SW_SHOW);
    for (const Placed& p : placed_) {
        CRect r = p.rect;
        const bool cold = p.id == kTsColdLabel || p.id == kTsColdList;
        // A negative offset moves up: a button whose home top is 300 goes to 265, while the
        // cold-junction row goes 5 down from the connection row.
        r.OffsetRect(0, cold ? kTsColdDrop : -kTsVoltageRise);
        GetDlgItem(p.id)->MoveWindow(r);
    }
}

// Shows the limits and unit from the type table for the selected row, before anything is written.
// The remainder keeps the index below kSensorTypeCount. With no selection the edits keep their
// contents.
void CSnsrConfigDlg::ShowTypeRange() {
    const int index = typeList_.GetCurSel();
    if (index < 0) return;
    const SensorTypeEntry& e = SensorTypeTable()[static_cast<std::size_t>(index % kSensorTypeCount)];
    lowerEdit_.SetFloat(FALSE, 1, e.lower);
    upperEdit_.SetFloat(FALSE, 1, e.upper);
    SetDlgItemText(kTsLowerUnit, e.unitText);
    SetDlgItemText(kTsUpperUnit, e.unitText);
}

// Type codes from 128 up use the voltage layout: 127 shows the connection rows, 128 the
// cold-junction row. No selection falls back to the resistance layout.
void CSnsrConfigDlg::OnSensorTypeChanged() {
    const int index = typeList_.GetCurSel();
    if (index < 0 || typeList_.GetItemData(index) < 128) ShowResistanceLayout();
    else ShowVoltageLayout();
    ShowTypeRange();
    GetDlgItem(kTsReadButton)->SetFocus();
}

// Opens the lead edit for a selected two-wire connection and closes it for any other row or none.
void CSnsrConfigDlg::OnConnectionChanged() {
    const bool twoWire = connectionList_.GetCurSel() >= 0 && connectionList_.GetSelectedCode() == kTsTwoWire;
    leadEdit_.EnableWindow(twoWire ? TRUE : FALSE);
    GetDlgItem(kTsReadButton)->SetFocus();
}

void CSnsrConfigDlg::OnColdJunctionChanged() { GetDlgItem(kTsReadButton)->SetFocus(); }

// Turns the controls into a plan, or returns nothing when there is no change or a needed choice is
// missing. What is needed depends on the type, because the rows of the other layout are hidden and
// the user could not fill them.
std::optional<TempSensorPlan> CSnsrConfigDlg::PrepareWrite() {
    const bool typeChanged = TsChanged(typeList_);
    if (!typeChanged && !TsChanged(connectionList_) && !TsChanged(coldJunctionList_) && leadEdit_.UserChanged.load() == 0)
        return std::nullopt;   // nothing to write, nothing to say
    const int index = typeList_.GetCurSel();
    if (index < 0) {
        // No type gives no row for the unit: refused rather than writing type 0.
        ShowMessageBox(MessageBoxRequest{GetSafeHwnd(), Link().GetLangText(TEXT_KEY("err_sel_sensor_type")),
                                         Link().GetLangText(TEXT_KEY("error")), MB_ICONERROR});
        return std::nullopt;
    }
    // The item data holds the type code; the low byte is what the setup command carries.
    const auto typeCode = static_cast<std::uint8_t>(typeList_.GetItemData(index) & 0xFF);
    if (IsVoltageInput(typeCode)) {
        if (coldJunctionList_.GetCurSel() < 0) {
            Refuse(kTsNoColdJunction);
            return std::nullopt;
        }
    } else {
        if (connectionList_.GetCurSel() < 0) {
            Refuse(kTsNoConnection);
            return std::nullopt;
        }
        // A blank edit is refused for each resistance type, also for three-wire and four-wire
        // connections where the edit is disabled.
        if (leadEdit_.IsTextEmpty()) {
            Refuse(kTsNoLead);
            return std::nullopt;
        }
    }
    // No selection becomes code 0. The checks above have ruled that out for the visible list, so
    // it applies to the list of the hidden layout.
    const auto code = [](const page::CDDLComboBox& c) {
        return static_cast<std::uint8_t>(c.GetCurSel() >= 0 ? c.GetSelectedCode() : 0);
    };
    TempSensorPlan plan;
    plan.setup.type = typeCode;
    plan.setup.connection = code(connectionList_);
    plan.setup.coldJunction = code(coldJunctionList_);
    // A lead resistance that is blank has the page's own text; one that is
    // no number is told as such, naming the field.
    const page::TypedValue lead = leadEdit_.ReadTyped();
    // For a voltage input an unreadable lead text is passed over, since its row is hidden, and
    // goes out as 0 below.
    if (!lead && !IsVoltageInput(typeCode)) {
        if (lead.error == page::ParseError::Empty) {
            Refuse(kTsNoLead);
        } else {
            Refuse(page::RefusalText(Link(), lead, page::FieldNameOfLabel(GetDlgItemText(kTsLeadLabel))).c_str());
        }
        return std::nullopt;
    }
    plan.setup.leadResistance = static_cast<float>(lead.value.value_or(0.0));
    // These edits are read-only and hold either the range of the selected type or the limits last
    // read, depending on which filled them last.
    plan.setup.upper = static_cast<float>(upperEdit_.GetFloat().value_or(0.0));
    plan.setup.lower = static_cast<float>(lowerEdit_.GetFloat().value_or(0.0));
    // The unit comes from the row of the selected type, so it matches the new sensor and not the
    // unit the device reported before.
    plan.unit = SensorTypeTable()[static_cast<std::size_t>(index % kSensorTypeCount)].unitCode;
    return plan;
}

// Sends up to three read commands and returns 1 when those needed succeeded. Mode 2 reads
// everything again; any other mode asks just for groups with an item not read yet. If nothing is
// missing no command is sent and the result is still 1.
int CSnsrConfigDlg::ReadSensorConfig(int mode) {
    page::HostLink& link = Link();
    TempSensorData& data = Table();
    // One missing item is enough to repeat the whole command, because a reply fills its group
    // together.
    const auto unread = [&data](std::initializer_list<const page::CHartItem*> items) {
        const auto lock = data.Lock();
        return std::any_of(items.begin(), items.end(), [](const page::CHartItem* i) { return i->IsNotRead(); });
    };
    link.BeginBusy();
    link.SetProgressRange(3);
    int outcome = 1;
    // The needs are settled here, before the first command is sent; a reply does not change which
    // of the later ones follow.
    const std::pair<std::uint8_t, bool> reads[] = {
        {15, mode == 2 || unread({&data.WriteProtect})},
        {14, mode == 2 || unread({&data.UpperSensorLimit, &data.LowerSensorLimit})},
        {kReadSensorSetupCommand, mode == 2 || unread({&data.Setup.SensorTypeCode, &data.Setup.ConnectionCode,
                                                       &data.Setup.ColdJunctionCode, &data.Setup.LeadResistance})},
    };
    for (const auto& [command, needed] : reads) {
        if (!needed) continue;
        outcome = link.Send(command, page::Request(0));
        // Leaves the loop, not the method, so that progress and the busy state are still closed
        // below.
        if (outcome != 1) break;
        link.StepProgress();
    }
    link.FinishProgress();
    link.EndBusy();
    return outcome;
}

// Sends the setup, two configuration commands and the unit, then reads commands 14 and 15 again.
// The result of the first failing command is returned and the rest are skipped; what was already
// sent is not taken back.
int CSnsrConfigDlg::WriteSensorConfig(const TempSensorPlan& plan) {
    page::HostLink& link = Link();
    link.BeginBusy();
    link.SetProgressRange(6);
    const auto& guard = korvane::GetImplementationSettings().guardPrefix;
    const auto configStep = [&guard](std::uint8_t sub) {
        // Lays out 20 bytes: the guard prefix from offset 0, the sub-code at offset 2, and 17
        // zeros from offset 3 to 19.
        return page::Request(20).Bytes(0, guard).Byte(2, sub).Zeros(3, 17);
    };
    int outcome = link.Send(kWriteSensorSetupCommand, SensorSetupWrite(plan.setup));
    // Does nothing once a command has failed. The progress step it makes counts the command before
    // it, so five calls give five steps and the one after the last command makes the six set
    // above.
    const auto then = [&](std::uint8_t command, const page::Request& request) {
        if (outcome != 1) return;
        link.StepProgress();
        outcome = link.Send(command, request);
    };
    then(201, configStep(0x00));
    then(201, configStep(0xFF));
    // The unit follows the sensor setup, and the limits are read after it, so that they reach the
    // table in the new unit.
    then(44, page::Request(1).Byte(0, plan.unit));
    then(14, page::Request(0));
    then(15, page::Request(0));
    if (outcome == 1) link.StepProgress();
    link.FinishProgress();
    link.EndBusy();
    return outcome;
}

// Copies the table into the controls. Limits and unit come from the device here, whereas
// ShowTypeRange takes them from the type table after a new selection.
void CSnsrConfigDlg::ShowValues() {
    float lower = 0, upper = 0;
    std::string unitText;
    int type = 0, connection = 0, cold = 0;
    float lead = 0;
    {
        TempSensorData& data = Table();
        // Everything is copied under one lock, which ends before the layout is set, as
        // ShowResistanceLayout takes the lock itself.
        const auto lock = data.Lock();
        lower = data.LowerSensorLimit.GetFloat();
        upper = data.UpperSensorLimit.GetFloat();
        unitText = page::FormatEnumValue(data.SensorLimitUnit);
        type = data.Setup.SensorTypeCode.GetInteger();
        connection = data.Setup.ConnectionCode.GetInteger();
        cold = data.Setup.ColdJunctionCode.GetInteger();
        lead = data.Setup.LeadResistance.GetFloat();
    }
    lowerEdit_.SetFloat(FALSE, 1, lower);
    upperEdit_.SetFloat(FALSE, 1, upper);
    SetDlgItemText(kTsLowerUnit, unitText);
    SetDlgItemText(kTsUpperUnit, unitText);
    // IsVoltageInput on the device's type picks the layout directly, so this does not depend on
    // the type list, which is filled in next.
    if (IsVoltageInput(type)) ShowVoltageLayout();
    else ShowResistanceLayout();
    typeList_.SelectByCode(type);
    connectionList_.SelectByCode(connection);
    coldJunctionList_.SelectByCode(cold);
    leadEdit_.SetFloat(FALSE, 3, lead);
    // Cleared after the edit was filled, so that PrepareWrite counts what the user types from now
    // on as a change.
    leadEdit_.UserChanged = 0;
    GetDlgItem(kTsWriteButton)->EnableWindow(!WriteProtected() ? TRUE : FALSE);
}

void CSnsrConfigDlg::ShowPageControls(bool show) {
    page::ShowPageControls(*this, kTsBody, page::EnterFailureControls{kTsTopLine, kTsEnterNote, kTsReEnterButton}, show);
}

// The base class decides what each button does; this page supplies its three ids.
void CSnsrConfigDlg::OnButton(UINT id) {
    OnPageButton(static_cast<int>(id), kTsReadButton, kTsReEnterButton, kTsWriteButton);
}

// The dialog gets the page brush, and the helper paints the labels listed in kTsLabels, with the
// failure note passed separately.
HBRUSH CSnsrConfigDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
    if (ctlColor == CTLCOLOR_DLG) return static_cast<HBRUSH>(pageBrush_.GetSafeHandle());
    return page::PaintPageLabels(dc, wnd, kTsLabels, kTsEnterNote, pageBrush_);
}

TempSensorPage::TempSensorPage() {
    // Static, so the table outlives this constructor and is shared if the page is constructed
    // again.
    static TempSensorData data;
    page::RegisterPage<CSnsrConfigDlg>(data);
}

}  // namespace manualcfg
