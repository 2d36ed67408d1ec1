#include "common/typed_value.h"

#include "common/host_link.h"
#include "common/str_printf.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace page {

namespace {

// The fallbacks keep a refusal readable when the dictionary lacks a key.
std::string TextOr(const HostLink& link, std::string_view key, const char* fallback) {
    std::string text = link.GetLangText(key);
    return text.empty() ? std::string(fallback) : text;
}

// The dictionary's texts carry %s where the field and the bounds go; a
// text with another shape falls back to the program's own.
std::string Fill(const std::string& format, std::initializer_list<std::string_view> args, const char* fallback) {
    std::string out;
    auto arg = args.begin();
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 's') {
            if (arg == args.end()) return Fill(fallback, args, "");
            out += *arg++;
            ++i;
        } else if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == '%') {
            out += '%';
            ++i;
        } else if (format[i] == '%') {
            return fallback[0] != '\0' ? Fill(fallback, args, "") : format;
        } else {
            out += format[i];
        }
    }
    return out;
}

}  // namespace

TypedValue ReadTypedValue(std::string_view text, std::optional<ValueBounds> bounds) {
    TypedValue result;
    result.bounds = bounds;
    const FloatParse parsed = ParseFloat(text);
    if (!parsed.value) {
        result.error = parsed.error;
        if (parsed.error == ParseError::OutOfRange && !bounds) {
            const double most = std::numeric_limits<float>::max();
            result.bounds = ValueBounds{-most, most};
        }
        return result;
    }
    // The value goes out in single precision, so it is held against the
    // bounds in single precision too: a typed "3.8" is the bound 3.8.
    const double value = *parsed.value;
    if (bounds && (value < static_cast<float>(bounds->low) || value > static_cast<float>(bounds->high))) {
        result.error = ParseError::OutOfRange;
        return result;
    }
    result.value = value;
    return result;
}

TypedValue ReadTypedInteger(std::string_view text, std::int64_t low, std::int64_t high) {
    TypedValue result;
    result.bounds = ValueBounds{static_cast<double>(low), static_cast<double>(high)};
    const IntegerParse parsed = ParseInteger(text, low, high);
    if (!parsed.value) {
        result.error = parsed.error;
        return result;
    }
    result.value = static_cast<double>(*parsed.value);
    return result;
}

std::string BoundText(double bound) {
    // A whole bound (a serial number's 16777215) reads wrong rounded to seven
    // digits; a fractional one needs no more than single precision holds.
    if (std::isfinite(bound) && std::fabs(bound) < 1e12 && bound == std::floor(bound)) return StrPrintf("%.0f", bound);
    return StrPrintf("%.7g", bound);
}

std::string RefusalText(const HostLink& link, const TypedValue& refused, std::string_view field) {
    const std::string name = field.empty() ? TextOr(link, "typed_value_field", "The value") : std::string(field);
    switch (refused.error) {
    case ParseError::Empty:
        return Fill(TextOr(link, "typed_value_empty", "%s is empty. Enter a value."), {name},
                    "%s is empty. Enter a value.");
    case ParseError::NotANumber:
        return Fill(TextOr(link, "typed_value_not_number", "%s is not a number. Enter a number."), {name},
                    "%s is not a number. Enter a number.");
    case ParseError::OutOfRange: {
        const ValueBounds b = refused.bounds.value_or(ValueBounds{});
        return Fill(TextOr(link, "typed_value_out_of_range", "%s is out of range. Enter a value from %s to %s."),
                    {name, BoundText(b.low), BoundText(b.high)},
                    "%s is out of range. Enter a value from %s to %s.");
    }
    }
    return {};
}

double LeadingNumber(std::string_view text) {
    const std::string copy(text);
    return std::strtod(copy.c_str(), nullptr);
}

}  // namespace page
