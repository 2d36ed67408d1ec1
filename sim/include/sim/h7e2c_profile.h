// The H7E2C temperature transmitter ("h7e2c", key 5C3DB7200001, HART 7,
// hardware revision 16), whose pages come from the device menu library
// H7E2C rather than from plug-ins: the identity and universal settings,
// the long tag (20/22), the alarm direction (162/163), the local displays
// (164/165), the alarm and saturation currents (189/155), write protection
// (169), the sensor serial number (49), the self test and keys (48/244),
// the device variables (33) and the identification record (202).  Writes
// are kept and read back; a write-protected transmitter refuses them all
// but the protection switch itself.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "sim/device_profile.h"

namespace sim::h7e2c {

inline constexpr std::string_view kProfileName = "h7e2c";
inline constexpr std::uint16_t kManufacturer = 0x5C3D;
inline constexpr std::uint16_t kDeviceType = 0xB720;
inline constexpr std::uint8_t kSoftwareRevision = 0x01;
inline constexpr std::uint8_t kHardwareRevision = 16;
inline constexpr std::uint32_t kDeviceId = 0x07E2C1;
// The identification record: embedded software version 2.3, the second
// byte, and identification byte 3 (0, part of the key).
inline constexpr std::array<std::uint8_t, 3> kIdentification{0x23, 0x01, 0x00};

inline constexpr std::string_view kLongTagRecord = "long_tag";          // 32 bytes
inline constexpr std::string_view kOutputModeRecord = "output_mode";    // 1 byte: 0 low, 1 high alarm
inline constexpr std::string_view kDisplayRecord = "displays";          // 4 bytes
inline constexpr std::string_view kAlarmLevelRecord = "alarm_levels";   // 4 floats
// The sensor configuration command 144 reads: type code (bit 7 a
// thermocouple), wires, cold-junction mode, wire resistance (float).
inline constexpr std::string_view kSensorConfigRecord = "sensor_config";
// The any-point shift in degC (one float), sub-code 32 of 201 and 202.
inline constexpr std::string_view kAnyShiftRecord = "any_shift";
inline constexpr std::uint8_t kAnyShiftSub = 32;
float AnyShift(const DeviceState& state);
// A device variable that command 33 answers with a fixed unit and value
// from now on ("process/<code>": unit, float), in place of the moving one.
void SetProcessValue(DeviceState& state, std::uint8_t code, std::uint8_t unit, float value);

DeviceProfile MakeProfile();

}  // namespace sim::h7e2c
