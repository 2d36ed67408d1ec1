// The maker's level transmitters of the 73K5 family (HART 7): one float or
// two on a guide tube, the level in a length unit.  Their basic settings are
// answered from named byte records, as for the B711, and two things set the
// family apart: a service PIN (queried with command 169) that must be
// accepted before the instrument takes a custom unit or saves its settings,
// and the output mode kept as a record of its own (configuration
// sub-command 92) beside the configuration flags.
//
// Tests drive it through the state: ReadSettings/WriteSettings for the
// settings as values, SetServicePin for the PIN state, the record names
// below for the raw bytes.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "sim/device_profile.h"

namespace sim::level73k5 {

inline constexpr std::string_view kProfileName = "73k5";

// Identity: the device key 5C3D73C50101 picks the menu file
// 5C3D73C50101B.men ("K" is no hexadecimal digit, so the family's number is
// carried as 73C5).
inline constexpr std::uint16_t kManufacturer = 0x5C3D;
inline constexpr std::uint16_t kDeviceType = 0x73C5;
inline constexpr std::uint32_t kDeviceId = 0x073C51;
inline constexpr std::uint8_t kSoftwareRevision = 0x01;
inline constexpr std::array<std::uint8_t, 3> kIdentification{0x02, 0x00, 0x01};

// Records (names of DeviceState::records).
// Command 15's reply, 17 bytes, as for the B711; write protection at 15.
inline constexpr std::string_view kPvRecord = "pv";
inline constexpr std::string_view kSensorRecord = "sensor";     // command 14's reply, 16 bytes
inline constexpr std::string_view kAlarmRecord = "alarm";       // commands 162/163, 1 byte
inline constexpr std::string_view kDisplayRecord = "display";   // commands 164/165, 4 bytes
// The custom unit as command 239 returns it, 11 bytes: format byte, five
// character codes, factor per millimetre times 1000, unit code.
inline constexpr std::string_view kCustomUnitRecord = "custom_unit";
// The service PIN: state code, then the two service words (4 bytes).
inline constexpr std::string_view kServicePinRecord = "service_pin";
// Float values of command 144/145 by selector (5 to 10), 4 bytes each, in
// the range unit.
std::string ValueRecord(std::uint8_t selector);
// Configuration records of commands 202 and 201 by sub-command, the operand
// bytes after the sub-command: "config/0" configuration flags 0 and 1,
// "config/92" output mode, "config/255" identification.
std::string ConfigRecord(std::uint8_t subCommand);
// The 16-byte sensor block of commands 146 (read) and 147 (write): five
// bytes, the magnet pole code (160 N, 161 S), the signal amplitude, the dead
// zone and the spacing of the floats (16 bits each), a byte, the work mode
// code, the amplitude mode code and a byte.
inline constexpr std::string_view kSensorBlockRecord = "sensor_block";
inline constexpr std::size_t kSensorBlockSize = 16;
// The user trim table (configuration sub-codes 3, 5 and 251) holds 11 points.
inline constexpr std::size_t kUserTrimPoints = 11;
// A saved copy of a record (command 240 makes them, a load reads them).
std::string BackupRecord(std::string_view record);

inline constexpr std::size_t kPvWriteProtectAt = 15;
// Selectors of command 144/145: the bottom offset and the minimum level
// (in millimetres, taken as sent), float 1 lower and upper alarm limit, then
// the float 2 range, its lower and upper alarm limit and its offset.
inline constexpr std::uint8_t kBottomOffsetSelector = 1;
inline constexpr std::uint8_t kMinimumLevelSelector = 2;
inline constexpr std::uint8_t kLowerAlarmLimit = 5;
inline constexpr std::uint8_t kUpperAlarmLimit = 6;
inline constexpr std::uint8_t kFirstValueSelector = 5;
inline constexpr std::uint8_t kLastValueSelector = 10;
// The second float's additional offset: always in millimetres, whatever the
// range unit (a unit change leaves it; command 145 takes it as sent).
inline constexpr std::uint8_t kOffsetSelector = 11;
// Configuration sub-command of the output mode record.
inline constexpr std::uint8_t kOutputModeSubCommand = 92;
// Bit 5 of configuration flags 1 mirrors the output mode.
inline constexpr std::uint8_t kOutputModeBit = 0x20;

struct Settings {
    std::uint8_t writeProtect = 0;
    std::uint8_t rangeUnit = 49;   // mm
    float upperRange = 2000.0f;
    float lowerRange = 0.0f;
    float damping = 2.0f;
    std::uint8_t alarmCurrent = 0;
    std::array<std::uint8_t, 4> display{2, 0, 1, 2};   // variable 1, variable 2, decimals 1, decimals 2
    std::array<float, 6> values{100.0f, 1900.0f, 0.0f, 1000.0f, 50.0f, 0.0f};   // selectors 5 to 10
    std::uint8_t configFlags0 = 0x12;
    std::uint8_t configFlags1 = 0x40;   // a second float, output float 1 alone
    std::uint8_t outputMode = 0;
    std::array<std::uint8_t, 5> customUnit{12, 33, 26, 26, 26};   // "M3"
    float customFactor = 1000.0f;   // 1 per millimetre, times 1000
    std::uint8_t customUnitCode = 253;
    float offset = 0.0f;   // selector 11, mm
};

Settings ReadSettings(const DeviceState& state);
void WriteSettings(DeviceState& state, const Settings& settings);

// The service PIN state code and the two service words the query reports.
void SetServicePin(DeviceState& state, std::uint8_t stateCode, std::uint16_t word1 = 0, std::uint16_t word2 = 0);

// The profile named "73k5"; its service PIN starts accepted.
DeviceProfile MakeProfile();

// "73k5r02": the firmware that also reports its inspection record on its
// review page, made from the finished "73k5" profile `base` (device key
// 5C3D73C50102, its own menu file).
inline constexpr std::string_view kInspectionProfileName = "73k5r02";
inline constexpr std::uint8_t kInspectionSoftwareRevision = 0x02;
DeviceProfile MakeInspectionFirmwareProfile(const DeviceProfile& base);

}  // namespace sim::level73k5
