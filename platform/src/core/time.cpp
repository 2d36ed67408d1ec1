#include <sched.h>
#include <sys/prctl.h>
#include <time.h>

#include <cerrno>
#include <chrono>

#include "platform/core.h"

std::int64_t MonotonicNanoseconds() {
    // The steady clock is CLOCK_MONOTONIC; callers compare its readings with
    // std::chrono::steady_clock directly.
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void SleepUntil(std::int64_t deadlineNs) {
    // A sleep ends at its deadline, not up to the timer slack (50 us for an
    // ordinary thread) after it: the HART pauses and the RTS hold are timed
    // to the line.  The thread's slack is set to the least once.
    thread_local const bool precise = ::prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL) == 0;
    (void)precise;
    if (deadlineNs < 0) deadlineNs = 0;
    timespec deadline{};
    deadline.tv_sec = static_cast<time_t>(deadlineNs / 1'000'000'000);
    deadline.tv_nsec = static_cast<long>(deadlineNs % 1'000'000'000);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
    }
}

// A sleeping thread is woken up to a timer interrupt's latency late: tens of
// microseconds, more when its processor had gone idle.  Each HART command
// waits twice on its way (the pause before the write, the pause after the
// reply), so the link sleeps to this margin short of the deadline and stays
// awake for the rest: at most this much processor time a pause.
void SleepUntilOnTime(std::int64_t deadlineNs) {
    constexpr std::int64_t kAwakeMarginNs = 100'000;
    if (deadlineNs - MonotonicNanoseconds() > kAwakeMarginNs) SleepUntil(deadlineNs - kAwakeMarginNs);
    while (MonotonicNanoseconds() < deadlineNs) {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
    }
}

void Sleep(DWORD milliseconds) {
    if (milliseconds == 0) {
        sched_yield();
        return;
    }
    SleepUntil(MonotonicNanoseconds() + static_cast<std::int64_t>(milliseconds) * 1'000'000);
}

DWORD GetTickCount() {
    return static_cast<DWORD>(MonotonicNanoseconds() / 1'000'000);
}

BOOL QueryPerformanceCounter(LONGLONG* counter) {
    if (counter == nullptr) return FALSE;
    *counter = MonotonicNanoseconds();
    return TRUE;
}

BOOL QueryPerformanceFrequency(LONGLONG* frequency) {
    if (frequency == nullptr) return FALSE;
    *frequency = 1'000'000'000;
    return TRUE;
}
