// SnsrConfigPage01: the temperature transmitter's sensor page.
#include "manualcfg/tempsensor_dlg.h"

namespace {
const manualcfg::TempSensorPage page;
}  // namespace
