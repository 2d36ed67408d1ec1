// The maker's temperature transmitter with a resistance input ("temp",
// HART 7, device key 5C3DB7210101): the universal commands, its range and
// sensor limits in degC (14, 15, 35, 44), the dynamic variables of command
// 33 (loop current, per cent of range, PV, terminal temperature, sensor
// temperature and the sensor resistance, device variable 11, in ohm), the
// custom unit record (239), write protection (169) and the configuration
// records of 202/201 (sub-code 0: control and direction byte; 255: the
// identification and the take-over).  The two-point linearisation of the
// resistance input is the linearisation table's (sim/linetrim_table.h).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "sim/device_profile.h"

namespace sim::temp {

inline constexpr std::string_view kProfileName = "temp";

inline constexpr std::uint16_t kManufacturer = 0x5C3D;
inline constexpr std::uint16_t kDeviceType = 0xB721;
inline constexpr std::uint32_t kDeviceId = 0x0B7210;
inline constexpr std::uint8_t kSoftwareRevision = 0x01;
inline constexpr std::array<std::uint8_t, 3> kIdentification{0x02, 0x00, 0x01};

// Device variable 11: the sensor resistance in ohm (unit 37); it rests at
// this value while nobody reads the loop current.
inline constexpr std::uint8_t kResistanceVariable = 11;
inline constexpr std::uint8_t kOhm = 37;
inline constexpr float kRestingResistance = 100.12345f;

// The profile named "temp".
DeviceProfile MakeProfile();

}  // namespace sim::temp
