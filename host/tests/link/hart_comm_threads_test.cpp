#include <gtest/gtest.h>

#include <stdlib.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <future>
#include <mutex>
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

// The simulated instrument's pseudo-terminal goes away and comes back at the
// path the link opened: a symlink the test points at each new terminal.
class LinkPortLoss : public LinkFixture {
protected:
    LinkPortLoss() : LinkFixture(SlowSilence()) {
        char pattern[] = "/tmp/korvane-link-XXXXXX";
        if (::mkdtemp(pattern)) folder_ = pattern;
        link_.SetLostListener([this] {
            std::lock_guard lock(mutex_);
            ++losses_;
            changed_.notify_all();
        });
    }
    ~LinkPortLoss() override {
        link_.SetLostListener(nullptr);
        link_.ClosePort();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    // Silence is waited out for long: a wait that does not end when the
    // device goes away shows as a command taking that long.
    static Timing SlowSilence() {
        Timing t = LinkTestTiming();
        t.replyStartTimeoutMs = 20000;
        return t;
    }
    std::string Path() const { return folder_ + "/modem"; }
    void PointAtSim() {
        std::error_code ec;
        std::filesystem::remove(Path(), ec);
        std::filesystem::create_symlink(sim_.SlavePath(), Path(), ec);
        ASSERT_FALSE(ec) << ec.message();
    }
    void StartOnLink() {
        sim_.AddDevice(*sim::FindProfile("maker5"), 0);
        ASSERT_TRUE(sim_.Start()) << sim_.Error();
        PointAtSim();
        link_.SetTiming(timing_);
        ASSERT_TRUE(link_.OpenDevice(Path(), "COM1"));
        link_.SetUniqueAddress(sim_.LongAddressOf(0));
    }
    bool WaitForLoss(int count) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(10), [&] { return losses_ >= count; });
    }

    std::string folder_;
    std::mutex mutex_;
    std::condition_variable changed_;
    int losses_ = 0;
};

TEST_F(LinkPortLoss, ARequestAfterTheDeviceCameBackOpensThePortAgain) {
    StartOnLink();
    ASSERT_EQ(link_.SendCommand0Short(0), 1);

    sim_.Stop();
    ASSERT_TRUE(WaitForLoss(1));
    EXPECT_FALSE(link_.IsOpen());
    EXPECT_TRUE(link_.WasLost());
    // Still gone (the link points at nothing: the dead terminal's number may
    // already be another test's): the request fails as a port that cannot be
    // opened, not as a silent instrument, and nothing waits for a reply.
    {
        std::error_code ec;
        std::filesystem::remove(Path(), ec);
        std::filesystem::create_symlink(folder_ + "/no-such-terminal", Path(), ec);
        ASSERT_FALSE(ec) << ec.message();
    }
    const double gone = Timed([&] { EXPECT_EQ(link_.SendCommand(CMyHartComm::kFrameLong, 13), 0); });
    EXPECT_EQ(link_.LastError(), static_cast<int>(HartLinkError::PortLost));
    EXPECT_LT(gone, timing_.replyStartTimeoutMs / 2.0);
    EXPECT_TRUE(link_.WasLost());

    sim_.ClearRequests();
    ASSERT_TRUE(sim_.Start()) << sim_.Error();
    PointAtSim();
    ASSERT_EQ(link_.SendCommand(CMyHartComm::kFrameLong, 13), 1);
    EXPECT_TRUE(link_.IsOpen());
    EXPECT_FALSE(link_.WasLost());
    EXPECT_EQ(link_.PortName(), "COM1");
    EXPECT_EQ(RequestsAfter(1).size(), 1u);
}

TEST_F(LinkPortLoss, TheDeviceGoingAwayDuringACommandEndsItAtOnce) {
    StartOnLink();
    // The instrument keeps silent; the host is not told so by the simulator.
    sim::UnpairHost(sim_, link_);
    sim_.SetFault(0, 13, sim::Fault{sim::FaultKind::NoAnswer});
    auto command = std::async(std::launch::async, [&] {
        const auto start = std::chrono::steady_clock::now();
        const int result = link_.SendCommand(CMyHartComm::kFrameLong, 13);
        return std::pair(result, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    });
    ASSERT_TRUE(sim_.WaitForRequests(1, 10000));
    sim_.Stop();
    const auto [result, ms] = command.get();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(link_.LastError(), static_cast<int>(HartLinkError::PortLost));
    EXPECT_LT(ms, timing_.replyStartTimeoutMs / 2.0) << "the wait ended when the device went away";
    EXPECT_EQ(sim_.Requests().size(), 1u) << "no attempt on a port that is gone";
    EXPECT_TRUE(link_.WasLost());
}

}  // namespace
}  // namespace hart::test
