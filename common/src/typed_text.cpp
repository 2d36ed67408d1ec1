#include "common/typed_text.h"

#include "common/host_link.h"
#include "common/str_printf.h"
#include "platform/checked_format.h"

namespace page {

namespace {

constexpr char32_t kNoCharacter = 0xFFFFFFFF;

// One UTF-8 character at the front of `text`: its code and its byte count,
// or kNoCharacter and 1 for a byte that starts no well-formed character.
std::pair<char32_t, std::size_t> NextCharacter(std::string_view text) {
    const auto lead = static_cast<unsigned char>(text[0]);
    if (lead < 0x80) return {lead, 1};
    std::size_t length = 0;
    char32_t code = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
    } else {
        return {kNoCharacter, 1};
    }
    if (text.size() < length) return {kNoCharacter, 1};
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[i]);
        if ((next & 0xC0) != 0x80) return {kNoCharacter, 1};
        code = code << 6 | (next & 0x3F);
    }
    const char32_t least = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return {kNoCharacter, 1};
    return {code, length};
}

// How a refused character is named: a visible one as itself, quoted, with
// its code where it is not ASCII (a full-width "Ａ" looks like "A"); one
// that shows as nothing by its code alone.
std::string CharacterName(std::string_view bytes, char32_t code) {
    if (code == kNoCharacter) return StrPrintf("0x%02X", static_cast<unsigned>(static_cast<unsigned char>(bytes[0])));
    const auto number = static_cast<unsigned>(code);
    if (code < 0x20 || (code >= 0x7F && code < 0xA0)) return StrPrintf("U+%04X", number);
    if (code < 0x80) return "\"" + std::string(bytes) + "\"";
    return "\"" + std::string(bytes) + "\" " + StrPrintf("(U+%04X)", number);
}

// The dictionary's text filled, or the program's own when the dictionary
// lacks the key or its text does not take these arguments.
std::string Worded(const HostLink& link, std::string_view key, const char* fallback,
                   std::initializer_list<korvane::FormatArg> args) {
    return FormatOr(link.GetLangText(key), args, korvane::CheckedFormat(fallback, args));
}

}  // namespace

PackedTextRead ReadPackedText(std::string_view typed, std::size_t characters) {
    PackedTextRead read;
    read.characters = characters;
    std::string raised;
    for (std::size_t at = 0; at < typed.size();) {
        const auto [code, length] = NextCharacter(typed.substr(at));
        char32_t c = code;
        if (c >= 'a' && c <= 'z') c -= 'a' - 'A';
        if (c < 0x20 || c > 0x5F) {
            read.error = TextError::Unpackable;
            read.character = CharacterName(typed.substr(at, length), code);
            return read;
        }
        raised.push_back(static_cast<char>(c));
        at += length;
    }
    if (raised.size() > characters) {
        if (raised.find_first_not_of(' ', characters) != std::string::npos) {
            read.error = TextError::TooLong;
            return read;
        }
        raised.resize(characters);
    }
    read.text = std::move(raised);
    return read;
}

std::string PackedTextRefusal(const HostLink& link, const PackedTextRead& refused, std::string_view field) {
    std::string name(field);
    if (name.empty()) name = link.GetLangText("packed_text_field");
    if (name.empty()) name = "The text";
    if (refused.error == TextError::TooLong)
        return Worded(link, "packed_text_too_long", "%s is too long: it holds at most %d characters.",
                      {std::string_view(name), static_cast<int>(refused.characters)});
    return Worded(link, "packed_text_unpackable",
                  "%s cannot hold the character %s. Enter only letters, digits, blanks and the signs ! to _.",
                  {std::string_view(name), std::string_view(refused.character)});
}

}  // namespace page
