// The request bytes of the maker's read (202) that the trim pages send.
#pragma once

#include "frames.h"

#include <cstdint>

namespace trim_test {

// A read of sub-command `sub` on `channel` (the concentration page's values
// are on channel 1).
inline page_test::Bytes Read(std::uint8_t sub, std::uint8_t channel = 0) {
    return page_test::Guarded({sub, channel, 0});
}

}  // namespace trim_test
