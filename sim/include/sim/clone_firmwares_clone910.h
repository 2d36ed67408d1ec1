// Two firmwares that the clone pages of the Z4917U4 pressure line and the
// H672 level line copy from one instrument to another, each derived from a
// finished profile and told apart by its software revision:
//   "b711r90"  key 5C3DB7110490: the B711 with its three point tables in
//              use, the five-character custom unit (238/239 with the unit
//              text, its factor, a code and a second value), the table
//              store sub-code 249 (ClonePage09);
//   "b713r91"  key 5C3DB7130691: the B713 small-signal cut-off firmware with
//              its linearisation and three-column compensation tables, the
//              identity and construction records and the store sub-code
//              (ClonePage10).
// Every command of both sides of a clone answers from the state, so what
// one instrument gives a read, another takes by a write and reads back.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "sim/device_profile.h"

namespace sim::clone910 {

inline constexpr std::string_view kPressureName = "b711r90";
inline constexpr std::string_view kLevelName = "b713r91";
inline constexpr std::uint8_t kPressureRevision = 0x90;
inline constexpr std::uint8_t kLevelRevision = 0x91;
inline constexpr std::uint32_t kPressureDeviceId = 0x0B7190;
inline constexpr std::uint32_t kLevelDeviceId = 0x0B7191;
// The five-character custom unit of the pressure firmware: the unit's
// character codes, its factor, a code and a second value (14 bytes).
inline constexpr std::string_view kCustomUnitRecord = "custom_unit5";

// Adds both, made from the finished "b711" and "b713-cutoff" profiles.
void AddProfiles(std::vector<DeviceProfile>& profiles);

}  // namespace sim::clone910
