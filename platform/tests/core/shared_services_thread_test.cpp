// Settings files and text conversion used from several threads at once, as
// page workers and the UI thread do.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "platform/core.h"
#include "scratch_folder.h"

namespace {

// Hands each thread its own index, 0 to count - 1, and waits up to 60 s for all of them. The body
// is captured by reference because the threads are meant to end before this returns, while t is
// copied because the loop changes it.
template <class Body>
void RunOnThreads(int count, Body body) {
    std::vector<HANDLE> threads;
    for (int t = 0; t < count; ++t) threads.push_back(CreateThread([&body, t] { return body(t); }));
    ASSERT_EQ(WaitForMultipleObjects(static_cast<DWORD>(threads.size()), threads.data(), true, 60000),
              WAIT_OBJECT_0);
    for (HANDLE h : threads) CloseHandle(h);
}

TEST(SharedServices, ConcurrentProfileWritersLoseNoEntry) {
    ScratchFolder scratch;
    ASSERT_FALSE(scratch.Path().empty());
    const std::string file = scratch / "config.ini";
    constexpr int kThreads = 4, kKeys = 10;
    RunOnThreads(kThreads, [&](int t) {
        for (int k = 0; k < kKeys; ++k) {
            const std::string key = "k" + std::to_string(t) + "_" + std::to_string(k);
            // Threads share one file and section but not a key: k0_0 to k3_9. A write that saved a
            // stale copy of the file would drop another thread's key.
            WritePrivateProfileString("S", key.c_str(), "值", file.c_str());
            char out[16];
            GetPrivateProfileString("S", key.c_str(), "", out, sizeof out, file.c_str());
        }
        return 0u;
    });
    std::vector<char> list(16384);
    // A null key asks for the key names, each ended by a NUL, so the zeros within the n returned
    // characters count the keys: 4 x 10 = 40.
    const DWORD n = GetPrivateProfileString("S", nullptr, "", list.data(), static_cast<DWORD>(list.size()),
                                            file.c_str());
    int keys = 0;
    for (DWORD i = 0; i < n; ++i) keys += list[i] == '\0';
    EXPECT_EQ(keys, kThreads * kKeys);
}

TEST(SharedServices, ConversionsOnManyThreadsAgree) {
    std::atomic<int> mismatches{0};
    RunOnThreads(4, [&](int) {
        for (int i = 0; i < 500; ++i) {
            if (Utf8ToGbk("压力变送器 " + std::to_string(i)) !=
                "\xD1\xB9\xC1\xA6\xB1\xE4\xCB\xCD\xC6\xF7 " + std::to_string(i))
                ++mismatches;
            // 0xD6 0xD0 is one GBK character; 0xFF cannot start one and must come out as a
            // question mark.
            if (GbkToUtf8("\xD6\xD0\xFF") != "中?") ++mismatches;
        }
        return 0u;
    });
    EXPECT_EQ(mismatches.load(), 0);
}

}  // namespace
