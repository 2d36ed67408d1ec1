/*
 * Converts unit text to and from the LCD's byte codes: A to Z are 0 to 25, and kListed holds the
 * five other characters. Encoding goes through LcdCharCode and gives up at the first character
 * without a code, while decoding accepts any byte value. A round trip loses trailing blanks, since
 * padding and typed spaces share code 26.
 */
#include "additional/frame.h"

namespace additional {

namespace {

constexpr std::uint8_t kBlank = 26;
constexpr std::uint8_t kFirstUnlisted = 31;
constexpr std::size_t kUnitLength = 5;

struct Listed {
    char c;
    std::uint8_t code;
};
// '4' comes before '3' in code order, so the digits need a table and cannot be computed.
constexpr Listed kListed[] = {{' ', kBlank}, {'/', 27}, {'2', 28}, {'4', 29}, {'3', 30}};

}  // namespace

std::optional<std::uint8_t> LcdCharCode(char c) {
    if (c >= 'A' && c <= 'Z') return static_cast<std::uint8_t>(c - 'A');
    for (const Listed& l : kListed)
        if (l.c == c) return l.code;
    return std::nullopt;
}

std::string DecodeLcdUnitText(std::span<const std::uint8_t> codes) {
    std::string text;
    for (std::size_t k = 0; k < codes.size() && k < kUnitLength; ++k) {
        const std::uint8_t code = codes[k];
        char c = '?';
        if (code < kBlank) c = static_cast<char>('A' + code);
        // Codes past the table show as the character they are offset from;
        // one past the printable range as '?', never as a broken character.
        else if (code >= kFirstUnlisted && code + 'A' <= '~') c = static_cast<char>(code + 'A');
        else if (code >= kFirstUnlisted) c = '?';
        else
            for (const Listed& l : kListed)
                if (l.code == code) c = l.c;
        text.push_back(c);
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// Empty text gives five blanks; six characters are refused, not cut.
std::optional<std::array<std::uint8_t, 5>> EncodeLcdUnitText(std::string_view text) {
    if (text.size() > kUnitLength) return std::nullopt;
    std::array<std::uint8_t, 5> codes{};
    codes.fill(kBlank);
    for (std::size_t k = 0; k < text.size(); ++k) {
        const std::optional<std::uint8_t> code = LcdCharCode(text[k]);
        if (!code) return std::nullopt;
        codes[k] = *code;
    }
    return codes;
}

}  // namespace additional
