/*
 * Answers the frame's progress messages from a range and a position, and ends a display by sending
 * such messages through the shell.
 */
#include "pagehost/progress_bar.h"

#include "pagehost/host_shell.h"

namespace korvane {

namespace {
constexpr int kFullPercent = 100;
constexpr int kFinishPauseMs = 50;
}  // namespace

int ProgressBar::Percent() const {
    if (range_ <= 0) return 0;
    // Widened first, since position × 100 overflows an int above 21,474,836. Position 3 of 8 gives
    // 300 / 8 = 37, rounded down.
    const long long percent = static_cast<long long>(position_) * 100 / range_;
    return percent > 100 ? 100 : static_cast<int>(percent);
}

bool ProgressBar::Handle(int message, std::intptr_t wParam, std::intptr_t& answer) {
    answer = 0;
    switch (message) {
    case kMsgSetProgressRange: SetRange(static_cast<int>(wParam)); return true;
    case kMsgGetProgressRange: answer = range_; return true;
    case kMsgGetProgressPos: answer = position_; return true;
    case kMsgSetProgressPos: SetPosition(static_cast<int>(wParam)); return true;
    case kMsgStepProgress: Step(); return true;
    default: return false;
    }
}

void FinishProgress(HostShell& shell) {
    // With nothing on display there is no flash to full and no pause.
    if (shell.SendFrameMessage(kMsgGetProgressPos) == 0) return;
    shell.SendFrameMessage(kMsgSetProgressPos, kFullPercent);
    shell.Pause(kFinishPauseMs);
    shell.SendFrameMessage(kMsgSetProgressPos, 0);
}

}  // namespace korvane
