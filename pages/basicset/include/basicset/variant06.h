// BasicSetPage06: the B712 flow page with user unit factor, without alarm modes.
#pragma once

#include "basicset/flowu_family.h"

namespace basicset {
const Variant& Variant06();
}  // namespace basicset
