// Events and waits as callers rely on them: manual- and auto-reset events,
// waits for one object, any of several or all of them, time-outs, and the
// rule that only the wait which returns an auto-reset event consumes it.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <ostream>
#include <string>
#include <vector>

#include "platform/core.h"

namespace {

using Clock = std::chrono::steady_clock;

// Closes a handle at the end of a test.
struct Handle {
    // Takes over the handle, which may be null: the destructor then closes nothing.
    explicit Handle(HANDLE h) : h(h) {}
    ~Handle() {
        if (h) CloseHandle(h);
    }
    // A copy would close the same handle a second time.
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    // Lets a Handle stand directly in wait calls and in the HANDLE arrays below, without giving up
    // ownership.
    operator HANDLE() const { return h; }
    HANDLE h;
};

enum class Op { Set, Reset, Wait0 };
struct Step {
    Op op;
    DWORD expected;  // result of Wait0; ignored otherwise
};
struct EventScript {
    std::string name;
    bool manualReset;
    bool initialState;
    std::vector<Step> steps;
};

// GoogleTest finds this overload by argument lookup and prints the script's name in messages
// instead of the raw bytes of the struct.
void PrintTo(const EventScript& s, std::ostream* os) { *os << s.name; }

class EventScripts : public testing::TestWithParam<EventScript> {};

// Plays the steps in order on a single event, so each step sees the state the earlier ones left
// behind, including a signal consumed by a successful wait.
TEST_P(EventScripts, FollowTheScript) {
    const auto& script = GetParam();
    Handle event(CreateEvent(script.manualReset, script.initialState));
    // Ends the test here on a failed creation, since each step would otherwise fail on a null
    // handle.
    ASSERT_NE(event.h, nullptr);
    for (std::size_t i = 0; i < script.steps.size(); ++i) {
        const Step& step = script.steps[i];
        switch (step.op) {
        case Op::Set: EXPECT_EQ(SetEvent(event), TRUE) << "step " << i; break;
        case Op::Reset: EXPECT_EQ(ResetEvent(event), TRUE) << "step " << i; break;
        // A time-out of 0 turns the wait into a poll: it returns at once, yet still consumes the
        // signal of an auto-reset event.
        case Op::Wait0: EXPECT_EQ(WaitForSingleObject(event, 0), step.expected) << "step " << i; break;
        }
    }
}

constexpr DWORD kSignalled = WAIT_OBJECT_0;
constexpr DWORD kTimeout = WAIT_TIMEOUT;

// An event holds a state, not a count. In AutoSetTwiceStillOneWait the second Set finds the event
// already signalled, so the first wait succeeds and the next one times out. The names become part
// of the test names, so they must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Events, EventScripts,
    testing::Values(
        EventScript{"ManualStartsUnsignalled", true, false, {{Op::Wait0, kTimeout}}},
        EventScript{"ManualStaysSignalled", true, true,
                    {{Op::Wait0, kSignalled}, {Op::Wait0, kSignalled}, {Op::Wait0, kSignalled}}},
        EventScript{"ManualResetClears", true, false,
                    {{Op::Set, 0}, {Op::Wait0, kSignalled}, {Op::Reset, 0}, {Op::Wait0, kTimeout}}},
        EventScript{"AutoReleasesOneWait", false, true, {{Op::Wait0, kSignalled}, {Op::Wait0, kTimeout}}},
        EventScript{"AutoSetTwiceStillOneWait", false, false,
                    {{Op::Set, 0}, {Op::Set, 0}, {Op::Wait0, kSignalled}, {Op::Wait0, kTimeout}}},
        EventScript{"AutoResetBeforeWait", false, false,
                    {{Op::Set, 0}, {Op::Reset, 0}, {Op::Wait0, kTimeout}}},
        EventScript{"AutoSetAgainAfterConsumed", false, false,
                    {{Op::Set, 0}, {Op::Wait0, kSignalled}, {Op::Set, 0}, {Op::Wait0, kSignalled},
                     {Op::Wait0, kTimeout}}}),
    [](const auto& info) { return info.param.name; });

// Wait for any of several objects: the lowest signalled index is reported
// and only that one is consumed.
TEST(WaitForMultiple, AnyReportsLowestSignalledAndConsumesOnlyIt) {
    // All three are auto-reset, with b and c signalled. The first wait takes b (index 1), the
    // second c (index 2), and the third finds nothing left. Had the first wait consumed c as well,
    // the second would time out.
    Handle a(CreateEvent(false, false)), b(CreateEvent(false, true)), c(CreateEvent(false, true));
    const HANDLE set[] = {a, b, c};
    EXPECT_EQ(WaitForMultipleObjects(3, set, false, 0), WAIT_OBJECT_0 + 1);
    EXPECT_EQ(WaitForMultipleObjects(3, set, false, 0), WAIT_OBJECT_0 + 2);
    EXPECT_EQ(WaitForMultipleObjects(3, set, false, 0), WAIT_TIMEOUT);
}

TEST(WaitForMultiple, AnyLeavesAManualEventSignalled) {
    // Both are manual-reset, so the second wait on io gives index 1 again. Once shutdown is set
    // too, index 0 wins: the order of the array is the priority.
    Handle shutdown(CreateEvent(true, false)), io(CreateEvent(true, true));
    const HANDLE pair[] = {shutdown, io};
    EXPECT_EQ(WaitForMultipleObjects(2, pair, false, 0), WAIT_OBJECT_0 + 1);
    EXPECT_EQ(WaitForMultipleObjects(2, pair, false, 0), WAIT_OBJECT_0 + 1);
    SetEvent(shutdown);
    EXPECT_EQ(WaitForMultipleObjects(2, pair, false, 0), WAIT_OBJECT_0);
}

TEST(WaitForMultiple, AllNeedsEverySignalAndConsumesNothingUntilThen) {
    Handle a(CreateEvent(false, true)), b(CreateEvent(false, false));
    const HANDLE set[] = {a, b};
    EXPECT_EQ(WaitForMultipleObjects(2, set, true, 0), WAIT_TIMEOUT);
    // The failed wait-for-all did not consume the signalled auto-reset event.
    EXPECT_EQ(WaitForSingleObject(a, 0), WAIT_OBJECT_0);
    // The single wait above consumed the signal of a, so it has to be set again along with b.
    SetEvent(a);
    SetEvent(b);
    EXPECT_EQ(WaitForMultipleObjects(2, set, true, 0), WAIT_OBJECT_0);
    // These polls show that the successful wait took both signals, not just the one that completed
    // the set.
    EXPECT_EQ(WaitForSingleObject(a, 0), WAIT_TIMEOUT);
    EXPECT_EQ(WaitForSingleObject(b, 0), WAIT_TIMEOUT);
}

TEST(WaitForMultiple, BadArgumentsFail) {
    Handle a(CreateEvent(true, true));
    // The same handle twice is refused when waiting for all but accepted when waiting for any,
    // where the lower index is reported.
    const HANDLE twice[] = {a, a};
    const HANDLE withNull[] = {a, nullptr};
    EXPECT_EQ(WaitForMultipleObjects(0, twice, false, 0), WAIT_FAILED);
    EXPECT_EQ(WaitForMultipleObjects(2, withNull, false, 0), WAIT_FAILED);
    EXPECT_EQ(WaitForMultipleObjects(2, twice, true, 0), WAIT_FAILED);
    EXPECT_EQ(WaitForMultipleObjects(2, twice, false, 0), WAIT_OBJECT_0);
    // The limit is 64 objects per wait, so 65 is the smallest count that must fail, even though
    // the object in it is signalled.
    std::vector<HANDLE> tooMany(65, a.h);
    EXPECT_EQ(WaitForMultipleObjects(65, tooMany.data(), false, 0), WAIT_FAILED);
}

TEST(Handles, ClosedOrNullHandlesAreRefused) {
    // A raw HANDLE, because the test closes it itself and the wrapper would close it once more at
    // the end.
    HANDLE event = CreateEvent(true, true);
    ASSERT_EQ(CloseHandle(event), TRUE);
    // The variable still holds the old value, and each call below must recognise it as closed.
    EXPECT_EQ(CloseHandle(event), FALSE);
    EXPECT_EQ(SetEvent(event), FALSE);
    EXPECT_EQ(ResetEvent(event), FALSE);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_FAILED);
    EXPECT_EQ(WaitForSingleObject(nullptr, 0), WAIT_FAILED);
    EXPECT_EQ(CloseHandle(nullptr), FALSE);
}

// Time-outs: a wait that nothing satisfies returns WAIT_TIMEOUT no earlier
// than asked and well within a second.
struct TimeoutCase {
    std::string name;
    int count;
    bool waitAll;
};
void PrintTo(const TimeoutCase& c, std::ostream* os) { *os << c.name; }
class Timeouts : public testing::TestWithParam<TimeoutCase> {};

// The count picks how much of the set takes part: 1 goes through the single-object call, 2 leaves
// out the signalled c, and 3 includes it but waits for all, so a and b still hold the wait back.
TEST_P(Timeouts, ReturnAfterTheTimeout) {
    Handle a(CreateEvent(true, false)), b(CreateEvent(false, false)), c(CreateEvent(true, true));
    // For wait-for-all one of the objects is signalled: it must not help.
    const HANDLE set[] = {a, b, c};
    // Read before the wait begins, so the measured time covers the whole wait. The steady clock
    // does not jump when the system time is changed.
    const auto start = Clock::now();
    const DWORD result = GetParam().count == 1
                             ? WaitForSingleObject(a, 50)
                             : WaitForMultipleObjects(GetParam().count, set, GetParam().waitAll, 50);
    const auto elapsed = Clock::now() - start;
    EXPECT_EQ(result, WAIT_TIMEOUT);
    EXPECT_GE(elapsed, std::chrono::milliseconds(50));
    EXPECT_LT(elapsed, std::chrono::seconds(1));
}

INSTANTIATE_TEST_SUITE_P(Events, Timeouts,
                         testing::Values(TimeoutCase{"Single", 1, false}, TimeoutCase{"AnyOfTwo", 2, false},
                                         TimeoutCase{"AllOfThree", 3, true}),
                         [](const auto& info) { return info.param.name; });

// A waiting thread wakes when another thread signals.
TEST(CrossThread, SetEventWakesAnInfiniteWait) {
    Handle go(CreateEvent(false, false));
    // Maps success to 7, so that an exit code of 0 or any other default cannot be mistaken for a
    // wait that succeeded.
    Handle waiter(CreateThread([&] { return WaitForSingleObject(go, INFINITE) == WAIT_OBJECT_0 ? 7u : 1u; }));
    ASSERT_NE(waiter.h, nullptr);
    // A thread handle is signalled once its thread ends, so this time-out shows that the waiter
    // has not finished before the event is set.
    EXPECT_EQ(WaitForSingleObject(waiter, 20), WAIT_TIMEOUT);
    SetEvent(go);
    ASSERT_EQ(WaitForSingleObject(waiter, 10000), WAIT_OBJECT_0);
    DWORD code = 0;
    EXPECT_EQ(GetExitCodeThread(waiter, &code), TRUE);
    EXPECT_EQ(code, 7u);
}

TEST(CrossThread, WaitForAnyWakesOnTheSecondObject) {
    Handle shutdown(CreateEvent(true, false)), io(CreateEvent(true, false));
    const HANDLE pair[] = {shutdown, io};
    // The thread's exit code is the result of its wait, which carries the index of the waking
    // object back to the test.
    Handle waiter(CreateThread([&] { return WaitForMultipleObjects(2, pair, false, INFINITE); }));
    // It does not matter whether the thread is already waiting: io is manual-reset and stays
    // signalled until the thread gets there.
    SetEvent(io);
    ASSERT_EQ(WaitForSingleObject(waiter, 10000), WAIT_OBJECT_0);
    DWORD code = 0;
    GetExitCodeThread(waiter, &code);
    EXPECT_EQ(code, WAIT_OBJECT_0 + 1);
}

TEST(CrossThread, WaitForAllWakesOnlyWhenBothAreSet) {
    Handle a(CreateEvent(false, false)), b(CreateEvent(false, false));
    const HANDLE pair[] = {a, b};
    Handle waiter(CreateThread([&] { return WaitForMultipleObjects(2, pair, true, INFINITE); }));
    SetEvent(a);
    // One signal of two must leave the thread waiting. Its wait must not use up the signal of a
    // either, or setting b below would not complete the pair.
    EXPECT_EQ(WaitForSingleObject(waiter, 30), WAIT_TIMEOUT);
    SetEvent(b);
    ASSERT_EQ(WaitForSingleObject(waiter, 10000), WAIT_OBJECT_0);
    // WAIT_OBJECT_0 is 0, so the start value is 1 to keep an unfilled code from passing.
    DWORD code = 1;
    GetExitCodeThread(waiter, &code);
    EXPECT_EQ(code, WAIT_OBJECT_0);
    // The wait-for-all consumed both auto-reset events.
    EXPECT_EQ(WaitForSingleObject(a, 0), WAIT_TIMEOUT);
    EXPECT_EQ(WaitForSingleObject(b, 0), WAIT_TIMEOUT);
}

// One SetEvent of an auto-reset event releases exactly one of several
// waiting threads; a manual-reset event releases them all.
TEST(CrossThread, AutoResetReleasesOneWaiterPerSet) {
    constexpr int kWaiters = 3;
    Handle gate(CreateEvent(false, false));
    // Auto-reset too, so each successful wait on it in the loop below clears it for the next
    // round.
    Handle passed(CreateEvent(false, false));
    std::atomic<int> count{0};
    std::vector<HANDLE> threads;
    for (int i = 0; i < kWaiters; ++i) {
        threads.push_back(CreateThread([&] {
            WaitForSingleObject(gate, INFINITE);
            // Counted before passed is set, so that the test reads the new count once its wait on
            // passed returns.
            ++count;
            SetEvent(passed);
            return 0u;
        }));
    }
    // Each round opens the gate for one thread: after the first round the count must be 1, after
    // the second 2, after the third 3.
    for (int released = 1; released <= kWaiters; ++released) {
        SetEvent(gate);
        ASSERT_EQ(WaitForSingleObject(passed, 10000), WAIT_OBJECT_0);
        // A second thread wrongly released by the same set would signal
        // `passed` again; a right event never does, so the wait times out.
        EXPECT_EQ(WaitForSingleObject(passed, 20), WAIT_TIMEOUT);
        EXPECT_EQ(count.load(), released);
    }
    EXPECT_EQ(WaitForMultipleObjects(kWaiters, threads.data(), true, 10000), WAIT_OBJECT_0);
    for (HANDLE t : threads) CloseHandle(t);
}

TEST(CrossThread, ManualResetReleasesEveryWaiter) {
    constexpr int kWaiters = 4;
    Handle gate(CreateEvent(true, false));
    std::vector<HANDLE> threads;
    for (int i = 0; i < kWaiters; ++i)
        threads.push_back(CreateThread([&] { return WaitForSingleObject(gate, INFINITE); }));
    // Waits for any, so the time-out shows that not one of the four threads got through before the
    // gate was set.
    EXPECT_EQ(WaitForMultipleObjects(kWaiters, threads.data(), false, 20), WAIT_TIMEOUT);
    SetEvent(gate);
    // A single SetEvent has to be enough for all four, including a thread that reaches its wait
    // only after the call, because the gate stays signalled.
    EXPECT_EQ(WaitForMultipleObjects(kWaiters, threads.data(), true, 10000), WAIT_OBJECT_0);
    for (HANDLE t : threads) CloseHandle(t);
}

}  // namespace
