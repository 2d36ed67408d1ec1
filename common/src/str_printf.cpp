/*
 * Builds a std::string from a printf-style format in two passes over the arguments: the first
 * measures the text, the second writes it.
 */
#include "common/str_printf.h"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace page {

namespace {

std::string VFormat(const char* format, va_list args) {
    // Measuring uses up an argument list, so it runs on a copy and args stays fresh for the
    // writing pass.
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n <= 0) return {};
    // One byte more than the text, for the terminator vsnprintf writes; the resize below drops it
    // again.
    std::string out(static_cast<std::size_t>(n) + 1, '\0');
    std::vsnprintf(out.data(), out.size(), format, args);
    out.resize(static_cast<std::size_t>(n));
    return out;
}

}  // namespace

std::string StrPrintf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string out = VFormat(format, args);
    va_end(args);
    return out;
}

}  // namespace page
