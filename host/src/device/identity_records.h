// The identity records the host hands to page plug-ins: DeviceInfo with
// control code 145 and DeviceIdentity with control code 160.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "device/hart_identity.h"

namespace korvane {

// Nine 32-bit integers: manufacturer, device type, unique identifier bytes
// 0..4, identification byte 1, identification byte 3.
using DeviceInfoRecord = std::array<std::int32_t, 9>;
DeviceInfoRecord MakeDeviceInfo(const HartIdentity& id);

// The raw command-0 fields: 24 bytes for a HART 7 instrument, 15 for every
// other revision (the HART 5 layout).
struct DeviceIdentityRecord {
    std::array<std::uint8_t, 24> bytes{};
    std::size_t size = 0;
    std::span<const std::uint8_t> View() const { return std::span(bytes).first(size); }
};
DeviceIdentityRecord MakeDeviceIdentity(const HartIdentity& id);

}  // namespace korvane
