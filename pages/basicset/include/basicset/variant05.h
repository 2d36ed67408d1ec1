// BasicSetPage05: the B713 level transmitters whose firmware has the pressure
// transmitters' settings: BasicSetPage04's dialog and controls
// (basicset/variant04.h) with level units, a linear-only output, the level
// fault currents and a cut-off of 0 to 3 per cent.
#pragma once

#include "basicset/frame.h"

namespace basicset {
const Variant& Variant05();
}  // namespace basicset
