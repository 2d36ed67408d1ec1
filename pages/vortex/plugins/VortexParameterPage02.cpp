// VortexParameterPage02: the vortex parameters of the early firmware (no
// automatic gain, start suppression, custom caliber or flow coefficient).
#include "vortex/vortex_dlg.h"

namespace {

const vortex::VortexPage page{vortex::Variant02()};

}  // namespace
