#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "link_fixture.h"

namespace hart::test {
namespace {

class LinkThreads : public LinkFixture {};

TEST_F(LinkThreads, TransactionsFromSeveralThreadsNeverOverlapOnTheLine) {
    sim_.AddDevice(*sim::FindProfile("maker5"), 0);
    sim_.AddDevice(*sim::FindProfile("maker7"), 1);
    StartLine();
    link_.SetUniqueAddress(sim_.LongAddressOf(0));
    constexpr int kPerThread = 4;
    std::atomic<int> good{0};
    auto worker = [&](int kind) {
        for (int i = 0; i < kPerThread; ++i) {
            const int r = kind == 0 ? link_.SendCommand0Short(1) : link_.SendCommand(CMyHartComm::kFrameLong, 13);
            good += r;
        }
    };
    std::thread a(worker, 0);
    std::thread b(worker, 1);
    a.join();
    b.join();
    // The short poll moved the polling address; the long frames were not
    // affected by it: every transaction found its device.
    EXPECT_EQ(good.load(), 2 * kPerThread);
    const std::vector<sim::RecordedRequest> requests = RequestsAfter(2 * kPerThread);
    ASSERT_EQ(requests.size(), static_cast<std::size_t>(2 * kPerThread));
    for (std::size_t i = 1; i < requests.size(); ++i) {
        ASSERT_TRUE(requests[i - 1].answered);
        EXPECT_GT(requests[i].firstByteNs, requests[i - 1].replyEndNs) << "request " << i;
    }
}

// A page handling a reply may wait for another thread that itself asks the
// link for a command (the UI thread, for one): the link must be free by then.
TEST_F(LinkThreads, ABroadcastMayWaitForAnotherThreadUsingTheLink) {
    AddDefaultDeviceAndStart();
    std::atomic<int> broadcasts{0};
    int nested = -1;
    link_.SetReplyBroadcast([&](std::span<const std::uint8_t> reply, int command, std::span<const std::uint8_t>) {
        if (broadcasts++ > 0) return;
        const Bytes before(reply.begin(), reply.end());
        std::thread other([&] { nested = link_.SendCommand(CMyHartComm::kFrameLong, 13); });
        other.join();
        // The reply handed over is a copy: the nested command did not change it.
        EXPECT_EQ(Bytes(reply.begin(), reply.end()), before);
        EXPECT_EQ(command, 0);
    });
    EXPECT_EQ(link_.SendCommand0Short(0), 1);
    EXPECT_EQ(nested, 1);
    EXPECT_EQ(broadcasts.load(), 2);
}

}  // namespace
}  // namespace hart::test
