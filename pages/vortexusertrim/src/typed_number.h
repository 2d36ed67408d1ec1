// A typed value as a number (internal to the vortex user trim frame).
#pragma once

#include "common/value_format.h"

#include <cmath>
#include <optional>
#include <string>

namespace vortexut {

// The text as a finite number; none when it is empty, not a number or not finite.
inline std::optional<double> Number(const std::string& text) {
    const page::FloatParse p = page::ParseFloat(text);
    if (!p.value || !std::isfinite(*p.value)) return std::nullopt;
    return *p.value;
}

}  // namespace vortexut
