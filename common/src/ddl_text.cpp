/*
 * Converts between device items and the text people read and type. DisplayOfItem turns an item
 * into text or a number with its decimals, using the code table and unpacking helpers. In the
 * other direction ParseTypedNumber and ParseByteField check typed text, and ParseVariableText
 * writes it into a buffer in the form its type needs. Failures are returned as empty optionals or
 * a ParseError.
 */
#include "common/ddl_text.h"

#include "common/str_printf.h"
#include "common/typed_text.h"
#include "common/typed_value.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

namespace page {
namespace {

constexpr std::size_t kStaticTextSize = 128;

// The casts keep bytes above 127 from reaching isspace as negative numbers, for which it is not
// defined.
std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

// Up to the first zero, at most the whole span.
std::string TextOf(std::span<const char> chars) {
    const auto end = std::find(chars.begin(), chars.end(), '\0');
    return std::string(chars.begin(), end);
}

std::string PackedItemText(const CHartTextItem& item) {
    // Starts zeroed so that TextOf finds an end right after the unpacked characters.
    std::array<char, kItemTextSize> out{};
    const std::span<const char> text = item.Text();
    const std::span<const std::uint8_t> packed(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    UnpackAscii(item.Length(), packed, out);
    std::string shown = TextOf(out);
    while (!shown.empty() && std::isspace(static_cast<unsigned char>(shown.back()))) shown.pop_back();
    return shown;
}

}  // namespace

// The type code picks the case and the cast then confirms the class. For text items a mismatch
// gives no display at all, so callers leave the field as it is.
std::optional<ItemDisplay> DisplayOfItem(const CHartItem& item) {
    ItemDisplay shown;
    switch (item.Type()) {
    case kAsciiText:
        if (const auto* text = dynamic_cast<const CHartTextItem*>(&item)) {
            shown.text = TextOf(text->Text());   // trailing blanks stay
            return shown;
        }
        return std::nullopt;
    case kPackedText:
        if (const auto* text = dynamic_cast<const CHartTextItem*>(&item)) {
            shown.text = PackedItemText(*text);
            return shown;
        }
        return std::nullopt;
    case kFloatValue:
        shown.isFloat = true;
        shown.value = item.GetFloat();
        shown.decimals = item.Decimals();
        return shown;
    case kEnumeration:
        if (const auto* e = dynamic_cast<const CHartEnumItem*>(&item)) {
            shown.text = CodeTextOrNull(e->Table(), e->Count(), e->GetInteger());
        } else {
            // Unlike the text cases, an enumeration of another class still yields a text, the same
            // one an unknown code gets.
            shown.text = std::string(kNoEntryText);
        }
        return shown;
    case kUnsignedValue:
        shown.text = StrPrintf("%d", item.GetInteger());
        return shown;
    default:
        return std::nullopt;
    }
}

std::string UnpackedText(std::span<const std::uint8_t> packed, int length) {
    std::array<char, kStaticTextSize> out{};
    UnpackAscii(length, packed, out);
    return TextOf(out);
}

std::string CodeTextOrNull(const CodeText* table, int count, int code) {
    // The count is tested before the cast below, where a negative one would become a huge table
    // size.
    if (table == nullptr || count <= 0) return std::string(kNoEntryText);
    const CodeText* entry = FindCode(CodeTextTable(table, static_cast<std::size_t>(count)), code);
    if (entry == nullptr) return std::string(kNoEntryText);
    return TextOf(entry->text);
}

TypedNumber ParseTypedNumber(std::string_view text) {
    TypedNumber result;
    // This check alone decides whether the text is accepted; the second parse can only refine the
    // value.
    const TypedValue checked = ReadTypedValue(text);
    if (!checked) {
        result.error = checked.error;
        return result;
    }
    // The same text again at double precision, so that 0.1 stays 0.1.
    text = TrimBlanks(text);
    // from_chars takes no leading plus sign, so "+2.5" is parsed as "2.5".
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The double counts only if the whole text was used and the result is finite. Otherwise the
    // value already checked stands.
    result.value = (ec == std::errc() && end == text.data() + text.size() && std::isfinite(value))
                       ? value
                       : static_cast<double>(*checked.value);
    return result;
}

std::optional<std::uint8_t> ParseByteField(std::string_view text, int offset, ParseError* why) {
    // The bounds keep the difference below within 0 to 255, so the cast to a byte loses nothing.
    const IntegerParse parsed = ParseInteger(text, offset, offset + 255);
    if (!parsed.value) {
        if (why != nullptr) *why = parsed.error;
        return std::nullopt;
    }
    return static_cast<std::uint8_t>(*parsed.value - offset);
}

// An empty result means no error. An unknown type, or a buffer size that a case does not take,
// also gives it and leaves the buffer alone.
std::optional<ParseError> ParseVariableText(std::string_view text, int type, std::span<std::uint8_t> buffer) {
    const std::size_t size = buffer.size();
    switch (type) {
    case kAsciiText: {
        // Longer text is cut and shorter text padded: "AB" in four bytes becomes "AB" and two
        // blanks.
        std::string field(text.substr(0, size));
        field.resize(size, ' ');
        std::copy(field.begin(), field.end(), buffer.begin());
        return std::nullopt;
    }
    case kPackedText: {
        // Three bytes hold four characters, so 6 bytes take 8 and 24 bytes take 32.
        const std::size_t chars = size / 3 * 4;
        if (chars == 0) return std::nullopt;
        if (chars > 32) return ParseError::OutOfRange;   // more than packed ASCII fields hold
        // A character the set cannot hold or a text past the field would go
        // out as other characters than typed: refused (ReadPackedText says why).
        const PackedTextRead read = ReadPackedText(text, chars);
        if (!read) return ParseError::OutOfRange;
        std::string field = *read.text;
        field.resize(chars, ' ');
        PackAscii(field.data(), buffer, static_cast<int>(chars));
        return std::nullopt;
    }
    case kUnsignedValue: {
        if (size < 1 || size > 4) return std::nullopt;
        // Worked out in 64 bits, so that four bytes give 4294967295 without overflow; two bytes
        // give 65535.
        const std::int64_t high = (std::int64_t{1} << (8 * size)) - 1;
        const IntegerParse parsed = ParseInteger(text, 0, high);
        if (!parsed.value) return parsed.error;
        // The highest byte goes first: 258 in two bytes is stored as 1, 2.
        for (std::size_t i = 0; i < size; ++i)
            buffer[i] = static_cast<std::uint8_t>(*parsed.value >> (8 * (size - 1 - i)));
        return std::nullopt;
    }
    case kDateValue: {
        if (size < 3) return std::nullopt;
        const std::size_t first = text.find('/');
        // Without a first slash the second search is skipped, since npos + 1 would wrap round to
        // 0.
        const std::size_t second = first == std::string_view::npos ? first : text.find('/', first + 1);
        if (second == std::string_view::npos) return TrimBlanks(text).empty() ? ParseError::Empty : ParseError::NotANumber;
        ParseError why = ParseError::NotANumber;
        const auto year = ParseByteField(text.substr(0, first), 1900, &why);
        if (!year) return why;
        const auto month = ParseByteField(text.substr(first + 1, second - first - 1), 0, &why);
        if (!month) return why;
        const auto day = ParseByteField(text.substr(second + 1), 0, &why);
        if (!day) return why;
        // Written only after all three parts have parsed, so an error leaves the buffer as it was.
        // The order is reversed from the text: "2024/3/15" is stored as 15, 3, 124.
        buffer[0] = *day;
        buffer[1] = *month;
        buffer[2] = *year;
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

}  // namespace page
