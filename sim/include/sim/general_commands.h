// Commands the maker's pressure, level and flow instruments share for their
// self test, key test and additional functions, added to a profile by the
// family's MakeProfile.  Every answer comes from named byte records of the
// device state, so a write changes what a later read returns and a test can
// change the keys while the page polls them (Simulator::ModifyState).
#pragma once

#include <cstdint>
#include <string_view>

#include "sim/device_profile.h"

namespace sim::general {

// Command 244's reply, 3 bytes: the key-state byte (bit 1 Z, bit 2 S,
// bit 4 M set while the key is up; the pressure line also sets bit 5 with
// Z and bit 6 with S) and two further key words.
inline constexpr std::string_view kKeyStateRecord = "keys";
// Command 48's reply: the additional device status bytes.
inline constexpr std::string_view kSelfTestRecord = "self_test";
// Command 200's reply after its echoed selector 4: flags, raw sensor
// temperature (float), flags, a further float.
inline constexpr std::string_view kTemperatureRecord = "temperature";
// When a test sets it: the selector command 200 echoes in place of 4 (an
// instrument answering with another record), its one byte.
inline constexpr std::string_view kTemperatureEchoRecord = "temperature/echo";
// The six-character custom unit of the pressure line: text (6), factor to
// kPa (float); and the medium density (float).
inline constexpr std::string_view kCustomUnitTextRecord = "custom_unit_text";
inline constexpr std::string_view kDensityRecord = "medium_density";
// The five-character custom unit: five LCD character codes, factor or
// quotient (float), unit block code, unit block float (14 bytes).
inline constexpr std::string_view kLcdCustomUnitRecord = "custom_unit";
// Count of configuration commits (command 201, sub-command 254), 1 byte.
inline constexpr std::string_view kCommitRecord = "config_commits";

// The key-state byte with every key up.
inline constexpr std::uint8_t kAllKeysUpPaired = 0x76;
inline constexpr std::uint8_t kAllKeysUpSingle = 0x16;

void SetKeyState(DeviceState& state, std::uint8_t keyState);
std::uint8_t KeyState(const DeviceState& state);

// Commands 48 and 244, with every key up.
void AddSelfTest(DeviceProfile& profile, std::uint8_t keysUp);
// Command 200 with the sensor's raw temperature.
void AddRawTemperature(DeviceProfile& profile, float rawTemperature);
// Commands 238 and 239 of the pressure line: 239 takes the guard prefix and
// answers a status byte, the text, the factor and the density; 238 writes
// the text and factor (second prefix byte plus 1) or the density (plus 2).
void AddSixCharCustomUnit(DeviceProfile& profile);
// Commands 238 and 239 in the five-character form: 239 takes no data and
// answers a status byte and the 14-byte record; 238 [guard, record]
// writes it (the shorter form without the unit block float also).
void AddFiveCharCustomUnit(DeviceProfile& profile);

}  // namespace sim::general
