// The multi-parameter flow transmitter (differential pressure): flow as PV,
// medium pressure and temperature, the three totals, the differential
// pressure and its sensor.  Two firmware profiles: "multivar" and
// "multivar-dry" (a later firmware that also reports the dryness).
#pragma once

#include "sim/device_profile.h"

#include <cstdint>
#include <string_view>

namespace sim::multivar {

inline constexpr std::string_view kProfileName = "multivar";
inline constexpr std::string_view kDrynessName = "multivar-dry";
inline constexpr std::uint16_t kManufacturer = 0x5C3D;
inline constexpr std::uint16_t kDeviceType = 0xB715;
inline constexpr std::uint32_t kDeviceId = 0x0B7501;
inline constexpr std::uint8_t kDeviceRevision = 1;
inline constexpr std::uint8_t kSoftwareRevision = 1;
inline constexpr std::uint8_t kDrynessSoftwareRevision = 2;

DeviceProfile MakeProfile();
DeviceProfile MakeDrynessProfile();

}  // namespace sim::multivar
