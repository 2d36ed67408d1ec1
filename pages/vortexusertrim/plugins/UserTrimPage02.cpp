// UserTrimPage02: the vortex flowmeter's user linearisation page.
#include "vortexut/vortexut_dlg.h"

namespace {
const vortexut::VortexTrimPage page;
}  // namespace
