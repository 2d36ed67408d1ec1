// RerangePage01: the sensor and the range of the 73K5 level transmitters.
#include "float73k5/level_dlgs.h"

namespace {

const float73k5::RangePage page;

}  // namespace
