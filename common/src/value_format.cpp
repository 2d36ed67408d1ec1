/*
 * Turns numbers, instrument text and enumeration codes into display strings, and parses typed text
 * back into numbers. The float functions meet in FormatFloatAuto, which picks the decimals from
 * the magnitude unless the caller or the format fixes them. Enumeration values go through the
 * item's attached table first and fall back to hexadecimal. The remaining helpers write big-endian
 * bytes, limit a value to a range and test whether points rise or fall. No state is kept between
 * calls.
 */
#include "common/value_format.h"

#include "common/str_printf.h"
#include "protocol/packed_ascii.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace page {

namespace {

constexpr double kZeroBelow = 2.220446049250313e-16;  // double-precision machine epsilon
constexpr double kRoundingNudge = 5e-08;

// Decimals by magnitude; the table of the automatic format.
int AutoDecimals(double x) {
    // Below 100000 the digits before and after the point add up to seven: 12.5 gives "12.50000"
    // and 1234.5 gives "1234.500". The band is chosen before rounding, so 9.9999999 still gets six
    // decimals and prints as "10.000000".
    if (x > -1 && x < 1) return 6;
    const double m = std::fabs(x);
    if (m < 10) return 6;
    if (m < 100) return 5;
    if (m < 1000) return 4;
    if (m < 10000) return 3;
    if (m < 100000) return 2;
    return 1;
}

// Negative bands are closed at their upper end (-10 < x <= -1), so an exact
// power of ten belongs to the wider band: -10 shows five decimals.
int AutoDecimalsSigned(double x) {
    if (x >= 0 || x > -1) return AutoDecimals(x);
    if (x > -10) return 6;
    if (x > -100) return 5;
    if (x > -1000) return 4;
    if (x > -10000) return 3;
    if (x > -100000) return 2;
    return 1;
}

std::string Fixed(int decimals, double value) { return StrPrintf("%.*f", decimals, value); }

// The length is capped at the span's size, so a text that fills its field without a terminator is
// read no further than its end.
std::string_view TextView(std::span<const char> text) {
    return std::string_view(text.data(), strnlen(text.data(), text.size()));
}

std::string_view Trim(std::string_view s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

// Returns 1 for strictly rising, 2 for strictly falling and 0 for neither: {1, 2, 3} gives 1, and
// {3, 1, 2} gives 0 because the second step turns round. Empty input gives 0, while a single point
// counts as rising without being examined.
template <typename T>
int PointOrder(std::span<const T> values) {
    if (values.empty()) return 0;
    if (values.size() == 1) return 1;
    int direction = 0;
    for (std::size_t i = 1; i < values.size(); ++i) {
        int step;
        if (values[i] > values[i - 1]) step = 1;
        else if (values[i] < values[i - 1]) step = 2;
        else return 0;  // equal neighbours, or a NaN that compares with nothing
        if (direction != 0 && step != direction) return 0;
        direction = step;
    }
    return direction;
}

}  // namespace

// Outside the Plain style, values below the epsilon print with three decimals, and others are
// nudged up by 5e-08 before the band is chosen. Thus 9.99999996 moves into the next band and
// prints "10.00000", where Plain gives "10.000000".
std::string FormatFloatAuto(double value, AutoFormStyle style) {
    if (std::isnan(value)) return std::string(kNoValueText);
    if (style == AutoFormStyle::Plain) return Fixed(AutoDecimalsSigned(value), value);
    if (std::fabs(value) < kZeroBelow) return Fixed(3, value);
    const double x = value + kRoundingNudge;
    return Fixed(AutoDecimalsSigned(x), x);
}

// The fixed style overrides the caller's decimals; a negative count, passed in or set here,
// selects the automatic format.
std::string FormatFloat(int decimals, double value, const FloatFormat& format) {
    switch (format.fixedStyle) {
    case FixedFormStyle::AlwaysThree: decimals = 3; break;
    case FixedFormStyle::AlwaysAuto: decimals = -1; break;
    case FixedFormStyle::ByDecimals: break;
    }
    if (decimals < 0) return FormatFloatAuto(value, format.autoStyle);
    if (std::isnan(value)) return std::string(kNoValueText);
    return Fixed(decimals, value);
}

// Always nine characters: "1.500000" gains one space, and longer text is cut on the right.
std::string FormatFloatField(double value, AutoFormStyle style) {
    std::string text = FormatFloatAuto(value, style);
    text.resize(9, ' ');
    return text;
}

std::string GetVariableString(const CHartTextItem& item) { return std::string(TextView(item.Text())); }

// The buffer starts zeroed, so the text ends at the first zero after the unpacked characters, or
// at the buffer's end.
std::string FormatVariableText(const CHartTextItem& item) {
    std::array<char, kItemTextSize> out{};
    const std::span<const char> text = item.Text();
    const std::span<const std::uint8_t> packed(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    hart::UnpackAscii(item.Length(), packed, out);
    return std::string(TextView(out));
}

namespace {

// The entry of the item's attached table for its code; null when the item
// has no (or an empty) table or the table lacks the code.
const CodeText* TableEntry(const CHartEnumItem& item) {
    // The count is tested before the cast below, where a negative one would turn into a huge size.
    if (item.Table() == nullptr || item.Count() <= 0) return nullptr;
    return FindCode(CodeTextTable(item.Table(), static_cast<std::size_t>(item.Count())), item.GetInteger());
}

std::string TextOf(const CodeText& entry) { return std::string(entry.text, strnlen(entry.text, sizeof entry.text)); }

}  // namespace

// The fallback shows at least two digits per byte of the item's length: code 10 becomes "0x0A" for
// one byte and "0x000A" for two.
std::string FormatEnumValue(const CHartEnumItem& item) {
    // A code the table lacks shows as the code the instrument sent, never as a blank.
    if (const CodeText* entry = TableEntry(item)) return TextOf(*entry);
    const std::uint32_t value = static_cast<std::uint32_t>(item.GetInteger());
    switch (item.Length()) {
    case 1: return StrPrintf("0x%02X", value);
    case 2: return StrPrintf("0x%04X", value);
    case 3: return StrPrintf("0x%06X", value);
    default: return StrPrintf("0x%08X", value);
    }
}

// Blank only if a table is attached and lacks the code; without a table the hexadecimal form still
// appears.
std::string FormatEnumValueOrBlank(const CHartEnumItem& item) {
    const bool hasTable = item.Table() != nullptr && item.Count() > 0;
    if (hasTable && TableEntry(item) == nullptr) return {};
    return FormatEnumValue(item);
}

// Searches the first eight entries at most. The minimum is needed because first() must not be
// asked for more entries than the table holds.
std::string GetCodeText(CodeTextTable table, int code) {
    return std::string(CodeTextOf(table.first(std::min<std::size_t>(table.size(), 8)), code));
}

// Cuts or pads to exactly width bytes; a character such as ℃ takes several.
std::string PadText(std::string_view text, std::size_t width) {
    std::string out(text.substr(0, width));
    out.resize(width, ' ');
    return out;
}

int PackAscii(char* text, std::span<std::uint8_t> output, int count) { return hart::PackAscii(text, output, count); }

int UnpackAscii(int count, std::span<const std::uint8_t> packed, std::span<char> output) {
    return hart::UnpackAscii(count, packed, output);
}

// Like the two functions below, returns the buffer from its original start, not advanced past the
// written bytes. An empty span means there was no room and nothing was written.
std::span<std::uint8_t> PutByte(std::span<std::uint8_t> buffer, std::uint8_t value) {
    if (buffer.empty()) return {};
    buffer[0] = value;
    return buffer;
}

// Keeps the low 16 bits only: 0x12345 is stored as 23 45.
std::span<std::uint8_t> PutUInt16BE(std::span<std::uint8_t> buffer, std::uint32_t value) {
    if (buffer.size() < 2) return {};
    buffer[0] = static_cast<std::uint8_t>(value >> 8);
    buffer[1] = static_cast<std::uint8_t>(value);
    return buffer;
}

std::span<std::uint8_t> PutUInt32BE(std::span<std::uint8_t> buffer, std::uint32_t value) {
    if (buffer.size() < 4) return {};
    for (int i = 0; i < 4; ++i) buffer[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
    return buffer;
}

// Mode 0 wraps at the bottom, mode 1 at the top, and other modes clamp at both ends. For 1 to 12,
// 0 becomes 12 in mode 0 and 13 becomes 1 in mode 1; the overshoot is not carried, so 15 also
// becomes 1.
std::int32_t LimitValue(std::int32_t value, std::int32_t low, std::int32_t high, int mode) {
    if (value < low) return mode == 0 ? high : low;
    if (value > high) return mode == 1 ? low : high;
    return value;
}

int CheckPointOrder(std::span<const float> values) { return PointOrder(values); }
int CheckPointOrder(std::span<const double> values) { return PointOrder(values); }

FloatParse ParseFloat(std::string_view text) {
    FloatParse result;
    text = Trim(text);
    if (text.empty()) {
        result.error = ParseError::Empty;
        return result;
    }
    // from_chars does not accept a leading plus sign.
    if (text.front() == '+') text.remove_prefix(1);
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec == std::errc::result_out_of_range) {
        result.error = ParseError::OutOfRange;
        return result;
    }
    // Text left over, as in "1,5", and the words "inf" and "nan" count as malformed. The result
    // then goes back as constructed; success leaves error untouched too and differs by assigning
    // value.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return result;
    // Parsing in double lets 1e39 be read and then reported as out of range, before the narrowing
    // to float.
    if (std::fabs(value) > std::numeric_limits<float>::max()) {
        result.error = ParseError::OutOfRange;
        return result;
    }
    result.value = static_cast<float>(value);
    return result;
}

// Reads decimal digits only, so "12.5" and "0x10" are malformed. Both limits are inclusive, and a
// number too large for 64 bits gives the same error as one outside them.
IntegerParse ParseInteger(std::string_view text, std::int64_t low, std::int64_t high) {
    IntegerParse result;
    text = Trim(text);
    if (text.empty()) {
        result.error = ParseError::Empty;
        return result;
    }
    if (text.front() == '+') text.remove_prefix(1);
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec == std::errc::result_out_of_range) {
        result.error = ParseError::OutOfRange;
        return result;
    }
    if (ec != std::errc() || end != text.data() + text.size()) return result;
    if (value < low || value > high) {
        result.error = ParseError::OutOfRange;
        return result;
    }
    result.value = value;
    return result;
}

}  // namespace page
