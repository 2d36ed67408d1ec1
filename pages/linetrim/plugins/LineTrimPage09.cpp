// LineTrimPage09: the line trim page variant of its instrument family with
// its texts fixed in Chinese; what the variant is lies in
// src/linetrim_variants.cpp.
#include "linetrim/linetrim_dlg.h"

namespace {
const linetrim::LineTrimPage page{linetrim::LineTrimPage09()};
}  // namespace
