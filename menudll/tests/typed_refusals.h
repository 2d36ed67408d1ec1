// The refusals of a typed field as the library shows them: the framework's
// English texts naming the field, or a page's own text for its case.
#pragma once

#include <string>
#include <vector>

#include "common/typed_value.h"

namespace h7e2c_test {

// The bounds of a field any float fits, as the refusal writes them.
inline const std::string kFloatLow = "-3.402823e+38", kFloatHigh = "3.402823e+38";

inline std::string EmptyField(const std::string& field) { return field + " is empty. Enter a value."; }
inline std::string NoNumber(const std::string& field) { return field + " is not a number. Enter a number."; }
inline std::string OutOfRange(const std::string& field, const std::string& low, const std::string& high) {
    return field + " is out of range. Enter a value from " + low + " to " + high + ".";
}

// A text typed into a field and the refusal it gets.
struct TypedRefusal {
    std::string typed;
    std::string shown;
};
using TypedRefusals = std::vector<TypedRefusal>;

// The refusals of a field any float fits: empty, a word, "nan", a number no
// float holds, one past the float's bound on the negative side.
inline TypedRefusals FloatField(const std::string& field) {
    return {{"", EmptyField(field)},
            {"abc", NoNumber(field)},
            {"nan", NoNumber(field)},
            {"1e999", OutOfRange(field, kFloatLow, kFloatHigh)},
            {"-4e38", OutOfRange(field, kFloatLow, kFloatHigh)}};
}

// The refusals of a whole-number field of [low, high], whose own text
// `ownOutOfRange` (when given) stands for a value out of range.
inline TypedRefusals IntegerField(const std::string& field, long long low, long long high,
                                  const std::string& ownOutOfRange = {}) {
    const std::string outside = !ownOutOfRange.empty()
                                    ? ownOutOfRange
                                    : OutOfRange(field, page::BoundText(static_cast<double>(low)),
                                                 page::BoundText(static_cast<double>(high)));
    return {{"", EmptyField(field)},
            {"abc", NoNumber(field)},
            {"nan", NoNumber(field)},
            {"1e999", NoNumber(field)},   // no whole number
            {"2.5", NoNumber(field)},
            {std::to_string(high + 1), outside},
            {std::to_string(low - 1), outside}};
}

}  // namespace h7e2c_test
