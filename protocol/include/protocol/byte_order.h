// Big-endian numbers as HART carries them; floats are IEEE single precision.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <span>

namespace hart {

// Reads and writes 16-, 24- and 32-bit unsigned numbers and floats, most significant byte first.
// Shifts do the work, so the host's own byte order does not matter. Floats travel as their bit
// pattern through the 32-bit pair, and the fixed span sizes make the buffer length part of each
// signature.
inline std::uint16_t GetUInt16BE(std::span<const std::uint8_t, 2> b) {
    return static_cast<std::uint16_t>(b[0] << 8 | b[1]);
}
inline std::uint32_t GetUInt24BE(std::span<const std::uint8_t, 3> b) {
    return std::uint32_t{b[0]} << 16 | std::uint32_t{b[1]} << 8 | b[2];
}
inline std::uint32_t GetUInt32BE(std::span<const std::uint8_t, 4> b) {
    // Bytes are widened first: as a plain int, 0x80 << 24 would exceed the positive range.
    return std::uint32_t{b[0]} << 24 | std::uint32_t{b[1]} << 16 | std::uint32_t{b[2]} << 8 | b[3];
}
inline float GetFloatBE(std::span<const std::uint8_t, 4> b) {
    return std::bit_cast<float>(GetUInt32BE(b));
}
inline void PutUInt16BE(std::span<std::uint8_t, 2> b, std::uint16_t v) {
    b[0] = static_cast<std::uint8_t>(v >> 8);
    b[1] = static_cast<std::uint8_t>(v);
}
// Bits above the low 24 are dropped: 0x01020304 is stored as 02 03 04.
inline void PutUInt24BE(std::span<std::uint8_t, 3> b, std::uint32_t v) {
    b[0] = static_cast<std::uint8_t>(v >> 16);
    b[1] = static_cast<std::uint8_t>(v >> 8);
    b[2] = static_cast<std::uint8_t>(v);
}
inline void PutUInt32BE(std::span<std::uint8_t, 4> b, std::uint32_t v) {
    b[0] = static_cast<std::uint8_t>(v >> 24);
    b[1] = static_cast<std::uint8_t>(v >> 16);
    b[2] = static_cast<std::uint8_t>(v >> 8);
    b[3] = static_cast<std::uint8_t>(v);
}
inline void PutFloatBE(std::span<std::uint8_t, 4> b, float v) {
    PutUInt32BE(b, std::bit_cast<std::uint32_t>(v));
}

}  // namespace hart
