// The window of the full B711 pressure page (the dialog of BasicSetPage04 and
// BasicSetPage07): template, texts, fonts, labels and handlers, for any variant
// that keeps that dialog and changes only tables.
#pragma once

#include "basicset/page_spec.h"

namespace basicset::press {

PageSpec FullPageSpec(const Variant& variant);

// The same window in the forms the pressure-window pages take: with or
// without the square-root mode row, and the cut-off value's range text.
struct PressWindowForm {
    const Variant* variant;
    bool sqrtMode;              // the square-root mode row and its handler
    const char* cutRangeText;   // the template's range text beside the cut-off value
    const char* cutRangeKey;    // the dictionary key that replaces it
};
PageSpec PressPageSpec(const PressWindowForm& form);

}  // namespace basicset::press
