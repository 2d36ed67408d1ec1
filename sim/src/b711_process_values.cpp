/*
 * Provides the pressure and loop current of the simulated transmitter and answers commands 1 and 2
 * from them. Values pinned by SetProcessValues come first; without them the pressure follows the
 * monitor table's current step, and the current follows from the range in the PV record. Both
 * handlers ask CurrentProcessValues, so they report the same pressure.
 */
#include "sim/b711_process_values.h"

#include "record_rules.h"
#include "sim/b711_profile.h"
#include "sim/monitor_variables.h"

#include <cmath>

namespace sim::b711 {

namespace b711_process_values {

using namespace sim::rules;

constexpr std::uint8_t kPressureCode = 2;

// 4 mA at the lower range value, 20 mA at the upper; a zero span gives 4 mA.
float CurrentOver(const DeviceState& state, float pressure) {
    const auto pv = Record(state, kPvRecord);
    const float upper = GetFloat(pv, 3);
    const float lower = GetFloat(pv, 7);
    const float span = upper - lower;
    // Guards the division below. A reversed range passes, since its span is merely negative: lower
    // 100, upper 0 and pressure 25 give 4 + 16 * -75 / -100 = 16 mA.
    if (span == 0.0f || !std::isfinite(span)) return 4.0f;
    // Not clamped: a range of 0 to 100 and a pressure of 125 give 24 mA.
    return 4.0f + 16.0f * (pressure - lower) / span;
}

float PercentOfRange(const DeviceState& state, float pressure) {
    return (CurrentOver(state, pressure) - 4.0f) / 16.0f * 100.0f;
}

}  // namespace b711_process_values

ProcessValues CurrentProcessValues(const DeviceState& state) {
    using namespace b711_process_values;
    const auto set = Record(state, kProcessRecord);
    if (set.size() >= 8) return {GetFloat(set, 0), GetFloat(set, 4)};
    float pressure = 0.0f;
    const std::uint8_t step = ByteAt(Record(state, monitor::kStepRecord), 0);
    for (const monitor::Variable& v : monitor::PressureVariables())
        if (v.code == kPressureCode) pressure = monitor::ValueAt(v, step);
    return {pressure, CurrentOver(state, pressure)};
}

void SetProcessValues(DeviceState& state, float pressure, std::optional<float> current) {
    using namespace b711_process_values;
    Bytes& record = MutableRecord(state, kProcessRecord, 8);
    PutFloat(record, 0, pressure);
    // A computed current is stored as a number, so a later change of range does not move it until
    // the values are set again.
    PutFloat(record, 4, current.value_or(CurrentOver(state, pressure)));
}

void AddProcessValueCommands(DeviceProfile& profile) {
    using namespace b711_process_values;
    profile.commands[1].handler = [](DeviceState& s, std::span<const std::uint8_t>) {
        Bytes reply{ByteAt(Record(s, kPvRecord), 2)};
        PutFloat(reply, 1, CurrentProcessValues(s).pressure);
        return CommandReply{kOk, reply};
    };
    profile.commands[2].handler = [](DeviceState& s, std::span<const std::uint8_t>) {
        const ProcessValues v = CurrentProcessValues(s);
        Bytes reply;
        PutFloat(reply, 0, v.current);
        // Worked out from the pressure and the range, so a current pinned apart from the pressure
        // does not shift the percentage.
        PutFloat(reply, 4, PercentOfRange(s, v.pressure));
        return CommandReply{kOk, reply};
    };
}

}  // namespace sim::b711
