// Where a reply's command data lie in a received frame.
#pragma once

#include <cstdint>
#include <span>

namespace korvane {

// The data bytes of a reply frame that starts at its delimiter (0x06 short,
// 0x86 long; the long-frame bit selects a 5-byte address): the bytes after
// the two status bytes, as many as the byte count announces and the frame
// holds.  Empty when the frame is too short to hold a byte count.
std::span<const std::uint8_t> ReplyData(std::span<const std::uint8_t> frame);

}  // namespace korvane
