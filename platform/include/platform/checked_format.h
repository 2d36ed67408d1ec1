// printf-style formatting of texts that come from outside the code (dictionary
// texts used as formats).  The conversions of the text are parsed and checked
// against the types of the arguments actually given; a text whose conversions
// do not fit the arguments comes back unformatted, as it stands, so that a
// wrong translation shows a visible mistake instead of undefined behaviour.
//
// Accepted conversion:  % [flags -+ #0] [width|*] [.precision|.*] [length] conv
//   d i                 int (or unsigned)      length h hh l ll z j t allowed
//   u o x X             unsigned (or int)      same lengths
//   c                   int or unsigned
//   f F e E g G a A     double                 length l or L allowed
//   s                   string                 no length
//   %%                  a literal percent sign, takes no argument
// '*' width or precision takes an int argument.  Anything else (%n, %p,
// positional %1$d, a missing argument, a width or precision above
// kMaxFormatWidth) is a mismatch.  Arguments left over after the last
// conversion are ignored, as printf ignores them.
#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace korvane {

// One argument of a checked format.  std::string_view keeps the caller's text
// alive only for the call.
using FormatArg = std::variant<int, unsigned, double, std::string_view>;

// Width and precision above this are treated as a broken text, not honoured.
inline constexpr int kMaxFormatWidth = 1024;

// True when `format` can be filled with `args` without a mismatch.
bool FormatMatches(std::string_view format, std::span<const FormatArg> args);

// The formatted text, or `format` unchanged when its conversions do not match.
std::string CheckedFormat(std::string_view format, std::span<const FormatArg> args);

inline std::string CheckedFormat(std::string_view format, std::initializer_list<FormatArg> args)
{
    return CheckedFormat(format, std::span<const FormatArg>(args.begin(), args.size()));
}

// A dictionary format filled with `args`, or `fallback` (the program's own
// text) where the dictionary lacks the key (an empty format) or its text
// does not take these arguments: a box must still say what happened.
std::string FormatOr(const std::string& format, std::initializer_list<FormatArg> args, const std::string& fallback);

}  // namespace korvane
