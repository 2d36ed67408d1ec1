// CurrentTrimPage01: the loop current trim and loop test page with the
// maker's commands 140, 145 and 146 (src/loop_current.cpp).
#include "trim/loop_current.h"

namespace {
const trim::CurrentTrimPage page{trim::MakerLoopCommands()};
}  // namespace
