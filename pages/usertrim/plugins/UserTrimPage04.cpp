// UserTrimPage04: the user trim page variant of its instrument family; what
// the variant is lies in src/usertrim_variants.cpp.
#include "usertrim/usertrim_dlg.h"

namespace {
const usertrim::UserTrimPage page{usertrim::UserTrimPage04()};
}  // namespace
