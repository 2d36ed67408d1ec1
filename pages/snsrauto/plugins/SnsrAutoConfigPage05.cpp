// SnsrAutoConfigPage05: the sensor auto-configuration page of the 4917TR-type transmitter.
#include "snsrauto/snsrauto_dlg.h"

namespace {
const snsrauto::SnsrAutoConfigPage page{snsrauto::Tr4917Edition()};
}  // namespace
