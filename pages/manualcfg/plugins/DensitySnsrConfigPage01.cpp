// DensitySnsrConfigPage01: the density meter's sensor page.
#include "manualcfg/densitysensor_dlg.h"

namespace {
const manualcfg::DensitySensorPage page;
}  // namespace
