// The trim pages' collection dialogs' OK and Cancel buttons.
#pragma once

namespace trim_test {

inline constexpr int kCollectOkButton = 15002;
inline constexpr int kCollectCancelButton = 15003;

}  // namespace trim_test
