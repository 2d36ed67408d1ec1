// printf into a std::string, for the program's own fixed formats.  Texts
// that come from the dictionary go through the checked formatter
// (platform/checked_format.h) instead.
#pragma once

#include "platform/checked_format.h"

#include <initializer_list>
#include <string>

namespace page {

std::string StrPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// A dictionary format filled with `args`, or `fallback` (the program's own
// text) where the dictionary lacks the key (an empty format) or its text
// does not take these arguments: a box must still say what happened.
std::string FormatOr(const std::string& format, std::initializer_list<korvane::FormatArg> args,
                     const std::string& fallback);

}  // namespace page
