/*
 * Supplies the default and the shortened timings and carries out the page pauses. A page pause is
 * scaled by a percentage shared by the whole process, reported to the listener and then slept.
 * Percentage and listener are atomic, so one thread may set them while another pauses.
 */
#include "platform/hart_timing.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace hart {

const Timing& Timing::Real() {
    static const Timing real{};
    return real;
}

Timing Timing::Fast(bool scaleByteTime) {
    Timing t;
    if (scaleByteTime) t.byteTimeMs = 0.5;
    t.openSettleMs = 0;
    t.beforeWriteMs = 1;
    t.afterWriteMs = 1;
    t.replyStartTimeoutMs = 150;
    t.replyCompleteTimeoutMs = 200;
    t.retryPauseMs = 20;
    t.busyPauseMs = 60;
    t.postTransactionPauseMs = 5;
    t.pagePausePercent = 2;
    return t;
}

namespace {
std::atomic<int> pagePausePercent{Timing{}.pagePausePercent};
std::atomic<PauseListener> pauseListener{nullptr};
}  // namespace

void SetPauseListener(PauseListener listener) { pauseListener = listener; }

void NotePause(int milliseconds) {
    // Loaded once, so the listener tested is the one called.
    if (const PauseListener listener = pauseListener.load()) listener(milliseconds);
}

void UsePageTiming(const Timing& timing) { pagePausePercent = timing.pagePausePercent; }

int ScaledPagePause(int milliseconds) {
    // Multiplied in long long against overflow, then cut down: at 2 percent, 500 ms become 10 and
    // 40 ms become 0.
    return static_cast<int>(static_cast<long long>(milliseconds) * pagePausePercent.load() / 100);
}

void PagePause(int milliseconds) {
    const int scaled = ScaledPagePause(milliseconds);
    // Reported before the sleep, and also when nothing is left to sleep.
    NotePause(scaled);
    if (scaled > 0) std::this_thread::sleep_for(std::chrono::milliseconds(scaled));
}

}  // namespace hart
