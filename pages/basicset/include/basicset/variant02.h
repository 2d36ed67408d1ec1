// BasicSetPage02: the float-type level transmitters (B713).  Its controls are
// those of the level family (basicset/level_family.h).
#pragma once

#include "basicset/frame.h"

namespace basicset {
const Variant& Variant02();
}  // namespace basicset
