// SnsrManuConfigPage05: four sensor kinds on the second excitation scale.
#include "manualcfg/manualcfg_dlg.h"

namespace {
const manualcfg::SnsrManuConfigPage page{manualcfg::CompletionVariant()};
}  // namespace
