// ZeroTrimPage01: the high/low trim page cut down to the zero trim, its
// state and its cancel (src/highlow_editions.cpp).
#include "trim/highlow_dlg.h"

namespace {
const trim::HighLowTrimPage page{trim::ZeroTrimPage01()};
}  // namespace
