// SnsrAutoConfigPage02: the step-class page on the front end with the response-time setting.
#include "snsrauto/snsrauto_dlg.h"

namespace {
const snsrauto::SnsrAutoConfigPage page{snsrauto::ResponseTimeEdition()};
}  // namespace
