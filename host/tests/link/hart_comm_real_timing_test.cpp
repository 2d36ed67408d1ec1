#include <gtest/gtest.h>

#include "link_fixture.h"

namespace hart::test {
namespace {

class LinkRealTiming : public LinkFixture {
protected:
    LinkRealTiming() : LinkFixture(Timing::Real()) {}
};

// The whole path at the timings of a real modem: the RTS hold for the
// request, the device's turnaround, a reply paced at 1200 baud.
TEST_F(LinkRealTiming, Command0AndCommand13AtRealTiming) {
    sim_.AddDevice(*sim::FindProfile("maker7"), 2);
    StartLine();
    link_.SetRequestCount(0);
    const double pollMs = Timed([&] { ASSERT_EQ(link_.SendCommand0Short(2), 1) << int(link_.LastError()); });
    link_.SetUniqueAddress(sim_.LongAddressOf(0));
    ASSERT_EQ(link_.SendCommand(CMyHartComm::kFrameLong, 13), 1) << int(link_.LastError());

    const std::vector<sim::RecordedRequest> requests = RequestsAfter(2);
    ASSERT_EQ(requests.size(), 2u);
    const Timing& t = Timing::Real();
    const sim::RecordedRequest& poll = requests[0];
    // The reply comes only after the host has stopped transmitting.
    EXPECT_GE(Ms(poll.replyStartNs - poll.firstByteNs), (poll.frame.raw.size() + 2) * t.byteTimeMs);
    EXPECT_GE(pollMs, Ms(poll.replyEndNs - poll.firstByteNs) + t.postTransactionPauseMs);
    EXPECT_GE(Ms(requests[1].firstByteNs - poll.replyEndNs), t.postTransactionPauseMs + t.beforeWriteMs);
}

}  // namespace
}  // namespace hart::test
