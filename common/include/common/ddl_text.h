// The window-free rules of the bound controls: what text a data item shows
// as, and how typed text becomes a number or request bytes.  Typed text that
// is not a number is refused (nothing is written, the reason comes back) so
// that a page reports it instead of sending 0.
#pragma once

#include "common/hart_item.h"
#include "common/value_format.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace page {

// The text shown when an enumeration code has no entry in its table.
inline constexpr std::string_view kNoEntryText = "NULL";

// How an item shows in an edit: a float goes through SetFloat (so that the
// exact value is kept), every other shown type as text.
struct ItemDisplay {
    std::string text;
    bool isFloat = false;
    double value = 0;
    int decimals = kAutoDecimals;
};

// Nothing for the types that are not shown (flag bytes, dates, unknown).
std::optional<ItemDisplay> DisplayOfItem(const CHartItem& item);
// Packed bytes unpacked as the static text shows them: `length` bytes, at most
// what both `packed` and a 128-character buffer hold.
std::string UnpackedText(std::span<const std::uint8_t> packed, int length);
// The text of `code` in the table, "NULL" when the table is empty or lacks it.
std::string CodeTextOrNull(const CodeText* table, int count, int code);

// A typed number: blanks around it allowed, finite, inside the float range
// (every such value is sent as an IEEE single); the double keeps the digits
// typed.
struct TypedNumber {
    std::optional<double> value;
    ParseError error = ParseError::NotANumber;
};
TypedNumber ParseTypedNumber(std::string_view text);

// A typed integer that must fit one byte after `offset` is taken away
// (GetByteValue: offset 0; GetDateYear: 1900).
std::optional<std::uint8_t> ParseByteField(std::string_view text, int offset, ParseError* why = nullptr);

// The edit's ParseVariable: the text as request bytes of `type`, filling the
// whole buffer (its size is the field size).
//   ASCII        the text cut or padded with blanks to the size
//   packed ASCII the text padded to size / 3 * 4 characters, packed; a text
//                the packed set cannot hold or longer than that is refused
//                as out of range (ReadPackedText)
//   unsigned     a size of 1 to 4: the number big-endian (must fit the size)
//   date         "year/month/day": day, month, year - 1900 (each must fit a byte)
//   other types  nothing
// Returns the refusal; on a refusal the buffer is left as it was.
std::optional<ParseError> ParseVariableText(std::string_view text, int type, std::span<std::uint8_t> buffer);

}  // namespace page
