/*
 * Runs the guided sensor setups: each sends a fixed order of writes and readings over the link and
 * stops at a failure. Replies reach the items and device variables through the decoders, and the
 * runs read them back under the data lock. The constant-current search measures the signal at two
 * currents, judges how linear the pair is, then sets a current and a gain; the other runs write
 * known settings and some tune the gain from the converter count. The previous work mode must be
 * read before the first write, since it decides whether the unit has to change. Once BeginBusy is
 * called, EndRun has to follow on each way out.
 */
#include "sensorcfg/sequences.h"

#include "common/genuineness.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <vector>

namespace sensorcfg {

// Returns the value stored by the last decoded reply and sends nothing. The lock is released on
// return, so the result is a snapshot that a later reply can outdate.
int SequenceContext::WorkMode() const {
    const auto lock = data.Lock();
    return items.WorkMode.GetInteger();
}

int SequenceContext::ExcitationCode() const {
    const auto lock = data.Lock();
    return items.ExcitationCode.GetInteger();
}

// The stored variables start at code 3, so code 4 is index 1 and code 5 is index 2. A code below 3
// would wrap to a huge index. The value is as old as the last reading of that variable, so call
// Measure first and check that it returned 1.
float SequenceContext::DeviceVariable(int code) const {
    const auto lock = data.Lock();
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
    if (!std::isfinite(value)) return -1;
    return static_cast<std::int64_t>(std::trunc(static_cast<double>(value)));
}

int Measure(const SequenceContext& c, int variable) { return c.link.Send(33, VariableRead(static_cast<std::uint8_t>(variable))); }

// Ends a run that had the host busy.
void EndRun(const SequenceContext& c) {
    c.link.FinishProgress();
    c.link.EndBusy();
}

void ErrorBox(const SequenceContext& c, std::string_view key) { c.box(key, "error", kMbIconError); }

// A command of a run that failed where the run has no box of its own for
// it: the run's failure box, saying how the command failed.  Called right
// after that command, before another can change the link's status.
void CommandFailedBox(const SequenceContext& c, int result) {
    const page::CommandOutcome outcome = page::OutcomeOf(c.link, result);
    if (c.failureBox) c.failureBox("note_snsr_config_failed", outcome, kMbIconError);
    else ErrorBox(c, "note_snsr_config_failed");
}

// A failed run's box, naming the cause of its last command where the page can.
void FailureBox(const SequenceContext& c, std::string_view key, unsigned icon = kMbIconError) {
    if (c.failureBox) c.failureBox(key, page::LastCommandOutcome(c.link), icon);
    else c.box(key, "error", icon);
}

void FinalBox(const SequenceContext& c, int last, unsigned failureIcon = kMbIconError) {
    if (last == 1) c.box("note_snsr_config_succeed", "note", kMbIconWarning);
    else FailureBox(c, "note_snsr_config_failed", failureIcon);
}

// An answer other than Yes counts as a refusal. Callers ask before BeginBusy, so a refusal leaves
// nothing to undo.
bool Confirmed(const SequenceContext& c, std::string_view key) {
    return c.box(key, "note", kMbYesNo | kMbIconWarning) == kIdYes;
}

// Unit change and refresh reads (command 1 first where the front end asks
// for it), each sent only after the previous one returned 1; `stepping`
// advances the progress after each, `measure` ends with the signal read.
// The last outcome.
int ChangeUnit(const SequenceContext& c, std::uint8_t unit, bool stepping, bool measure, bool commandOne = false) {
    int last = c.link.Send(44, page::Request(1).Byte(0, unit));
    std::vector<std::uint8_t> refresh{14, 15, 128};
    if (commandOne) refresh.insert(refresh.begin(), 1);
    for (std::size_t i = 0; i <= refresh.size() && last == 1; ++i) {
        if (stepping) c.link.StepProgress();
        if (i == refresh.size()) {
            if (measure) {
                last = Measure(c, kSignalVariable);
                if (last == 1 && stepping) c.link.StepProgress();
            }
            break;
        }
        last = c.link.Send(refresh[i], page::Request(0));
    }
    return last;
}

// Judges one pair of points and returns 1 when the run may go on: either a current is chosen or
// the pair is saturated and a lower one should follow. On 0 the box has been shown, but the host
// is still busy and the caller must call EndRun.
int Evaluate(ConstantCurrentRun& run, const PairBands& p, int pass, const SequenceContext& c) {
    const double d1 = run.firstSignal - run.offsetSignal;
    const double d2 = run.secondSignal - run.offsetSignal;
    if (d1 == 0 || std::fabs(d1) < p.leastFirst || std::fabs(d2) < p.leastSecond) {
        ErrorBox(c, p.zeroKey);
        return 0;
    }
    // k compares the growth of the signal with the growth of the current, so a linear sensor gives
    // 1. If both points are saturated the signals are equal and k falls to second over first
    // current: 0.826 / 1.955 is about 0.42, inside the first base band of 0.40 to 0.44.
    const double k = (d1 / d2) / (run.firstCurrent / run.secondCurrent);
    run.ratio = k;
    if (k >= 0.98 && k <= 1.02) {
        run.state = kCurrentChosen;
        // The pair is linear up to its first current, so a share of that current is kept as
        // margin: 0.8 * 1.955 gives 1.564 mA.
        run.chosenCurrent = p.linearShare * run.firstCurrent;
        return 1;
    }
    if (k >= p.saturatedLow && k <= p.saturatedHigh) {
        if (p.last) {
            // Not looked at: the run ends on the box either way.
            if (p.secondAgainWhenSaturated)
                WriteExcitationCurrentWithReadBack(c.link, static_cast<std::uint8_t>(run.secondCode));
            ErrorBox(c, "err0293");
            return 0;
        }
        run.state = pass == 1 ? kSaturatedPass1 : kSaturatedPass2;
        return 1;
    }
    // Here the first point is limited and the second is not. Scaling the second current by d1 / d2
    // gives the current at which the signal just reaches the limit, and 0.8 keeps clear of it.
    // With 0.826 mA and d1 / d2 = 1.5 the result is about 0.99 mA.
    if (k > p.saturatedHigh && k < 0.98) {
        run.state = kCurrentChosen;
        run.chosenCurrent = 0.8 * run.secondCurrent * d1 / d2;
        return 1;
    }
    // Reached when k is above 1.02 or below the saturated band. A NaN signal ends here too,
    // because it fails each comparison above.
    ErrorBox(c, p.errorKey);
    return 0;
}

// The second point of a pass: its current, the wait, the signal.
int MeasureSecondPoint(ConstantCurrentRun& run, int pass, const SequenceContext& c, bool readBack = false,
                       int settleMs = kSettleMs) {
    const auto code = static_cast<std::uint8_t>(run.secondCode);
    const int written = readBack ? WriteExcitationCurrentWithReadBack(c.link, code) : WriteExcitationCurrent(c.link, code);
    if (written != 1) return written;
    // The signal needs time to follow the new current; read at once, it could still belong to the
    // previous point.
    c.sleep(settleMs);
    const int measured = Measure(c, kSignalVariable);
    if (measured == 1) {
        run.secondSignal = c.DeviceVariable(kSignalVariable);
        if (pass == 1) run.offsetSignal = 0;
    }
    return measured;
}

// How the final step turns the converter's headroom into a gain code,
// and the lowest code it lowers once when the signal leaves the window.
struct GainRule {
    double numerator;
    double factor;
    std::uint8_t (*code)(float quotient);
    std::uint8_t lowestStepped;
};
// Covers the quotients below 4 that AmplificationCodeFromGain leaves to its callers. Code 1 is the
// lowest answer, and as kSearchGain steps down from code 2 upwards, the gain never falls below 1.
std::uint8_t SearchGain(float q) { return q < 4.0f ? 1 : AmplificationCodeFromGain(q); }
// Gain codes 0 .. 4 by powers of two from 2.
std::uint8_t Gc4917Gain(float q) {
    std::uint8_t code = 0;
    for (float limit : {2.0f, 4.0f, 8.0f, 16.0f}) {
        if (q < limit) return code;
        ++code;
    }
    return 4;
}
// The T4's codes 0 .. 2.
std::uint8_t T4FinalGain(float q) { return q < 2.0f ? 0 : q < 4.0f ? 1 : 2; }
constexpr GainRule kSearchGain{2.0 * kHalfRange, 1.0, SearchGain, 2};
constexpr GainRule kGcGain{double(kHalfRange), 1.0, Gc4917Gain, 2};
constexpr GainRule kT4Gain{double(kHalfRange), 1.2, T4FinalGain, 1};

int WriteCurrent(const SequenceContext& c, std::uint8_t code) { return WriteExcitationCurrent(c.link, code); }
int WriteCurrentReadBack(const SequenceContext& c, std::uint8_t code) {
    return WriteExcitationCurrentWithReadBack(c.link, code);
}

// How the final step sets the chosen current: the write (read back or
// not) and the wait after it.
struct CurrentSetting {
    int (*write)(const SequenceContext& c, std::uint8_t code);
    int settleMs;
};
constexpr CurrentSetting kPlainCurrent{WriteCurrent, kSettleMs};
constexpr CurrentSetting kT4Current{WriteCurrentReadBack, 3000};

// The excitation at the chosen current, then the gain from the converter's
// headroom, lowered once when the signal leaves the window.
int FinalStep(ConstantCurrentRun& run, const SequenceContext& c, std::uint8_t code, const GainRule& rule,
              const CurrentSetting& setting = kPlainCurrent) {
    const bool written = setting.write(c, code) == 1;
    // Shown before the reading below, which would replace the status of the failed write on the
    // link.
    if (!written) FailureBox(c, "err0031");
    c.sleep(setting.settleMs);
    run.fullScale = static_cast<int>(kHalfRange);
    if (Measure(c, kCountVariable) != 1) {
        FailureBox(c, "err0080");
        return 0;
    }
    run.converterCount = CountOf(c.DeviceVariable(kCountVariable));
    if (!written) return 0;
    const float q = HeadroomQuotient(rule.numerator, rule.factor, MidScaleDistance(run.converterCount));
    const std::uint8_t gain = rule.code(q);
    if (WriteAmplification(c.link, gain) != 1) {
        FailureBox(c, "err0011");
        return 0;
    }
    c.sleep(kSettleMs);
    if (Measure(c, kCountVariable) != 1) {
        FailureBox(c, "err0080");
        return 0;
    }
    // The new gain magnifies the distance from mid-scale, so the count is checked again. It is
    // lowered by one code at most, and the lowered gain is not measured.
    run.converterCount = CountOf(c.DeviceVariable(kCountVariable));
    if (!InWindow(run.converterCount) && gain >= rule.lowestStepped && WriteAmplification(c.link, gain - 1) != 1) {
        FailureBox(c, "err0012");
        return 0;
    }
    return 1;
}

// How a front end opens its constant-current search: the first gain and
// the key of its failure, the previous kinds that keep the pressure unit,
// whether current writes are read back and the wait before the second
// point's signal.
struct SearchOpening {
    // Gain in force while both points are measured. It stays in force until FinalStep writes the
    // final one.
    std::uint8_t firstGain;
    const char* gainErrorKey;
    std::span<const std::uint8_t> pressureKinds;
    bool readBack;
    int secondSettleMs;
};
constexpr std::uint8_t kPressureKinds[] = {kBridge, kCeramicCapacitance};
constexpr std::uint8_t kBridgeOnly[] = {kBridge};

// The opening of a constant-current search up to the first pair measured:
// bridge, current excitation, the first gain, the pressure unit, the two
// points.  0 when the run ended (its box, if any, shown and the host freed).
int OpenSearch(ConstantCurrentRun& run, const SequenceContext& c, const SearchOpening& o, MeasuringPoint first,
               MeasuringPoint second) {
    if (!Confirmed(c, "note_auto_config_const_curr")) return 0;
    c.box("note_apply_high_pres", "note", kMbIconWarning);
    // Read before WriteSensorType, whose reply overwrites the stored work mode. SetPressureUnit
    // uses this value as well.
    run.previousWorkMode = c.WorkMode();
    run.state = 0;
    c.link.BeginBusy();
    // The opening makes 8 steps, each further pass 3 and the final step 1, so the longest base
    // search makes 15. FinishProgress completes the bar for shorter runs.
    c.link.SetProgressRange(16);
    c.link.StepProgress();
    // Each of its own boxes follows a failed command, and says how it failed.
    const auto fail = [&c](const char* key) {
        FailureBox(c, key);
        EndRun(c);
        return 0;
    };
    // A failure without a key of its own still ends in a box, never in silence.
    const auto failed = [&c](int result) {
        CommandFailedBox(c, result);
        EndRun(c);
        return 0;
    };
    int sent = WriteSensorType(c.link, kBridge);
    if (sent == 1) sent = WriteExcitationMode(c.link, kConstantCurrent);
    if (sent != 1) return failed(sent);
    if (WriteAmplification(c.link, o.firstGain) != 1) return fail(o.gainErrorKey);
    c.link.StepProgress();
    // A previous kind from the list keeps its unit and saves the commands of ChangeUnit. The T4
    // list holds only the bridge, so coming from a ceramic sensor sets kPa again there.
    const bool keepUnit = std::find(o.pressureKinds.begin(), o.pressureKinds.end(), run.previousWorkMode) !=
                          o.pressureKinds.end();
    if (!keepUnit) {
        sent = ChangeUnit(c, kUnitKpa, false, false);
        if (sent != 1) return failed(sent);
    }
    c.link.StepProgress();
    run.firstCurrent = first.milliamps;
    run.firstCode = first.code;
    run.secondCurrent = second.milliamps;
    run.secondCode = second.code;
    c.link.StepProgress();
    const int written = o.readBack ? WriteExcitationCurrentWithReadBack(c.link, first.code)
                                   : WriteExcitationCurrent(c.link, first.code);
    if (written != 1) return fail("err0030");
    c.link.StepProgress();
    c.sleep(kSettleMs);
    c.link.StepProgress();
    if (Measure(c, kSignalVariable) != 1) return fail("err0050");
    run.firstSignal = c.DeviceVariable(kSignalVariable);
    c.link.StepProgress();
    sent = MeasureSecondPoint(run, 1, c, o.readBack, o.secondSettleMs);
    if (sent != 1) return failed(sent);
    c.link.StepProgress();
    return 1;
}
constexpr SearchOpening kBaseOpening{0, "err0010", kPressureKinds, false, kSettleMs};
constexpr SearchOpening kT4Opening{0, "err0010_1", kBridgeOnly, true, 3000};

}  // namespace

// The bands of each edition's passes.  The T4 counts a difference below 0.1
// as no signal, keeps 90 % of the first current of a linear first pair, and
// sets the second point's current again before a second pair saturated
// near the currents' ratio ends its run.  The 4917GC has a single pair: 1.0
// and 0.5 mA, saturated near their ratio.
std::span<const PairBands> PassesOf(SearchEdition edition) {
    static constexpr PairBands kBase[] = {
        {0.40, 0.44, "err0151", "err0152", false, 0.8, 0, 0, false},
        {0.48, 0.52, "err0151", "err0222", false, 0.8, 0, 0, false},
        {0.44, 0.49, "err0291", "err0292", true, 0.8, 0, 0, false},
    };
    static constexpr PairBands kT4[] = {
        {0.40, 0.44, "err0151", "err0152", false, 0.9, 0.1, 0.1, false},
        {0.48, 0.52, "err0151", "err0222", true, 0.8, 0, 0.1, true},
    };
    static constexpr PairBands kGc4917[] = {{0.48, 0.52, "err0151", "err0152", true, 0.8, 0, 0, false}};
    switch (edition) {
    case SearchEdition::Base: return kBase;
    case SearchEdition::T4: return kT4;
    case SearchEdition::Gc4917: return kGc4917;
    }
    // A value outside the enumeration gets no passes, which makes EvaluatePair answer 0.
    return {};
}

// Passes count from 1. A pass the edition does not have returns 0 without a box, unlike a pair
// that was judged and refused.
int EvaluatePair(ConstantCurrentRun& run, SearchEdition edition, int pass, const SequenceContext& c) {
    const std::span<const PairBands> passes = PassesOf(edition);
    if (pass < 1 || static_cast<std::size_t>(pass) > passes.size()) return 0;
    return Evaluate(run, passes[static_cast<std::size_t>(pass - 1)], pass, c);
}

// Entry n - 1 of the three lower points is the second point of pass n. The currents follow from
// the codes on the base scale: 71 * 3300 / 119850 is 1.955 mA. A changed code needs its current
// changed too, or k is judged against the wrong ratio.
const CurrentSearchPlan& BaseSearchPlan() {
    static const CurrentSearchPlan plan{2, {1.955, 71}, {{{0.826, 30}, {0.413, 15}, {0.19274, 7}}}, ExcitationCodeForCurrent};
    return plan;
}

// The same currents in the codes of the 255000 divisor: 151 * 3300 / 255000 is about 1.954 mA. The
// codes differ from the base plan, but the ratios stay close enough to share its bands.
const CurrentSearchPlan& Tr4917SearchPlan() {
    static const CurrentSearchPlan plan{1, {1.955, 151}, {{{0.8282, 64}, {0.4141, 32}, {0.19412, 15}}},
                                        Tr4917CodeForCurrent};
    return plan;
}

// Needs run.previousWorkMode, which OpenSearch fills in. It shows no box and does not free the
// host; the caller gets the outcome of the last command, or 1 when nothing had to be sent.
int SetPressureUnit(const ConstantCurrentRun& run, const SequenceContext& c) {
    if (run.previousWorkMode == kBridge || run.previousWorkMode == kCeramicCapacitance) return 1;
    return ChangeUnit(c, kUnitKpa, false, false);
}

int ConfigureConstantCurrent(ConstantCurrentRun& run, const SequenceContext& c, const CurrentSearchPlan& plan) {
    SearchOpening opening = kBaseOpening;
    opening.firstGain = plan.firstGain;
    if (OpenSearch(run, c, opening, plan.first, plan.second[0]) == 0) return 0;
    // Only ends the run. The box has been shown by then, either by the step that failed or by
    // CommandFailedBox.
    const auto fail = [&c] {
        EndRun(c);
        return 0;
    };
    if (EvaluatePair(run, SearchEdition::Base, 1, c) == 0) return fail();
    // Both points saturated: the pair again one step lower.
    for (int pass = 2; pass <= 3 && run.state != kCurrentChosen; ++pass) {
        c.link.StepProgress();
        // The old second point becomes the first, so a pass needs one new measurement. Pass 2
        // compares 0.826 with 0.413 mA, pass 3 compares 0.413 with 0.19274 mA.
        run.firstCurrent = run.secondCurrent;
        run.firstSignal = run.secondSignal;
        c.link.StepProgress();
        run.secondCurrent = plan.second[static_cast<std::size_t>(pass - 1)].milliamps;
        run.secondCode = plan.second[static_cast<std::size_t>(pass - 1)].code;
        if (const int sent = MeasureSecondPoint(run, pass, c); sent != 1) {
            CommandFailedBox(c, sent);
            return fail();
        }
        c.link.StepProgress();
        if (EvaluatePair(run, SearchEdition::Base, pass, c) == 0) return fail();
    }
    c.link.StepProgress();
    if (FinalStep(run, c, plan.codeForCurrent(static_cast<float>(run.chosenCurrent)), kSearchGain) == 0) return fail();
    EndRun(c);
    c.box("note_snsr_config_succeed", "note", kMbIconWarning);
    return 1;
}

// All ways out after the opening meet at the one EndRun below, so a new step must clear going
// instead of returning. Current writes are read back throughout.
int ConfigureConstantCurrentT4(ConstantCurrentRun& run, const SequenceContext& c) {
    if (OpenSearch(run, c, kT4Opening, {0.66, 51}, {0.427, 33}) == 0) return 0;
    bool going = EvaluatePair(run, SearchEdition::T4, 1, c) == 1;
    if (going && run.state == kSaturatedPass1) {
        c.link.StepProgress();
        run.firstCurrent = run.secondCurrent;
        run.firstSignal = run.secondSignal;
        c.link.StepProgress();
        run.secondCurrent = 0.323;
        run.secondCode = 25;
        // Waits kSettleMs here, where the opening waited 3000 ms before its second signal.
        const int sent = MeasureSecondPoint(run, 2, c, true, kSettleMs);
        going = sent == 1;
        if (!going) CommandFailedBox(c, sent);
        if (going) {
            c.link.StepProgress();
            going = EvaluatePair(run, SearchEdition::T4, 2, c) == 1;
        }
    }
    if (going) {
        c.link.StepProgress();
        // The second band is marked last, so chosenCurrent is set when this is reached. A linear
        // first pair keeps 0.9 * 0.66 = 0.594 mA, which is code 45.
        going = FinalStep(run, c, ExcitationCode33(static_cast<float>(run.chosenCurrent)), kT4Gain, kT4Current) == 1;
    }
    EndRun(c);
    if (!going) return 0;
    c.box("note_snsr_config_succeed", "note", kMbIconWarning);
    return 1;
}

// The single band is marked last, so success from EvaluatePair always means a chosen current. A
// linear pair keeps 0.8 of 1.0 mA, and Gc4917CodeForCurrent turns that into code 62.
int ConfigureConstantCurrentGc4917(ConstantCurrentRun& run, const SequenceContext& c) {
    if (OpenSearch(run, c, kBaseOpening, {1.0, 77}, {0.5, 39}) == 0) return 0;
    bool done = EvaluatePair(run, SearchEdition::Gc4917, 1, c) == 1;
    if (done) {
        c.link.StepProgress();
        done = FinalStep(run, c, Gc4917CodeForCurrent(static_cast<float>(run.chosenCurrent)), kGcGain) == 1;
    }
    EndRun(c);
    if (!done) return 0;
    c.box("note_snsr_config_succeed", "note", kMbIconWarning);
    return 1;
}

namespace {

// What tells the constant-voltage bridge from the ceramic sensor.
struct VoltageSensor {
    const char* confirmKey;
    std::uint8_t workMode;
    std::uint8_t firstGain;
    // Range for the first count, scaled by the first gain. The bridge starts at code 1, a gain of
    // 2, and so uses 16777214, twice the 8388607 of the sensors that start at code 0. The quotient
    // is then the total gain and not a factor on top of the first one.
    double fullScale;
    // Progress steps with and without the unit change, which adds five. For the voltage bridge the
    // longest run is 9: kind, mode, gain, count, gain, count, lowered gain, read-back and lifted
    // code; with the unit it is 14.
    int rangeChanged, rangeSame;
    std::uint8_t (*gainFromQuotient)(float);
    // At least 1, because the step down writes gain - 1. With 2 the bridge never goes below code
    // 1; with 1 the ceramic sensor can return to code 0.
    std::uint8_t lowestStepped;
    bool checkExcitationCode;   // read 'D' back and lift a code of 2 or less to 2
    std::uint8_t excitationMode = kConstantVoltage;
    // IfKindChanged keeps the unit when the previous sensor was a bridge or a ceramic one, Never
    // leaves it alone and Always sets it again.
    enum Unit { IfKindChanged, Never, Always } unit = IfKindChanged;
    // The step-class transmitters' differences: a progress step before the
    // first write, the window box after the host is freed, the code a low
    // excitation code is lifted to and whether that write decides the run,
    // the failure box's icon, the response time set to normal first.
    bool leadingStep = false;
    bool windowBoxAfterEnd = false;
    std::uint8_t liftedCode = 2;
    bool liftCounts = false;
    unsigned failureIcon = kMbIconError;
    bool responseTimeFirst = false;
};

std::uint8_t BridgeGain(float q) { return q < 4.0f ? 1 : AmplificationCodeFromGain(q); }
// Stops at code 2, a gain of 4, however large the quotient is.
std::uint8_t CeramicGain(float q) { return q < 2.0f ? 0 : q < 4.0f ? 1 : 2; }

constexpr VoltageSensor kVoltageBridge{"note_auto_config_const_volt", kBridge, 1, 16777214.0, 14, 9, BridgeGain, 2, true};
constexpr VoltageSensor kCeramic{"note_auto_cermic_cap_config", kCeramicCapacitance, 0, 8388607.0, 13, 8, CeramicGain, 1,
                                 true};
constexpr VoltageSensor kGcVoltageBridge{"note_auto_config_const_volt", kBridge, 0, 8388607.0, 14, 9, Gc4917Gain, 2,
                                         false};
constexpr VoltageSensor kFixedGainCurrentBridge{"note_auto_config_const_curr", kBridge, 1, 16777214.0, 7, 7, BridgeGain,
                                                2, false, kConstantCurrent, VoltageSensor::Never};
constexpr VoltageSensor kAlwaysUnitVoltageBridge{"note_auto_config_const_volt", kBridge, 1, 16777214.0, 14, 14,
                                                 BridgeGain, 2, true, kConstantVoltage, VoltageSensor::Always};

// Returns 0 when the user declines or the first count lies outside the window, otherwise 1. A 1
// does not mean success: a command that failed on the way is reported only by the final box.
int ConfigureVoltageSensor(const VoltageSensor& s, const SequenceContext& c) {
    if (!Confirmed(c, s.confirmKey)) return 0;
    c.box("note_apply_high_pres", "note", kMbIconWarning);
    const int previous = c.WorkMode();
    const bool kindChanged = s.unit == VoltageSensor::Always ||
                             (s.unit == VoltageSensor::IfKindChanged && previous != kBridge && previous != kCeramicCapacitance);
    c.link.BeginBusy();
    c.link.SetProgressRange(kindChanged ? s.rangeChanged : s.rangeSame);
    if (s.leadingStep) c.link.StepProgress();
    int last = 1;
    // Runs one step while every earlier one succeeded; a progress step on 1.
    const auto step = [&c, &last](const std::function<int()>& command) {
        if (last != 1) return false;
        last = command();
        if (last == 1) c.link.StepProgress();
        return last == 1;
    };
    const auto count = [&c] { return CountOf(c.DeviceVariable(kCountVariable)); };
    if (s.responseTimeFirst) step([&] { return c.link.Send(201, SettingWrite(kResponseTimeLetter, kNormalResponse)); });
    step([&] { return WriteSensorType(c.link, s.workMode); });
    step([&] { return WriteExcitationMode(c.link, s.excitationMode); });
    step([&] { return WriteAmplification(c.link, s.firstGain); });
    if (last == 1) c.sleep(kSettleMs);
    if (step([&] { return Measure(c, kCountVariable); })) {
        // An unusable first count ends the run before a gain is worked out from it. The host is
        // freed exactly once, before or after the box as the sensor asks.
        const std::int64_t first = count();
        if (!InWindow(first)) {
            if (s.windowBoxAfterEnd) EndRun(c);
            ErrorBox(c, "err0293");
            if (!s.windowBoxAfterEnd) EndRun(c);
            return 0;
        }
        // For a bridge count 1,000,000 away from mid-scale the quotient is 16777214 / 1,200,000,
        // about 13.98. That gives code 3, a gain of 8, and 1.2 is the reserve.
        const std::uint8_t gain = s.gainFromQuotient(HeadroomQuotient(s.fullScale, 1.2, MidScaleDistance(first)));
        step([&] { return WriteAmplification(c.link, gain); });
        if (last == 1) c.sleep(kSettleMs);
        // If the new gain pushes the count out of the window, one code less is written. It goes
        // through step, so a refusal there also stops the read-back and the unit change.
        if (step([&] { return Measure(c, kCountVariable); }) && !InWindow(count()) && gain >= s.lowestStepped)
            step([&] { return WriteAmplification(c.link, static_cast<std::uint8_t>(gain - 1)); });
        // The setting is read first so that ExcitationCode() returns the transmitter's present
        // value and not an older stored one.
        if (s.checkExcitationCode && step([&] { return ReadSensorSetting(c.link, kExcitationCodeLetter); }) &&
            c.ExcitationCode() <= 2) {
            const int lifted = WriteExcitationCurrent(c.link, s.liftedCode);
            // Without liftCounts a refused lift is ignored: last stays 1, progress moves on and
            // the run can still end as a success.
            if (s.liftCounts) last = lifted;
            if (last == 1) c.link.StepProgress();
        }
    }
    if (kindChanged && last == 1) last = ChangeUnit(c, kUnitKpa, true, true);
    EndRun(c);
    FinalBox(c, last, s.failureIcon);
    return 1;
}

}  // namespace

int ConfigureConstantVoltage(const SequenceContext& c) { return ConfigureVoltageSensor(kVoltageBridge, c); }
int ConfigureCeramicCapacitance(const SequenceContext& c) { return ConfigureVoltageSensor(kCeramic, c); }

// Returns 1 once the first count has been accepted or a command has failed; the final box alone
// tells those two apart. The limits on the first count are its own, which is why it does not use
// ConfigureVoltageSensor.
int ConfigureConstantVoltageT4(const SequenceContext& c) {
    if (!Confirmed(c, "note_auto_config_const_volt")) return 0;
    c.box("note_apply_high_pres", "note", kMbIconWarning);
    const bool kindChanged = c.WorkMode() != kBridge;
    c.link.BeginBusy();
    c.link.SetProgressRange(kindChanged ? 13 : 8);
    int last = 1;
    // Takes an outcome, not a command, so the command has already been sent when this runs. Only
    // the && chains and the ifs around the calls keep a later command from following a failed one.
    const auto step = [&c, &last](int outcome) {
        last = outcome;
        if (last == 1) c.link.StepProgress();
        return last == 1;
    };
    const auto count = [&c] { return CountOf(c.DeviceVariable(kCountVariable)); };
    // The unit change comes before the first count here. ChangeUnit makes its own progress steps,
    // so its outcome is assigned to last directly and does not pass through step.
    if (step(WriteSensorType(c.link, kBridge)) && step(WriteExcitationMode(c.link, kConstantVoltage)) &&
        step(WriteAmplification(c.link, 0)) && (!kindChanged || (last = ChangeUnit(c, kUnitKpa, true, true)) == 1)) {
        c.sleep(kSettleMs);
        if (step(Measure(c, kCountVariable))) {
            // The first reading may lie a little outside the working window.
            const std::int64_t first = count();
            if (first < 0xC0000 || first > 0xF40000) {
                ErrorBox(c, "err0293");
                EndRun(c);
                return 0;
            }
            const float q = HeadroomQuotient(double(kHalfRange), 1.2, MidScaleDistance(first));
            std::uint8_t gain = 0;
            // The cap of 5 is a gain of 32, the highest code T4AmplificationText accepts. A
            // quotient of 100 would give code 6 and is held at 5.
            if (q >= 2.0f) gain = q < 4.0f ? 1 : std::min<std::uint8_t>(AmplificationCodeFromGain(q), 5);
            if (step(WriteAmplification(c.link, gain))) {
                c.sleep(kSettleMs);
                if (step(Measure(c, kCountVariable)) && !InWindow(count()) && gain >= 2)
                    step(WriteAmplification(c.link, static_cast<std::uint8_t>(gain - 1)));
            }
            // last is tested again because the gain write, the count or the lowered gain inside
            // the block above may have failed.
            if (last == 1 && step(ReadSensorSetting(c.link, kExcitationCodeLetter)) && c.ExcitationCode() <= 2) {
                WriteExcitationCurrent(c.link, 29);   // its outcome does not count
                c.link.StepProgress();
            }
        }
    }
    // This transmitter's final box comes before the progress bar is finished.
    FinalBox(c, last);
    EndRun(c);
    return 1;
}
int ConfigureConstantVoltageGc4917(const SequenceContext& c) { return ConfigureVoltageSensor(kGcVoltageBridge, c); }
int ConfigureConstantCurrentFixedGain(const SequenceContext& c) { return ConfigureVoltageSensor(kFixedGainCurrentBridge, c); }
int ConfigureConstantVoltageAlwaysUnit(const SequenceContext& c) {
    return ConfigureVoltageSensor(kAlwaysUnitVoltageBridge, c);
}

namespace {
// Only command 44 uses the unit; command 165 sends a fixed payload. A command without a case of
// its own goes out with an empty request.
int SendRefreshCommand(const SequenceContext& c, std::uint8_t command, std::uint8_t unit) {
    switch (command) {
    case 44: return c.link.Send(44, page::Request(1).Byte(0, unit));
    case 165: return c.link.Send(165, page::Request(4).Byte(0, 2).Byte(1, 2).Byte(2, 1).Byte(3, 1));
    case 33: return Measure(c, kSignalVariable);
    default: return c.link.Send(command, page::Request(0));
    }
}

int RunChainStep(const SequenceContext& c, const SettingChain& chain, const SettingStep& step,
                 std::span<const std::uint8_t> values) {
    if (step.read) return ReadSensorSetting(c.link, step.letter);
    std::uint8_t value = step.value;
    // Slots count from 1, and slot 0 means the fixed value of the step. A slot beyond the values
    // handed in writes 0, so callers should pass as many values as the chain uses.
    if (step.slot > 0) value = step.slot <= values.size() ? values[step.slot - 1u] : 0;
    const std::uint8_t second = step.letter == kExcitationCodeLetter ? static_cast<std::uint8_t>(0xFF - value) : 0;
    page::Request request = SettingWrite(step.letter, value, second);
    // Starts after the second operand and covers bytes 5 to 19, the rest of the 20-byte request.
    if (chain.zeroTail) request.Zeros(5, 15);
    return c.link.Send(201, request);
}
}  // namespace

// Returns the outcome of the last command, or 0 when the user declines. A null confirmKey skips
// the question, and a null success or failure key ends the run without that box.
int RunSettingChain(const SequenceContext& c, const SettingChain& chain, std::span<const std::uint8_t> values) {
    if (chain.confirmKey != nullptr && !Confirmed(c, chain.confirmKey)) return 0;
    const int previous = c.WorkMode();
    const bool kindChanged =
        std::find(chain.sameKinds.begin(), chain.sameKinds.end(), previous) == chain.sameKinds.end();
    c.link.BeginBusy();
    c.link.SetProgressRange(kindChanged ? chain.rangeChanged : chain.rangeSame);
    int last = 1;
    for (const SettingStep& step : chain.steps) {
        last = RunChainStep(c, chain, step, values);
        if (last != 1) break;
        c.link.StepProgress();
    }
    // A refresh list replaces the whole standard unit change. displaySetup and commandOne have an
    // effect only while that list is empty.
    if (kindChanged && last == 1 && !chain.refresh.empty()) {
        for (const std::uint8_t command : chain.refresh) {
            last = SendRefreshCommand(c, command, chain.unit);
            if (last != 1) break;
            c.link.StepProgress();
        }
    } else if (kindChanged && last == 1) {
        if (chain.displaySetup) {
            last = SendRefreshCommand(c, 165, chain.unit);
            if (last == 1) c.link.StepProgress();
        }
        if (last == 1) last = ChangeUnit(c, chain.unit, true, true, chain.commandOne);
    }
    EndRun(c);
    if (last == 1 && chain.successKey) c.box(chain.successKey, "note", kMbIconWarning);
    if (last != 1 && chain.failureKey) FailureBox(c, chain.failureKey);
    return last;
}

// The letters are read in this order, and the array is static so that the returned span stays
// valid.
std::span<const std::uint8_t> BaseLetters() {
    static constexpr std::uint8_t kLetters[] = {kAmplificationLetter, kExcitationModeLetter, kWorkModeLetter,
                                                kExcitationCodeLetter};
    return kLetters;
}
std::span<const std::uint8_t> LettersWithRate() {
    static constexpr std::uint8_t kLetters[] = {kAmplificationLetter, kExcitationModeLetter, kWorkModeLetter,
                                                kResponseTimeLetter, kExcitationCodeLetter};
    return kLetters;
}

// Nothing is read unless the authenticity check returns 1. In mode 1 only items not read yet are
// requested, while other modes read each letter again. The loop stops at the first failed read and
// returns its outcome.
int ReadSensorSettings(page::HostLink& link, page::CDeviceData& data, SensorItems& items, Edition edition,
                       const SettingsRead& plan, int mode) {
    link.BeginBusy();
    link.SetProgressRange(plan.progressRange);
    int elapsed = 0;
    int outcome = page::RunDeviceAuthenticity(data, link, &elapsed);
    if (outcome == 1 && elapsed > plan.stepAfterCheckMs) link.StepProgress();
    // The lock covers just this test and is released before the next command goes out.
    const auto notRead = [&data](const page::CHartItem& item) {
        const auto lock = data.Lock();
        return item.IsNotRead();
    };
    if (outcome == 1 && plan.writeProtectFirst && notRead(data.WriteProtect)) {
        outcome = link.Send(15, page::Request(0));
        if (outcome == 1) link.StepProgress();
    }
    for (const std::uint8_t letter : plan.letters) {
        if (outcome != 1) break;
        const page::CHartItem* item = items.ItemOf(letter, edition);
        // A letter without an item in this edition is skipped, so LettersWithRate can be used with
        // an edition that has no response time.
        if (item == nullptr || (mode == 1 && !notRead(*item))) continue;
        outcome = ReadSensorSetting(link, letter);
        if (outcome == 1) link.StepProgress();
    }
    link.FinishProgress();
    link.EndBusy();
    return outcome;
}

int ConfigureFourWireRtdAlwaysUnit(const SequenceContext& c, std::uint8_t workMode) {
    // The chain refers to this local array, so it may be used only inside this call. The shared
    // chains further down keep their steps in static arrays for the same reason.
    const SettingStep steps[] = {{false, kWorkModeLetter, workMode}, {false, kExcitationModeLetter, kConstantCurrent}};
    // The empty list of kinds forces the unit commands on each run, even when the transmitter was
    // already set to this sensor. Success is left without a box, and a failure gets its own key.
    SettingChain chain{workMode == kPt100FourWire ? "note_auto_config_pt100_4" : "note_auto_config_pt1000_4",
                       steps, {}, 9, 9, kUnitCelsius, true, true};
    chain.successKey = nullptr;
    chain.failureKey = kRtdFailedKey;
    return RunSettingChain(c, chain);
}

int ConfigureFourWireRtd(const SequenceContext& c, std::uint8_t workMode) {
    static constexpr std::uint8_t kRtdKinds[] = {kPt100FourWire, kPt1000FourWire};
    const SettingStep steps[] = {{false, kWorkModeLetter, workMode}, {false, kExcitationModeLetter, kConstantCurrent}};
    const SettingChain chain{workMode == kPt100FourWire ? "note_auto_config_pt100_4" : "note_auto_config_pt1000_4",
                             steps, kRtdKinds, 2, 8, kUnitCelsius, true, false};
    return RunSettingChain(c, chain);
}

// Only Pt100 counts as the same kind here, so a change from Pt1000 also sends the unit commands.
const SettingChain& Tr4917Pt100Chain() {
    static constexpr SettingStep kSteps[] = {{false, kWorkModeLetter, kPt100FourWire},
                                             {false, kExcitationModeLetter, kConstantCurrent}};
    static constexpr std::uint8_t kSame[] = {kPt100FourWire};
    static const SettingChain chain{"note_auto_config_pt100_4", kSteps, kSame, 2, 8, kUnitCelsius, true, false};
    return chain;
}

// Gain and excitation code are read, not written, so the stored items show what the transmitter
// holds after the change of work mode. Three steps make three progress steps; a changed kind adds
// seven, one for command 165 and six for the unit change with command 1.
const SettingChain& T4Pt100Chain() {
    static constexpr SettingStep kSteps[] = {{false, kWorkModeLetter, kPt100FourWire},
                                             {true, kAmplificationLetter, 0},
                                             {true, kExcitationCodeLetter, 0}};
    static constexpr std::uint8_t kSame[] = {kPt100FourWire};
    static const SettingChain chain{"note_auto_config_pt100_4", kSteps, kSame, 3, 10, kUnitCelsius, true, true};
    return chain;
}

// The gain is written as 0 and then read back, so the stored item comes from the transmitter's own
// reply.
const SettingChain& T4FlapChain() {
    static constexpr SettingStep kSteps[] = {{false, kWorkModeLetter, kResistanceChain},
                                             {false, kExcitationModeLetter, kConstantVoltage},
                                             {false, kAmplificationLetter, 0},
                                             {true, kAmplificationLetter, 0},
                                             {true, kExcitationCodeLetter, 0}};
    static constexpr std::uint8_t kSame[] = {kResistanceChain};
    static const SettingChain chain{"note_auto_config_magn_flap", kSteps, kSame, 5, 10, kUnitMm, false, false};
    return chain;
}

// The resistance only decides whether the run may start; it does not change what is sent. Both
// limits, 50 and 10000 ohms, are accepted.
int ConfigureMagneticFlapT4(const SequenceContext& c, float totalOhms) {
    if (totalOhms < 50.0f) {
        ErrorBox(c, "err_total_resis_small50");
        return 0;
    }
    if (totalOhms > 10000.0f) {
        ErrorBox(c, "err_total_resis_large10k");
        return 0;
    }
    return RunSettingChain(c, T4FlapChain());
}

const SettingChain& Tr4917FlapChain() {
    static constexpr SettingStep kSteps[] = {{false, kWorkModeLetter, kResistanceChain},
                                             {false, kAmplificationLetter, 0}};
    static constexpr std::uint8_t kSame[] = {kResistanceChain};
    static const SettingChain chain{"note_auto_config_magn_flap", kSteps, kSame, 5, 10, kUnitMm, false, false};
    return chain;
}

namespace {
// Declared here for the two functions below. Unnamed namespaces in one source file are the same
// namespace, so this matches the definition further down.
int ConfigureFlap(ConstantCurrentRun& run, const SequenceContext& c, float totalOhms, bool alwaysUnit);
}  // namespace

int ConfigureMagneticFlap(ConstantCurrentRun& run, const SequenceContext& c, float totalOhms) {
    return ConfigureFlap(run, c, totalOhms, false);
}
int ConfigureMagneticFlapAlwaysUnit(ConstantCurrentRun& run, const SequenceContext& c, float totalOhms) {
    return ConfigureFlap(run, c, totalOhms, true);
}

namespace {
int ConfigureFlap(ConstantCurrentRun& run, const SequenceContext& c, float totalOhms, bool alwaysUnit) {
    if (totalOhms < kMinChainOhms) {
        ErrorBox(c, "err_total_resis_small");
        return 0;
    }
    if (totalOhms > kMaxChainOhms) {
        ErrorBox(c, "err_total_resis_large");
        return 0;
    }
    if (!Confirmed(c, "note_auto_config_magn_flap")) return 0;
    // The work mode is read before the first write replaces it. alwaysUnit skips the comparison
    // and sets the unit on each run.
    const bool kindChanged = alwaysUnit || c.WorkMode() != kResistanceChain;
    c.link.BeginBusy();
    c.link.SetProgressRange(alwaysUnit ? 9 : kindChanged ? 10 : 5);
    int last = 1;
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
        if (run.chosenCurrent > 1.0) code = 36;
        else if (run.chosenCurrent < 0.1) code = 3;
        else {
            code = ExcitationCodeForCurrent(static_cast<float>(run.chosenCurrent));
            c.link.StepProgress();
        }
        step(WriteExcitationCurrent(c.link, code));
    }
    if (kindChanged && last == 1) last = ChangeUnit(c, kUnitMm, true, true);
    EndRun(c);
    FinalBox(c, last);
    return last;
}
}  // namespace


// Divides the half range by 1.2 times the distance, then takes the largest power of two that fits:
// a ratio of 5 passes 2 and 4, stops at 8 and gives code 2, a gain of 4. The zero test keeps the
// division defined.
std::uint8_t HeadroomGain(std::int64_t count) {
    const double distance = MidScaleDistance(count);
    if (distance == 0.0) return 0;
    const double ratio = std::trunc(double(kHalfRange) / (distance * 1.2));
    std::uint8_t code = 0;
    for (double limit : {2.0, 4.0, 8.0, 16.0, 32.0, 64.0, 128.0}) {
        if (ratio < limit) return code;
        ++code;
    }
    return 7;
}

// Starts at code 2, so it never asks for a gain below 4. With 2000 ohms and a signal of 30 the
// quotient is 600 / 30 = 20, which gives code 4, a gain of 16. The caller uses it only between
// 1000 and 2500 ohms, where the numerator is positive.
std::uint8_t BridgeVoltageGain(double bridgeOhms, double signal) {
    if (signal == 0.0) return 7;
    const double quotient = std::trunc((bridgeOhms * 0.5 - 400.0) / std::fabs(signal));
    std::uint8_t code = 2;
    for (double limit : {8.0, 16.0, 32.0, 64.0, 128.0}) {
        if (quotient < limit) return code;
        ++code;
    }
    return 7;
}

// A higher resistance gets a lower gain. The limits belong to the lower band: exactly 4000 ohms
// gives code 1 and exactly 2000 ohms gives code 2.
std::uint8_t FlapGainForResistance(float totalOhms) { return totalOhms > 4000.0f ? 0 : totalOhms > 2000.0f ? 1 : 2; }

namespace {

int WriteResponseTime(const SequenceContext& c, std::uint8_t code) {
    return c.link.Send(201, SettingWrite(kResponseTimeLetter, code));
}

// A run's boxes of which only the first is shown: once a check has spoken,
// the final box keeps quiet.
struct OnceBox {
    const SequenceContext& c;
    bool shown = false;
    void operator()(std::string_view key, std::string_view caption, unsigned type) {
        if (shown) return;
        shown = true;
        c.box(key, caption, type);
    }
};

// Writes in order while each returns 1; the first other outcome.
int WriteChain(const SequenceContext& c, std::initializer_list<std::pair<std::uint8_t, std::uint8_t>> writes) {
    for (const auto& [letter, value] : writes) {
        const int outcome = letter == kExcitationCodeLetter ? WriteExcitationCurrent(c.link, value)
                                                            : c.link.Send(201, SettingWrite(letter, value));
        if (outcome != 1) return outcome;
    }
    return 1;
}

// What ends a bridge run: a failed command (the failure box follows), a
// check that showed its own box (nothing follows), or success.
enum class Stop { None, Command, Check };

}  // namespace

// First measures the bridge as a resistance, then switches back to bridge mode and tunes the gain,
// and only then judges the resistance. Returns 1 on success, 0 when declined or refused by a
// check, otherwise the outcome of the failed command.
int ConfigureBridgeStepped(const SequenceContext& c, const StepFrontEnd& e) {
    if (!Confirmed(c, "note_auto_config_const_curr")) return 0;
    c.box("note_apply_high_pres", "note", kMbIconWarning);
    const int previous = c.WorkMode();
    OnceBox once{c};
    c.link.BeginBusy();
    c.link.SetProgressRange(8);
    c.link.StepProgress();
    int last = 1;
    Stop stop = Stop::None;
    // One step of the chain: its outcome, a progress step when it succeeded.
    const auto step = [&](const std::function<int()>& body) {
        if (stop != Stop::None) return false;
        last = body();
        if (last == 1) {
            c.link.StepProgress();
            return true;
        }
        if (stop == Stop::None) stop = Stop::Command;
        return false;
    };
    const auto check = [&](bool passed, const char* key, const char* caption, unsigned type) {
        if (passed) return 1;
        once(key, caption, type);
        stop = Stop::Check;
        return 0;
    };
    // Carried from one step to the next by reference. They mean something only after the measuring
    // steps have succeeded, which step ensures by skipping what follows a failure.
    double bridgeOhms = 0, bridgeSignal = 0;
    std::int64_t count = 0;
    // Resistance measurement of the bridge.
    step([&] {
        return e.responseTime ? WriteChain(c, {{kExcitationCodeLetter, 18}, {kWorkModeLetter, kBridgeResistanceMode},
                                               {kExcitationModeLetter, kConstantCurrent}, {kAmplificationLetter, 0}})
                              : WriteChain(c, {{kWorkModeLetter, kResistanceChain},
                                               {kExcitationModeLetter, kConstantCurrent}, {kAmplificationLetter, 0}});
    });
    // Returning 1 without sending anything counts as a completed step, so progress moves on when
    // the unit is kept.
    step([&] { return previous == kBridge || previous == kCeramicCapacitance ? 1 : ChangeUnit(c, kUnitKpa, false, false); });
    step([&] {
        c.sleep(kSettleMs);
        const int outcome = Measure(c, kSignalVariable);
        // The earlier front end measures half the bridge.
        if (outcome == 1) bridgeOhms = c.DeviceVariable(kSignalVariable) * (e.responseTime ? 1.0 : 2.0);
        return outcome;
    });
    // The bridge itself; a write refused here would leave the transmitter
    // measuring resistance, so it ends the run as any failed command.
    step([&] {
        return WriteChain(c, {{kWorkModeLetter, kBridge}, {kExcitationModeLetter, kConstantCurrent},
                              {kAmplificationLetter, 0}});
    });
    step([&] {
        c.sleep(kSettleMs);
        int outcome = Measure(c, kCountVariable);
        if (outcome != 1) return outcome;
        count = CountOf(c.DeviceVariable(kCountVariable));
        outcome = Measure(c, kSignalVariable);
        if (outcome == 1) bridgeSignal = c.DeviceVariable(kSignalVariable);
        return outcome;
    });
    // The window is checked before the gain step, so a bad count never leads to a gain.
    step([&] { return check(InWindow(count), "err0293", "error", kMbIconWarning); });
    step([&] {
        std::uint8_t gain = HeadroomGain(count);
        int outcome = WriteAmplification(c.link, gain);
        if (outcome != 1) return outcome;
        c.sleep(kSettleMs);
        outcome = Measure(c, kCountVariable);
        if (outcome != 1) return outcome;
        // The step down is only noted here and written below, so that it can be merged with the
        // resistance limit into one write.
        const bool lowered = !InWindow(CountOf(c.DeviceVariable(kCountVariable))) && gain >= 2;
        if (lowered) --gain;
        // In this range the lower of the two gains is written even if the count stayed in the
        // window. With gain 5 from the count and 4 from BridgeVoltageGain, code 4 goes out.
        if (!e.responseTime && bridgeOhms > 1000.0 && bridgeOhms < 2500.0)
            return WriteAmplification(c.link, std::min(gain, BridgeVoltageGain(bridgeOhms, bridgeSignal)));
        return lowered ? WriteAmplification(c.link, gain) : 1;
    });
    step([&] {
        if (!e.responseTime) {
            // The limits are tested from high to low, so each line only has to name its lower end.
            // Without responseTime a resistance above 5500 or up to 1000 ohms ends the run through
            // check.
            if (bridgeOhms > 6500.0) return check(false, "err32", "error", kMbIconWarning);
            if (bridgeOhms > 5500.0) return check(false, "err33", "note", kMbIconWarning);
            return check(bridgeOhms > 1000.0, "err34", "error", kMbIconWarning);
        }
        if (bridgeOhms > 6000.0) return check(false, "bridge_resis_is_large", "error", kMbIconError);
        if (bridgeOhms > 5500.0) {
            // Unlike check, this note does not stop the run. It uses up the one box, so the
            // success box stays hidden afterwards.
            once("bridge_resis_is_low_15per", "note", kMbIconWarning);
            return 1;
        }
        if (bridgeOhms > 2000.0) return 1;
        // A low bridge runs at 1 mA, on the normal response.
        int outcome = ReadSensorSetting(c.link, kResponseTimeLetter);
        if (outcome != 1) return outcome;
        // The braces of the lambda release the lock before the next command is sent.
        const bool normal = [&c] {
            const auto lock = c.data.Lock();
            return c.items.ResponseTime.GetInteger() == kNormalResponse;
        }();
        if (normal) return WriteExcitationCurrent(c.link, 36);
        outcome = WriteResponseTime(c, kNormalResponse);
        if (outcome == 1) outcome = WriteExcitationCurrent(c.link, 36);
        if (outcome == 1) once("bridge_resis_is_low_config_1ma", "note", kMbIconWarning);
        return outcome;
    });
    EndRun(c);
    // The check has already shown its box, so nothing more is said.
    if (stop == Stop::Check) return 0;
    if (last == 1) once("note_snsr_config_succeed", "note", kMbIconWarning);
    else once("note_snsr_config_failed", "error", kMbIconWarning);
    return last;
}

namespace {
// Works on a copy of the constant profile and changes only what differs for these front ends. Each
// changed-kind range stays five above its counterpart, one for each step of the unit change.
VoltageSensor SteppedVoltage(const StepFrontEnd& e, bool ceramic) {
    VoltageSensor s = ceramic ? kCeramic : kVoltageBridge;
    if (e.responseTime) {
        // The later front end leaves the excitation code alone.
        s.checkExcitationCode = false;
        s.rangeChanged = ceramic ? 13 : 11;
        s.rangeSame = ceramic ? 8 : 6;
        s.responseTimeFirst = ceramic;
    } else {
        s.rangeChanged = 14;
        s.rangeSame = 9;
    }
    if (!ceramic) {
        s.leadingStep = true;
        s.windowBoxAfterEnd = true;
        s.liftedCode = 29;
        s.liftCounts = true;
        s.failureIcon = kMbIconWarning;
    }
    return s;
}
}  // namespace

int ConfigureConstantVoltageStepped(const SequenceContext& c, const StepFrontEnd& e) {
    return ConfigureVoltageSensor(SteppedVoltage(e, false), c);
}
int ConfigureCeramicStepped(const SequenceContext& c, const StepFrontEnd& e) {
    return ConfigureVoltageSensor(SteppedVoltage(e, true), c);
}

int ConfigureFourWireRtdStepped(const SequenceContext& c, const StepFrontEnd& e, std::uint8_t workMode) {
    static constexpr std::uint8_t kRtdKinds[] = {kPt100FourWire, kPt1000FourWire};
    const SettingStep plain[] = {{false, kWorkModeLetter, workMode}, {false, kExcitationModeLetter, kConstantCurrent}};
    // With a response time, that setting goes out first and the excitation mode is not written;
    // the plain variant writes it. Both arrays are local, so the chain is valid only during this
    // call.
    const SettingStep normal[] = {{false, kResponseTimeLetter, kNormalResponse}, {false, kWorkModeLetter, workMode}};
    const SettingChain chain{workMode == kPt100FourWire ? "note_auto_config_pt100_4" : "note_auto_config_pt1000_4",
                             e.responseTime ? std::span<const SettingStep>(normal) : std::span<const SettingStep>(plain),
                             kRtdKinds, 2, e.responseTime ? 7 : 8, kUnitCelsius, false, false};
    return RunSettingChain(c, chain);
}

int ConfigureMagneticFlapStepped(const SequenceContext& c, const StepFrontEnd& e, float totalOhms) {
    // Refused before anything is asked or sent: a chain outside this range
    // cannot be measured, and the transmitter keeps its settings.
    if (!(totalOhms >= kMinChainOhms)) {
        ErrorBox(c, "err_total_resis_small");
        return 0;
    }
    if (!(totalOhms <= kMaxSteppedChainOhms)) {
        // The key that names this chain's own limit.
        ErrorBox(c, "err_total_resis_large10k");
        return 0;
    }
    if (!Confirmed(c, "note_auto_config_magn_flap")) return 0;
    const bool kindChanged = c.WorkMode() != kResistanceChain;
    c.link.BeginBusy();
    c.link.SetProgressRange(e.responseTime ? (kindChanged ? 8 : 3) : (kindChanged ? 9 : 4));
    int last = 1;
    const auto step = [&c, &last](const std::function<int()>& body) {
        if (last != 1) return;
        last = body();
        if (last == 1) c.link.StepProgress();
    };
    // The gain is first set to 0 together with the new mode. The value that suits the resistance
    // follows as a step of its own, for example code 1 for 3000 ohms.
    step([&] {
        if (!e.responseTime)
            return WriteChain(c, {{kWorkModeLetter, kResistanceChain}, {kExcitationModeLetter, kConstantCurrent},
                                  {kAmplificationLetter, 0}});
        return WriteChain(c, {{kResponseTimeLetter, kNormalResponse}, {kWorkModeLetter, kResistanceChain},
                              {kExcitationModeLetter, kConstantCurrent}, {kAmplificationLetter, 0}});
    });
    step([&] { return WriteAmplification(c.link, FlapGainForResistance(totalOhms)); });
    // Code 7 is the 0.2 mA point of the base scale. With a response time the current is left as it
    // is.
    if (!e.responseTime) step([&] { return WriteExcitationCurrent(c.link, 7); });
    if (kindChanged && last == 1) last = ChangeUnit(c, kUnitMm, true, true);
    EndRun(c);
    FinalBox(c, last);
    return last;
}

}  // namespace sensorcfg
