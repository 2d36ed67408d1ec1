// SnsrManuConfigPage03: the front end that shows its excitation current without a choice.
#include "manualcfg/manualcfg_dlg.h"

namespace {
const manualcfg::SnsrManuConfigPage page{manualcfg::ShownCurrentVariant()};
}  // namespace
