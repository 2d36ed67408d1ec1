// SnsrAutoConfigPage03: the base sensor auto-configuration page.
#include "snsrauto/snsrauto_dlg.h"

namespace {
const snsrauto::SnsrAutoConfigPage page;
}  // namespace
