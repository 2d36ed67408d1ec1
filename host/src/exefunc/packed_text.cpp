/*
 * Turns text into 6-bit codes and packs each group of four into three bytes, first character in
 * the highest bits.
 */
#include "exefunc/packed_text.h"

#include <array>

namespace korvane {

std::vector<std::uint8_t> PackAsciiText(std::string_view text) {
    if (text.size() > kMaxPackedTextChars) text = text.substr(0, kMaxPackedTextChars);
    std::vector<std::uint8_t> packed;
    for (std::size_t at = 0; at < text.size(); at += 4) {
        std::array<std::uint32_t, 4> codes{};
        for (std::size_t k = 0; k < 4 && at + k < text.size(); ++k) {
            std::uint32_t c = static_cast<unsigned char>(text[at + k]);
            if (c >= 'a' && c <= 'z') c -= 'a' - 'A';
            if (c >= 0x40 && c <= 0x5F) c -= 0x40;
            // Digits and punctuation below 0x40 keep their code ('5' stays 0x35); '{' (0x7B) wraps
            // to 0x3B, same as ';'.
            codes[k] = c & 0x3F;
        }
        // "AB" gives codes 1, 2, 0, 0: group 0x042000, bytes 04 20 00.
        const std::uint32_t group = codes[0] << 18 | codes[1] << 12 | codes[2] << 6 | codes[3];
        packed.push_back(static_cast<std::uint8_t>(group >> 16));
        packed.push_back(static_cast<std::uint8_t>(group >> 8));
        packed.push_back(static_cast<std::uint8_t>(group));
    }
    return packed;
}

}  // namespace korvane
