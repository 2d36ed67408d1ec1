// SnsrAutoConfigPage07: the sensor auto-configuration page with fixed Chinese texts.
#include "snsrauto/snsrauto_dlg.h"

namespace {
const snsrauto::SnsrAutoConfigPage page{snsrauto::ChineseTextEdition()};
}  // namespace
