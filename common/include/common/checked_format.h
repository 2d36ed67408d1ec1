// printf-style formatting of texts that come from outside the program (the
// dictionary): every conversion is checked against the argument it would
// consume, so a wrong or hostile format can never read a missing argument or
// treat a number as a pointer.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace page {

using FormatArg = std::variant<long long, double, std::string_view>;

// Formats `format` with `args`.  Accepted conversions: d i u o x X c (integer
// argument), f F e E g G a A (a number), s (a text), and %%; flags, a decimal
// width and precision (at most 1024 each) and length modifiers, which are
// ignored.  Returns nothing when a conversion is unknown (%n and %p
// included), an argument is missing or of the wrong kind.  Extra arguments
// are ignored, as printf does.
std::optional<std::string> FormatChecked(std::string_view format, std::initializer_list<FormatArg> args);

// printf into a std::string for the program's own fixed formats.
std::string StrPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace page
