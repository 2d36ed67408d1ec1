// BasicSetPage12: the compact B712 flow page with user unit factor: no alarm
// modes, no local display settings, a cut-off of 0 to 3 per cent.
#pragma once

#include "basicset/flowu_family.h"

namespace basicset {
const Variant& Variant12();
}  // namespace basicset
