/*
 * Runs the steps of a loop current trim and a loop current test against a connected device, one
 * task per call to RunLoopTask. A task takes the page's inputs, checks them where needed, sends
 * its request through a BusyFrame on the host link and, where the page has to change, records the
 * new mode, texts and enabled controls in a LoopOutcome. A result of 1 means the exchange
 * succeeded, while 0 also stands for a refusal before anything was sent. Both modes hold the loop
 * with the fixed-current command and are left by sending that same command with 0. The command
 * numbers come from a LoopCommandSet, so the same steps serve both sets defined here.
 */
#include "trim/loop_current.h"

#include "common/str_printf.h"
#include "platform/implementation_settings.h"

#include <cmath>
#include <limits>
#include <string>

namespace trim {

// The loop current trim's and loop test's own steps.
namespace loop_steps {

// Trim points as the page passes them in LoopInputs::point. Other values are refused before a
// request is sent.
constexpr int kPoint4 = 4;
constexpr int kPoint20 = 20;
// Choices below this one index kTestCurrents directly, so the table must hold an entry for 0 to 6;
// this one takes the typed value instead.
constexpr int kManualChoice = 7;
// Lies 0.000001 under 3.8, so a typed 3.8 is above the limit and not exactly on it.
constexpr double kLowestTestCurrent = 3.799999;
constexpr double kHighestTestCurrent = 22.8;
// Put back after a request that ran with a count of 1. The count is set on the link, not on the
// frame, so without this later requests would keep the lower one.
constexpr int kHostRetries = 3;

// A number shown from a text (not one sent): 0 when the text is none.
double NumberOrZero(std::string_view text) { return page::ReadTypedValue(text).value.value_or(0.0); }

// The text, box and fixedBox callbacks may be unset, so they are tested before use; here the plain
// key stands in for a missing dictionary.
std::string ErrorCaption(const TrimUi& ui) { return ui.text ? ui.text("error") : std::string("error"); }

// A field's name: its label's dictionary text without the colon.
std::string FieldName(const TrimUi& ui, const char* key) {
    // Trailing colons and spaces go in any order, so "Current : " becomes "Current". A text made
    // up of nothing else ends up empty.
    std::string name = ui.text ? ui.text(key) : std::string(key);
    while (!name.empty() && (name.back() == ':' || name.back() == ' ')) name.pop_back();
    return name;
}

// Four bytes of data, filled entirely by the one float at offset 0.
Request Current(float milliampere) { return Request(4).Float(0, milliampere); }

bool PollingAddressIsZero(page::CDeviceData& data) {
    const auto lock = data.Lock();
    return data.PollingAddress.GetInteger() == 0;
}

// Read under the lock and returned as a plain number, so the answer is a snapshot. EnterPage locks
// the trim controls on 1, and ExitLoopTest gives them back on 0.
int WriteProtectCode(page::CDeviceData& data) {
    const auto lock = data.Lock();
    return data.WriteProtect.GetInteger();
}

// One fixed-current request in a busy frame of its own.
int SendFixedCurrent(const LoopCommandSet& c, page::HostLink& link, float milliampere) {
    BusyFrame frame(link, 1);
    frame.SendStep(c.fixedCurrent, Current(milliampere));
    return frame.CloseQuietly();
}

// Decides whether the page is shown and which controls start enabled. On a result other than 1 the
// page stays hidden and no controls are set.
int EnterPage(page::CDeviceData& data, page::HostLink& link, std::intptr_t owner, LoopOutcome& out) {
    BusyFrame frame(link, 1);
    bool needed;
    {
        // The block ends the lock before the request goes out, so device data is not held during
        // the exchange. The request is skipped when the write protect state has already been read.
        const auto lock = data.Lock();
        needed = data.WriteProtect.IsNotRead();
    }
    if (needed) frame.SendStepShowError(owner, 15, Empty());
    const int result = frame.CloseQuietly();
    out.view.showPage = result == 1;
    if (result != 1) return result;
    if (WriteProtectCode(data) == 1) {
        // Relies on the control ids from kLoopAmmeter to kLoopTest228 being consecutive; an id
        // added between them is disabled here too. kLoopEnterTest is passed over because the loop
        // test stays open to a write-protected device.
        for (int id = kLoopAmmeter; id <= kLoopTest228; ++id)
            if (id != kLoopEnterTest) out.view.enabled[id] = false;
        for (const int id : {kLoopManual, kLoopManualValue}) out.view.enabled[id] = false;
    } else {
        out.view.Merge(IdleControls());
    }
    return result;
}

// Puts the loop at 4 mA before the page changes to trim mode. A refused polling address or a
// failed send returns early, leaving mode and controls untouched.
int EnterCurrentTrim(const LoopCommandSet& c, page::CDeviceData& data, page::HostLink& link, std::intptr_t owner,
                     const LoopInputs& in, const TrimUi& ui, LoopOutcome& out) {
    if (RefusedForPollingAddress(data, ui)) return 0;
    const std::string extra = ui.text ? ui.text("err_send_cur_trim") : std::string();
    BusyFrame frame(link, 1);
    if (frame.Record(link.SendShowError(owner, c.fixedCurrent, Current(4.0f), extra))) frame.Step();
    const int result = frame.CloseQuietly();
    if (result != 1) return result;
    out.mode = LoopMode::Trim;
    // Has to come before the switch below: TrimControls enables all three meter choices, and the
    // switch then disables the ones not in use, fixing the meter for the length of the trim.
    out.view.Merge(TrimControls(in.meter == Meter::Resistor));
    out.selectPoint = 0;
    // Holds for the ammeter, which reads the current itself; the two resistor cases replace it
    // with the voltage expected at 4 mA.
    out.view.texts[kLoopMeasured] = "4.000";
    out.view.enabled[kLoopEnterTrim] = false;
    switch (in.meter) {
    case Meter::Ammeter:
        for (const int id : {kLoop250Ohm, kLoopResistor, kLoopResistance, kLoopOhmUnit}) out.view.enabled[id] = false;
        break;
    case Meter::Res250:
        for (const int id : {kLoopAmmeter, kLoopResistor, kLoopResistance, kLoopOhmUnit})
            out.view.enabled[id] = false;
        out.view.texts[kLoopMeasured] = MeterReading(in.meter, in.resistance, kPoint4);
        break;
    case Meter::Resistor:
        for (const int id : {kLoopAmmeter, kLoop250Ohm}) out.view.enabled[id] = false;
        out.view.enabled[kLoopResistance] = true;
        out.view.texts[kLoopMeasured] = MeterReading(in.meter, in.resistance, kPoint4);
        break;
    }
    return result;
}

// Turns the typed reading into a current and sends it with the trim command of the chosen point.
// The reading is converted first, so a bad one is reported even when no valid point is chosen.
int SendMeasured(const LoopCommandSet& c, page::HostLink& link, const LoopInputs& in, const TrimUi& ui) {
    const MeasuredOutcome measured = MeasuredCurrent(in.meter, in.resistance, in.measured);
    if (!measured.current) {
        // A refusal comes in one of two forms: a ready message key, or a parse refusal whose text
        // is built around the field's name.
        if (measured.refusalKey != nullptr) {
            if (ui.box) ui.box(measured.refusalKey, "error", kMbIconError);
        } else if (ui.fixedBox) {
            ui.fixedBox(page::RefusalText(link, measured.refused, FieldName(ui, measured.fieldKey)), ErrorCaption(ui),
                        kMbIconError);
        }
        return 0;
    }
    if (in.point != kPoint4 && in.point != kPoint20) return 0;
    const std::uint8_t command = in.point == kPoint4 ? c.trimAt4 : c.trimAt20;
    BusyFrame frame(link, 1);
    // The trim request runs with a count of 1, restored straight after the step and before the
    // result is looked at, so a failure cannot leave it lowered.
    link.SetRetryCount(1);
    frame.SendStep(command, Current(*measured.current));
    link.SetRetryCount(kHostRetries);
    const int result = frame.CloseQuietly();
    if (result != 1) ShowFailure(ui, in.point == kPoint4 ? "err_4ma_trim" : "err_20ma_trim");
    return result;
}

int ChangeTrimPoint(const LoopCommandSet& c, page::HostLink& link, const LoopInputs& in, const TrimUi& ui,
                    LoopOutcome& out) {
    if (in.point != kPoint4 && in.point != kPoint20) return 0;
    const int result = SendFixedCurrent(c, link, in.point == kPoint4 ? 4.0f : 20.0f);
    if (result != 1) {
        ShowFailure(ui, in.point == kPoint4 ? "err_fix_4ma" : "err_fix_20ma");
        // Drops the point choice and blanks the reading, so the page does not show a value for a
        // current the device did not confirm.
        out.selectPoint = -1;
        out.view.texts[kLoopMeasured] = "";
        return result;
    }
    out.view.texts[kLoopMeasured] = MeterReading(in.meter, in.resistance, in.point);
    return result;
}

// Sends 0 to end the fixed current. If that fails, the page stays in trim mode with its controls
// as they were, so the exit can be tried again.
int ExitCurrentTrim(const LoopCommandSet& c, page::HostLink& link, const LoopInputs& in, const TrimUi& ui,
                    LoopOutcome& out) {
    const int result = SendFixedCurrent(c, link, 0.0f);
    if (result != 1) {
        ShowFailure(ui, "err_exit_curr_trim");
        return result;
    }
    out.mode = LoopMode::Idle;
    for (const int id : {kLoopAmmeter, kLoop250Ohm, kLoopResistor, kLoopOhmUnit, kLoopEnterTrim, kLoopEnterTest})
        out.view.enabled[id] = true;
    // The resistance field follows the meter choice, as it takes part in the conversion only for
    // Meter::Resistor.
    out.view.enabled[kLoopResistance] = in.meter == Meter::Resistor;
    for (const int id : {kLoopPoint, kLoopMeasured, kLoopSendMeasured, kLoopExitTrim}) out.view.enabled[id] = false;
    return result;
}

// Picks the test current from the table, the configured minimum power code or the typed value, in
// that order of checks, then sends it as a fixed current.
int SendLoopTestCurrent(const LoopCommandSet& c, page::HostLink& link, const LoopInputs& in, const TrimUi& ui) {
    // Guards the table index below as well as catching a missing choice.
    if (in.testChoice < 0 || in.testChoice > kManualChoice) {
        if (ui.box) ui.box("err_sel_cur_test_item", "error", kMbIconError);
        return 0;
    }
    const std::string& code = korvane::GetImplementationSettings().minimumPowerCurrentCode;
    // Compared as text, not as a number, so "3.60" does not match a code of "3.6". A match
    // bypasses the bounds check that other typed values go through.
    const bool minimumPower = in.testChoice == kManualChoice && in.manual == code;
    float current;
    if (in.testChoice != kManualChoice) {
        current = kTestCurrents[in.testChoice];
    } else if (minimumPower) {
        current = static_cast<float>(NumberOrZero(code));
    } else {
        const page::TypedValue typed =
            page::ReadTypedValue(in.manual, page::ValueBounds{kLowestTestCurrent, kHighestTestCurrent});
        if (!typed) {
            // The page's own text for a current past the bounds; the other refusals name the field.
            if (typed.error == page::ParseError::OutOfRange) {
                if (ui.box) ui.box("err_cur_unreasonable", "error", kMbIconError);
            } else if (ui.fixedBox) {
                // Named as the current it is, not by the radio ("manual") that enables it.
                ui.fixedBox(page::RefusalText(link, typed, FieldName(ui, "manual_test_current")), ErrorCaption(ui),
                            kMbIconError);
            }
            return 0;
        }
        // Reached only with a value that parsed within the bounds.
        current = static_cast<float>(*typed.value);
    }
    if (minimumPower) link.SetRetryCount(1);
    const int result = SendFixedCurrent(c, link, current);
    if (minimumPower) {
        link.SetRetryCount(kHostRetries);
        if (ui.box) ui.box("min_power_ok", "note", kMbIconWarning);
    } else if (result != 1) {
        ShowFailure(ui, "send_failed");
    }
    return result;
}

// Leaves the loop test by sending 0. Mode and controls change only after success, so a failed exit
// leaves the test open.
int ExitLoopTest(const LoopCommandSet& c, page::CDeviceData& data, page::HostLink& link, std::intptr_t owner,
                 const LoopInputs& in, LoopOutcome& out) {
    BusyFrame frame(link, 1);
    frame.SendStepShowError(owner, c.fixedCurrent, Current(0.0f));
    const int result = frame.CloseQuietly();
    if (result != 1) return result;
    out.mode = LoopMode::Idle;
    out.view.enabled[kLoopEnterTest] = true;
    out.view.enabled[kLoopSendTest] = false;
    out.view.enabled[kLoopExitTest] = false;
    // A device that is not at code 0 gets back only the loop test entry; its trim and meter
    // controls stay disabled.
    if (WriteProtectCode(data) == 0) {
        for (const int id : {kLoopEnterTrim, kLoopAmmeter, kLoop250Ohm, kLoopResistor, kLoopOhmUnit})
            out.view.enabled[id] = true;
        out.view.enabled[kLoopManualValue] = in.testChoice == kManualChoice;
    }
    return result;
}

ViewUpdate Enabling(std::initializer_list<int> on, std::initializer_list<int> off) {
    ViewUpdate v;
    for (const int id : on) v.enabled[id] = true;
    for (const int id : off) v.enabled[id] = false;
    return v;
}

// Covers the fixed test choices by id range, so those ids must stay consecutive; the manual choice
// is set separately.
void TestRadios(ViewUpdate& v, bool on) {
    for (int id = kLoopTest38; id <= kLoopTest228; ++id) v.enabled[id] = on;
    v.enabled[kLoopManual] = on;
}

}  // namespace loop_steps

// Built on the first call and kept until the program ends, so callers may hold on to the
// reference. It differs from the universal set only in its three command numbers.
const LoopCommandSet& MakerLoopCommands() {
    static const LoopCommandSet set{140, 145, 146, "CurrentTrimPage02"};
    return set;
}

const LoopCommandSet& UniversalLoopCommands() {
    static const LoopCommandSet set{40, 45, 46, "CurrentTrimPage02"};
    return set;
}

// Gives the reading expected at a point: milliamperes for the ammeter, volts across the resistor
// otherwise. At 4 mA, 250 ohm gives 250 * 4 / 1000 = "1.000". A point other than 20 counts as 4,
// and an unreadable resistance counts as 0.
std::string MeterReading(Meter meter, std::string_view resistance, int point) {
    using namespace loop_steps;
    const double at = point == kPoint20 ? 20.0 : 4.0;
    switch (meter) {
    case Meter::Ammeter: return page::StrPrintf("%.03f", at);
    case Meter::Res250: return page::StrPrintf("%.03f", 250.0 * at / 1000.0);
    case Meter::Resistor: return page::StrPrintf("%.03f", NumberOrZero(resistance) * at / 1000.0);
    }
    return {};
}

// The reverse of MeterReading: 1 V across 250 ohm gives 1 / 250 * 1000 = 4 mA. The outcome holds
// either a current, a refusalKey, or a refused value with its fieldKey, and SendMeasured depends
// on finding one of them.
MeasuredOutcome MeasuredCurrent(Meter meter, std::string_view resistance, std::string_view reading) {
    double ohm = 250.0;
    MeasuredOutcome out;
    if (meter == Meter::Resistor) {
        // The resistance is checked before the reading, so when both are bad the user hears about
        // the resistance first.
        const page::TypedValue r = page::ReadTypedValue(resistance);
        // Empty, or no resistance to divide by: the page's own text.
        if ((!r && r.error == page::ParseError::Empty) || (r && !(*r.value > 0.0))) {
            out.refusalKey = "err_input_resis";
            return out;
        }
        if (!r) {
            out.refused = r;
            out.fieldKey = "user_res_meter";
            return out;
        }
        ohm = *r.value;
    }
    const page::TypedValue value = page::ReadTypedValue(reading);
    if (!value) {
        out.refused = value;
        out.fieldKey = "actual_current";
        return out;
    }
    if (meter == Meter::Ammeter) {
        out.current = static_cast<float>(*value.value);
        return out;
    }
    const double current = *value.value / ohm * 1000.0;
    // A tiny resistance can carry the result past what a float holds: 1 V over 1e-40 ohm comes to
    // 1e43. It is refused as out of range, with the float limits as bounds for the message.
    if (!std::isfinite(static_cast<float>(current))) {
        out.refused.error = page::ParseError::OutOfRange;
        out.refused.bounds = page::ValueBounds{-std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
        out.fieldKey = "actual_current";
        return out;
    }
    out.current = static_cast<float>(current);
    return out;
}

ViewUpdate IdleControls() {
    using namespace loop_steps;
    ViewUpdate v = Enabling({kLoopAmmeter, kLoop250Ohm, kLoopResistor, kLoopOhmUnit, kLoopEnterTrim, kLoopEnterTest},
                            {kLoopPoint, kLoopMeasured, kLoopSendMeasured, kLoopExitTrim, kLoopResistance,
                             kLoopSendTest, kLoopExitTest});
    TestRadios(v, false);
    return v;
}

// Entry to the loop test is disabled here, and LoopTestControls disables entry to the trim, so the
// two modes cannot be started on top of each other.
ViewUpdate TrimControls(bool resistorChecked) {
    using namespace loop_steps;
    ViewUpdate v = Enabling({kLoopAmmeter, kLoop250Ohm, kLoopResistor, kLoopPoint, kLoopMeasured, kLoopSendMeasured,
                             kLoopExitTrim, kLoopOhmUnit},
                            {kLoopEnterTrim, kLoopEnterTest, kLoopSendTest, kLoopExitTest});
    v.enabled[kLoopResistance] = resistorChecked;
    TestRadios(v, false);
    return v;
}

// Only builds the control states and sends nothing; a test current goes out with
// kTaskSendTestCurrent.
ViewUpdate LoopTestControls() {
    using namespace loop_steps;
    ViewUpdate v = Enabling({kLoopSendTest, kLoopExitTest},
                            {kLoopEnterTest, kLoopAmmeter, kLoop250Ohm, kLoopResistor, kLoopResistance, kLoopOhmUnit,
                             kLoopPoint, kLoopMeasured, kLoopEnterTrim, kLoopSendMeasured, kLoopExitTrim});
    TestRadios(v, true);
    return v;
}

// Trimming is allowed only at polling address 0. Returns true when refused, after showing the
// message if a box is available.
bool RefusedForPollingAddress(page::CDeviceData& data, const TrimUi& ui) {
    using namespace loop_steps;
    if (PollingAddressIsZero(data)) return false;
    if (ui.box) ui.box("err_curr_trim", "error", kMbIconError);
    return true;
}

// SendMeasured and SendLoopTestCurrent do not receive the outcome, so those two tasks leave mode
// and controls alone. An unknown task sends nothing and returns 0, the same as a refusal.
int RunLoopTask(const LoopCommandSet& commands, page::CDeviceData& data, page::HostLink& link, std::intptr_t owner,
                int task, const LoopInputs& in, const TrimUi& ui, LoopOutcome& out) {
    using namespace loop_steps;
    switch (task) {
    case kTaskLoopEnter: return EnterPage(data, link, owner, out);
    case kTaskEnterTrim: return EnterCurrentTrim(commands, data, link, owner, in, ui, out);
    case kTaskSendMeasured: return SendMeasured(commands, link, in, ui);
    case kTaskChangePoint: return ChangeTrimPoint(commands, link, in, ui, out);
    case kTaskExitTrim: return ExitCurrentTrim(commands, link, in, ui, out);
    case kTaskSendTestCurrent: return SendLoopTestCurrent(commands, link, in, ui);
    case kTaskExitLoopTest: return ExitLoopTest(commands, data, link, owner, in, out);
    default: return 0;
    }
}

}  // namespace trim
