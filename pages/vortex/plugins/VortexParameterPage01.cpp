// VortexParameterPage01: the vortex flowmeter's parameters and configuration sets.
#include "vortex/vortex_dlg.h"

namespace {

const vortex::VortexPage page{vortex::Variant01()};

}  // namespace
