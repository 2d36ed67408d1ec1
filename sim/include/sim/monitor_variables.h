// The dynamic variables the monitor pages poll with command 33: each family
// lists its variables (code, unit, a resting value and how far it swings),
// and the values move a step each time the loop current is read, so a page
// polling the instrument sees them change from cycle to cycle.
#pragma once

#include "sim/device_profile.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sim::monitor {

struct Variable {
    std::uint8_t code;
    std::uint8_t unit;
    float rest;
    float swing;
};

// The record that counts the steps (one byte); tests may set it.
inline constexpr std::string_view kStepRecord = "monitor/step";
// The sensor type that sub-command 'B' of command 202 reports (one byte:
// 1 Pt100, 2 Pt1000, 3 magnetic flap, other codes none).  It is the
// configuration record of sub-code 66 ('B'), so the sensor front end's work
// mode (sim/snsrcfg_profile.h) and the 15-point line's input kind are the
// same byte on the instruments that have them.
inline constexpr std::string_view kSensorTypeRecord = "config/66";

// The pressure transmitters' variables (code 0 the loop current, 2 the
// pressure); the B711 reports its process values from them too.
std::vector<Variable> PressureVariables();

// A test pins a variable of command 33 with these records: the value (a
// float, most significant byte first, NaN and infinities included) and the
// unit code (one byte) replace what the variable's list gives.
std::string PinnedValueRecord(std::uint8_t code);
std::string PinnedUnitRecord(std::uint8_t code);
void PinValue(DeviceState& state, std::uint8_t code, float value);
void PinUnit(DeviceState& state, std::uint8_t code, std::uint8_t unit);

// The value of `v` at `step`.
float ValueAt(const Variable& v, std::uint8_t step);

// Command 33 over `variables`: every requested code answered with its unit
// and value; a code the instrument does not have with unit 250 and 0.
CommandEntry VariablesCommand(std::vector<Variable> variables);
// Wraps the profile's command 202 so that sub-command 'B' (after the guard
// prefix) answers the sensor type record; other requests go on as before.
void AddSensorType(DeviceProfile& profile);

// Adds command 33 to the built-in profiles whose families have monitor pages.
void AddMonitorCommands(std::vector<DeviceProfile>& profiles);

}  // namespace sim::monitor
