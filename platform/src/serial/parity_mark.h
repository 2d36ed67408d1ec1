// Received bytes with parity marking (PARMRK) turned back into plain bytes: a
// byte that failed its parity or framing check arrives as 0xFF 0x00 x and
// becomes the error character 'F' (0x46), so that a damaged byte is seen as a
// wrong byte, never silently as a right one; a data byte 0xFF arrives doubled
// and becomes one 0xFF.  A sequence may be split between two reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace serial_detail {

constexpr std::uint8_t kParityErrorChar = 0x46;

class ParityMarkDecoder {
public:
    // Decodes `bytes` in place; returns how many plain bytes are at the front.
    std::size_t Decode(std::span<std::uint8_t> bytes);
    void Reset() { state_ = State::Plain; }
private:
    enum class State { Plain, AfterFF, AfterFF00 };
    State state_ = State::Plain;
};

}  // namespace serial_detail
