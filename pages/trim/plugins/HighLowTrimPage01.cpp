// HighLowTrimPage01: the high/low trim page edition of its instrument
// family; what the edition is lies in src/highlow_editions.cpp.
#include "trim/highlow_dlg.h"

namespace {
const trim::HighLowTrimPage page{trim::HighLowTrimPage01()};
}  // namespace
