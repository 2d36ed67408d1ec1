// The vortex flowmeter: flow as PV, totalised flow, the sensor signal in Hz
// and the diagnostic variables (gain, working channel, overflow count,
// density, pressure, temperature, flow velocity).  Three firmware profiles:
// "vortex" and "vortex-v2" (a later firmware with its own device key), and
// "vortex-v1", an early firmware without automatic gain, start suppression,
// custom caliber and flow coefficient.
//
// "vortex" and "vortex-v1" also keep the flowmeter's parameters: the flow
// values (144), the amplifier and pulse block (150, written by 149), the
// meter factor and flow range (201/202), the sensor record (14) and the
// totaliser reset (143).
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
inline constexpr std::string_view kFirstFirmwareName = "vortex-v1";
inline constexpr std::uint8_t kFirstFirmwareSoftwareRevision = 3;

// Records of the parameter commands, laid out as their replies carry them:
// "vortex/144/0" and "vortex/144/1" the reply of 144 for each selector (from
// the selector byte on), "vortex/150" the reply of 150, "config/N" the
// operands of 202 sub-code N; "vortex/total_resets" counts 143.
inline constexpr std::string_view kFlowValuesRecord0 = "vortex/144/0";
inline constexpr std::string_view kFlowValuesRecord1 = "vortex/144/1";
inline constexpr std::string_view kBlockRecord = "vortex/150";
inline constexpr std::string_view kTotalResetsRecord = "vortex/total_resets";
inline constexpr std::size_t kBlockSize = 28;

DeviceProfile MakeProfile();
DeviceProfile MakeSecondFirmwareProfile();
DeviceProfile MakeFirstFirmwareProfile();

// The parameter commands, for the full instrument or the early firmware.
void AddParameterCommands(DeviceProfile& profile, bool firstFirmware);

}  // namespace sim::vortex
