// SnsrManuConfigPage08: 0.5 to 1.0 mA with computed amplification ranges.
#include "manualcfg/manualcfg_dlg.h"

namespace {
const manualcfg::SnsrManuConfigPage page{manualcfg::ComputedGainVariant()};
}  // namespace
