// "Sensor Setup": the sensor class and type, the wire count and wire
// resistance of a resistance thermometer, the cold-junction mode of a
// thermocouple.  A write sends the whole set-up (145), clears the
// transmitter's corrections when the class or type changed, sets the PV unit
// the type measures in and reads limits and range back.  The thirty types
// are the temperature transmitters' shared table.
#include <cmath>
#include <cstdio>

#include "pages.h"
#include "platform/implementation_settings.h"
#include "sensorcfg/temp_sensor.h"
#include "tables.h"
#include "typed_field.h"

namespace h7e2c {

namespace sensor_setup_page {

// Every number must match a control in the template below; the helpers that take an id reach the
// control through it.
constexpr int kClass = 19018, kType = 19019, kTypeLabel = 19021, kWires = 19032, kWireResistance = 19007;
constexpr int kColdJunction = 19042, kUpper = 19008, kLower = 19009, kUpperUnit = 19027, kLowerUnit = 19028;
constexpr int kRead = 19000, kWrite = 19001;
// These are also positions in the class list: the code selects and compares the class by index, so
// RTD must stay first and TC second in OnInitDialog.
constexpr int kResistanceClass = 0, kThermocoupleClass = 1;
constexpr std::uint8_t kSetupWriteCommand = 145, kTakeOverSub = 255;
constexpr double kLimitMargin = 0.002;

DialogTemplate Make() {
    DialogTemplate t;
    t.id = 19053;
    t.cx = 420;
    t.cy = 319;
    t.style = WS_CHILD;
    t.controls = {
        {19029, ControlKind::Static, 14, 8, 200, 12, 0, "Sensor configuration:"},
        {19020, ControlKind::Static, 20, 28, 100, 12, SS_RIGHT, "Sensor type:"},
        {kClass, ControlKind::ComboBox, 126, 26, 100, 60, CBS_DROPDOWNLIST, ""},
        {kTypeLabel, ControlKind::Static, 20, 46, 100, 12, SS_RIGHT, "Thermocouple:"},
        {kType, ControlKind::ComboBox, 126, 44, 100, 200, CBS_DROPDOWNLIST | WS_VSCROLL, ""},
        {19108, ControlKind::Static, 14, 70, 200, 12, 0, "Thermal resistor:"},
        {19022, ControlKind::Static, 20, 88, 100, 12, SS_RIGHT, "Connention:"},
        {kWires, ControlKind::ComboBox, 126, 86, 100, 60, CBS_DROPDOWNLIST, ""},
        {19023, ControlKind::Static, 20, 106, 100, 12, SS_RIGHT, "Wire resistance:"},
        {kWireResistance, ControlKind::Edit, 126, 104, 100, 13, ES_AUTOHSCROLL, ""},
        {19030, ControlKind::Static, 230, 106, 30, 12, 0, "ohm"},
        {19109, ControlKind::Static, 14, 130, 200, 12, 0, "Thermocouple:"},
        {19024, ControlKind::Static, 14, 148, 106, 12, SS_RIGHT, "cold junction compensation:"},
        {kColdJunction, ControlKind::ComboBox, 126, 146, 100, 60, CBS_DROPDOWNLIST, ""},
        // The sensor limits: kept for the write, never shown.
        {19031, ControlKind::Static, 14, 172, 200, 12, 0, "Sensor Range:"},
        {19025, ControlKind::Static, 20, 190, 100, 12, SS_RIGHT, "Upper snsr limit:"},
        {kUpper, ControlKind::Edit, 126, 188, 100, 13, ES_AUTOHSCROLL | WS_DISABLED, ""},
        {kUpperUnit, ControlKind::Static, 230, 190, 30, 12, 0, "degC"},
        {19026, ControlKind::Static, 20, 208, 100, 12, SS_RIGHT, "Lower snsr limit:"},
        {kLower, ControlKind::Edit, 126, 206, 100, 13, ES_AUTOHSCROLL | WS_DISABLED, ""},
        {kLowerUnit, ControlKind::Static, 230, 208, 30, 12, 0, "degC"},
        {kRead, ControlKind::Button, 126, 236, 60, 16, 0, "Read"},
        {kWrite, ControlKind::Button, 200, 236, 60, 16, 0, "Write"},
    };
    return t;
}

const DialogTemplate kTemplate = Make();
// WriteSensorSetup still parses the two edits in this list, so they are hidden rather than left
// out of the template.
constexpr int kHidden[] = {19031, 19025, kUpper, kUpperUnit, 19026, kLower, kLowerUnit};

// The buffer holds 63 characters and the terminator; snprintf cuts a longer text instead of
// overrunning. Even the largest float with three decimals fits.
std::string Printed(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// Sub-commands 0 (the corrections cleared) and 255 carry the same operands.
HartRequest ResetRequest(std::uint8_t sub) {
    return ConfigWriteRequest(sub).SetReqByte(5, 1).SetReqByte(10, 2).SetReqByte(15, 3);
}

// After a failed command: the instrument's refusal when it refused.
void Failed(CWnd* page) { page->MessageBox(FailureText("Write data failed!"), "Error", MB_OK | MB_ICONERROR); }

// The rows are pointers into the shared table, not copies, so the table must outlive the returned
// list. Rows keep the table's order.
std::vector<const sensorcfg::SensorTypeEntry*> SensorTypesOfClass(bool thermocouple) {
    std::vector<const sensorcfg::SensorTypeEntry*> rows;
    // The class is derived from the type code: a voltage input counts as a thermocouple, and the
    // remaining types fall under RTD.
    for (const sensorcfg::SensorTypeEntry& e : sensorcfg::SensorTypeTable())
        if (sensorcfg::IsVoltageInput(e.code) == thermocouple) rows.push_back(&e);
    return rows;
}

}  // namespace sensor_setup_page

// The wire resistance edit has no handler: a typed value is noticed only when OnWrite compares
// Current() with shown_.
BEGIN_MESSAGE_MAP(CDialog9_1, CMenuPage)
    ON_BN_CLICKED(sensor_setup_page::kRead, &CDialog9_1::OnRead)
    ON_BN_CLICKED(sensor_setup_page::kWrite, &CDialog9_1::OnWrite)
    ON_CBN_SELCHANGE(sensor_setup_page::kClass, &CDialog9_1::OnClassChange)
    ON_CBN_SELCHANGE(sensor_setup_page::kType, &CDialog9_1::OnTypeChange)
    ON_CBN_SELCHANGE(sensor_setup_page::kWires, &CDialog9_1::OnWiresChange)
    ON_CBN_SELCHANGE(sensor_setup_page::kColdJunction, &CDialog9_1::FocusRead)
END_MESSAGE_MAP()

CDialog9_1::CDialog9_1() : CMenuPage(sensor_setup_page::kTemplate) {}

std::vector<int> CDialog9_1::Labels() const { return {19020, 19021, 19022, 19023, 19024, 19025, 19026, 19027, 19028, 19030}; }

BOOL CDialog9_1::OnInitDialog() {
    using namespace sensor_setup_page;
    CMenuPage::OnInitDialog();
    // Ties the member to the edit control, so that ShowSensorSetup can switch it to read-only
    // through wireResistance_.
    wireResistance_.SubclassDlgItem(kWireResistance, this);
    // The list has no sort style, so AddString appends and the indexes are 0 for RTD and 1 for TC.
    if (CComboBox* classes = Combo(kClass)) {
        classes->SetItemData(classes->AddString("RTD"), kResistanceClass);
        classes->SetItemData(classes->AddString("TC"), kThermocoupleClass);
    }
    // The index plus 2 is the wire count, so the order matters: index 1 is sent as 3 wires.
    FillCombo(kWires, {"2-wire", "3-wire", "4-wire"});
    // The index itself is the mode byte sent to the transmitter and the value read back, so these
    // texts cannot be reordered on their own.
    FillCombo(kColdJunction, {"No Cold Comp.", "Ext Cold Comp.", "Int Cold Comp."});
    for (int id : kHidden)
        if (CWnd* control = GetDlgItem(id)) control->ShowWindow(SW_HIDE);
    return TRUE;
}

void CDialog9_1::Enter() {
    // A read that failed is told: the controls then show what was last read,
    // which a write would otherwise send back as if the transmitter held it.
    if (!ReadSensorSetup()) WarnCommFailure();
    ShowSensorSetup();
}

// The first argument is the number of commands in the list. Command 14 is the HART read of the
// sensor limits and their unit; the page is filled from Vars() afterwards by ShowSensorSetup.
bool CDialog9_1::ReadSensorSetup() { return RunSequence(3, {{15, {}}, {14, {}}, {144, {}}}); }

// Rebuilds the type list for one class. Each row carries its type code as item data because the
// index is only a position within the class and says nothing about the code.
void CDialog9_1::FillTypes(bool thermocouple) {
    using namespace sensor_setup_page;
    CComboBox* types = Combo(kType);
    if (types == nullptr) return;
    types->ResetContent();
    for (const sensorcfg::SensorTypeEntry* e : sensor_setup_page::SensorTypesOfClass(thermocouple))
        types->SetItemData(types->AddString(e->name), e->code);
    SetText(kTypeLabel, thermocouple ? "TC:" : "RTD:");
    // Looks for the transmitter's present type by code. After a change to the other class that
    // code is not among the rows, so the user has to pick a type before OnWrite will send.
    SelectComboByData(this, kType, Vars().sensorTypeCode);
}

// Fills the page from the last values held in Vars(), records them in shown_ as the reference for
// later changes, and last applies the write protection. It sends nothing itself.
void CDialog9_1::ShowSensorSetup() {
    using namespace sensor_setup_page;
    // One copy serves the whole method, so all the fields come from the same state.
    const DeviceVars v = Vars();
    const bool thermocouple = sensorcfg::IsVoltageInput(v.sensorTypeCode);
    Select(kClass, thermocouple ? kThermocoupleClass : kResistanceClass);
    FillTypes(thermocouple);
    // The limits are in the sensor limits' unit (the PV unit may differ):
    // the write sends them back in degC, as the type table has them.
    SetText(kUpper, Printed("%.01f", UnitToCelsius(v.sensorLimitUnit, v.upperSensorLimit)));
    SetText(kLower, Printed("%.01f", UnitToCelsius(v.sensorLimitUnit, v.lowerSensorLimit)));
    SetText(kUpperUnit, UnitName(v.sensorLimitUnit));
    SetText(kLowerUnit, UnitName(v.sensorLimitUnit));
    EnableControls({kWires, kWireResistance}, !thermocouple);
    // Wire counts 2 to 4 map to indexes 0 to 2; a count outside that range leaves the selection as
    // it was, which is blank after OnRead.
    if (v.sensorWires >= 2 && v.sensorWires <= 4) Select(kWires, v.sensorWires - 2);
    SetText(kWireResistance, Printed("%.03f", v.wireResistance));
    // Narrows the enabling done above: the resistance can be edited only for a resistance
    // thermometer with two wires.
    EnableControls({kWireResistance}, !thermocouple && v.sensorWires == 2);
    EnableControls({kColdJunction}, thermocouple);
    Select(kColdJunction, v.cjMode);
    // Taken after all fields are filled and read back from the controls, so rounding to the
    // printed decimals is not mistaken for an edit by the user.
    shown_ = Current();
    // This step comes last because it overrides the enabling above. When not locked it also turns
    // on again what an earlier locked display had turned off.
    const bool locked = v.writeProtect == 1;
    if (locked) {
        EnableControls({kWrite, kClass, kType, kWires, kColdJunction}, false);
    } else {
        EnableControls({kWrite, kClass, kType}, true);
        EnableControls({kColdJunction}, thermocouple);
    }
    wireResistance_.SetReadOnly(locked ? TRUE : FALSE);
}

// The order of the selections is fixed: WriteSensorSetup takes index 0 as the class and index 1 as
// the type when it looks for a change.
CDialog9_1::Setup CDialog9_1::Current() const {
    using namespace sensor_setup_page;
    return {{Selected(kClass), Selected(kType), Selected(kWires), Selected(kColdJunction)},
            {Text(kWireResistance), Text(kUpper), Text(kLower)}};
}

void CDialog9_1::FocusRead() {
    if (CWnd* read = GetDlgItem(sensor_setup_page::kRead)) read->SetFocus();
}

void CDialog9_1::OnRead() {
    using namespace sensor_setup_page;
    // Blanks the page while the read runs. ShowSensorSetup refills it even after a failure, then
    // with the values last held.
    for (int id : {kClass, kType, kWires, kColdJunction}) Select(id, -1);
    for (int id : {kWireResistance, kUpper, kLower}) SetText(id, "");
    if (!ReadSensorSetup()) WarnCommFailure();
    ShowSensorSetup();
}

// Adapts the page to a new class without sending anything. The enabling must follow the same rules
// as in ShowSensorSetup.
void CDialog9_1::OnClassChange() {
    using namespace sensor_setup_page;
    const bool thermocouple = Selected(kClass) == kThermocoupleClass;
    if (CComboBox* types = Combo(kType)) types->ResetContent();
    EnableControls({kColdJunction}, thermocouple);
    EnableControls({kWires}, !thermocouple);
    // Index 0 is "2-wire", the one connection for which a wire resistance is entered.
    EnableControls({kWireResistance}, !thermocouple && Selected(kWires) == 0);
    FillTypes(thermocouple);
    FocusRead();
}

// Puts the limits of the chosen type into the hidden edits, from which WriteSensorSetup later
// takes them. Without this a new type would be sent with the previous type's limits.
void CDialog9_1::OnTypeChange() {
    using namespace sensor_setup_page;
    const CComboBox* types = Combo(kType);
    const int index = Selected(kType);
    if (types != nullptr && index >= 0)
        if (const sensorcfg::SensorTypeEntry* e = sensorcfg::SensorTypeOfCode(static_cast<int>(types->GetItemData(index)))) {
            // One decimal, as in ShowSensorSetup, so that equal limits give equal texts when the
            // set-ups are compared.
            SetText(kUpper, Printed("%.1f", e->upper));
            SetText(kLower, Printed("%.1f", e->lower));
            SetText(kUpperUnit, e->unitText);
            SetText(kLowerUnit, e->unitText);
        }
    FocusRead();
}

void CDialog9_1::OnWiresChange() {
    using namespace sensor_setup_page;
    EnableControls({kWireResistance}, Selected(kWires) == 0);
    FocusRead();
}

// An unchanged page sends nothing and is only redrawn. A refused entry returns early, which leaves
// the user's input in place for correction.
void CDialog9_1::OnWrite() {
    using namespace sensor_setup_page;
    if (Selected(kClass) < 0 || Selected(kType) < 0) {
        MessageBox("Please select sensor type!", "Warning", MB_OK | MB_ICONWARNING);
        return;
    }
    if (Current() != shown_ && !WriteSensorSetup()) return;
    ShowSensorSetup();
}

// Returns false only when the input is refused before anything is sent. Once sending has begun it
// returns true even on failure, so that OnWrite redraws the page from Vars().
bool CDialog9_1::WriteSensorSetup() {
    using namespace sensor_setup_page;
    const CComboBox* types = Combo(kType);
    const auto* type = sensorcfg::SensorTypeOfCode(static_cast<int>(types->GetItemData(Selected(kType))));
    if (type == nullptr) {
        MessageBox("Please select sensor type!", "Warning", MB_OK | MB_ICONWARNING);
        return false;
    }
    // A wire resistance (or limit) that is no number is never sent as 0.
    const FieldRead resistance = ReadField(Text(kWireResistance), LabelName(*this, 19023));
    const FieldRead upper = ReadField(Text(kUpper), LabelName(*this, 19025));
    const FieldRead lower = ReadField(Text(kLower), LabelName(*this, 19026));
    // All three fields are checked before the first command; the first bad one is reported and
    // ends the write.
    for (const FieldRead* field : {&resistance, &upper, &lower})
        if (!*field) {
            MessageBox(field->refusal, "Warning", MB_OK | MB_ICONWARNING);
            return false;
        }
    const Setup now = Current();
    // Compared with shown_ while it still holds the old set-up; the redraw after the write
    // replaces it.
    const bool classOrTypeChanged = now.selections[0] != shown_.selections[0] || now.selections[1] != shown_.selections[1];
    // The count must match the commands below: 145, 44, 14 and 15 make four, and the two 201
    // commands make six.
    HartProgress(classOrTypeChanged ? 6 : 4);
    const auto& guard = korvane::GetImplementationSettings().guardPrefix;
    const int wires = Selected(kWires), coldJunction = Selected(kColdJunction);
    // Two prefix bytes, the type, the wires, the cold-junction mode and three floats of four
    // bytes: 2 + 3 + 12 = 17. An unselected wire count or mode is sent as 0.
    HartRequest setup(17);
    setup.SetReqByte(0, guard[0])
        .SetReqByte(1, guard[1])
        .SetReqByte(2, type->code)
        .SetReqByte(3, static_cast<std::uint8_t>(wires >= 0 ? wires + 2 : 0))
        .SetReqByte(4, static_cast<std::uint8_t>(coldJunction >= 0 ? coldJunction : 0))
        .SetReqFloat(5, static_cast<float>(*resistance.value()))
        .SetReqFloat(9, static_cast<float>(*upper.value() + kLimitMargin))
        .SetReqFloat(13, static_cast<float>(*lower.value() - kLimitMargin));
    // A set-up the transmitter refused ends the write: its corrections are
    // not cleared for a sensor it does not have.
    bool ok = SendCmd(kSetupWriteCommand, setup) == 1;
    // Sub-command 0 goes first, and 255 follows only if it succeeded. Each later step also needs
    // the one before; steps already accepted are not undone here.
    if (ok && classOrTypeChanged)
        ok = SendCmd(201, ResetRequest(0)) == 1 && SendCmd(201, ResetRequest(kTakeOverSub)) == 1;
    // HART command 44 sets the PV unit. It follows the set-up so that the unit is set for the new
    // sensor type.
    if (ok) ok = SendCmd(44, HartRequest(1).SetReqByte(0, type->unitCode)) == 1;
    // The page shows the sensor limits, not the minimum span.
    if (ok) ok = SendCmd(14, HartRequest(), kUpToMinimumSpan) == 1 && SendCmd(15) == 1;
    if (!ok) Failed(this);
    return true;
}

CDialog9_1& SensorSetupPage() {
    // Created on the first call and shared by all callers.
    static CDialog9_1 page;
    return page;
}

}  // namespace h7e2c
