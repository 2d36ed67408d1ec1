// LineTrimPage03: the 16-point line trim page of the float flow meter; what
// the variant is lies in src/linetrim_variants.cpp.
#include "linetrim/linetrim_dlg.h"

namespace {
const linetrim::LineTrimPage page{linetrim::LineTrimPage03()};
}  // namespace
