// SnsrManuConfigPage07: texts fixed in Chinese, five sensor kinds.
#include "manualcfg/manualcfg_dlg.h"

namespace {
const manualcfg::SnsrManuConfigPage page{manualcfg::ChineseFiveKindVariant()};
}  // namespace
