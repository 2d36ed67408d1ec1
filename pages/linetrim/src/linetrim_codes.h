// Sub-codes and records of the maker's read and write (202/201) that both
// the reply decoders and the sequences use (internal to the line trim frame).
#pragma once

#include <cstdint>

namespace linetrim {

inline constexpr std::uint8_t kFlagsSub = 0;         // the trim flags
inline constexpr std::uint8_t kInputKindSub = 66;    // the input kind
inline constexpr std::uint8_t kWorkModeRecord = 31;  // the work mode record

}  // namespace linetrim
