// What the parameter pages have in common: the colour of their
// applicability notes, the caption of their error boxes and how long a job's
// step must take before it moves the progress bar.
#pragma once

#include "platform/ui/types.h"

namespace parameters {

inline constexpr COLORREF kBlue = 0xFF0000;   // RGB(0, 0, 255)
inline constexpr const char* kErrorCaption = "错误";
inline constexpr int kStepAboveMs = 50;

}  // namespace parameters
