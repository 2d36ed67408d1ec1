// The window of the B712 flow page, shared by BasicSetPage14 and 15: the
// template, the built-in texts, the font and label lists and the cut-off
// enable handler.
#pragma once

#include "basicset/page_spec.h"

namespace basicset::flow {

PageSpec MakeFlowPageSpec(const Variant& variant);

}  // namespace basicset::flow
