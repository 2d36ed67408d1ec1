// Threads as callers rely on them: the handle is signalled when the body
// returns, the exit code reads STILL_ACTIVE until then, thread handles mix
// with events in one wait, and the handle may be closed while the thread runs.
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>

#include "platform/core.h"

namespace {

TEST(Threads, ExitCodeIsStillActiveUntilTheBodyReturns) {
    HANDLE release = CreateEvent(true, false);
    // The body blocks on release, so the checks before SetEvent cannot race with its return.
    HANDLE thread = CreateThread([&] {
        WaitForSingleObject(release, INFINITE);
        return 100u;
    });
    ASSERT_NE(thread, nullptr);
    DWORD code = 0;
    ASSERT_EQ(GetExitCodeThread(thread, &code), TRUE);
    EXPECT_EQ(code, STILL_ACTIVE);
    EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_TIMEOUT);

    SetEvent(release);
    ASSERT_EQ(WaitForSingleObject(thread, 10000), WAIT_OBJECT_0);
    ASSERT_EQ(GetExitCodeThread(thread, &code), TRUE);
    // The code was 0 and then STILL_ACTIVE, so 100 can only be the body's own return value.
    EXPECT_EQ(code, 100u);
    // A finished thread stays signalled for every later wait.
    EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_OBJECT_0);
    CloseHandle(thread);
    CloseHandle(release);
}

TEST(Threads, ThreadIdIsReportedToTheCreatorAndDiffersFromItsOwn) {
    // Written by the new thread and read by the test, hence atomic; the wait before the comparison
    // makes sure it has been set.
    std::atomic<DWORD> seenInside{0};
    DWORD reported = 0;
    HANDLE thread = CreateThread(
        [&] {
            seenInside = GetCurrentThreadId();
            return 0u;
        },
        &reported);
    ASSERT_EQ(WaitForSingleObject(thread, 10000), WAIT_OBJECT_0);
    EXPECT_EQ(reported, seenInside.load());
    EXPECT_NE(reported, GetCurrentThreadId());
    EXPECT_NE(GetCurrentThreadId(), 0u);
    EXPECT_EQ(GetCurrentThreadId(), GetCurrentThreadId());
    CloseHandle(thread);
}

TEST(Threads, HandleClosedWhileRunningLetsTheThreadFinish) {
    HANDLE release = CreateEvent(true, false);
    HANDLE done = CreateEvent(true, false);
    HANDLE thread = CreateThread([&] {
        WaitForSingleObject(release, INFINITE);
        SetEvent(done);
        return 0u;
    });
    // The release event is still unset, so the thread cannot have finished when its handle is
    // closed.
    ASSERT_EQ(CloseHandle(thread), TRUE);
    SetEvent(release);
    // With the thread handle gone, this event is what shows that the body ran on past its wait.
    EXPECT_EQ(WaitForSingleObject(done, 10000), WAIT_OBJECT_0);
    DWORD code = 0;
    // A closed handle is refused with FALSE, although the thread itself ran to its end.
    EXPECT_EQ(GetExitCodeThread(thread, &code), FALSE);
    CloseHandle(release);
    CloseHandle(done);
}

// The reader-thread shape: a thread handle and an event in one wait.
TEST(Threads, ThreadHandlesAndEventsMixInOneWait) {
    HANDLE stop = CreateEvent(true, false);
    HANDLE release = CreateEvent(true, false);
    HANDLE first = CreateThread([] { return 1u; });
    HANDLE second = CreateThread([&] {
        WaitForSingleObject(release, INFINITE);
        return 2u;
    });
    const HANDLE objects[] = {stop, second, first};
    // Nobody sets stop, and second is blocked on release, so the one object that can end this wait
    // is first, at index 2. The result carries the array position, not the order of creation.
    EXPECT_EQ(WaitForMultipleObjects(3, objects, false, 10000), WAIT_OBJECT_0 + 2);
    const HANDLE both[] = {first, second};
    // One finished thread is not enough when waiting for both: first has returned, second still
    // waits for release, so the 20 ms run out.
    EXPECT_EQ(WaitForMultipleObjects(2, both, true, 20), WAIT_TIMEOUT);
    SetEvent(release);
    EXPECT_EQ(WaitForMultipleObjects(2, both, true, 10000), WAIT_OBJECT_0);
    for (HANDLE h : {stop, release, first, second}) CloseHandle(h);
}

TEST(Threads, AnExceptionInTheBodyEndsOnlyThatThread) {
    // The return type is spelled out because a lambda that only throws would be deduced as void
    // and would not fit a body returning DWORD.
    HANDLE thread = CreateThread([]() -> DWORD { throw std::runtime_error("worker failed"); });
    ASSERT_EQ(WaitForSingleObject(thread, 10000), WAIT_OBJECT_0);
    DWORD code = 0;
    // The thread still counts as finished after the throw: its handle is signalled and it has an
    // exit code. The test leaves the value open, apart from STILL_ACTIVE, which would look like a
    // running thread.
    EXPECT_EQ(GetExitCodeThread(thread, &code), TRUE);
    EXPECT_NE(code, STILL_ACTIVE);
    CloseHandle(thread);
}

TEST(Threads, AnEmptyBodyStartsNoThread) {
    EXPECT_EQ(CreateThread(std::function<DWORD()>{}), nullptr);
}

TEST(Threads, GetExitCodeOfAnEventFails) {
    HANDLE event = CreateEvent(true, true);
    DWORD code = 0;
    // An event can be waited on like a thread but has no exit code, so the kind of handle decides
    // here.
    EXPECT_EQ(GetExitCodeThread(event, &code), FALSE);
    CloseHandle(event);
}

}  // namespace
