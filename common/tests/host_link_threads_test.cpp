#include "common/host_link.h"
#include "fake_host.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

using namespace page;
using testing_support::FakeHost;

namespace {

// Two threads of one page send at once; each request must reach the
// instrument with its own bytes and count, never another's.
TEST(HostLinkThreads, RequestsOfTwoThreadsNeverMix) {
    FakeHost host;
    HostLink link;
    link.SetExeFunc(&FakeHost::Entry);
    std::atomic<int> mixed{0};
    host.onCommand = [&](int command, FakeHost::Reply& reply) {
        const std::uint8_t mark = command == 200 ? 0xAA : 0xBB;
        const int count = command == 200 ? 4 : 6;
        for (int i = 0; i < count; ++i)
            if (host.request[i] != mark) ++mixed;
        if (host.requestCount != count) ++mixed;
        reply.frame = {0x86};  // any frame: the answer counts, not its bytes
        reply.result = 0;
        return true;
    };
    auto sender = [&](std::uint8_t command, std::uint8_t mark, std::uint8_t count) {
        for (int round = 0; round < 500; ++round) {
            Request request(count);
            for (std::uint8_t i = 0; i < count; ++i) request.Byte(i, mark);
            link.Send(command, request);
        }
    };
    std::thread a(sender, 200, 0xAA, 4);
    std::thread b(sender, 201, 0xBB, 6);
    a.join();
    b.join();
    EXPECT_EQ(mixed.load(), 0);
}

// The failure box of a refused request waits for the user; meanwhile the
// page's other senders (a collection or poll thread) still get their
// commands through: the box is shown with the send lock released.
TEST(HostLinkThreads, AFailureBoxLeavesTheLinkToTheOtherSenders) {
    FakeHost host;
    HostLink link;
    link.SetExeFunc(&FakeHost::Entry);
    host.replies[131] = {{}, 0};
    host.replies[33] = {{0x86}, 1};
    std::promise<int> sent;
    std::future<int> otherResult = sent.get_future();
    std::thread other;
    bool otherGotThrough = false;
    HostLinkHooks hooks;
    hooks.messageBox = [&](std::intptr_t, const std::string&, const std::string&, unsigned) {
        other = std::thread([&] { sent.set_value(link.Send(33, Request(1).Byte(0, 4))); });
        // Bounded only so that a held lock fails the test instead of hanging it.
        otherGotThrough = otherResult.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
        return 1;
    };
    link.SetHooks(hooks);
    EXPECT_EQ(link.SendShowError(0, 131, Request(0)), 0);
    other.join();
    EXPECT_TRUE(otherGotThrough);
    EXPECT_EQ(otherResult.get(), 1);
}

}  // namespace
