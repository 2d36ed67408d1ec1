// TempRangePage01: the range page of the temperature meter (commands 141 and
// 142, degC or degF).
#include "rerange/temprange.h"

namespace {

const rerange::temp::TempRangePage page;

}  // namespace
