// "D/A Cali.": the trim of the current output at 4 and 20 mA against a
// reference meter, and the loop test that holds the output at a chosen
// current.  Both fix the current with command 40; leaving the page (any
// other item, or unloading) releases it with a warning (ExitOutputTests).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "pages.h"
#include "tables.h"

namespace h7e2c {

namespace output_test_page {

// The meter's resistance of the third method, in ohm.
constexpr double kLowestResistance = 200, kHighestResistance = 600;
constexpr int kMethod1 = 19097, kMethod2 = 19102, kMethod3 = 19103, kResistance = 19009, kReadingUnit = 19026;
constexpr int kTrimPoint = 19018, kReading = 19007, kStartTrim = 19000, kTrimSend = 19001, kTrimExit = 19002;
constexpr int kLoopValue = 19008, kLoopStart = 19003, kLoopSend = 19039, kLoopExit = 19040, kOthers = 19114;
// The value is the text that OnLoopChoice puts into the current box. It goes through the same
// parsing as typed input, so it must be a number that LoopTestValueAccepted takes.
struct LoopChoice {
    int id;
    const char* caption;
    const char* value;
};
// The position in this table is the index given to OnLoopChoice. The ids jump from 19106 to 19110,
// so the index cannot be worked out from an id by subtraction. Entry 0 is the choice that Enter()
// preselects.
constexpr std::array<LoopChoice, 7> kLoopChoices{{{19104, "3.8mA", "3.8"},
                                                  {19105, "4.0mA", "4.0"},
                                                  {19106, "8.0mA", "8.0"},
                                                  {19110, "12.0mA", "12.0"},
                                                  {19111, "16.0mA", "16.0"},
                                                  {19112, "20.0mA", "20.0"},
                                                  {19113, "22.8mA", "22.8"}}};

DialogTemplate Make() {
    DialogTemplate t;
    t.id = 19016;
    t.cx = 410;
    t.cy = 300;
    t.style = WS_CHILD;
    t.controls = {
        {19020, ControlKind::Static, 10, 6, 200, 12, 0, "Loop Current Cali.:"},
        {kMethod1, ControlKind::Button, 20, 22, 300, 12, BS_AUTORADIOBUTTON, "Use standard amperemeter."},
        {kMethod2, ControlKind::Button, 20, 36, 300, 12, BS_AUTORADIOBUTTON,
         "Use standard voltmeter and resistance = 250 ohm."},
        {kMethod3, ControlKind::Button, 20, 50, 200, 12, BS_AUTORADIOBUTTON, "Use standard voltmeter and  resistance = "},
        {kResistance, ControlKind::Edit, 222, 49, 50, 13, ES_AUTOHSCROLL, ""},
        {19030, ControlKind::Static, 276, 51, 30, 12, 0, "ohm"},
        {19024, ControlKind::Static, 20, 70, 110, 12, SS_RIGHT, "Select Loop Current:"},
        {kTrimPoint, ControlKind::ComboBox, 136, 68, 70, 60, CBS_DROPDOWNLIST | WS_DISABLED, ""},
        {19025, ControlKind::Static, 20, 88, 110, 12, SS_RIGHT, "Actual Loop Current:"},
        {kReading, ControlKind::Edit, 136, 86, 70, 13, ES_AUTOHSCROLL | WS_DISABLED, ""},
        {kReadingUnit, ControlKind::Static, 210, 88, 30, 12, 0, "mA"},
        {kStartTrim, ControlKind::Button, 60, 108, 60, 16, 0, "Start Trim"},
        {kTrimSend, ControlKind::Button, 136, 108, 60, 16, WS_DISABLED, "Send"},
        {kTrimExit, ControlKind::Button, 212, 108, 60, 16, WS_DISABLED, "Exit"},
        {19027, ControlKind::Static, 10, 136, 200, 12, 0, "Loop test:"},
        {19104, ControlKind::Button, 20, 152, 60, 12, BS_AUTORADIOBUTTON, "3.8mA"},
        {19105, ControlKind::Button, 90, 152, 60, 12, BS_AUTORADIOBUTTON, "4.0mA"},
        {19106, ControlKind::Button, 160, 152, 60, 12, BS_AUTORADIOBUTTON, "8.0mA"},
        {19110, ControlKind::Button, 230, 152, 60, 12, BS_AUTORADIOBUTTON, "12.0mA"},
        {19111, ControlKind::Button, 20, 168, 60, 12, BS_AUTORADIOBUTTON, "16.0mA"},
        {19112, ControlKind::Button, 90, 168, 60, 12, BS_AUTORADIOBUTTON, "20.0mA"},
        {19113, ControlKind::Button, 160, 168, 60, 12, BS_AUTORADIOBUTTON, "22.8mA"},
        {kOthers, ControlKind::Button, 230, 168, 60, 12, BS_AUTORADIOBUTTON, "Others"},
        {kLoopValue, ControlKind::Edit, 296, 167, 50, 13, ES_AUTOHSCROLL | WS_DISABLED, ""},
        {19029, ControlKind::Static, 350, 169, 30, 12, 0, "mA"},
        {kLoopStart, ControlKind::Button, 60, 190, 60, 16, 0, "Start"},
        {kLoopSend, ControlKind::Button, 136, 190, 60, 16, WS_DISABLED, "Send"},
        {kLoopExit, ControlKind::Button, 212, 190, 60, 16, WS_DISABLED, "Exit"},
    };
    return t;
}

const DialogTemplate kTemplate = Make();

// Seven fixed currents and "Others" last, so that Enter() and ExitLoopTest() treat all eight
// buttons alike.
std::vector<int> LoopRadios() {
    std::vector<int> ids;
    for (const LoopChoice& c : kLoopChoices) ids.push_back(c.id);
    ids.push_back(kOthers);
    return ids;
}

std::string Printed(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

}  // namespace output_test_page

// Gives the text a perfect loop would show on the meter: the current itself for method 1, the
// voltage across the resistor for the others. With 250 ohm, 4 mA gives 1 V and 20 mA gives 5 V. An
// empty result makes ShowExpectedReading leave the box alone.
std::optional<std::string> ExpectedMeterReading(int method, double milliampere, std::optional<double> resistance) {
    // The callers pass only 4 or 20, and the midpoint 12 tells them apart without an exact
    // floating-point comparison.
    const bool at4 = milliampere < 12;
    switch (method) {
    case 1: return at4 ? "4.000" : "20.000";
    case 2: return at4 ? "1.000" : "5.000";
    case 3:
        if (!resistance) return std::nullopt;
        // Dividing by 1000 turns milliampere into ampere: 500 ohm at 20 mA gives "10.000" volt.
        return output_test_page::Printed("%.03f", *resistance * milliampere / 1000);
    default: return std::nullopt;
    }
}

// The inverse of ExpectedMeterReading, from the meter's reading back to milliampere. With method
// 2, 1.002 V becomes 4.008 mA; with method 3 and 500 ohm, 10.05 V becomes 20.1 mA.
std::optional<double> MeterCurrent(int method, double reading, std::optional<double> resistance) {
    switch (method) {
    case 1: return reading;
    case 2: return reading / 250 * 1000;
    case 3:
        if (!resistance || *resistance == 0) return std::nullopt;
        return reading / *resistance * 1000;
    default: return std::nullopt;
    }
}

bool LoopTestValueAccepted(double milliampere) {
    // As the float the transmitter gets: a typed "3.8" is read as 3.8f,
    // which lies just below the double 3.8.
    const auto current = static_cast<float>(milliampere);
    // Both ends are included, and 0.1234 is accepted as a single value outside the range. The
    // constants are floats like the converted input; the equality would fail against the double
    // 0.1234. NaN fails every comparison and is refused.
    return (current >= 3.8f && current <= 22.8f) || current == 0.1234f;
}

BEGIN_MESSAGE_MAP(CDialog4_1, CMenuPage)
    ON_BN_CLICKED(output_test_page::kStartTrim, &CDialog4_1::OnStartTrim)
    ON_CBN_SELCHANGE(output_test_page::kTrimPoint, &CDialog4_1::OnTrimCurrentChange)
    ON_BN_CLICKED(output_test_page::kTrimSend, &CDialog4_1::OnTrimSend)
    ON_BN_CLICKED(output_test_page::kTrimExit, &CDialog4_1::ExitTrim)
    ON_BN_CLICKED(output_test_page::kLoopStart, &CDialog4_1::OnLoopStart)
    ON_BN_CLICKED(output_test_page::kLoopSend, &CDialog4_1::OnLoopTestSend)
    ON_BN_CLICKED(output_test_page::kLoopExit, &CDialog4_1::ExitLoopTest)
    ON_BN_CLICKED(output_test_page::kMethod1, &CDialog4_1::OnMethod1)
    ON_BN_CLICKED(output_test_page::kMethod2, &CDialog4_1::OnMethod2)
    ON_BN_CLICKED(output_test_page::kMethod3, &CDialog4_1::OnMethod3)
    ON_BN_CLICKED(19104, &CDialog4_1::OnLoopChoice0)
    ON_BN_CLICKED(19105, &CDialog4_1::OnLoopChoice1)
    ON_BN_CLICKED(19106, &CDialog4_1::OnLoopChoice2)
    ON_BN_CLICKED(19110, &CDialog4_1::OnLoopChoice3)
    ON_BN_CLICKED(19111, &CDialog4_1::OnLoopChoice4)
    ON_BN_CLICKED(19112, &CDialog4_1::OnLoopChoice5)
    ON_BN_CLICKED(19113, &CDialog4_1::OnLoopChoice6)
    ON_BN_CLICKED(output_test_page::kOthers, &CDialog4_1::OnOthers)
END_MESSAGE_MAP()

CDialog4_1::CDialog4_1() : CMenuPage(output_test_page::kTemplate) {
    // Leaving the page never leaves the loop current fixed.
    SetOutputTestExit([this] { ExitOutputTestsOfPage(); });
}

// The registered function holds this page's pointer, so it is replaced by an empty one before the
// object goes away.
CDialog4_1::~CDialog4_1() { SetOutputTestExit({}); }

std::vector<int> CDialog4_1::Labels() const { return {19024, 19025, 19026, 19029, 19030}; }

// Puts the page back to its starting state: method 1, the 4 mA point and the 3.8 mA choice. No
// command is sent here; the write protection comes from what Vars() already holds.
void CDialog4_1::Enter() {
    using namespace output_test_page;
    if (CComboBox* points = Combo(kTrimPoint); points != nullptr && points->GetCount() == 0)
        FillCombo(kTrimPoint, {"4 mA", "20 mA"});
    Select(kTrimPoint, 0);
    SetText(kReading, "4.000");
    // The id range 19097 to 19103 covers the three methods and ends just before the first loop
    // button, 19104.
    CheckRadioButton(kMethod1, kMethod3, kMethod1);
    CheckDlgButton(kMethod2, 0);
    CheckDlgButton(kMethod3, 0);
    SetText(kReadingUnit, "mA");
    SetText(kLoopValue, "3.8");
    EnableControls({kLoopValue, kResistance}, false);
    // All loop buttons are disabled first and enabled again below only when the device is
    // writable.
    for (int id : LoopRadios()) {
        CheckDlgButton(id, id == kLoopChoices[0].id ? 1 : 0);
        if (CWnd* radio = GetDlgItem(id)) radio->EnableWindow(FALSE);
    }
    // These must agree with the boxes just set, because OnTrimCurrentChange goes back to
    // lastTrimPoint_ when the device does not take a new current.
    lastTrimPoint_ = 0;
    lastReading_ = "4.000";
    const bool writable = Vars().writeProtect != 1;
    EnableControls({kStartTrim, kLoopStart, kMethod1, kMethod2, kMethod3}, writable);
    if (writable)
        for (int id : LoopRadios())
            if (CWnd* radio = GetDlgItem(id)) radio->EnableWindow(TRUE);
    // Only the protected case touches the Send and Exit buttons. Otherwise they keep the state
    // they had.
    if (!writable) EnableControls({kTrimSend, kTrimExit, kLoopSend, kLoopExit}, false);
}

// Returns 0 when no method is checked. The two conversion functions answer that with an empty
// result, so no reading is filled in or sent.
int CDialog4_1::Method() const {
    using namespace output_test_page;
    if (IsDlgButtonChecked(kMethod1)) return 1;
    if (IsDlgButtonChecked(kMethod2)) return 2;
    if (IsDlgButtonChecked(kMethod3)) return 3;
    return 0;
}

// The other two buttons are cleared by hand, because Method() takes the first checked one in the
// order 1, 2, 3.
void CDialog4_1::OnMethod1() {
    using namespace output_test_page;
    CheckDlgButton(kMethod2, 0);
    CheckDlgButton(kMethod3, 0);
    SetText(kReadingUnit, "mA");
    EnableControls({kResistance}, false);
}

// Only the unit changes here. The expected reading is filled in when the trim starts or its point
// changes.
void CDialog4_1::OnMethod2() {
    using namespace output_test_page;
    CheckDlgButton(kMethod1, 0);
    CheckDlgButton(kMethod3, 0);
    SetText(kReadingUnit, "V");
    EnableControls({kResistance}, false);
}

void CDialog4_1::OnMethod3() {
    using namespace output_test_page;
    CheckDlgButton(kMethod1, 0);
    CheckDlgButton(kMethod2, 0);
    SetText(kReadingUnit, "V");
    EnableControls({kResistance}, true);
    // Each click presets 500 ohm, which lies within the 200 to 600 bounds and gives 2 V at 4 mA
    // and 10 V at 20 mA.
    SetText(kResistance, "500");
}

void CDialog4_1::ShowExpectedReading(double milliampere) {
    using namespace output_test_page;
    if (const auto text = ExpectedMeterReading(Method(), milliampere, Resistance().value())) SetText(kReading, *text);
}

// The box is parsed afresh on each call, whatever the method. With method 1 or 2 it may be empty,
// so callers must treat a refusal as an error only for method 3.
FieldRead CDialog4_1::Resistance() const {
    using namespace output_test_page;
    // The text file's own text stands for a resistance out of its bounds.
    return ReadField(Text(kResistance), "Resistance", page::ValueBounds{kLowestResistance, kHighestResistance},
                     GetText(kWarnSection, "H7E2CSTRING17"));
}

// Command 40 holds the loop at the given current, and 0 ends the fixed mode, which is how both
// exit methods release the output.
bool CDialog4_1::FixCurrent(float milliampere) { return SendCmd(40, HartRequest(4).SetReqFloat(0, milliampere)) == 1; }

// The resistance is checked before anything is sent, and the current is fixed before any control
// changes, so a refusal or failure leaves the page as it was.
void CDialog4_1::OnStartTrim() {
    using namespace output_test_page;
    const int method = Method();
    if (method == 3) {
        const FieldRead r = Resistance();
        if (!r) {
            ShowWarning(r.refusal, GetText(kWarnSection, "H7E2CSTRING1"), 1);
            return;
        }
    }
    if (!FixCurrent(4.0f)) {
        WarnCommFailure();
        return;
    }
    // The methods not chosen are locked, so the conversion between reading and current cannot
    // switch in the middle of a trim.
    for (int id : {kMethod1, kMethod2, kMethod3})
        if (!IsDlgButtonChecked(id)) EnableControls({id}, false);
    if (method == 1) SetText(kReadingUnit, "mA");
    // The resistance the expected readings and the sent current use stays
    // as it was checked while the trim runs.
    EnableControls({kResistance}, false);
    EnableControls({kTrimPoint, kReading, kTrimSend, kTrimExit}, true);
    // Both Start buttons are locked, since the trim and the loop test drive the same output
    // through command 40.
    EnableControls({kStartTrim, kLoopStart}, false);
    Select(kTrimPoint, 0);
    // Set only once the device has taken the current; ExitOutputTestsOfPage uses it to decide
    // whether there is anything to release.
    trimActive_ = true;
    ShowExpectedReading(4.0);
}

// The box already shows the new point when this runs, so the old one has to come from
// lastTrimPoint_ if the device does not follow.
void CDialog4_1::OnTrimCurrentChange() {
    using namespace output_test_page;
    const std::string reading = Text(kReading);
    const int index = Selected(kTrimPoint);
    const float current = index == 1 ? 20.0f : 4.0f;
    if (FixCurrent(current)) {
        lastTrimPoint_ = index;
        ShowExpectedReading(current);
        return;
    }
    Select(kTrimPoint, lastTrimPoint_);
    SetText(kReading, reading);
    WarnCommFailure();
}

// Converts the meter reading to milliampere and sends that as the trim value. The trim stays
// active afterwards, whether the command succeeded or not, so the user can send again or change
// the point.
void CDialog4_1::OnTrimSend() {
    using namespace output_test_page;
    // A reading (or resistance) that is no number is refused before any
    // frame: it is never sent as 0 mA, nor as a non-finite current.
    const int method = Method();
    const std::optional<double> resistance = Resistance().value();
    // The reading's bounds are those that give a current a float holds.
    constexpr double kMost = std::numeric_limits<float>::max();
    // The limit is the largest float carried back through the conversion. Method 2 multiplies
    // volts by 4, so its limit is a quarter of that; 500 ohm doubles them, so the limit is half.
    double most = kMost;
    if (method == 2) most = kMost * 250 / 1000;
    else if (method == 3 && resistance) most = std::min(kMost, kMost * *resistance / 1000);
    FieldRead reading = ReadField(Text(kReading), LabelName(*this, 19025), page::ValueBounds{-most, most});
    std::optional<double> current = reading ? MeterCurrent(method, *reading.value(), resistance) : std::nullopt;
    // Catches what the bounds cannot: no current at all, as with method 3 and a refused
    // resistance, or a result that is no longer finite as a float. Both are reported as an
    // out-of-range reading.
    if (reading && (!current || !std::isfinite(static_cast<float>(*current)))) {
        reading.typed = page::TypedValue{std::nullopt, page::ParseError::OutOfRange, page::ValueBounds{-most, most}};
        reading.refusal = RefusalOf(reading.typed, LabelName(*this, 19025));
    }
    if (!reading || !current) {
        ShowWarning(reading.refusal.empty() ? kNotANumber : reading.refusal, Texts().warnCaption, 1);
        return;
    }
    // Command 45 trims the 4 mA end and 46 the 20 mA end, so the selected point has to match the
    // current being held.
    const int command = Selected(kTrimPoint) == 1 ? 46 : 45;
    if (SendCmd(command, HartRequest(4).SetReqFloat(0, static_cast<float>(*current))) == 1) {
        lastReading_ = Text(kReading);
        return;
    }
    ShowWarning(FailureText(GetText(kWarnSection, "H7E2CSTRING18")), GetText(kWarnSection, "H7E2CSTRING2"), 1);
}

// Also called when the page is left, possibly without a window, hence the check before the
// controls are touched. If the release fails, trimActive_ stays set and leaving the page tries
// again.
void CDialog4_1::ExitTrim() {
    using namespace output_test_page;
    if (FixCurrent(0.0f)) trimActive_ = false;
    else WarnCommFailure();
    if (!HasWindow()) return;
    EnableControls({kTrimPoint, kReading, kTrimSend, kTrimExit}, false);
    EnableControls({kStartTrim, kLoopStart, kMethod1, kMethod2, kMethod3}, true);
    CheckDlgButton(kMethod1, 1);
    CheckDlgButton(kMethod2, 0);
    CheckDlgButton(kMethod3, 0);
    EnableControls({kResistance}, false);
    SetText(kResistance, "");
    SetText(kReadingUnit, "mA");
}

// Sends nothing: the output is fixed by the first successful Send, and until then loopTestActive_
// stays false.
void CDialog4_1::OnLoopStart() {
    using namespace output_test_page;
    EnableControls({kStartTrim, kLoopStart}, false);
    EnableControls({kLoopSend, kLoopExit}, true);
}

// The index is not checked and must be below 7. Index 2 puts "8.0" into the box and locks it
// against typing.
void CDialog4_1::OnLoopChoice(std::size_t index) {
    using namespace output_test_page;
    SetText(kLoopValue, kLoopChoices[index].value);
    EnableControls({kLoopValue}, false);
}

void CDialog4_1::OnOthers() {
    using namespace output_test_page;
    EnableControls({kLoopValue}, true);
    SetText(kLoopValue, "");
}

void CDialog4_1::OnLoopTestSend() {
    using namespace output_test_page;
    // The text file's own text stands for a current out of range.
    const std::string outOfRange = GetText(kWarnSection, "H7E2CSTRING19");
    // No bounds are passed, because the accepted values are not one interval;
    // LoopTestValueAccepted judges the parsed number instead.
    const FieldRead typed = ReadField(Text(kLoopValue), LabelName(*this, 19027), std::nullopt, outOfRange);
    const std::optional<double> value = typed.value();
    // The order matters: the value is dereferenced only after the text has parsed.
    if (!typed || !LoopTestValueAccepted(*value)) {
        ShowWarning(typed ? outOfRange : typed.refusal, GetText(kWarnSection, "H7E2CSTRING2"), 1);
        return;
    }
    if (FixCurrent(static_cast<float>(*value))) {
        lastLoopValue_ = Text(kLoopValue);
        loopTestActive_ = true;
        return;
    }
    // The box goes back to the last current the device accepted. An earlier test stays marked as
    // active, so it is still released on leaving.
    WarnCommFailure();
    SetText(kLoopValue, lastLoopValue_);
}

// Follows the same rule as ExitTrim: the flag is cleared only when the release succeeds, while the
// controls are reset either way.
void CDialog4_1::ExitLoopTest() {
    using namespace output_test_page;
    if (FixCurrent(0.0f)) loopTestActive_ = false;
    else WarnCommFailure();
    if (!HasWindow()) return;
    EnableControls({kTrimPoint, kReading, kTrimSend, kTrimExit, kLoopSend, kLoopExit}, false);
    EnableControls({kStartTrim, kLoopStart}, true);
    for (int id : LoopRadios())
        if (CWnd* radio = GetDlgItem(id)) radio->EnableWindow(TRUE);
    // The box opens for typing only if "Others" is still chosen; the fixed choices keep it locked.
    EnableControls({kLoopValue}, IsDlgButtonChecked(kOthers) != 0);
}

// Does nothing unless a current is held. The warning comes before the release, so the user hears
// of it before the output moves. Both flags are copied when the list is built, before either exit
// runs.
void CDialog4_1::ExitOutputTestsOfPage() {
    for (auto [active, exit] : {std::pair{trimActive_, &CDialog4_1::ExitTrim},
                                std::pair{loopTestActive_, &CDialog4_1::ExitLoopTest}}) {
        if (!active) continue;
        ShowWarning(GetText(kWarnSection, "H7E2CSTRING20"), GetText(kWarnSection, "H7E2CSTRING1"), 1);
        (this->*exit)();
    }
}

// The first call builds the page and thereby registers its exit function; before that there is
// nothing to release.
CDialog4_1& OutputTestPage() {
    static CDialog4_1 page;
    return page;
}

}  // namespace h7e2c
