// Request frames as the master sends them: preambles, delimiter, address,
// command, byte count, data and the XOR check byte.  Pure functions.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace hart {

// Frame positions are counted in one byte on this link: no request frame is
// longer than this, and no reply is kept beyond it.
constexpr std::size_t kMaxFrameLength = 255;
constexpr std::uint8_t kPreambleByte = 0xFF;
constexpr std::uint8_t kShortRequestDelimiter = 0x02;
constexpr std::uint8_t kLongRequestDelimiter = 0x82;
constexpr std::uint8_t kPrimaryMasterBit = 0x80;
constexpr std::uint8_t kBurstBit = 0x40;

enum class FrameFormat : std::uint8_t { Long = 1, Short = 2 };

using LongAddress = std::array<std::uint8_t, 5>;

// XOR of the bytes.
std::uint8_t FrameCheck(std::span<const std::uint8_t> bytes);

// A request frame into `out`.  The long format carries the long address with
// its burst bit cleared (the master bit goes out as stored); the short format
// carries the polling address with the primary-master bit.  Returns the frame
// length, or 0 when the frame would exceed kMaxFrameLength or `out`.
std::size_t BuildRequestFrame(FrameFormat format, std::uint8_t pollingAddress, const LongAddress& longAddress,
                              std::uint8_t command, std::span<const std::uint8_t> data, int preambles,
                              std::span<std::uint8_t> out);

// A frame that a caller laid out itself (the raw-frame request): byte 0 is 2
// for a short frame (then polling address, command, byte count; no data is
// sent) or else the delimiter of a long frame (then five address bytes,
// command, data count n and n data bytes).
struct RawFrame {
    std::size_t length = 0;          // 0: the request is malformed or too long
    bool shortFrame = false;
    std::uint8_t expectedCommand = 0;  // what the reply must carry
};
RawFrame BuildRawFrame(std::span<const std::uint8_t> request, int preambles, std::span<std::uint8_t> out);

}  // namespace hart
