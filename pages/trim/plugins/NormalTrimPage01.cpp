// NormalTrimPage01: the common-practice range and zero operations of any
// HART instrument (src/normal_trim.cpp).
#include "trim/normal_trim.h"

namespace {
const trim::NormalTrimPage page;
}  // namespace
