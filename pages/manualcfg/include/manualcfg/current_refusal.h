// The refusal of a typed excitation current: an empty field and a number
// outside the front end's range are each told with the family's own text, so
// that the engineer learns what to mend.
#pragma once

#include "common/typed_value.h"
#include "platform/text_key.h"

namespace manualcfg {

// The text key of the refusal of `typed` (the edit read by the typed-value
// rule against the front end's bounds), or null when it was accepted or is
// no number: the family has no text of its own for that, so the page tells
// it by the framework's text naming the field.
inline const char* ExcitationCurrentRefusal(const page::TypedValue& typed) {
    if (typed) return nullptr;
    switch (typed.error) {
    case page::ParseError::Empty: return TEXT_KEY("err_input_excit_curr");
    case page::ParseError::NotANumber: return nullptr;
    case page::ParseError::OutOfRange: break;
    }
    return TEXT_KEY("err_excit_curr_out_range");
}

}  // namespace manualcfg
