/*
 * Finds the data by walking the header's fixed order, then limits the length to what was really
 * received.
 */
#include "device/reply_data.h"

#include <algorithm>

namespace korvane {

std::span<const std::uint8_t> ReplyData(std::span<const std::uint8_t> frame) {
    if (frame.empty()) return {};
    const std::size_t addressBytes = (frame[0] & 0x80) ? 5 : 1;
    const std::size_t countAt = 1 + addressBytes + 1;  // delimiter, address, command
    const std::size_t dataAt = countAt + 1 + 2;        // byte count, two status bytes
    // The size is tested before frame[countAt] is read, and a count below 2 would wrap in the
    // subtraction below.
    if (frame.size() <= countAt || frame[countAt] < 2 || frame.size() <= dataAt) return {};
    const std::size_t announced = frame[countAt] - 2u;
    return frame.subspan(dataAt, std::min(announced, frame.size() - dataAt));
}

}  // namespace korvane
