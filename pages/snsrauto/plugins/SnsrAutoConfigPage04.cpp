// SnsrAutoConfigPage04: the sensor auto-configuration page of the T4 transmitters.
#include "snsrauto/snsrauto_dlg.h"

namespace {
const snsrauto::SnsrAutoConfigPage page{snsrauto::T4Edition()};
}  // namespace
