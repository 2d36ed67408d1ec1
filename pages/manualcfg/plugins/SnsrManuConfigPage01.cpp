// SnsrManuConfigPage01: the front end with the output rate.
#include "manualcfg/manualcfg_dlg.h"

namespace {
const manualcfg::SnsrManuConfigPage page{manualcfg::OutputRateVariant()};
}  // namespace
