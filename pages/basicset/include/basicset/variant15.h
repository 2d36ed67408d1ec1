// BasicSetPage15: the B712 flow page whose third display line always offers
// every variable, flow velocity included.  Same control ids as BasicSetPage14.
#pragma once

#include "basicset/variant14.h"

namespace basicset {
const Variant& Variant15();
}  // namespace basicset

namespace basicset::v15 {
using namespace basicset::v14;
}  // namespace basicset::v15
