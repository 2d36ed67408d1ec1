// The window of the full B711 pressure page (the dialog of BasicSetPage04):
// template, texts, fonts, labels and handlers, for a variant that keeps that
// dialog and changes only tables (BasicSetPage07).
#pragma once

#include "basicset/page_spec.h"

namespace basicset::press {

PageSpec FullPageSpec(const Variant& variant);

}  // namespace basicset::press
