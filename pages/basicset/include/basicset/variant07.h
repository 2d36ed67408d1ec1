// BasicSetPage07: BasicSetPage04's page for the B711 firmware whose fault
// current levels are 3.8 mA and 22.0 mA.  Same dialog and control ids.
#pragma once

#include "basicset/frame.h"
#include "basicset/variant04.h"

namespace basicset {
const Variant& Variant07();
}  // namespace basicset

namespace basicset::v07 {
using enum v04::Control;
using namespace basicset::ids;
inline constexpr int kEnterFailedNote = 3016;
inline constexpr int kReEnterButton = 3015;
}  // namespace basicset::v07
