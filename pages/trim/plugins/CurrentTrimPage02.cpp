// CurrentTrimPage02: the loop current trim and loop test page with the
// universal commands 40, 45 and 46 (src/loop_current.cpp).
#include "trim/loop_current.h"

namespace {
const trim::CurrentTrimPage page{trim::UniversalLoopCommands()};
}  // namespace
