// The sub-commands that pick a configuration record of the flow pages with
// the user unit factor (byte 2 of a 201 request, byte 0 of a 202 reply), in
// one place so that the write blocks and the forms that drop the alarm-mode
// record name the same records.
#pragma once

#include <cstdint>

namespace basicset::flowu {

inline constexpr std::uint8_t kSubFlags = 0;
inline constexpr std::uint8_t kSubCutOff = 10;
inline constexpr std::uint8_t kSubAlarmMode = 64;
inline constexpr std::uint8_t kSubTakeOver = 255;

}  // namespace basicset::flowu
