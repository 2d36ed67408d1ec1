// Display texts of values and items, the range limiter, the point-order test,
// big-endian byte writers and the parse rules for typed numbers.
#pragma once

#include "common/code_text.h"
#include "common/hart_item.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace page {

// The text shown for a value that is not a number or could not be converted.
inline constexpr std::string_view kNoValueText = "---";

// How a plug-in formats numbers; the families differ only in these choices.
enum class AutoFormStyle {
    Rounded,  // zero shows as 0.000; 5e-08 is added before choosing and formatting
    Plain,    // the value itself is compared and formatted; zero shows with "%f"
};
enum class FixedFormStyle {
    ByDecimals,    // FormatFloat(decimals, v): -1 automatic, else that many decimals
    AlwaysThree,   // every FormatFloat shows three decimals
    AlwaysAuto,    // every FormatFloat is automatic
};
struct FloatFormat {
    AutoFormStyle autoStyle = AutoFormStyle::Rounded;
    FixedFormStyle fixedStyle = FixedFormStyle::ByDecimals;
};

// Automatic decimals: more decimals for smaller magnitudes (six below 10,
// one from 100000).  A NaN shows as "---".
std::string FormatFloatAuto(double value, AutoFormStyle style = AutoFormStyle::Rounded);
// -1 (or any negative count) is automatic; otherwise fixed decimals.
std::string FormatFloat(int decimals, double value, const FloatFormat& format = {});
// Automatic, cut or padded with blanks to nine characters (report columns).
std::string FormatFloatField(double value, AutoFormStyle style = AutoFormStyle::Rounded);

// An ASCII text item's text (at most 64 characters).
std::string GetVariableString(const CHartTextItem& item);
// A packed text item unpacked: `length` packed bytes.
std::string FormatVariableText(const CHartTextItem& item);
// The text of the item's code in its table; a code the table lacks (or an
// item without a table) as the value in hexadecimal, as many digits as the
// item's length (two per byte, eight for other lengths): "0x0C".
std::string FormatEnumValue(const CHartEnumItem& item);
// As FormatEnumValue, but a code its attached table lacks gives an empty text
// (the review pages and their reports show no unit rather than a code there).
std::string FormatEnumValueOrBlank(const CHartEnumItem& item);
// Among the first eight entries only (the report pages' fixed tables).
std::string GetCodeText(CodeTextTable table, int code);
// `text` padded with blanks or cut to `width` characters (seven for the
// padded fields of the point files).
std::string PadText(std::string_view text, std::size_t width = 7);

// HART packed ASCII under the framework's names.
// Packs `count` characters (a multiple of 4, at most 32), upper-casing the
// caller's text; returns the bytes written (0 when it cannot).
int PackAscii(char* text, std::span<std::uint8_t> output, int count);
// (count - 1) / 3 + 1 groups of three bytes into four characters each; no
// terminating zero.  Returns the characters written.
int UnpackAscii(int count, std::span<const std::uint8_t> packed, std::span<char> output);

// Byte writers, big-endian.  Each returns the buffer; a buffer too small
// gets nothing written and an empty span comes back.
std::span<std::uint8_t> PutByte(std::span<std::uint8_t> buffer, std::uint8_t value);
std::span<std::uint8_t> PutUInt16BE(std::span<std::uint8_t> buffer, std::uint32_t value);
std::span<std::uint8_t> PutUInt32BE(std::span<std::uint8_t> buffer, std::uint32_t value);

// Inside [low, high] unchanged.  Below: mode 0 gives high, others low.
// Above: mode 1 gives low, others high.
std::int32_t LimitValue(std::int32_t value, std::int32_t low, std::int32_t high, int mode);

// 1 strictly rising (or a single value), 2 strictly falling, 0 otherwise
// (count 0 or less, equal neighbours, a change of direction, a NaN).
int CheckPointOrder(std::span<const float> values);
int CheckPointOrder(std::span<const double> values);

// Parse rules for typed numbers: blanks around the number are allowed,
// anything else that is not part of it is refused.
enum class ParseError { Empty, NotANumber, OutOfRange };
struct FloatParse {
    std::optional<float> value;
    ParseError error = ParseError::NotANumber;
};
struct IntegerParse {
    std::optional<std::int64_t> value;
    ParseError error = ParseError::NotANumber;
};
// A finite single-precision number; "nan", "inf" and values beyond the
// float range are refused.
FloatParse ParseFloat(std::string_view text);
// A decimal integer inside [low, high].
IntegerParse ParseInteger(std::string_view text, std::int64_t low, std::int64_t high);

}  // namespace page
