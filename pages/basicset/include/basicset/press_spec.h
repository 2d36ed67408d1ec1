// The window of the full B711 pressure page (the dialog of BasicSetPage04 and
// BasicSetPage07): template, texts, fonts, labels and handlers, for any variant
// that keeps that dialog and changes only tables.
#pragma once

#include "basicset/page_spec.h"

namespace basicset::press {

PageSpec FullPageSpec(const Variant& variant);

}  // namespace basicset::press
