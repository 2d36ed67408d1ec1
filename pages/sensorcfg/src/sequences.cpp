/*
 * Runs the automatic configuration of a sensor: after the user confirms, a sequence writes sensor
 * type, excitation and amplification to the instrument and, where it needs to, measures in between
 * to derive the next setting. An outcome of 1 from a command means success, and other outcomes end
 * the sequence or skip its remaining commands, except where a line says otherwise. Measured values
 * do not come back from the send; they are read from the shared data under its lock. Once
 * BeginBusy has been called, each way out has to pass EndRun, or the host stays busy.
 */
#include "sensorcfg/sequences.h"

#include <array>
#include <cmath>

namespace sensorcfg {

int SequenceContext::WorkMode() const {
    const auto lock = data.Lock();
    return items.WorkMode.GetInteger();
}

int SequenceContext::ExcitationCode() const {
    const auto lock = data.Lock();
    return items.ExcitationCode.GetInteger();
}

float SequenceContext::DeviceVariable(int code) const {
    const auto lock = data.Lock();
    // The array starts at code 3, so codes 4 and 5 used here are elements 1 and 2; a lower code
    // would wrap to a huge index.
    return data.DeviceVariableValue[static_cast<std::size_t>(code - 3)].GetFloat();
}

namespace {

// HART unit codes the sequences set.
constexpr std::uint8_t kUnitKpa = 12;
constexpr std::uint8_t kUnitCelsius = 32;
constexpr std::uint8_t kUnitMm = 49;

constexpr int kSignalVariable = 4;
constexpr int kCountVariable = 5;

// A converter count as a whole number; a reading that is no number counts
// as far outside the working window.
std::int64_t CountOf(float value) {
    // The test must precede the cast, which is undefined for NaN and infinity.
    if (!std::isfinite(value)) return -1;
    return static_cast<std::int64_t>(std::trunc(static_cast<double>(value)));
}

// Returns only the outcome; after a 1 the caller fetches the value with DeviceVariable.
int Measure(const SequenceContext& c, int variable) { return c.link.Send(33, VariableRead(static_cast<std::uint8_t>(variable))); }

// Ends a run that had the host busy.
void EndRun(const SequenceContext& c) {
    c.link.FinishProgress();
    c.link.EndBusy();
}

void ErrorBox(const SequenceContext& c, std::string_view key) { c.box(key, "error", kMbIconError); }

void FinalBox(const SequenceContext& c, int last) {
    if (last == 1) c.box("note_snsr_config_succeed", "note", kMbIconWarning);
    else c.box("note_snsr_config_failed", "error", kMbIconError);
}

bool Confirmed(const SequenceContext& c, std::string_view key) {
    return c.box(key, "note", kMbYesNo | kMbIconWarning) == kIdYes;
}

// Unit change and refresh reads, each sent only after the previous one
// returned 1; `stepping` advances the progress after each, `measure` ends
// with the signal read.  The last outcome.
int ChangeUnit(const SequenceContext& c, std::uint8_t unit, bool stepping, bool measure) {
    int last = c.link.Send(44, page::Request(1).Byte(0, unit));
    std::array<int, 3> refresh{14, 15, 128};
    // The loop has one round more than there are reads, so that the last read is checked and
    // counted too. With stepping and measure it makes five progress steps: the unit write, three
    // reads and the signal read. The callers' progress ranges include these five.
    for (std::size_t i = 0; i <= refresh.size() && last == 1; ++i) {
        if (stepping) c.link.StepProgress();
        if (i == refresh.size()) {
            if (measure) {
                last = Measure(c, kSignalVariable);
                if (last == 1 && stepping) c.link.StepProgress();
            }
            break;
        }
        last = c.link.Send(static_cast<std::uint8_t>(refresh[i]), page::Request(0));
    }
    return last;
}

// The three measuring pairs of the current search.
struct Pass {
    // The saturated bounds enclose the ratio of second to first current, which is what
    // EvaluatePair computes when both signals are equal: 0.826 / 1.955 = 0.42 in pass 1, 0.413 /
    // 0.826 = 0.5 in pass 2 and 0.19274 / 0.413 = 0.47 in pass 3. Changing a current means
    // changing its code and the bounds with it.
    double secondCurrent;
    std::uint8_t secondCode;
    double saturatedLow, saturatedHigh;
    const char* zeroKey;
    const char* errorKey;
};
constexpr std::array<Pass, 3> kPasses{{
    {0.826, 30, 0.40, 0.44, "err0151", "err0152"},
    {0.413, 15, 0.48, 0.52, "err0151", "err0222"},
    {0.19274, 7, 0.44, 0.49, "err0291", "err0292"},
}};

// The second point of a pass: its current, the wait, the signal.
int MeasureSecondPoint(ConstantCurrentRun& run, int pass, const SequenceContext& c) {
    const int written = WriteExcitationCurrent(c.link, static_cast<std::uint8_t>(run.secondCode));
    if (written != 1) return written;
    c.sleep(kSettleMs);
    const int measured = Measure(c, kSignalVariable);
    if (measured == 1) {
        run.secondSignal = c.DeviceVariable(kSignalVariable);
        // Only pass 1 clears the offset; the later passes subtract the value it left.
        if (pass == 1) run.offsetSignal = 0;
    }
    return measured;
}

// The excitation at 80 % of the chosen current, then the gain from the
// converter's headroom, lowered once when the signal leaves the window.
int FinalStep(ConstantCurrentRun& run, const SequenceContext& c) {
    // chosenCurrent already contains the factor 0.8 from EvaluatePair, so it is not applied again.
    const std::uint8_t code = ExcitationCodeForCurrent(static_cast<float>(run.chosenCurrent));
    const bool written = WriteExcitationCurrent(c.link, code) == 1;
    if (!written) ErrorBox(c, "err0031");
    c.sleep(kSettleMs);
    run.fullScale = static_cast<int>(kHalfRange);
    if (Measure(c, kCountVariable) != 1) {
        ErrorBox(c, "err0080");
        return 0;
    }
    run.converterCount = CountOf(c.DeviceVariable(kCountVariable));
    // After a failed excitation write the count is still measured and kept in the run, and only
    // then does the step fail.
    if (!written) return 0;
    const float q = HeadroomQuotient(2.0 * run.fullScale, 1.0, MidScaleDistance(run.converterCount));
    const std::uint8_t gain = q < 4.0f ? 1 : AmplificationCodeFromGain(q);
    if (WriteAmplification(c.link, gain) != 1) {
        ErrorBox(c, "err0011");
        return 0;
    }
    c.sleep(kSettleMs);
    if (Measure(c, kCountVariable) != 1) {
        ErrorBox(c, "err0080");
        return 0;
    }
    run.converterCount = CountOf(c.DeviceVariable(kCountVariable));
    // The lower gain is sent only if the count is outside the window and the gain is at least 2,
    // so code 1 is never lowered. No measurement follows, so converterCount remains the reading
    // taken before the lowering.
    if (!InWindow(run.converterCount) && gain >= 2 && WriteAmplification(c.link, gain - 1) != 1) {
        ErrorBox(c, "err0012");
        return 0;
    }
    return 1;
}

}  // namespace

// Compares the signal ratio of the two points with their current ratio. A linear sensor gives k
// near 1, and two equal, saturated signals give the second current over the first. Returns 1 when
// the search can go on, with run.state telling whether a current is chosen or a lower pair is
// needed. It returns 0 after showing its own error box. The pass counts from 1 to 3.
int EvaluatePair(ConstantCurrentRun& run, int pass, const SequenceContext& c) {
    const Pass& p = kPasses[static_cast<std::size_t>(pass - 1)];
    const double d1 = run.firstSignal - run.offsetSignal;
    if (d1 == 0) {
        ErrorBox(c, p.zeroKey);
        return 0;
    }
    const double d2 = run.secondSignal - run.offsetSignal;
    // A d2 of zero makes k infinite, which none of the ranges below accepts, so it ends at
    // p.errorKey.
    const double k = (d1 / d2) / (run.firstCurrent / run.secondCurrent);
    run.ratio = k;
    // Both points are on the line, so the higher current is usable: 0.8 * 1.955 = 1.564 in pass 1.
    if (k >= 0.98 && k <= 1.02) {
        run.state = kCurrentChosen;
        run.chosenCurrent = 0.8 * run.firstCurrent;
        return 1;
    }
    if (k >= p.saturatedLow && k <= p.saturatedHigh) {
        // There is no lower pair after pass 3, so saturation is an error here.
        if (pass == 3) {
            ErrorBox(c, "err0293");
            return 0;
        }
        run.state = pass == 1 ? kSaturatedPass1 : kSaturatedPass2;
        return 1;
    }
    // Only the first point is saturated. The line through the second point gives the current at
    // which the signal reaches d1, and 80 % of it is taken. With d1 = 60 and d2 = 30 in pass 1, k
    // is about 0.845 and the choice is 0.8 * 0.826 * 2 = 1.32.
    if (k > p.saturatedHigh && k < 0.98) {
        run.state = kCurrentChosen;
        run.chosenCurrent = 0.8 * run.secondCurrent * d1 / d2;
        return 1;
    }
    ErrorBox(c, p.errorKey);
    return 0;
}

// Depends on previousWorkMode being set beforehand. Coming from the bridge or the ceramic sensor
// it sends nothing and reports success.
int SetPressureUnit(const ConstantCurrentRun& run, const SequenceContext& c) {
    if (run.previousWorkMode == kBridge || run.previousWorkMode == kCeramicCapacitance) return 1;
    return ChangeUnit(c, kUnitKpa, false, false);
}

int ConfigureConstantCurrent(ConstantCurrentRun& run, const SequenceContext& c) {
    if (!Confirmed(c, "note_auto_config_const_curr")) return 0;
    c.box("note_apply_high_pres", "note", kMbIconWarning);
    // Read before the sensor type is written, because SetPressureUnit needs the mode from before
    // the run.
    run.previousWorkMode = c.WorkMode();
    run.state = 0;
    c.link.BeginBusy();
    c.link.SetProgressRange(16);
    c.link.StepProgress();
    // Ends the busy state and yields 0. A null key adds no box, which avoids a second one after
    // EvaluatePair or FinalStep has shown its own.
    const auto fail = [&c](const char* key) {
        if (key) ErrorBox(c, key);
        EndRun(c);
        return 0;
    };
    if (WriteSensorType(c.link, kBridge) != 1 || WriteExcitationMode(c.link, kConstantCurrent) != 1) return fail(nullptr);
    if (WriteAmplification(c.link, 2) != 1) return fail("err0010");
    c.link.StepProgress();
    if (SetPressureUnit(run, c) != 1) return fail(nullptr);
    c.link.StepProgress();
    run.firstCurrent = 1.955;
    run.firstCode = 71;
    run.secondCurrent = kPasses[0].secondCurrent;
    run.secondCode = kPasses[0].secondCode;
    c.link.StepProgress();
    if (WriteExcitationCurrent(c.link, static_cast<std::uint8_t>(run.firstCode)) != 1) return fail("err0030");
    c.link.StepProgress();
    c.sleep(kSettleMs);
    c.link.StepProgress();
    if (Measure(c, kSignalVariable) != 1) return fail("err0050");
    run.firstSignal = c.DeviceVariable(kSignalVariable);
    c.link.StepProgress();
    if (MeasureSecondPoint(run, 1, c) != 1) return fail(nullptr);
    c.link.StepProgress();
    if (EvaluatePair(run, 1, c) == 0) return fail(nullptr);
    // Both points saturated: the pair again one step lower.
    for (int pass = 2; pass <= 3 && run.state != kCurrentChosen; ++pass) {
        c.link.StepProgress();
        // The old second point becomes the new first one, so each further pass measures just one
        // point. Pass 2 compares 0.826 with 0.413.
        run.firstCurrent = run.secondCurrent;
        run.firstSignal = run.secondSignal;
        c.link.StepProgress();
        run.secondCurrent = kPasses[static_cast<std::size_t>(pass - 1)].secondCurrent;
        run.secondCode = kPasses[static_cast<std::size_t>(pass - 1)].secondCode;
        if (MeasureSecondPoint(run, pass, c) != 1) return fail(nullptr);
        c.link.StepProgress();
        if (EvaluatePair(run, pass, c) == 0) return fail(nullptr);
    }
    c.link.StepProgress();
    // A current is always chosen by now, since pass 3 either chooses one or fails.
    if (FinalStep(run, c) == 0) return fail(nullptr);
    EndRun(c);
    c.box("note_snsr_config_succeed", "note", kMbIconWarning);
    return 1;
}

namespace {

// What tells the constant-voltage bridge from the ceramic sensor.
struct VoltageSensor {
    const char* confirmKey;
    std::uint8_t workMode;
    std::uint8_t firstGain;
    double fullScale;
    // The progress range with and without the unit change; they differ by the five steps of
    // ChangeUnit.
    int rangeChanged, rangeSame;
    std::uint8_t (*gainFromQuotient)(float);
    // The lowest gain code that may still be lowered by one, which keeps the bridge at 1 or above
    // and the ceramic sensor at 0 or above.
    std::uint8_t lowestStepped;
};

std::uint8_t BridgeGain(float q) { return q < 4.0f ? 1 : AmplificationCodeFromGain(q); }
// For example, q = 1.5 gives code 0, q = 3 gives 1 and q = 5 gives 2.
std::uint8_t CeramicGain(float q) { return q < 2.0f ? 0 : q < 4.0f ? 1 : 2; }

constexpr VoltageSensor kVoltageBridge{"note_auto_config_const_volt", kBridge, 1, 16777214.0, 14, 9, BridgeGain, 2};
constexpr VoltageSensor kCeramic{"note_auto_cermic_cap_config", kCeramicCapacitance, 0, 8388607.0, 13, 8, CeramicGain, 1};

// Returns 0 only if the user declines or the first count is outside the window. A failed command
// still returns 1 and is reported by FinalBox alone, so callers cannot take 1 as success.
int ConfigureVoltageSensor(const VoltageSensor& s, const SequenceContext& c) {
    if (!Confirmed(c, s.confirmKey)) return 0;
    c.box("note_apply_high_pres", "note", kMbIconWarning);
    const int previous = c.WorkMode();
    const bool kindChanged = previous != kBridge && previous != kCeramicCapacitance;
    c.link.BeginBusy();
    c.link.SetProgressRange(kindChanged ? s.rangeChanged : s.rangeSame);
    int last = 1;
    // Runs one step while every earlier one succeeded; a progress step on 1.
    const auto step = [&c, &last](const std::function<int()>& command) {
        // The command comes as a function so that it is not sent at all once an earlier one has
        // failed; `last` then keeps the failing outcome for FinalBox.
        if (last != 1) return false;
        last = command();
        if (last == 1) c.link.StepProgress();
        return last == 1;
    };
    const auto count = [&c] { return CountOf(c.DeviceVariable(kCountVariable)); };
    step([&] { return WriteSensorType(c.link, s.workMode); });
    step([&] { return WriteExcitationMode(c.link, kConstantVoltage); });
    step([&] { return WriteAmplification(c.link, s.firstGain); });
    if (last == 1) c.sleep(kSettleMs);
    if (step([&] { return Measure(c, kCountVariable); })) {
        const std::int64_t first = count();
        // The gain is derived from this count, so a count outside the window ends the run before a
        // second gain is written.
        if (!InWindow(first)) {
            ErrorBox(c, "err0293");
            EndRun(c);
            return 0;
        }
        const std::uint8_t gain = s.gainFromQuotient(HeadroomQuotient(s.fullScale, 1.2, MidScaleDistance(first)));
        step([&] { return WriteAmplification(c.link, gain); });
        if (last == 1) c.sleep(kSettleMs);
        // The order of the conditions matters: count() is the new reading only after the
        // measurement has succeeded.
        if (step([&] { return Measure(c, kCountVariable); }) && !InWindow(count()) && gain >= s.lowestStepped)
            step([&] { return WriteAmplification(c.link, static_cast<std::uint8_t>(gain - 1)); });
        // The setting is read from the instrument first, so that ExcitationCode() is looked at
        // only after a successful read. Codes up to 2 lead to the write of code 2.
        if (step([&] { return ReadSensorSetting(c.link, kExcitationCodeLetter); }) && c.ExcitationCode() <= 2) {
            WriteExcitationCurrentCode2(c.link);   // its outcome does not count
            c.link.StepProgress();
        }
    }
    if (kindChanged && last == 1) last = ChangeUnit(c, kUnitKpa, true, true);
    EndRun(c);
    FinalBox(c, last);
    return 1;
}

}  // namespace

int ConfigureConstantVoltage(const SequenceContext& c) { return ConfigureVoltageSensor(kVoltageBridge, c); }
int ConfigureCeramicCapacitance(const SequenceContext& c) { return ConfigureVoltageSensor(kCeramic, c); }

// Returns the last outcome, unlike the voltage sequences, or 0 if the user declines. Switching
// between the two four-wire types keeps the unit, so only the two writes are sent.
int ConfigureFourWireRtd(const SequenceContext& c, std::uint8_t workMode) {
    if (!Confirmed(c, workMode == kPt100FourWire ? "note_auto_config_pt100_4" : "note_auto_config_pt1000_4")) return 0;
    const int previous = c.WorkMode();
    const bool kindChanged = previous != kPt100FourWire && previous != kPt1000FourWire;
    c.link.BeginBusy();
    // Two steps for type and mode; a change of kind adds command 165 and the five steps of
    // ChangeUnit.
    c.link.SetProgressRange(kindChanged ? 8 : 2);
    int last = WriteSensorType(c.link, workMode);
    if (last == 1) {
        c.link.StepProgress();
        last = WriteExcitationMode(c.link, kConstantCurrent);
        if (last == 1) c.link.StepProgress();
    }
    if (kindChanged && last == 1) {
        last = c.link.Send(165, page::Request(4).Byte(0, 2).Byte(1, 2).Byte(2, 1).Byte(3, 1));
        if (last == 1) {
            c.link.StepProgress();
            last = ChangeUnit(c, kUnitCelsius, true, true);
        }
    }
    EndRun(c);
    FinalBox(c, last);
    return last;
}

int ConfigureMagneticFlap(ConstantCurrentRun& run, const SequenceContext& c, float totalOhms) {
    // Both limits are checked before the question and before anything is sent, so a rejected value
    // leaves the instrument unchanged.
    if (totalOhms < kMinChainOhms) {
        ErrorBox(c, "err_total_resis_small");
        return 0;
    }
    if (totalOhms > kMaxChainOhms) {
        ErrorBox(c, "err_total_resis_large");
        return 0;
    }
    if (!Confirmed(c, "note_auto_config_magn_flap")) return 0;
    const int previous = c.WorkMode();
    c.link.BeginBusy();
    c.link.SetProgressRange(previous == kResistanceChain ? 5 : 10);
    int last = 1;
    // This step receives an outcome, so its command has already been sent. The && chain below is
    // what keeps later commands from going out after a failure.
    const auto step = [&c, &last](int outcome) {
        last = outcome;
        if (last == 1) c.link.StepProgress();
        return last == 1;
    };
    if (step(WriteSensorType(c.link, kResistanceChain)) && step(WriteExcitationMode(c.link, kConstantCurrent)) &&
        step(WriteAmplification(c.link, 0))) {
        // About 1.2 V across the chain.
        run.chosenCurrent = 1200.0 / static_cast<double>(totalOhms);
        std::uint8_t code;
        // The code is limited at both ends: 1000 ohms would give 1.2 and code 36, 20000 ohms 0.06
        // and code 3, while 2000 ohms gives 0.6 and a looked-up code. chosenCurrent keeps the
        // unlimited value.
        if (run.chosenCurrent > 1.0) code = 36;
        else if (run.chosenCurrent < 0.1) code = 3;
        else {
            code = ExcitationCodeForCurrent(static_cast<float>(run.chosenCurrent));
            c.link.StepProgress();
        }
        step(WriteExcitationCurrent(c.link, code));
    }
    if (previous != kResistanceChain && last == 1) last = ChangeUnit(c, kUnitMm, true, true);
    EndRun(c);
    FinalBox(c, last);
    return last;
}

}  // namespace sensorcfg
