#include "serial/serial_clock.h"

#include <cerrno>
#include <chrono>
#include <ctime>

namespace serial_detail {

std::int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void SleepUntilNs(std::int64_t deadlineNs) {
    if (deadlineNs <= 0) return;
    timespec at{};
    at.tv_sec = static_cast<time_t>(deadlineNs / 1'000'000'000);
    at.tv_nsec = static_cast<long>(deadlineNs % 1'000'000'000);
    // steady_clock is CLOCK_MONOTONIC on Linux; an absolute deadline makes a
    // signal's early return harmless: we simply sleep again to the same point.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) {
    }
}

}  // namespace serial_detail
