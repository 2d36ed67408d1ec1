// The clock of the RTS hold: the monotonic clock in nanoseconds (the same as
// std::chrono::steady_clock), and a sleep to an absolute point on it, so that
// a late wake-up of one step never adds up over the hold.
#pragma once

#include <cstdint>

namespace serial_detail {

std::int64_t NowNs();
// Sleeps until the monotonic clock reaches deadlineNs; returns at once when it
// already has.  Never spins.
void SleepUntilNs(std::int64_t deadlineNs);

}  // namespace serial_detail
