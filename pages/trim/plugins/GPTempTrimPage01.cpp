// GPTempTrimPage01: the temperature sensor trim, shift and offset page of
// the temperature transmitter with a resistance input (src/gptemp_trim.cpp).
#include "trim/gptemp_trim.h"

namespace {
const trim::GPTempTrimPage page;
}  // namespace
