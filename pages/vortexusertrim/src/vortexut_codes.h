// Sub-codes of the maker's read and write (202/201) that both the reply
// decoders and the sequences use (internal to the vortex user trim frame).
#pragma once

#include "trimkit/point_table_replies.h"

#include <cstdint>

namespace vortexut {

// The point table's sub-codes are the kit's.
using trimkit::kCountSub;
using trimkit::kFlagsSub;
using trimkit::kPointSub;
inline constexpr std::uint8_t kMeterFactorSub = 11;  // the meter factor
inline constexpr std::uint8_t kMultipleSub = 48;     // the multiple

}  // namespace vortexut
