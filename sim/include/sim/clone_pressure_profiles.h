// The B711 pressure transmitters of the pressure clone pages, each a
// firmware of the finished "b711" profile told apart by its software
// revision, so that the host picks its own menu file:
//   "b711r51"  key 5C3DB7110451: the Z4917U4 firmware (ClonePage05): its
//              linearisation, temperature compensation (up to 11 by 15
//              points) and user trim tables switched on and filled, the
//              table store sub-code (201/249) beside the commit;
//   "b711r56"  key 5C3DB7110456: the H6382T firmware (ClonePage06): the
//              same tables, the custom unit of five characters and three
//              values of "b711r21" (sim/range_commands.h).
// Records are those of sim/b711_profile.h and sim/linetrim_table.h.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "sim/device_profile.h"

namespace sim::clonepressure {

inline constexpr std::string_view kProfileR51 = "b711r51";
inline constexpr std::uint8_t kSoftwareRevisionR51 = 0x51;
inline constexpr std::uint32_t kDeviceIdR51 = 0x0B7151;
inline constexpr std::string_view kProfileR56 = "b711r56";
inline constexpr std::uint8_t kSoftwareRevisionR56 = 0x56;
inline constexpr std::uint32_t kDeviceIdR56 = 0x0B7156;

// The tables the firmware starts with: the configuration bytes (function
// bits 0 to 2 on, bit 7 of the second byte set), 4 linearisation points, 3
// temperature by 4 pressure compensation points, 3 user trim points.
inline constexpr std::uint8_t kFunctionBytes[2] = {0x47, 0x82};
inline constexpr std::uint8_t kLinearisationPoints = 4;
inline constexpr std::uint8_t kCompTemperaturePoints = 3;
inline constexpr std::uint8_t kCompPressurePoints = 4;
inline constexpr std::uint8_t kUserTrimPoints = 3;

// Adds the profiles above, made from the finished profiles they derive
// from.  Runs after every other step of the built-in list.
void AddCloneProfiles(std::vector<DeviceProfile>& profiles);

}  // namespace sim::clonepressure
