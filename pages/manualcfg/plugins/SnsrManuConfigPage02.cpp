// SnsrManuConfigPage02: the base sensor manual configuration page.
#include "manualcfg/manualcfg_dlg.h"

namespace {
const manualcfg::SnsrManuConfigPage page{manualcfg::BaseVariant()};
}  // namespace
