// printf into a std::string, for the program's own fixed formats.  Texts
// that come from the dictionary go through the checked formatter
// (platform/checked_format.h) instead.
#pragma once

#include "platform/checked_format.h"

#include <initializer_list>
#include <string>

namespace page {

std::string StrPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The dictionary format or the program's own text (platform/checked_format.h).
using korvane::FormatOr;

}  // namespace page
