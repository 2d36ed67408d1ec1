// The one way a page turns what the user typed into a value to send.  Every
// field a write sends goes through here, so an empty field, a word, "nan",
// "1e999" and a number past the field's bounds are refused the same way on
// every page, each with its own text, before any frame goes out; the page
// leaves the field as the user typed it.
#pragma once

#include "common/value_format.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace page {

class HostLink;

// Inclusive bounds of a field, as the page names them to the user.
struct ValueBounds {
    double low = 0;
    double high = 0;
};

struct TypedValue {
    std::optional<double> value;                 // set when the text is accepted
    ParseError error = ParseError::NotANumber;   // why it was refused
    std::optional<ValueBounds> bounds;           // what it was checked against
    explicit operator bool() const { return value.has_value(); }
};

// A finite single-precision number (blanks around it allowed), inside
// `bounds` when given.  "nan" and "inf" are not numbers; a number beyond the
// single-precision range is out of range.
TypedValue ReadTypedValue(std::string_view text, std::optional<ValueBounds> bounds = std::nullopt);
// A decimal integer inside [low, high].
TypedValue ReadTypedInteger(std::string_view text, std::int64_t low, std::int64_t high);

// The number a record's text starts with, in double precision, as a printed
// record's evaluation reads its cells (leading blanks skipped, whatever
// follows the number ignored); 0 when the text starts with no number.  For
// texts a record evaluates, never for a value a write sends.
double LeadingNumber(std::string_view text);

// The refusal of `refused` in the program's language, naming the field (its
// label as the page shows it, without a trailing colon) and, for a value out
// of range, the bounds it was checked against.
std::string RefusalText(const HostLink& link, const TypedValue& refused, std::string_view field);
// The bounds as the refusal writes them: a whole bound whole, another to
// seven significant digits.
std::string BoundText(double bound);

}  // namespace page
