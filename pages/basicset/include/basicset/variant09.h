// BasicSetPage09 (dialog 12000): the B712 flow transmitters with totals, the first firmware.
#pragma once

#include "basicset/totals_family.h"

namespace basicset {
const Variant& Variant09();
}  // namespace basicset
