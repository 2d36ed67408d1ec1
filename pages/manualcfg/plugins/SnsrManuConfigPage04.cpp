// SnsrManuConfigPage04: the 0.1 to 0.7 mA front end reporting its current.
#include "manualcfg/manualcfg_dlg.h"

namespace {
const manualcfg::SnsrManuConfigPage page{manualcfg::LowCurrentVariant()};
}  // namespace
