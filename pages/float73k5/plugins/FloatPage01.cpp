// FloatPage01: the second float's range, alarm limits and offset of the 73K5
// level transmitters.
#include "float73k5/level_dlgs.h"

namespace {

const float73k5::FloatPage page;

}  // namespace
