// Firmware profiles of the level and flow clone pages (ClonePage12, 01, 11,
// 13), each with its own software revision so that it picks its own menu:
//  - "b713ra0": the B713 level transmitter with a magnet float and a second
//    float (ClonePage12), answering as the 73K5 does, service state included;
//  - "b713ra1": the same firmware for ClonePage01 (own device key).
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

// Appends the profiles above, made from the finished profiles they derive from.
void AddToBuiltinProfiles(std::vector<DeviceProfile>& profiles);

}  // namespace sim::clonelvl
