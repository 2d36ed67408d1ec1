// The one way a page turns a typed text into a packed-ASCII field (tag,
// descriptor, message), beside the typed-value rule for numbers.  The
// instrument keeps such a text as 6-bit characters: lower-case letters are
// raised, and a character the set cannot hold once raised (anything outside
// blank to '_': Chinese, full-width forms, control characters, '`' and
// '{' to DEL) is refused, as is a text longer than the field, each with its
// own text naming the field, before any frame.  Without this a Chinese tag
// went out as its UTF-8 bytes' low six bits and read back as junk.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace page {

class HostLink;

enum class TextError {
    Unpackable,   // a character outside the packed set
    TooLong,      // more characters than the field holds
};

struct PackedTextRead {
    // Set when accepted: the text raised to upper case, at most the field's
    // characters (blanks past the field's end dropped: they are its padding).
    std::optional<std::string> text;
    TextError error = TextError::Unpackable;
    // Unpackable: the first character refused, as the user sees it (the
    // character itself, or its code where it shows as nothing).
    std::string character;
    std::size_t characters = 0;   // what the field holds
    explicit operator bool() const { return text.has_value(); }
};

// `typed` (UTF-8) as the text of a packed field of `characters` characters.
PackedTextRead ReadPackedText(std::string_view typed, std::size_t characters);

// The refusal of `refused` in the program's language, naming the field (its
// label as the page shows it, without a trailing colon) and the character
// or the field's length.
std::string PackedTextRefusal(const HostLink& link, const PackedTextRead& refused, std::string_view field);

}  // namespace page
