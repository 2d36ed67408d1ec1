// Time services: sleeps last at least as long as asked, the tick and
// performance counters advance with the monotonic clock, and the monotonic
// reading is the steady clock's own.
#include <gtest/gtest.h>

#include <time.h>

#include <chrono>

#include "platform/core.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::int64_t kMs = 1'000'000;

std::int64_t ThreadCpuNanoseconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1'000'000'000LL + ts.tv_nsec;
}

TEST(Time, MonotonicNanosecondsIsTheSteadyClock) {
    const auto before = Clock::now().time_since_epoch();
    const std::int64_t mono = MonotonicNanoseconds();
    const auto after = Clock::now().time_since_epoch();
    EXPECT_LE(std::chrono::nanoseconds(before).count(), mono);
    EXPECT_GE(std::chrono::nanoseconds(after).count(), mono);
}

TEST(Time, SleepLastsAtLeastAsLongAsAsked) {
    for (const DWORD ms : {1u, 20u, 50u}) {
        const auto start = Clock::now();
        Sleep(ms);
        const auto elapsed = Clock::now() - start;
        EXPECT_GE(elapsed, std::chrono::milliseconds(ms)) << ms;
        EXPECT_LT(elapsed, std::chrono::milliseconds(ms) + std::chrono::seconds(1)) << ms;
    }
    Sleep(0);  // yields, returns
}

TEST(Time, TickCountAdvancesInMilliseconds) {
    const DWORD start = GetTickCount();
    Sleep(50);
    const DWORD elapsed = GetTickCount() - start;
    EXPECT_GE(elapsed, 49u);  // both readings are truncated to whole milliseconds
    EXPECT_LT(elapsed, 1000u);
}

TEST(Time, PerformanceCounterMeasuresASleep) {
    LONGLONG frequency = 0, start = 0, end = 0;
    ASSERT_EQ(QueryPerformanceFrequency(&frequency), TRUE);
    ASSERT_GT(frequency, 1000);
    ASSERT_EQ(QueryPerformanceCounter(&start), TRUE);
    Sleep(30);
    ASSERT_EQ(QueryPerformanceCounter(&end), TRUE);
    const double ms = double(end - start) * 1000.0 / double(frequency);
    EXPECT_GE(ms, 30.0);
    EXPECT_LT(ms, 1030.0);
    EXPECT_EQ(QueryPerformanceCounter(nullptr), FALSE);
    EXPECT_EQ(QueryPerformanceFrequency(nullptr), FALSE);
}

// Both sleeps to a deadline: the plain one and the link's, which stays
// awake only for the last moment before its deadline.
struct DeadlineSleep {
    const char* name;
    void (*sleep)(std::int64_t);
};
const DeadlineSleep kDeadlineSleeps[] = {{"SleepUntil", SleepUntil}, {"SleepUntilOnTime", SleepUntilOnTime}};

TEST(Time, SleepUntilReachesTheDeadlineWithoutSpinning) {
    for (const DeadlineSleep& s : kDeadlineSleeps) {
        SCOPED_TRACE(s.name);
        const std::int64_t deadline = MonotonicNanoseconds() + 100 * kMs;
        const std::int64_t cpuBefore = ThreadCpuNanoseconds();
        s.sleep(deadline);
        const std::int64_t cpu = ThreadCpuNanoseconds() - cpuBefore;
        const std::int64_t now = MonotonicNanoseconds();
        EXPECT_GE(now, deadline);
        EXPECT_LT(now, deadline + 1000 * kMs);
        // A spinning wait would burn close to the whole 100 ms.
        EXPECT_LT(cpu, 20 * kMs);
    }
}

TEST(Time, SleepUntilAPastDeadlineReturnsAtOnce) {
    for (const DeadlineSleep& s : kDeadlineSleeps) {
        SCOPED_TRACE(s.name);
        const auto start = Clock::now();
        s.sleep(MonotonicNanoseconds() - 500 * kMs);
        s.sleep(-1);
        EXPECT_LT(Clock::now() - start, std::chrono::seconds(1));
    }
}

}  // namespace
