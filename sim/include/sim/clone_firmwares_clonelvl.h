// Firmware profiles of the level and flow clone pages (ClonePage12, 01, 11,
// 13), each with its own software revision so that it picks its own menu:
//  - "b713ra0": the B713 level transmitter with a magnet float and a second
//    float (ClonePage12), answering as the 73K5 does, service state included;
//  - "b713ra1": the same firmware for ClonePage01 (own device key);
//  - "vortexra2": the vortex flowmeter on the H314's B712 firmware
//    (ClonePage11): its parameters, the five-point linear correction, the
//    temperature and pressure calibration tables and the information records;
//  - "floatflowra3": the float-type flowmeter on the H6137's B712 firmware
//    (ClonePage13): its flow characteristic sets and the 16-point flow trim.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "sim/device_profile.h"

namespace sim::clonelvl {

inline constexpr std::string_view kH518ProfileName = "b713ra0";
inline constexpr std::uint8_t kH518SoftwareRevision = 0xA0;
inline constexpr std::uint32_t kH518DeviceId = 0x0B71A0;
inline constexpr std::string_view kH518DiagnosticProfileName = "b713ra1";
inline constexpr std::uint8_t kH518DiagnosticSoftwareRevision = 0xA1;
inline constexpr std::uint32_t kH518DiagnosticDeviceId = 0x0B71A1;
inline constexpr std::string_view kH314ProfileName = "vortexra2";
inline constexpr std::uint8_t kH314SoftwareRevision = 0xA2;
inline constexpr std::uint32_t kH314DeviceId = 0x0B72A2;
// Records of the H314 firmware beside the vortex flowmeter's: command 138's
// reply (unit, value, unit, value) and the alarm and display bytes.
inline constexpr std::string_view kH314AlarmLimitsRecord = "h314/138";
inline constexpr std::string_view kH314AlarmRecord = "h314/alarm";
inline constexpr std::string_view kH314DisplayRecord = "h314/display";
inline constexpr std::string_view kH6137ProfileName = "floatflowra3";
inline constexpr std::uint8_t kH6137SoftwareRevision = 0xA3;
inline constexpr std::uint32_t kH6137DeviceId = 0x0B72A3;
// The flow characteristic: the set in use (0 or 1, 1 byte), then each set as
// command 144 answers it after its selector and that byte: (code, float)
// twice for set 0, three times for set 1.  Command 145 [guard, set, three
// (code, float) pairs] writes a set and puts it in use.
inline constexpr std::string_view kH6137CharacteristicInUse = "h6137/characteristic";
std::string CharacteristicRecord(std::uint8_t set);

// Appends the profiles above, made from the finished profiles they derive from.
void AddToBuiltinProfiles(std::vector<DeviceProfile>& profiles);

}  // namespace sim::clonelvl
