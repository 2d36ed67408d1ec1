// The vortex flowmeter: flow as PV, totalised flow, the sensor signal in Hz
// and the diagnostic variables (gain, working channel, overflow count,
// density, pressure, temperature, flow velocity).  Two firmware profiles:
// "vortex" and "vortex-v2" (a later firmware with its own device key).
#pragma once

#include "sim/device_profile.h"

#include <cstdint>
#include <string_view>

namespace sim::vortex {

inline constexpr std::string_view kProfileName = "vortex";
inline constexpr std::string_view kSecondFirmwareName = "vortex-v2";
inline constexpr std::uint16_t kManufacturer = 0x5C3D;
inline constexpr std::uint16_t kDeviceType = 0xB714;
inline constexpr std::uint32_t kDeviceId = 0x0B7401;
inline constexpr std::uint8_t kDeviceRevision = 1;
inline constexpr std::uint8_t kSoftwareRevision = 1;
inline constexpr std::uint8_t kSecondSoftwareRevision = 2;

DeviceProfile MakeProfile();
DeviceProfile MakeSecondFirmwareProfile();

}  // namespace sim::vortex
