// Commands 1 (primary variable) and 2 (loop current and percent of range) of
// the B711 pressure transmitter and of every firmware derived from it.  Both
// report the process the instrument measures now: by default the pressure
// that command 33 reports at its current step, with the loop current that
// pressure gives over the range (4 mA at the lower, 20 mA at the upper range
// value); a test sets the pressure and the current it wants instead.
#pragma once

#include <optional>
#include <string_view>

#include "sim/device_profile.h"

namespace sim::b711 {

// Set by tests, 8 bytes: the pressure and the loop current (floats in HART
// order).  Absent: the defaults above.
inline constexpr std::string_view kProcessRecord = "process_values";

struct ProcessValues {
    float pressure = 0.0f;   // in the range unit
    float current = 0.0f;    // mA
};

void AddProcessValueCommands(DeviceProfile& profile);

// The values commands 1 and 2 report now.
ProcessValues CurrentProcessValues(const DeviceState& state);
// Makes commands 1 and 2 report `values`; with no current given the current
// follows the pressure over the range.
void SetProcessValues(DeviceState& state, float pressure, std::optional<float> current = std::nullopt);

}  // namespace sim::b711
