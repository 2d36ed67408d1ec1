// The status bar's progress as the frame keeps it: a range and a position,
// the position never above the range.  Pure; the frame answers the progress
// messages with it, and the helpers below drive it through those messages.
#pragma once

#include <cstdint>

namespace korvane {

class HostShell;

class ProgressBar {
public:
    void SetRange(int range) { range_ = range; position_ = 0; }
    void SetPosition(int position) { position_ = position > range_ ? range_ : position; }
    void Step() { SetPosition(position_ + 1); }
    int Range() const { return range_; }
    int Position() const { return position_; }
    // position × 100 / range, capped at 100; 0 for an empty range.
    int Percent() const;

    // Handles one of the frame's progress messages; false for any other.
    bool Handle(int message, std::intptr_t wParam, std::intptr_t& answer);

private:
    int range_ = 0;
    int position_ = 0;
};

// Ends a progress display: when the position is not 0, full, a short pause
// so it is seen, then 0.
void FinishProgress(HostShell& shell);

}  // namespace korvane
