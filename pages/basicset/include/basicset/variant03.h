// BasicSetPage03: the B712 flow transmitters with user unit factor and alarm modes.
#pragma once

#include "basicset/flowu_family.h"

namespace basicset {
const Variant& Variant03();
}  // namespace basicset
