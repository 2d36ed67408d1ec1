// A typed value as a number (internal to the vortex user trim frame).
#pragma once

#include "common/typed_value.h"

#include <optional>
#include <string>

namespace vortexut {

// The text as a finite number, read as every typed value is; none when it
// is empty, not a number, not finite or beyond single precision.
inline std::optional<double> Number(const std::string& text) { return page::ReadTypedValue(text).value; }

}  // namespace vortexut
