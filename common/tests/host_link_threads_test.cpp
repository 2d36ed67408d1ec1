#include "common/host_link.h"
#include "fake_host.h"

#include <gtest/gtest.h>

#include <atomic>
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

}  // namespace
