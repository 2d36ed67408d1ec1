/*
 * Formats text in printf style, either by passing C arguments straight to vsnprintf or by checking
 * the format against typed arguments first. FormatChecked rebuilds each conversion from the pieces
 * it accepts, so the argument type matches what vsnprintf reads. A mismatch, a missing argument or
 * an unsupported conversion gives nullopt and no partial text.
 */
#include "common/checked_format.h"

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

namespace page {

namespace {

// Tested after each digit, so the running number stays far from overflow: at most 1024 * 10 + 9 =
// 10249.
constexpr int kMaxWidth = 1024;

std::string VFormat(const char* format, va_list args) {
    va_list copy;
    // The measuring pass uses up its argument list, so it works on a copy and leaves args for the
    // writing pass.
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    // An encoding error (negative) and an empty result both give an empty string.
    if (n <= 0) return {};
    // One byte more for the terminator vsnprintf writes; the resize below cuts it off.
    std::string out(static_cast<std::size_t>(n) + 1, '\0');
    std::vsnprintf(out.data(), out.size(), format, args);
    out.resize(static_cast<std::size_t>(n));
    return out;
}

std::string Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string out = VFormat(format, args);
    va_end(args);
    return out;
}

bool IsFlag(char c) { return c == '-' || c == '+' || c == ' ' || c == '#' || c == '0'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// Length modifiers are skipped, not copied: integers are held as long long, so "%hd" and "%ld"
// both become "%lld".
bool IsLength(char c) { return c == 'h' || c == 'l' || c == 'L' || c == 'q' || c == 'j' || c == 'z' || c == 't'; }

}  // namespace

std::string StrPrintf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string out = VFormat(format, args);
    va_end(args);
    return out;
}

// Arguments left over at the end are ignored; too few give nullopt.
std::optional<std::string> FormatChecked(std::string_view format, std::initializer_list<FormatArg> args) {
    std::string out;
    auto next = args.begin();
    std::size_t i = 0;
    while (i < format.size()) {
        const char c = format[i];
        if (c != '%') {
            out.push_back(c);
            ++i;
            continue;
        }
        ++i;
        if (i < format.size() && format[i] == '%') {
            out.push_back('%');
            ++i;
            continue;
        }
        // Rebuild the conversion from its checked pieces only.
        std::string spec = "%";
        while (i < format.size() && IsFlag(format[i])) spec.push_back(format[i++]);
        // A leading zero has already gone as a flag: "%05d" has flag '0' and width 5.
        int width = 0;
        while (i < format.size() && IsDigit(format[i])) {
            width = width * 10 + (format[i] - '0');
            if (width > kMaxWidth) return std::nullopt;
            spec.push_back(format[i++]);
        }
        if (i < format.size() && format[i] == '.') {
            spec.push_back(format[i++]);
            int precision = 0;
            while (i < format.size() && IsDigit(format[i])) {
                precision = precision * 10 + (format[i] - '0');
                if (precision > kMaxWidth) return std::nullopt;
                spec.push_back(format[i++]);
            }
        }
        while (i < format.size() && IsLength(format[i])) ++i;
        // The format ended inside a conversion, as in "50%" or "%5".
        if (i >= format.size()) return std::nullopt;
        const char conv = format[i++];
        if (next == args.end()) return std::nullopt;
        const FormatArg& arg = *next++;
        switch (conv) {
        case 'd': case 'i': case 'u': case 'o': case 'x': case 'X': case 'c': {
            const long long* v = std::get_if<long long>(&arg);
            if (v == nullptr) return std::nullopt;
            if (conv == 'c') {
                // Only the low byte counts: 321 prints as 65, 'A'.
                out += Format((spec + "c").c_str(), static_cast<int>(static_cast<unsigned char>(*v)));
            } else {
                out += Format((spec + "ll" + conv).c_str(), *v);
            }
            break;
        }
        case 'f': case 'F': case 'e': case 'E': case 'g': case 'G': case 'a': case 'A': {
            double value = 0;
            // An integer is accepted for a floating conversion; the reverse, a double for 'd', is
            // refused above.
            if (const double* d = std::get_if<double>(&arg)) value = *d;
            else if (const long long* n = std::get_if<long long>(&arg)) value = static_cast<double>(*n);
            else return std::nullopt;
            out += Format((spec + conv).c_str(), value);
            break;
        }
        case 's': {
            const std::string_view* s = std::get_if<std::string_view>(&arg);
            if (s == nullptr) return std::nullopt;
            // A string_view need not end in a zero byte, which "%s" relies on.
            const std::string text(*s);
            out += Format((spec + "s").c_str(), text.c_str());
            break;
        }
        default:
            // 'n', 'p' and a '*' for width or precision end here, so the format can neither write
            // memory nor take an extra argument.
            return std::nullopt;
        }
    }
    return out;
}

}  // namespace page
