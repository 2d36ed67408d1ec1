// Critical sections are recursive and exclude other threads.
#include <gtest/gtest.h>

#include <vector>

#include "platform/core.h"

namespace {

// The owner holds three entries here, two from Enter and one from TryEnter, so the section stays
// closed to others after two Leaves and opens on the third.
TEST(CriticalSections, OwnerMayEnterAgainAndMustLeaveAsOften) {
    CriticalSection cs;
    cs.Enter();
    cs.Enter();
    ASSERT_TRUE(cs.TryEnter());
    // The probe needs a thread of its own, because TryEnter from the owner would succeed by
    // recursion. It leaves at once when it gets in.
    auto otherCanEnter = [&] {
        HANDLE t = CreateThread([&] {
            const bool got = cs.TryEnter();
            if (got) cs.Leave();
            return got ? 1u : 0u;
        });
        WaitForSingleObject(t, 10000);
        // Starts at 2, which is neither answer, so an exit code that was not filled in cannot pass
        // as 0 or 1.
        DWORD code = 2;
        GetExitCodeThread(t, &code);
        CloseHandle(t);
        return code;
    };
    EXPECT_EQ(otherCanEnter(), 0u);
    cs.Leave();
    cs.Leave();
    EXPECT_EQ(otherCanEnter(), 0u);
    cs.Leave();
    EXPECT_EQ(otherCanEnter(), 1u);
}

TEST(CriticalSections, GuardUpdatesFromManyThreads) {
    CRITICAL_SECTION cs;
    InitializeCriticalSection(&cs);
    long counter = 0;
    constexpr int kThreads = 4;
    constexpr int kIncrements = 5000;
    std::vector<HANDLE> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.push_back(CreateThread([&] {
            for (int n = 0; n < kIncrements; ++n) {
                EnterCriticalSection(&cs);
                {
                    // Enters a section this thread already holds, so the loop would hang here if
                    // entry were not recursive.
                    const CriticalSectionLock nested(cs);
                    ++counter;
                }
                LeaveCriticalSection(&cs);
            }
            return 0u;
        }));
    }
    ASSERT_EQ(WaitForMultipleObjects(kThreads, threads.data(), true, 60000), WAIT_OBJECT_0);
    for (HANDLE t : threads) CloseHandle(t);
    // The counter is a plain long: a lost update would leave it below 4 * 5000 = 20000.
    EXPECT_EQ(counter, kThreads * kIncrements);
    DeleteCriticalSection(&cs);
}

}  // namespace
