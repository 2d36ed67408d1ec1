// Sub-codes of the maker's read and write (202/201) that both the reply
// decoders and the sequences use (internal to the vortex user trim frame).
#pragma once

#include <cstdint>

namespace vortexut {

inline constexpr std::uint8_t kFlagsSub = 0;         // the control and direction bytes
inline constexpr std::uint8_t kCountSub = 3;         // the point count
inline constexpr std::uint8_t kPointSub = 5;         // one point, by index
inline constexpr std::uint8_t kMeterFactorSub = 11;  // the meter factor
inline constexpr std::uint8_t kMultipleSub = 48;     // the multiple

}  // namespace vortexut
