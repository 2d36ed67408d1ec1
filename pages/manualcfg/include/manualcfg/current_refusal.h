// The refusal of a typed excitation current: an empty field, a text that is
// no number and a number outside the front end's range are each told with
// their own text, so that the engineer learns what to mend.
#pragma once

#include "common/typed_value.h"
#include "platform/text_key.h"

namespace manualcfg {

// The text key of the refusal of `typed` (the edit read by the typed-value
// rule against the front end's bounds), or null when it was accepted.
inline const char* ExcitationCurrentRefusal(const page::TypedValue& typed) {
    if (typed) return nullptr;
    switch (typed.error) {
    case page::ParseError::Empty: return TEXT_KEY("err_input_excit_curr");
    case page::ParseError::NotANumber: return TEXT_KEY("err_input_not_a_number");
    case page::ParseError::OutOfRange: break;
    }
    return TEXT_KEY("err_excit_curr_out_range");
}

}  // namespace manualcfg
