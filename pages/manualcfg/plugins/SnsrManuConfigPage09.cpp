// SnsrManuConfigPage09: the differential-pressure sensor page with the
// automatic set-up of a constant-voltage sensor.
#include "manualcfg/diffpress_dlg.h"

namespace {
const manualcfg::DiffPressurePage page;
}  // namespace
