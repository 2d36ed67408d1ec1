// Sub-codes of the maker's read and write (202/201) that both the reply
// decoders and the sequences use (internal to the user trim frame).
#pragma once

#include <cstdint>

namespace usertrim {

inline constexpr std::uint8_t kFlagsSub = 0;   // the control and direction bytes
inline constexpr std::uint8_t kCountSub = 3;   // the point count
inline constexpr std::uint8_t kPointSub = 5;   // one point, by index

}  // namespace usertrim
