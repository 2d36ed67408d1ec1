// SnsrAutoConfigPage06: the sensor auto-configuration page of the 4917GC-type transmitter.
#include "snsrauto/snsrauto_dlg.h"

namespace {
const snsrauto::SnsrAutoConfigPage page{snsrauto::Gc4917Edition()};
}  // namespace
