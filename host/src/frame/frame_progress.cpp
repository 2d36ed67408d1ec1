#include "frame/frame_progress.h"

#include <algorithm>
#include <limits>

namespace korvane {

int FrameProgress::ToInt(std::intptr_t value) {
    return static_cast<int>(std::clamp<std::intptr_t>(value, std::numeric_limits<int>::min(),
                                                      std::numeric_limits<int>::max()));
}

bool FrameProgress::SetPos(std::intptr_t position) {
    // The parameter is unsigned on the wire: a "negative" position is a huge
    // one and is capped at the total like any other.
    const auto asUnsigned = static_cast<std::uintptr_t>(position);
    if (total_ <= 0) {
        pos_ = 0;
    } else {
        pos_ = static_cast<int>(std::min<std::uintptr_t>(asUnsigned, static_cast<std::uintptr_t>(total_)));
    }
    return total_ != 0;
}

bool FrameProgress::Step() {
    if (total_ == 0) return false;
    if (total_ > 0) pos_ = std::min(pos_ + 1, total_);
    return true;
}

int FrameProgress::Percent() const {
    if (total_ <= 0) return 0;
    const double percent = static_cast<double>(pos_) / static_cast<double>(total_) * 100.0;
    return std::clamp(static_cast<int>(percent), 0, 100);
}

}  // namespace korvane
