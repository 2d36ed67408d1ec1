// BasicSetPage10 (dialog 12000): the B712 flow transmitters with totals, the
// later firmware, whose second display line can also show the dryness.
#pragma once

#include "basicset/totals_family.h"

namespace basicset {
const Variant& Variant10();
}  // namespace basicset
