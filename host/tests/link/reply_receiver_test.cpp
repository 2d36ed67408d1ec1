/*
 * Feeds replies byte by byte to a ReplyReceiver and checks what it assembles, refuses or skips.
 * Begin arms the receiver with the expected addresses and command, and Feed then reports per byte
 * whether a reply started, completed or was reset. Result, Error and Reply hold the outcome until
 * the next Begin. A framing error leaves the result Pending, so a later good reply can still be
 * taken, whereas a wrong check byte ends the reception.
 */
#include "link/reply_receiver.h"

#include <gtest/gtest.h>

#include <vector>

#include "link/hart_frame.h"

namespace hart {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr LongAddress kLong{0x26, 0x0B, 0x00, 0x12, 0x34};

// Carries both address forms, so the same expectation serves short and long replies. The default
// polling address 3 matches the 0x83 in the short replies below.
ReplyExpectation Expect(std::uint8_t command = 0, std::uint8_t polling = 3) {
    return ReplyExpectation{polling, kLong, command};
}

// A reply body from the delimiter on, its check appended.
Bytes Body(Bytes body) {
    // The check is taken before the preambles are added, so it covers the delimiter up to the last
    // data byte. For kShortOk it comes to 0xD0.
    body.push_back(FrameCheck(body));
    return body;
}

Bytes WithPreambles(const Bytes& body, int preambles = 5) {
    Bytes frame(static_cast<std::size_t>(preambles), 0xFF);
    frame.insert(frame.end(), body.begin(), body.end());
    return frame;
}

// The step flags of a whole byte stream: the two booleans stay set once seen, and resets adds up.
struct Fed {
    bool started = false;
    bool completed = false;
    int resets = 0;
};

Fed FeedAll(ReplyReceiver& rx, const Bytes& bytes) {
    Fed fed;
    // Feeding goes on after completion, which lets the tests see how the receiver treats trailing
    // bytes.
    for (std::uint8_t b : bytes) {
        const auto s = rx.Feed(b);
        fed.started |= s.started;
        fed.completed |= s.completed;
        fed.resets += s.reset ? 1 : 0;
    }
    return fed;
}

// The count 4 covers the two status bytes 0x00 and 0x40 as well as 0xAA and 0xBB.
const Bytes kShortOk = Body({0x06, 0x83, 0x00, 0x04, 0x00, 0x40, 0xAA, 0xBB});
const Bytes kLongOk = Body({0x86, 0xA6, 0x0B, 0x00, 0x12, 0x34, 0x0D, 0x03, 0x00, 0x00, 0x5A});

TEST(ReplyReceiver, AssemblesShortAndLongReplies) {
    ReplyReceiver rx;
    rx.Begin(Expect(0));
    Fed fed = FeedAll(rx, WithPreambles(kShortOk));
    EXPECT_TRUE(fed.started);
    EXPECT_TRUE(fed.completed);
    EXPECT_EQ(rx.Result(), ReplyResult::Good);
    EXPECT_EQ(rx.Error(), HartLinkError::None);
    EXPECT_FALSE(rx.LongReply());
    EXPECT_EQ(Bytes(rx.Reply().begin(), rx.Reply().end()), kShortOk);

    // Address byte 0 of a long reply may differ in its master and burst bits.
    rx.Begin(Expect(13));
    fed = FeedAll(rx, WithPreambles(kLongOk));
    EXPECT_TRUE(fed.completed);
    EXPECT_TRUE(rx.LongReply());
    EXPECT_EQ(Bytes(rx.Reply().begin(), rx.Reply().end()), kLongOk);
}

TEST(ReplyReceiver, NeedsTwoPreamblesBeforeTheDelimiter) {
    ReplyReceiver rx;
    rx.Begin(Expect(0));
    EXPECT_TRUE(FeedAll(rx, WithPreambles(kShortOk, 2)).completed);

    rx.Begin(Expect(0));
    // A single preamble is no link error: the receiver drops back to WaitPreamble with Error still
    // None.
    const Fed fed = FeedAll(rx, WithPreambles(kShortOk, 1));
    EXPECT_TRUE(fed.started);
    EXPECT_FALSE(fed.completed);
    EXPECT_GE(fed.resets, 1);
    EXPECT_EQ(rx.Result(), ReplyResult::Pending);
    EXPECT_EQ(rx.Error(), HartLinkError::None);
    EXPECT_EQ(rx.State(), RxState::WaitPreamble);
}

TEST(ReplyReceiver, SkipsShortAddressBytesOfAnotherDevice) {
    ReplyReceiver rx;
    rx.Begin(Expect(0));
    Bytes frame = WithPreambles(kShortOk);
    // Index 6 lies behind five preambles and the delimiter. The skipped byte enters neither the
    // reply nor its check, otherwise the comparison with kShortOk would fail.
    frame.insert(frame.begin() + 6, 0x85);   // polling address 5, not ours (3)
    EXPECT_TRUE(FeedAll(rx, frame).completed);
    EXPECT_EQ(Bytes(rx.Reply().begin(), rx.Reply().end()), kShortOk);
}

// One faulty reply, the command it is fed against, and the error and result it must leave behind.
struct LinkErrorCase {
    const char* name;
    Bytes body;              // from the delimiter; check byte included
    std::uint8_t command;
    HartLinkError error;
    ReplyResult result;
};

class ReplyReceiverErrors : public testing::TestWithParam<LinkErrorCase> {};

TEST_P(ReplyReceiverErrors, RecordsTheError) {
    const LinkErrorCase& c = GetParam();
    ReplyReceiver rx;
    rx.Begin(Expect(c.command));
    const Fed fed = FeedAll(rx, WithPreambles(c.body));
    EXPECT_FALSE(fed.completed);
    EXPECT_EQ(rx.Error(), c.error);
    EXPECT_EQ(rx.Result(), c.result);
}

Bytes WrongCheck(Bytes body) {
    // One flipped bit is enough: the check of kShortOk turns from 0xD0 into 0xD1.
    body.back() ^= 0x01;
    return body;
}

// Apart from the last case, the check bytes are correct, so the error can only come from the field
// named. The long address differs in its last byte, 0x35 for 0x34, and the command is 14 for 13. A
// count of 129 fails by itself, one above the largest accepted.
INSTANTIATE_TEST_SUITE_P(
    Table, ReplyReceiverErrors,
    testing::Values(
        LinkErrorCase{"Delimiter", Body({0x05, 0x83, 0x00, 0x02, 0x00, 0x00}), 0, HartLinkError::FrameLimit,
                      ReplyResult::Pending},
        LinkErrorCase{"LongAddress", Body({0x86, 0xA6, 0x0B, 0x00, 0x12, 0x35, 0x0D, 0x02, 0x00, 0x00}), 13,
                      HartLinkError::FrameAddress, ReplyResult::Pending},
        LinkErrorCase{"Command", Body({0x86, 0xA6, 0x0B, 0x00, 0x12, 0x34, 0x0E, 0x02, 0x00, 0x00}), 13,
                      HartLinkError::CommandNumber, ReplyResult::Pending},
        LinkErrorCase{"ByteCount129", Body({0x06, 0x83, 0x00, 129, 0x00, 0x00}), 0, HartLinkError::DataLength,
                      ReplyResult::Pending},
        LinkErrorCase{"CheckByte", WrongCheck(kShortOk), 0, HartLinkError::Checksum, ReplyResult::BadCheck}),
    [](const testing::TestParamInfo<LinkErrorCase>& info) { return std::string(info.param.name); });

TEST(ReplyReceiver, AcceptsTheLargestByteCount) {
    Bytes body{0x06, 0x83, 0x00, 128};
    for (int i = 0; i < 128; ++i) body.push_back(static_cast<std::uint8_t>(i));
    body = Body(body);
    ReplyReceiver rx;
    rx.Begin(Expect(0));
    EXPECT_TRUE(FeedAll(rx, WithPreambles(body)).completed);
    EXPECT_EQ(rx.Reply().size(), body.size());
}

TEST(ReplyReceiver, CompletesAReplyWithoutData) {
    // Waiting for a first data byte would swallow the check byte and run on.
    const Bytes body = Body({0x06, 0x83, 0x00, 0x00});
    ReplyReceiver rx;
    rx.Begin(Expect(0));
    EXPECT_TRUE(FeedAll(rx, WithPreambles(body)).completed);
    EXPECT_EQ(Bytes(rx.Reply().begin(), rx.Reply().end()), body);
}

TEST(ReplyReceiver, IgnoresBytesAfterTheResult) {
    ReplyReceiver rx;
    rx.Begin(Expect(0));
    Bytes stream = WithPreambles(kShortOk);
    // A valid reply with another status byte, so taking it by mistake would show in Reply.
    const Bytes more = WithPreambles(Body({0x06, 0x83, 0x00, 0x02, 0x20, 0x00}));
    stream.insert(stream.end(), more.begin(), more.end());
    FeedAll(rx, stream);
    EXPECT_EQ(Bytes(rx.Reply().begin(), rx.Reply().end()), kShortOk);

    // After a wrong check byte too: the error stays.
    rx.Begin(Expect(0));
    stream = WithPreambles(WrongCheck(kShortOk));
    stream.insert(stream.end(), more.begin(), more.end());
    EXPECT_FALSE(FeedAll(rx, stream).completed);
    EXPECT_EQ(rx.Error(), HartLinkError::Checksum);
}

TEST(ReplyReceiver, AGoodReplyAfterAFramingErrorClearsTheError) {
    ReplyReceiver rx;
    rx.Begin(Expect(0));
    // The delimiter 0x07 is refused. This body's check byte happens to be 0x86, the long reply
    // delimiter, but without two preambles before it that byte starts nothing.
    Bytes stream = WithPreambles(Body({0x07, 0x83, 0x00, 0x02, 0x00, 0x00}));
    const Bytes good = WithPreambles(kShortOk);
    stream.insert(stream.end(), good.begin(), good.end());
    EXPECT_TRUE(FeedAll(rx, stream).completed);
    EXPECT_EQ(rx.Error(), HartLinkError::None);
    EXPECT_EQ(Bytes(rx.Reply().begin(), rx.Reply().end()), kShortOk);
}

TEST(ReplyReceiver, KeepsTheBufferWithinItsBoundsWhateverComes) {
    ReplyReceiver rx;
    rx.Begin(Expect(0));
    Bytes noise;
    // The noise is the same on each run: 11, 48, 85 and so on, with each byte value appearing once
    // in 256 steps.
    for (int i = 0; i < 5000; ++i) noise.push_back(static_cast<std::uint8_t>((i * 37 + 11) & 0xFF));
    FeedAll(rx, noise);
    EXPECT_LE(rx.Reply().size(), kMaxFrameLength);
}

}  // namespace
}  // namespace hart
