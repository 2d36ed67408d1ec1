// LineTrimPage02: the line trim page variant of its instrument family; what
// the variant is lies in src/linetrim_variants.cpp.
#include "linetrim/linetrim_dlg.h"

namespace {
const linetrim::LineTrimPage page{linetrim::LineTrimPage02()};
}  // namespace
