// TempPresSnsrTrimPage01: the pressure and temperature sensor trims of the
// multi-parameter transmitter (src/tempres_trim.cpp).
#include "trim/tempres_trim.h"

namespace {
const trim::TempPresTrimPage page;
}  // namespace
