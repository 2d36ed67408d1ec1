// Two further firmware of the maker's B711 pressure transmitter for the clone
// pages ClonePage07 and ClonePage08, each made from the finished "b711r07"
// profile (its configuration tables, sensor writes and information records)
// and told apart by its software revision, so the host picks its own menu:
//   "b711r70"  key 5C3DB7110470: the Z4917A3 (ClonePage07): a temperature
//              compensation table of 11 x 11 points (four chunks of three
//              pressures), the six-character custom unit;
//   "b711r71"  key 5C3DB7110471: the H461T (ClonePage08): the custom unit in
//              its five-character form.
// Both take sub-command 249 of command 201 (the compensation table stored,
// counted in "config_stores").
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "sim/device_profile.h"

namespace sim::b711 {

inline constexpr std::string_view kProfileR70 = "b711r70";
inline constexpr std::string_view kProfileR71 = "b711r71";
inline constexpr std::uint8_t kSoftwareRevisionR70 = 0x70;
inline constexpr std::uint8_t kSoftwareRevisionR71 = 0x71;
// The compensation table of "b711r70": temperature points and chunks of three pressures.
inline constexpr std::size_t kR70CompTemperatures = 11;
inline constexpr std::size_t kR70CompChunks = 4;

// Appends the two profiles, made from the finished "b711r07" in `profiles`.
void AddCloneFirmwares(std::vector<DeviceProfile>& profiles);

}  // namespace sim::b711
