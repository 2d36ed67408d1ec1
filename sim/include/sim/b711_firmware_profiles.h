// Further firmware of the maker's B711 pressure transmitter, each derived
// from the "b711" profile and told apart by its software revision, so that
// the host builds another device key for each and picks its own menu file:
//   "b711r07"  key 5C3DB7110407: the full command set, fault current levels
//              3.8 mA / 22.0 mA (basic settings page BasicSetPage07);
//   "b711r11"  key 5C3DB7110411: no local display and no function flags
//              (commands 164, 165, 184 and 185 not implemented) and 25 range
//              units (BasicSetPage11);
//   "b711r13"  key 5C3DB7110413: the full command set with 27 range units
//              (BasicSetPage13);
//   "b711r25"  key 5C3DB7110425: firmware 07's unit record without request
//              data, read in its three-value form (its own user trim page).
// Records and settings are those of sim/b711_profile.h.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "sim/device_profile.h"

namespace sim::b711 {

inline constexpr std::string_view kProfileR07 = "b711r07";
inline constexpr std::string_view kProfileR11 = "b711r11";
inline constexpr std::string_view kProfileR13 = "b711r13";
inline constexpr std::string_view kProfileR25 = "b711r25";

inline constexpr std::uint8_t kSoftwareRevisionR07 = 0x07;
inline constexpr std::uint8_t kSoftwareRevisionR11 = 0x11;
inline constexpr std::uint8_t kSoftwareRevisionR13 = 0x13;
inline constexpr std::uint8_t kSoftwareRevisionR25 = 0x25;

// The range units each firmware accepts (commands 35 and 44).
std::span<const std::uint8_t> RangeUnitsR11();
std::span<const std::uint8_t> RangeUnitsR13();

DeviceProfile MakeProfileR07();
DeviceProfile MakeProfileR11();
DeviceProfile MakeProfileR13();
DeviceProfile MakeProfileR25();

}  // namespace sim::b711
