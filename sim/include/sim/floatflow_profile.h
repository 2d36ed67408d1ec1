// The maker's float-type (variable-area) flowmeter, "floatflow": the medium
// it computes its flow for and the medium's data (command 144 reads one
// medium's record, command 145 writes it and makes that medium the
// configured one), and its totalised flow (command 143 resets it).
//
// A medium's record is a list of (unit byte, float) pairs, five bytes each:
// gas (medium 1) density at 0 degC and 0.101 MPa, pressure, temperature;
// liquid (medium 0) density and the float's density.  The instrument keeps
// the units as written; nothing here converts them.
#pragma once

#include "sim/device_profile.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace sim::floatflow {

inline constexpr std::string_view kProfileName = "floatflow";
// Identity: device key 5C3DB7160701 picks the menu file 5C3DB7160701B.men.
inline constexpr std::uint16_t kManufacturer = 0x5C3D;
inline constexpr std::uint16_t kDeviceType = 0xB716;
inline constexpr std::uint32_t kDeviceId = 0x0B7601;
inline constexpr std::array<std::uint8_t, 3> kIdentification{0x04, 0x00, 0x07};
inline constexpr std::uint8_t kSoftwareRevision = 0x01;

enum Medium : std::uint8_t { kLiquid = 0, kGas = 1 };
inline constexpr std::size_t kPairSize = 5;
inline constexpr std::size_t kGasPairs = 3;
inline constexpr std::size_t kLiquidPairs = 2;

// Records (names of DeviceState::records).
inline constexpr std::string_view kMediumTypeRecord = "medium_type";   // 1 byte: the configured medium
inline constexpr std::string_view kTotalRecord = "total";             // float: the totalised flow
inline constexpr std::string_view kTotalResetRecord = "total_resets";  // 1 byte: resets counted
std::string MediumRecordName(Medium medium);                            // the pairs of a medium
// What its review page reads besides: the alarm limits of command 138 (unit,
// upper limit, unit, lower limit, in percent), the alarm current (162), the
// display settings (164), the custom unit (239: format byte, five character
// codes, factor, unit code) and the small-signal cut-off (configuration
// table 10, the value at record byte 3).
inline constexpr std::string_view kAlarmLimitsRecord = "alarm_limits";
inline constexpr std::string_view kAlarmRecord = "alarm";
inline constexpr std::string_view kDisplayRecord = "display";
inline constexpr std::string_view kCustomUnitRecord = "custom_unit";
inline constexpr std::uint8_t kCutOffTable = 10;

struct Pair {
    std::uint8_t unit;
    float value;
};
Pair MediumPair(const DeviceState& state, Medium medium, std::size_t pair);
void SetMediumPair(DeviceState& state, Medium medium, std::size_t pair, Pair value);
std::uint8_t MediumType(const DeviceState& state);
float Total(const DeviceState& state);

DeviceProfile MakeProfile();

}  // namespace sim::floatflow
