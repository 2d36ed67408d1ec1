// The H7E2C temperature transmitter ("h7e2c", key 5C3DB7200001, HART 7,
// hardware revision 16), whose pages come from the device menu library
// H7E2C rather than from plug-ins: the identity and universal settings,
// the long tag (20/22), the alarm direction (162/163), the local displays
// (164/165), the alarm and saturation currents (189/155), write protection
// (169), the sensor serial number (49), the self test and keys (48/244),
// the device variables (33), the identification record (202), the alarm
// limits (138), the sensor set-up (144/145, the temperature transmitters'
// rule), the backup (240) and the configuration sub-codes of 201/202: 0
// (the two flag bytes), 3, 5 and 251 (the user calibration table), 24 to
// 29 (the output linearisation), 32 (the shift), 64 to 67 (the calibration
// data, read only, laid out as the sensor trims' points in "config/64" to
// "config/67"), 100 (the manufacturer calibration, busy for as many polls
// as a test sets) and 255 (the take-over).  Writes are kept and read back;
// a write-protected transmitter refuses them all but the protection switch
// itself.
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
// Upper and lower alarm limit as command 138 answers them: a byte before each float.
inline constexpr std::string_view kAlarmLimitRecord = "alarm_limits";
// Count of the backups (240), 1 byte.
inline constexpr std::string_view kBackupRecord = "backups";
// The manufacturer calibration: request bytes 3..19 of the last 201/100,
// the polls after it that still report busy, and how many a start sets.
inline constexpr std::uint8_t kMakerCalibrationSub = 100;
inline constexpr std::string_view kMakerCalibrationRecord = "maker_calibration";
inline constexpr std::string_view kBusyPollsRecord = "maker_calibration_busy";
inline constexpr std::string_view kBusyPollsSettingRecord = "maker_calibration_busy_polls";
void SetCalibrationBusyPolls(DeviceState& state, std::uint8_t polls);
// The identification record's first byte (35 and later: newer software).
void SetEmbeddedSwVersion(DeviceState& state, std::uint8_t version);
// The any-point shift in degC (one float), sub-code 32 of 201 and 202.
inline constexpr std::string_view kAnyShiftRecord = "any_shift";
inline constexpr std::uint8_t kAnyShiftSub = 32;
float AnyShift(const DeviceState& state);
// A device variable that command 33 answers with a fixed unit and value
// from now on ("process/<code>": unit, float), in place of the moving one.
void SetProcessValue(DeviceState& state, std::uint8_t code, std::uint8_t unit, float value);

DeviceProfile MakeProfile();

}  // namespace sim::h7e2c
