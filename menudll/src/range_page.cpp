// "Range": the sensor information, the range and its unit, the sensor
// serial number.  The unit is written as soon as it is chosen; the range
// and the serial number with Write, each only when its text changed.
#include "pages.h"
#include "tables.h"
#include "typed_field.h"

namespace h7e2c {

namespace range_page {

// The header repeats some of these numbers as plain literals: 19007, 19009 and 19010 in
// `EditableControls()`. Renumbering one of them here means changing it there too.
constexpr int kSerial = 19007, kUpperLimit = 19008, kUpper = 19009, kLower = 19010, kLimitUnit = 19011,
              kLowerLimit = 19012, kSpan = 19013, kUnit = 19019, kRead = 19000, kWrite = 19001;
constexpr std::int64_t kMaxSerial = 16777215;   // three bytes
constexpr std::uint8_t kFirstUnit = 32;   // the box's entries are unit codes 32..37
// The position in this array is the unit code minus `kFirstUnit`: "degF" at index 1 is code 33.
// Reordering the entries would send the wrong code, and `ShowValues()` repeats the count of six in
// its range test.
constexpr const char* kUnits[] = {"degC", "degF", "degR", "degK", "mV", "ohm"};

DialogTemplate Make() {
    DialogTemplate t;
    t.id = 19006;
    t.cx = 400;
    t.cy = 230;
    t.style = WS_CHILD;
    const DWORD ro = ES_READONLY | ES_AUTOHSCROLL;
    t.controls = {
        {19028, ControlKind::Static, 14, 10, 200, 12, 0, "Sensor Information:"},
        {19020, ControlKind::Static, 20, 28, 90, 12, SS_RIGHT, "PV Snsr s/n:"},
        {kSerial, ControlKind::Edit, 116, 26, 90, 13, ES_AUTOHSCROLL, ""},
        {19021, ControlKind::Static, 20, 44, 90, 12, SS_RIGHT, "PV USL:"},
        {kUpperLimit, ControlKind::Edit, 116, 42, 90, 13, ro, ""},
        {19022, ControlKind::Static, 20, 60, 90, 12, SS_RIGHT, "PV LSL:"},
        {kLowerLimit, ControlKind::Edit, 116, 58, 90, 13, ro, ""},
        {19023, ControlKind::Static, 20, 76, 90, 12, SS_RIGHT, "PV Snsr unit:"},
        {kLimitUnit, ControlKind::Edit, 116, 74, 90, 13, ro, ""},
        {19024, ControlKind::Static, 20, 92, 90, 12, SS_RIGHT, "PV Min span:"},
        {kSpan, ControlKind::Edit, 116, 90, 90, 13, ro, ""},
        {19029, ControlKind::Static, 14, 114, 200, 12, 0, "Range values:"},
        {19025, ControlKind::Static, 20, 132, 90, 12, SS_RIGHT, "PV Unit:"},
        {kUnit, ControlKind::ComboBox, 116, 130, 90, 100, CBS_DROPDOWNLIST, ""},
        {19026, ControlKind::Static, 20, 150, 90, 12, SS_RIGHT, "PV URV:"},
        {kUpper, ControlKind::Edit, 116, 148, 90, 13, ES_AUTOHSCROLL, ""},
        {19027, ControlKind::Static, 20, 166, 90, 12, SS_RIGHT, "PV LRV:"},
        {kLower, ControlKind::Edit, 116, 164, 90, 13, ES_AUTOHSCROLL, ""},
        {kRead, ControlKind::Button, 116, 192, 60, 16, BS_DEFPUSHBUTTON, "Read"},
        {kWrite, ControlKind::Button, 190, 192, 60, 16, 0, "Write"},
    };
    return t;
}

const DialogTemplate kTemplate = Make();

}  // namespace range_page

BEGIN_MESSAGE_MAP(CDialog2_1, CMenuPage)
    ON_BN_CLICKED(range_page::kRead, &CDialog2_1::OnRead)
    ON_BN_CLICKED(range_page::kWrite, &CDialog2_1::OnWrite)
    ON_CBN_SELCHANGE(range_page::kUnit, &CDialog2_1::OnUnitChange)
END_MESSAGE_MAP()

CDialog2_1::CDialog2_1() : CMenuPage(range_page::kTemplate) {}

std::vector<int> CDialog2_1::Labels() const {
    return {19020, 19021, 19022, 19023, 19024, 19025, 19026, 19027, 19028, 19029};
}

BOOL CDialog2_1::OnInitDialog() {
    CMenuPage::OnInitDialog();
    serial_.SubclassDlgItem(range_page::kSerial, this);
    upper_.SubclassDlgItem(range_page::kUpper, this);
    lower_.SubclassDlgItem(range_page::kLower, this);
    serial_.InputMode = 0;
    serial_.EnableRangeCheck = 1;
    // The maximum is passed first here, whereas `ReadIntegerField()` in `OnWrite()` takes the
    // minimum first.
    serial_.SetRange(static_cast<double>(range_page::kMaxSerial), 0);
    // The template gives the box no CBS_SORT style, so the entries keep the array's order and the
    // selected index can be turned straight into a unit code.
    if (CComboBox* units = Combo(range_page::kUnit))
        for (const char* unit : range_page::kUnits) units->AddString(unit);
    return TRUE;
}

void CDialog2_1::Enter() {
    ReadDevice();
    ShowValues();
}

// Returns 1 when both reads succeed, otherwise 0 after showing the warning itself, so a caller
// need not warn again. `Enter()` and `OnRead()` ignore the result and redraw either way.
int CDialog2_1::ReadDevice() {
    if (RunSequence(2, {{14, {}}, {15, {}}})) return 1;
    WarnCommFailure();
    return 0;
}

// Sends no command: it redraws from `Vars()` and then makes the displayed state the baseline that
// `OnWrite()` and `OnUnitChange()` compare against. Text typed but not yet written is overwritten.
void CDialog2_1::ShowValues() {
    using namespace range_page;
    const DeviceVars v = Vars();
    SetText(kSerial, std::to_string(Be24(v.sensorSerial)));
    SetText(kUpper, FormatFixed(v.upperRangeValue, 3));
    SetText(kLower, FormatFixed(v.lowerRangeValue, 3));
    // Codes 32 to 37 map to indexes 0 to 5, so 33 selects "degF". Any other code gives -1, no
    // selection, which `OnWrite()` handles separately.
    Select(kUnit, v.pvUnit >= kFirstUnit && v.pvUnit < kFirstUnit + 6 ? v.pvUnit - kFirstUnit : -1);
    SetText(kUpperLimit, FormatFixed(v.upperSensorLimit, 3));
    SetText(kLowerLimit, FormatFixed(v.lowerSensorLimit, 3));
    SetText(kSpan, FormatFixed(v.minimumSpan, 3));
    SetText(kLimitUnit, UnitName(v.sensorLimitUnit));
    // Read back from the controls after they are filled, so later comparisons use exactly what the
    // controls return. Moving these lines above the `SetText()` calls would make untouched fields
    // look changed.
    shownUnit_ = Selected(kUnit);
    shownSerial_ = Text(kSerial);
    shownUpper_ = Text(kUpper);
    shownLower_ = Text(kLower);
    // Only the value 1 locks the fields. Read is not in the list, so it stays usable and can pick
    // up a later change of the protection.
    EnableControls({kSerial, kUpper, kLower, kUnit, kWrite}, v.writeProtect != 1);
}

void CDialog2_1::OnRead() {
    ReadDevice();
    ShowValues();
}

void CDialog2_1::OnWrite() {
    using namespace range_page;
    const int unit = Selected(kUnit);
    const std::string serial = Text(kSerial), upper = Text(kUpper), lower = Text(kLower);
    const bool serialChanged = serial != shownSerial_;
    // Upper value, lower value and unit travel in one command, so a change to one of them sends
    // all three. A unit already handled by `OnUnitChange()` no longer differs from `shownUnit_`
    // here.
    const bool rangeChanged = upper != shownUpper_ || lower != shownLower_ || unit != shownUnit_;
    // A changed field that is no number (or none a float or the serial's
    // three bytes hold) is refused before any frame, never sent as 0.
    const FieldRead upperValue = ReadField(upper, LabelName(*this, 19026));
    const FieldRead lowerValue = ReadField(lower, LabelName(*this, 19027));
    const FieldRead serialValue = ReadIntegerField(serial, LabelName(*this, 19020), 0, kMaxSerial);
    for (const FieldRead* field : {&upperValue, &lowerValue, &serialValue}) {
        // If only the upper value was edited, the lower one is checked too, because it is sent
        // along. An unedited serial number is never a reason to refuse. Only the first refused
        // field gets a box.
        const bool sent = field == &serialValue ? serialChanged : rangeChanged;
        if (sent && !*field) {
            ShowWarning(field->refusal, Texts().warnCaption, 1);
            return;
        }
    }
    // One step for each command that will be sent: 0, 1 or 2. With 0 nothing is sent and the page
    // is merely redrawn.
    const int count = int{serialChanged} + int{rangeChanged};
    if (count > 0) {
        HartProgress(count);
        bool ok = true;
        if (rangeChanged) {
            // Without a selection (a unit outside the box) the range keeps the instrument's unit.
            const std::uint8_t code = unit >= 0 ? static_cast<std::uint8_t>(kFirstUnit + unit) : Vars().pvUnit;
            // Nine bytes: the unit code at 0, the upper value at 1 to 4, the lower value at 5 to
            // 8. Both values can be dereferenced because the loop above has already returned on a
            // refusal.
            HartRequest r(9);
            r.SetReqByte(0, code).SetReqFloat(1, static_cast<float>(*upperValue.value()));
            r.SetReqFloat(5, static_cast<float>(*lowerValue.value()));
            ok = SendCmd(35, r) == 1 && ok;
        }
        if (serialChanged) {
            // Sent high byte first, the order `Be24()` reads back: 70000 goes out as 1, 17, 112.
            // The bound `kMaxSerial` ensures that nothing is lost above the third byte.
            const auto n = static_cast<std::uint32_t>(*serialValue.value());
            HartRequest r(3);
            r.SetReqByte(0, static_cast<std::uint8_t>(n >> 16)).SetReqByte(1, static_cast<std::uint8_t>(n >> 8));
            r.SetReqByte(2, static_cast<std::uint8_t>(n));
            // `SendCmd()` stands left of `&&`, so the serial number is still sent after a failed
            // range write. Swapping the operands would skip it.
            ok = SendCmd(49, r) == 1 && ok;
        }
        if (!ok) WarnCommFailure();
    }
    // Reached after a failed write as well, when the typed texts give way to the values in
    // `Vars()`. A refused field returns earlier and keeps its text.
    ShowValues();
}

void CDialog2_1::OnUnitChange() {
    using namespace range_page;
    const int unit = Selected(kUnit);
    // Choosing the unit already shown sends nothing, and no selection has no code to send.
    if (unit == shownUnit_ || unit < 0) return;
    // Three steps for the commands below: 44, 15 and 14.
    HartProgress(3);
    HartRequest request(1);
    request.SetReqByte(0, static_cast<std::uint8_t>(kFirstUnit + unit));
    const bool written = SendCmd(44, request) == 1;
    // Taken before the reads below can end with a failure of their own.
    const std::string refusal = written ? std::string() : TakeRefusalText();
    // The range and the limits as the instrument now reports them, whether
    // or not it took the unit.
    bool read = SendCmd(15) == 1;
    // Command 14 is skipped when 15 failed, so `read` is true only when both succeeded.
    if (read) read = SendCmd(14) == 1;
    // A refused unit is told as such, with the refusal: the unit stayed.
    if (!refusal.empty())
        ShowWarning(GetText(kWarnSection, "H7E2CSTRING22") + "\n" + refusal, GetText(kWarnSection, "H7E2CSTRING1"), 1);
    else if (!(written && read))
        ShowWarning(FailureText(GetText(kWarnSection, "H7E2CSTRING16")), GetText(kWarnSection, "H7E2CSTRING1"), 1);
    // Puts the box back on the unit held in `Vars()`, whatever was picked, and renews `shownUnit_`
    // for the next comparison.
    ShowValues();
    // With the focus off the box, further arrow keys cannot pick another unit, which would be sent
    // at once.
    if (CWnd* write = GetDlgItem(kWrite)) write->SetFocus();
}

CDialog2_1& RangePage() {
    static CDialog2_1 page;
    return page;
}

}  // namespace h7e2c
