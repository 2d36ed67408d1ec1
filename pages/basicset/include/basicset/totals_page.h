// The window of the flow pages with totals (BasicSetPage09 and 10): one
// template, text and font lists for both plug-ins.
#pragma once

#include "basicset/page_spec.h"
#include "basicset/totals_family.h"

namespace basicset::totals {

// The page of `variant`, whose worker reports with `jobDoneMessage`.
PageSpec MakeTotalsSpec(const Variant& variant, UINT jobDoneMessage);

}  // namespace basicset::totals
