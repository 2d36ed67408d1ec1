/*
 * Converts between text and packed bytes by passing four 6-bit codes through one 24-bit value,
 * first character in the top bits. The string forms size their buffers and then call the buffer
 * forms, which do the bit work.
 */
#include "protocol/packed_ascii.h"

#include <algorithm>
#include <cctype>

namespace hart {

namespace {

// 'A' (65) becomes 1 and '0' (48) stays 48; characters outside 32..95 lose their upper bits, so
// '{' (123) comes back as ';'.
std::uint8_t SixBitCode(unsigned char c) {
    if (c >= 64 && c <= 95) return static_cast<std::uint8_t>(c - 64);
    return static_cast<std::uint8_t>(c & 0x3F);
}

char CharOfCode(unsigned code) {
    // Codes 0..31 stand for '@'..'_'; 32..63 are ' '..'?' as they are.
    return static_cast<char>((code & 0x20) ? code : code + 64);
}

}  // namespace

int PackAscii(char* text, std::span<std::uint8_t> out, int count) {
    if (text == nullptr || count <= 0 || count % 4 != 0 || count > 32) return 0;
    const int bytes = count / 4 * 3;
    if (static_cast<int>(out.size()) < bytes) return 0;
    for (int i = 0; i < count; ++i)
        if (text[i] >= 'a' && text[i] <= 'z') text[i] = static_cast<char>(text[i] - 'a' + 'A');
    // "ABC " has the codes 1, 2, 3 and 32, giving 0x0420E0 and so the bytes 04 20 E0.
    for (int g = 0; g < count / 4; ++g) {
        std::uint32_t v = 0;
        for (int k = 0; k < 4; ++k) v = v << 6 | SixBitCode(static_cast<unsigned char>(text[g * 4 + k]));
        out[g * 3] = static_cast<std::uint8_t>(v >> 16);
        out[g * 3 + 1] = static_cast<std::uint8_t>(v >> 8);
        out[g * 3 + 2] = static_cast<std::uint8_t>(v);
    }
    return bytes;
}

int UnpackAscii(int count, std::span<const std::uint8_t> packed, std::span<char> out) {
    if (count <= 0) return 0;
    // The count is in packed bytes and rounds up to whole groups: 3 gives one, 4 gives two.
    const int groups = (count - 1) / 3 + 1;
    int written = 0;
    for (int g = 0; g < groups; ++g) {
        const std::size_t at = static_cast<std::size_t>(g) * 3;
        if (at + 3 > packed.size() || static_cast<std::size_t>(written) + 4 > out.size()) break;
        const std::uint32_t v = std::uint32_t{packed[at]} << 16 | std::uint32_t{packed[at + 1]} << 8 | packed[at + 2];
        for (int k = 3; k >= 0; --k) out[written + (3 - k)] = CharOfCode((v >> (6 * k)) & 0x3F);
        written += 4;
    }
    return written;
}

std::string UnpackAsciiString(std::span<const std::uint8_t> packed) {
    // The spare four characters cover the group that rounding up may add; the resize below cuts to
    // what was written, so leftover bytes give no text.
    std::string text(packed.size() / 3 * 4 + 4, '\0');
    const int n = UnpackAscii(static_cast<int>(packed.size()), packed, text);
    text.resize(static_cast<std::size_t>(n));
    return text;
}

std::string PackAsciiString(std::string text, int chars) {
    // Checked before the resize, where a negative length would turn into a huge size.
    if (chars <= 0 || chars % 4 != 0 || chars > 32) return {};
    text.resize(static_cast<std::size_t>(chars), ' ');
    std::string out(static_cast<std::size_t>(chars / 4 * 3), '\0');
    PackAscii(text.data(), std::span(reinterpret_cast<std::uint8_t*>(out.data()), out.size()), chars);
    return out;
}

}  // namespace hart
