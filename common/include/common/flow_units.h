// The flow units the flow pages offer for the range unit, in the order they
// list them; the pages that share the float-properties initialisation give
// this table to their range-unit item.
#pragma once

#include "common/code_text.h"

namespace page {

// 29 entries, 121 "Nm3/h" first and 253 "Special" last: units::FlowWithSpecial()
// with the US and imperial gallon names not lined up.
CodeTextTable FlowUnitTable();

}  // namespace page
