// SnsrManuConfigPage06: texts fixed in Chinese, six sensor kinds.
#include "manualcfg/manualcfg_dlg.h"

namespace {
const manualcfg::SnsrManuConfigPage page{manualcfg::ChineseSixKindVariant()};
}  // namespace
