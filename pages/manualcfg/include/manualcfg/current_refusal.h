// The refusal of a typed excitation current: an empty field, a text that is
// no number and a number outside the front end's range are each told with
// their own text, so that the engineer learns what to mend.
#pragma once

#include "common/value_format.h"
#include "platform/text_key.h"

#include <optional>

namespace manualcfg {

// The text key of the refusal, or null when `typed` (what the edit's
// GetFloat gave, `why` its reason for nothing) lies in [low, high].
inline const char* ExcitationCurrentRefusal(std::optional<double> typed, page::ParseError why, double low,
                                            double high) {
    if (typed) return *typed >= low && *typed <= high ? nullptr : TEXT_KEY("err_excit_curr_out_range");
    switch (why) {
    case page::ParseError::Empty: return TEXT_KEY("err_input_excit_curr");
    case page::ParseError::NotANumber: return TEXT_KEY("err_input_not_a_number");
    case page::ParseError::OutOfRange: break;
    }
    return TEXT_KEY("err_excit_curr_out_range");
}

}  // namespace manualcfg
