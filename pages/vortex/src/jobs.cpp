// The read and write jobs of the vortex pages, the checks that run before a
// write, the totaliser reset and the pulse frequencies.
#include "vortex/frame.h"

#include "common/whole_request.h"
#include "common/write_protect.h"
#include "platform/implementation_settings.h"

#include <cmath>
#include <initializer_list>

namespace vortex {

namespace {

// The block and configuration commands share a layout rule: byte 2 of the request carries a
// sub-code that picks the value. The command number alone therefore doesn't tell which setting a
// request touches.
constexpr std::uint8_t kCmdWriteProtect = 15;
constexpr std::uint8_t kCmdSensor = 14;
constexpr std::uint8_t kCmdResetTotal = 143;
constexpr std::uint8_t kCmdFlowValues = 144;
constexpr std::uint8_t kCmdBlockWrite = 149;
constexpr std::uint8_t kCmdBlockRead = 150;
constexpr std::uint8_t kCmdConfigWrite = 201;
constexpr std::uint8_t kCmdConfigRead = 202;

// Sub-codes for byte 2 of kCmdBlockWrite. The enum is unscoped so that they convert to the byte
// parameter of Block without a cast.
enum SubCode : std::uint8_t {
    kSubFlowMode = 6, kSubLiquidDensity = 8, kSubStdDensity = 11, kSubPressure = 12, kSubTemperature = 13,
    kSubAmplifier = 17, kSubCaliber = 21, kSubMedium = 22, kSubPulseCoefficient = 23, kSubPulseUnit = 25,
    kSubCustomCaliber = 26,
};
// Sub-codes for byte 2 of both kCmdConfigWrite and kCmdConfigRead, so one number serves to write a
// value and to read it back.
enum ConfigSub : std::uint8_t { kCfgMeterFactor = 11, kCfgLowerFlow = 36, kCfgUpperFlow = 37, kCfgFlowCoefficient = 52 };

// The lock is taken once for the whole list and released on return, so callers that test the items
// in an if condition don't hold it while the command that follows is being sent. Pointers are
// passed so that the items in the shared data are tested, not copies.
bool AnyNotRead(const VortexData& data, std::initializer_list<const page::CHartItem*> items) {
    const auto lock = data.Lock();
    for (const page::CHartItem* item : items)
        if (item->IsNotRead()) return true;
    return false;
}

// Sends the commands one by one while they succeed, stepping the progress
// after each good one; the result of the last one sent.  A step that writes
// values names their fields: what the instrument took and what it did not
// (the step that failed and every one after it) are kept for the box.
class Steps {
public:
    explicit Steps(page::HostLink& link) : link_(link) {}
    // Only 1 counts as success; any other result stops the sequence.
    bool Failed() const { return result_ != 1; }
    int Result() const { return result_; }
    // With three named writes of which the second fails, the first lands in taken_, the second and
    // third in notWritten_, and the third is never sent. Once a step has failed, result_ no longer
    // changes, so the caller sees the result of the failing command.
    void Send(std::uint8_t command, const page::Request& request, page::StepNames fields = {}) {
        if (Failed()) {
            if (!fields.empty()) notWritten_.push_back(std::move(fields));
            return;
        }
        result_ = link_.Send(command, request);
        if (result_ == 1) link_.StepProgress();
        // A step without names, such as a read-back, can still fail and stop the sequence, but it
        // appears in neither list.
        if (fields.empty()) return;
        if (result_ == 1) taken_.push_back(std::move(fields));
        else notWritten_.push_back(std::move(fields));
    }
    const std::vector<page::StepNames>& Taken() const { return taken_; }
    const std::vector<page::StepNames>& NotWritten() const { return notWritten_; }

private:
    page::HostLink& link_;
    // Starting at 1 lets the first step go out, and makes a job that had nothing to send report
    // success.
    int result_ = 1;
    std::vector<page::StepNames> taken_, notWritten_;
};

// The builders share one layout: the sub-code at byte 2, then a code at byte 3 or a float from
// offset 4. Configuration requests differ in putting their float at offset 6.
page::Request Block(std::uint8_t sub) { return page::GuardedRequest(14).Byte(2, sub); }
page::Request BlockCode(std::uint8_t sub, int code) { return Block(sub).Byte(3, static_cast<std::uint8_t>(code)); }
page::Request BlockFloat(std::uint8_t sub, double value) { return Block(sub).Float(4, static_cast<float>(value)); }
page::Request ConfigFloat(std::uint8_t sub, double value) {
    return page::GuardedRequest(20).Byte(2, sub).Float(6, static_cast<float>(value));
}
page::Request ConfigRead(std::uint8_t sub) { return page::GuardedRequest(5).Byte(2, sub); }

// A field without a value goes out as 0, so a write relies on CheckInput having refused text that
// is no number beforehand.
double ValueOf(const FieldInput& f) { return f.value.value_or(0.0); }

// WriteCount, WriteSteps and CheckInput all ask this function, which keeps the count, the sending
// and the check of the gain in agreement. Automatic gain and start suppression count only in the
// Full form.
bool AmplifierChanged(const Variant& v, const Snapshot& s) {
    const bool common = s.workMode.changed || s.maxGain.changed || s.channelsChanged;
    return common || (v.form == Form::Full && (s.autoGain.changed || s.startSuppression.changed));
}

page::Request AmplifierRequest(const Variant& v, const Snapshot& s) {
    const bool full = v.form == Form::Full;
    // The block is sent whole, so the unchanged fields go out with the values the snapshot holds.
    // The gain loses its fraction before it is clamped: 499.9 becomes 499. Forms other than Full
    // send 0 in bytes 13 and 15.
    return page::GuardedRequest(16)
        .Byte(2, kSubAmplifier)
        .Byte(3, korvane::GetImplementationSettings().channelBlockMark)
        .Byte(5, s.channels)
        .Word(10, ClampToUInt16(std::trunc(ValueOf(s.maxGain))))
        .Byte(13, full ? static_cast<std::uint8_t>(s.startSuppression.code) : std::uint8_t{0})
        .Byte(14, static_cast<std::uint8_t>(s.workMode.code))
        .Byte(15, full ? static_cast<std::uint8_t>(s.autoGain.code) : std::uint8_t{0});
}

// The number of commands the write will send (the early firmware always
// announces 14).
int WriteCount(const Variant& v, const Snapshot& s) {
    // The count only sets the progress range; it does not limit what WriteSteps sends.
    if (v.form == Form::V1) return 14;
    int n = 0;
    // Each entry stands for one command. The pulse factor and the pulse coefficient share an entry
    // because they share one write.
    for (const bool step : {s.medium.changed, s.caliber.changed, AmplifierChanged(v, s), s.upperFlow.changed,
                            s.meterFactor.changed, s.pulseFactor.changed || s.pulseCoefficient.changed,
                            s.pulseUnit.changed, s.stdDensity.changed, s.pressure.changed, s.temperature.changed,
                            s.liquidDensity.changed, s.customCaliber.changed, s.flowCoefficient.changed})
        n += step ? 1 : 0;
    // A lower flow costs two commands, the write and the read-back of the upper flow. A flow mode
    // costs three, the write and two follow-up commands. Changing the pressure, lower flow and
    // flow mode together gives 1 + 2 + 3 = 6.
    n += s.lowerFlow.changed ? 2 : 0;
    n += s.flowMode.changed ? 3 : 0;
    return n;
}

// The amplifier block's fields the user changed (it sends them all).
page::StepNames AmplifierFields(const Variant& v, const Snapshot& s) {
    // These conditions mirror AmplifierChanged, so the list is not empty whenever the block is
    // sent. An empty list would make Steps leave the write out of its report.
    page::StepNames names;
    if (s.workMode.changed) names.push_back(s.workMode.field);
    if (s.maxGain.changed) names.push_back(s.maxGain.field);
    if (s.channelsChanged) names.push_back(s.channelsField);
    if (v.form == Form::Full) {
        if (s.autoGain.changed) names.push_back(s.autoGain.field);
        if (s.startSuppression.changed) names.push_back(s.startSuppression.field);
    }
    return names;
}

// Every step is offered to Steps even after a failure, which is how the later changed fields get
// into the not-written list. The order here therefore also decides which fields are reported as
// taken when a command fails midway.
void WriteSteps(const Variant& v, const Snapshot& s, Steps& step) {
    const bool full = v.form == Form::Full;
    if (s.medium.changed) step.Send(kCmdBlockWrite, BlockCode(kSubMedium, s.medium.code), {s.medium.field});
    if (s.caliber.changed) step.Send(kCmdBlockWrite, BlockCode(kSubCaliber, s.caliber.code), {s.caliber.field});
    if (AmplifierChanged(v, s)) step.Send(kCmdBlockWrite, AmplifierRequest(v, s), AmplifierFields(v, s));
    if (s.lowerFlow.changed) {
        // The lower flow goes before the upper one. As the instrument may move the upper flow in
        // response, an upper flow typed by the user has to be written last to stand.
        step.Send(kCmdConfigWrite, ConfigFloat(kCfgLowerFlow, ValueOf(s.lowerFlow)), {s.lowerFlow.field});
        // The instrument may move the upper flow with the lower: read it back.
        step.Send(kCmdConfigRead, ConfigRead(kCfgUpperFlow));
    }
    if (s.upperFlow.changed)
        step.Send(kCmdConfigWrite, ConfigFloat(kCfgUpperFlow, ValueOf(s.upperFlow)), {s.upperFlow.field});
    if (s.meterFactor.changed)
        step.Send(kCmdConfigWrite, ConfigFloat(kCfgMeterFactor, ValueOf(s.meterFactor)), {s.meterFactor.field});
    // The instrument gets only the coefficient, whichever of the two fields was edited. The report
    // names the coefficient if it changed, otherwise the factor, so the user finds a field they
    // touched.
    if (s.pulseFactor.changed || s.pulseCoefficient.changed)
        step.Send(kCmdBlockWrite, BlockFloat(kSubPulseCoefficient, ValueOf(s.pulseCoefficient)),
                  {s.pulseCoefficient.changed ? s.pulseCoefficient.field : s.pulseFactor.field});
    // The unit's code is at byte 3; the float at offset 4 is explicitly sent as zero.
    if (s.pulseUnit.changed)
        step.Send(kCmdBlockWrite, BlockCode(kSubPulseUnit, s.pulseUnit.code).Float(4, 0.0f), {s.pulseUnit.field});
    if (s.flowMode.changed) {
        // The two commands after this write carry no field names. If one of them fails, the flow
        // mode is still listed as taken, while the job fails and the changed fields below are
        // listed as not written.
        step.Send(kCmdBlockWrite, BlockCode(kSubFlowMode, s.flowMode.code), {s.flowMode.field});
        step.Send(kCmdSensor, page::ZeroedRequest(0));
        step.Send(kCmdWriteProtect, page::ZeroedRequest(0));
    }
    if (s.stdDensity.changed)
        step.Send(kCmdBlockWrite, BlockFloat(kSubStdDensity, ValueOf(s.stdDensity)), {s.stdDensity.field});
    if (s.pressure.changed)
        step.Send(kCmdBlockWrite, BlockFloat(kSubPressure, ValueOf(s.pressure)), {s.pressure.field});
    if (s.temperature.changed)
        step.Send(kCmdBlockWrite, BlockFloat(kSubTemperature, ValueOf(s.temperature)), {s.temperature.field});
    if (s.liquidDensity.changed)
        step.Send(kCmdBlockWrite, BlockFloat(kSubLiquidDensity, ValueOf(s.liquidDensity)), {s.liquidDensity.field});
    // The two values below belong to the Full form alone.
    if (!full) return;
    // Unlike the other block values, the custom caliber travels as a 16-bit whole number at offset
    // 4, with any fraction cut off.
    if (s.customCaliber.changed)
        step.Send(kCmdBlockWrite,
                  Block(kSubCustomCaliber).Word(4, ClampToUInt16(std::trunc(ValueOf(s.customCaliber)))),
                  {s.customCaliber.field});
    if (s.flowCoefficient.changed)
        step.Send(kCmdConfigWrite, ConfigFloat(kCfgFlowCoefficient, ValueOf(s.flowCoefficient)),
                  {s.flowCoefficient.field});
}

}  // namespace

// --- reads and writes -----------------------------------------------------------

int ReadVortexParameters(const Variant& v, VortexData& data, page::HostLink& link, ReadMode mode) {
    // In Missing mode a command is sent only if at least one of the items listed with it has not
    // been read. If nothing is missing, no read goes out and the result is 1.
    const bool all = mode == ReadMode::Everything;
    const bool full = v.form == Form::Full;
    link.BeginBusy();
    link.SetProgressRange(7);
    Steps step(link);
    // The write protection is asked for only when it is unread, even in Everything mode.
    if (AnyNotRead(data, {&data.WriteProtect})) step.Send(kCmdWriteProtect, page::ZeroedRequest(0));
    // Each condition is tested after the commands before it have finished, so an item that an
    // earlier reply has filled no longer triggers a later one. The flow mode is in the lists of
    // both flow-value reads for this reason.
    if (all || AnyNotRead(data, {&data.FlowMode, &data.LiquidDensity, &data.ValueSet0Unit[0], &data.ValueSet0Value[1]}))
        step.Send(kCmdFlowValues, page::ZeroedRequest(1).Byte(0, 0));
    if (all || AnyNotRead(data, {&data.FlowMode, &data.StdDensity, &data.Pressure, &data.Temperature,
                                 &data.ValueSet1Unit[0], &data.ValueSet1Unit[1], &data.ValueSet1Unit[2]}))
        step.Send(kCmdFlowValues, page::ZeroedRequest(1).Byte(0, 1));
    // One block read serves all these items, so a single missing one is enough to ask for it. The
    // custom caliber matters only in the Full form.
    const bool blockMissing =
        AnyNotRead(data, {&data.Channels, &data.WorkMode, &data.CaliberCode, &data.Medium, &data.PulseCoefficient,
                          &data.PulseUnit, &data.Block3, &data.Block5, &data.Block9, &data.Block18, &data.Block23}) ||
        (full && AnyNotRead(data, {&data.CustomCaliber}));
    if (all || blockMissing) step.Send(kCmdBlockRead, page::ZeroedRequest(0));
    // Pairs each configuration sub-code with the item whose unread state calls for it, since each
    // of these values needs a command of its own.
    const std::pair<std::uint8_t, const page::CHartItem*> configs[] = {{kCfgMeterFactor, &data.MeterFactor},
                                                                       {kCfgLowerFlow, &data.LowerFlow},
                                                                       {kCfgUpperFlow, &data.UpperFlow},
                                                                       {kCfgFlowCoefficient, &data.FlowCoefficient}};
    for (const auto& [sub, item] : configs) {
        if (sub == kCfgFlowCoefficient && !full) continue;
        if (all || AnyNotRead(data, {item})) step.Send(kCmdConfigRead, ConfigRead(sub));
    }
    // Steps records a failure instead of leaving the function, so the progress and the busy state
    // are also ended after a failed command.
    link.FinishProgress();
    link.EndBusy();
    return step.Result();
}

int WriteVortexParameters(const Variant& v, VortexData& data, page::HostLink& link, const Snapshot& s,
                          JobOutcome* progress) {
    (void)data;
    link.BeginBusy();
    link.SetProgressRange(WriteCount(v, s));
    Steps step(link);
    WriteSteps(v, s, step);
    link.FinishProgress();
    link.EndBusy();
    // The lists are handed over only after a failure; on success the caller's outcome keeps them
    // as they were. The progress pointer may be null when only the result matters.
    if (progress != nullptr && step.Failed()) {
        progress->taken = step.Taken();
        progress->notWritten = step.NotWritten();
    }
    return step.Result();
}

// The write job passes the outcome itself down, so the field lists and the result come back in one
// object. An unknown task returns the untouched outcome and sends nothing.
JobOutcome RunJob(const Variant& v, VortexData& data, page::HostLink& link, int taskId, const Snapshot& s) {
    JobOutcome outcome;
    switch (taskId) {
    case kTaskEnter: outcome.result = ReadVortexParameters(v, data, link, ReadMode::Missing); break;
    case kTaskRead: outcome.result = ReadVortexParameters(v, data, link, ReadMode::Everything); break;
    case kTaskWrite: outcome.result = WriteVortexParameters(v, data, link, s, &outcome); break;
    default: return outcome;
    }
    // The protection is queried only after a job that succeeded; after a failure no further
    // command is started from here.
    if (outcome.result == 1) outcome.writeProtected = page::QueryWriteProtect(data, link) != 0;
    return outcome;
}

// A single command needs no Steps: success moves the progress, and the busy state ends either way.
int ResetTotal(page::HostLink& link) {
    link.BeginBusy();
    link.SetProgressRange(1);
    const int result = link.Send(kCmdResetTotal, page::GuardedRequest(2));
    if (result == 1) link.StepProgress();
    link.FinishProgress();
    link.EndBusy();
    return result;
}

// --- input checks --------------------------------------------------------------

namespace {

// Leaves the text empty and passes on the failed reading and the field's name instead.
// CheckOwnBounds does the reverse for a value out of range: it gives the text and no reading.
Refusal Typed(const page::TypedValue& read, const FieldInput& f, int control) {
    return Refusal{{}, control, read, f.field};
}

// Out of its bounds a field is refused with the page's own text `own`;
// anything that is no number by the typed-value rule.
std::optional<Refusal> CheckOwnBounds(const page::TypedValue& read, const FieldInput& f, int control, const char* own) {
    if (read) return std::nullopt;
    // For the custom caliber, 5000 is a number outside 3 to 3000 and gets the page's own text,
    // while "abc" falls through to the typed-value refusal.
    if (read.error == page::ParseError::OutOfRange)
        return Refusal{own, control, std::nullopt, {}};
    return Typed(read, f, control);
}

}  // namespace

// Stops at the first refusal, with the two Full-form fields checked before the table below. An
// empty result means that no field about to be sent was refused.
std::optional<Refusal> CheckInput(const Variant& v, const Snapshot& s) {
    if (v.form == Form::Full) {
        if (s.customCaliber.changed)
            if (auto refused = CheckOwnBounds(page::ReadTypedInteger(s.customCaliber.text, 3, 3000), s.customCaliber,
                                              kCustomCaliber, kCustomCaliberRefusal))
                return refused;
        if (s.flowCoefficient.changed)
            if (auto refused = CheckOwnBounds(page::ReadTypedValue(s.flowCoefficient.text, page::ValueBounds{0.1, 10.0}),
                                              s.flowCoefficient, kFlowCoefficient, kFlowCoefficientRefusal))
                return refused;
    }
    // The amplifier block sends the gain shown whenever it goes: it must be a
    // number even when only a channel changed.
    const std::pair<const FieldInput*, int> numbers[] = {
        {&s.maxGain, kMaxGain},         {&s.lowerFlow, kLowerFlow},       {&s.upperFlow, kUpperFlow},
        {&s.meterFactor, kMeterFactor}, {&s.pulseFactor, kPulseFactor},   {&s.pulseCoefficient, kPulseCoefficient},
        {&s.stdDensity, kStdDensity},   {&s.pressure, kPressure},         {&s.temperature, kTemperature},
        {&s.liquidDensity, kLiquidDensity}};
    for (const auto& [field, control] : numbers) {
        const bool gain = field == &s.maxGain;
        // A field is checked if it will be sent, not just if it was edited. An edited pulse factor
        // makes WriteSteps send the coefficient, so the coefficient's text must then be a number
        // too.
        const bool sent = field->changed || (gain && AmplifierChanged(v, s)) ||
                          (field == &s.pulseCoefficient && s.pulseFactor.changed);
        // Unreadable text in a field that is not going out does not block the write.
        if (!sent) continue;
        // Only the gain has limits here, 0 to kLargestGain; the other fields just have to be
        // numbers.
        const std::optional<page::ValueBounds> bounds =
            gain ? std::optional(page::ValueBounds{0, static_cast<double>(kLargestGain)}) : std::nullopt;
        if (const page::TypedValue read = page::ReadTypedValue(field->text, bounds); !read)
            return Typed(read, *field, control);
    }
    return std::nullopt;
}

// --- showing ----------------------------------------------------------------

std::uint16_t ClampToUInt16(double value) {
    // Written as a negated comparison so that NaN also gives 0. Converting NaN or an out-of-range
    // double to an integer is undefined in C++, so both checks must come before the cast.
    if (!(value > 0.0)) return 0;
    if (value >= 65535.0) return 65535;
    return static_cast<std::uint16_t>(value);
}

// Returns 0 whenever there is no finite reciprocal. This covers zero and NaN, and also tiny
// values: 1e-310 would give infinity.
double Reciprocal(double x) {
    if (x == 0.0) return 0.0;
    const double r = 1.0 / x;
    return std::isfinite(r) ? r : 0.0;
}

// The flows are divided by 3600 and the fraction is dropped. With k = 9100, lower flow 35 and
// upper flow 350, the products give 88.47 and 884.7, so the pair is 88 and 884.
std::pair<std::uint16_t, std::uint16_t> ComputePulseFrequencies(double k, double lowerFlow, double upperFlow) {
    std::uint16_t low = ClampToUInt16(std::trunc(k * lowerFlow / 3600.0));
    // A low frequency of 0 or above 1000 falls back to 1. This keeps low between 1 and 1000, which
    // the fallback below depends on.
    if (low == 0 || low > 1000) low = 1;
    std::uint16_t high = ClampToUInt16(std::trunc(k * upperFlow / 3600.0));
    // The upper frequency must lie above the lower and not exceed 10000, otherwise ten times the
    // lower is used. As low is at most 1000, the product fits the 16-bit result.
    if (high <= low || high > 10000) high = static_cast<std::uint16_t>(low * 10);
    return {low, high};
}

}  // namespace vortex
