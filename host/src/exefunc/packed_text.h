// The host's packed-ASCII writer for request data: four 6-bit codes in three
// bytes.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace korvane {

inline constexpr int kMaxPackedTextChars = 32;

// Packs the characters of `text` (at most 32 are taken): a..z count as upper
// case, a code 0x40..0x5F becomes code − 0x40, every code is taken to 6 bits;
// a last incomplete group is filled with code 0.  3 × ceil(n / 4) bytes.
std::vector<std::uint8_t> PackAsciiText(std::string_view text);

}  // namespace korvane
