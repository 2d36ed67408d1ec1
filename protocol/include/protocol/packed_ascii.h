// HART packed ASCII: four 6-bit characters in three bytes.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace hart {

// Packs `count` characters of `text` (a multiple of 4, at most 32) into
// count / 4 * 3 bytes of `out`; lower-case letters are changed to upper case
// in `text` first, as callers expect to show what was sent.  Returns the
// number of bytes written (0 when count or the buffers do not fit).
int PackAscii(char* text, std::span<std::uint8_t> out, int count);

// Unpacks (count - 1) / 3 + 1 groups of three bytes from `packed` into
// four characters each; count <= 0 writes nothing.  Writes no terminating
// zero: callers clear `out` first.  Returns the number of characters
// written; groups that `packed` or `out` cannot hold are not read.
int UnpackAscii(int count, std::span<const std::uint8_t> packed, std::span<char> out);

// Convenience forms.
std::string UnpackAsciiString(std::span<const std::uint8_t> packed);
// Pads `text` with blanks (or cuts it) to `chars` characters, upper-cases it
// and packs it; chars must be a multiple of 4.
std::string PackAsciiString(std::string text, int chars);

}  // namespace hart
