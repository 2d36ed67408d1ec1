/*
 * Runs a CMyHartComm host link against a simulated HART line and checks both what the host reports
 * and what went over the wire. A test adds devices, starts the line, may inject a fault, sends a
 * command through link_, and then compares the requests recorded by sim_ with the expected frames,
 * attempts and pauses. A parameterized suite covers the faults and their error codes; the tests
 * after it cover reply hooks, retries, raw frames, addresses and defaults. Device and fault
 * settings stay in sim_ and the retry count in link_, so the order of the steps within a test
 * matters.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "link_fixture.h"
#include "protocol/packed_ascii.h"

namespace hart::test {
namespace {

using sim::Fault;
using sim::FaultKind;

// How the attempts of a failing command are spaced.
enum class Spacing {
    None,          // one attempt only
    AfterSilence,  // no reply started: the start wait, then the retry pause
    AfterReply,    // a reply started but never completed: both waits, then the retry pause
    Busy,          // a busy answer: the busy pause
};

// One row of the fault table: the fault is injected for this command, error is the LastError
// expected afterwards, and attempts is the exact number of requests the line must have seen.
struct FaultCase {
    const char* name;
    Fault fault;
    int command;   // 0 in a short frame, else a long frame
    int error;
    int attempts;
    Spacing spacing;
};

// GoogleTest finds this overload by its name and argument type and prints the row's name in
// failure messages instead of the bytes of the struct.
void PrintTo(const FaultCase& c, std::ostream* os) {
    *os << c.name;
}

class LinkErrors : public LinkFixture, public testing::WithParamInterface<FaultCase> {};

// The fault is set without a count, so it hits each attempt and the command has to fail. The
// recorded requests then show how often the host tried, that it repeated the same bytes, and how
// long it paused in between.
TEST_P(LinkErrors, InjectedFaultGivesItsErrorWithTheRightAttempts) {
    const FaultCase& c = GetParam();
    AddDefaultDeviceAndStart();
    sim_.SetFault(0, c.command, c.fault);
    // Command 0 goes out in a short frame; the link refuses the short frame for other commands, so
    // those use the long one.
    const int result = c.command == 0 ? link_.SendCommand0Short(0) : link_.SendCommand(CMyHartComm::kFrameLong, c.command);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(link_.LastError(), c.error) << int(link_.LastError());

    const std::vector<sim::RecordedRequest> requests = RequestsAfter(static_cast<std::size_t>(c.attempts));
    // An assertion that stops the test, since the loops below would prove nothing on a wrong
    // number of requests.
    ASSERT_EQ(requests.size(), static_cast<std::size_t>(c.attempts));
    const Bytes frame(link_.LastRequestFrame().begin(), link_.LastRequestFrame().end());
    for (const sim::RecordedRequest& r : requests) EXPECT_EQ(r.frame.raw, frame);

    // Lower bounds prove the pause was taken; the upper bound that the busy
    // pause was not taken where the short one belongs.
    double minGap = 0;
    switch (c.spacing) {
    case Spacing::None:
        break;
    case Spacing::AfterSilence:
        minGap = timing_.replyStartTimeoutMs + timing_.retryPauseMs;
        break;
    case Spacing::AfterReply:
        minGap = timing_.replyCompleteTimeoutMs + timing_.retryPauseMs;
        break;
    case Spacing::Busy:
        minGap = timing_.busyPauseMs;
        break;
    }
    // Gaps run from first byte to first byte, so a row with a single attempt has none and the loop
    // body is skipped.
    for (std::size_t i = 1; i < requests.size(); ++i) {
        const double gap = Ms(requests[i].firstByteNs - requests[i - 1].firstByteNs);
        EXPECT_GE(gap, minGap - kStampToleranceMs) << "between attempts " << i << " and " << i + 1;
        if (c.spacing != Spacing::Busy) {
            // The allowance is half the difference between the two pauses. With a retry pause of
            // 20 ms and a busy pause of 100 ms it would be 40 ms, too little for a busy pause
            // taken by mistake to pass.
            EXPECT_LT(gap, minGap + (timing_.busyPauseMs - timing_.retryPauseMs) / 2.0) << "attempt " << i + 1;
        }
    }

    // Status bytes stay unset unless a reply was judged.
    if (c.fault.kind == FaultKind::ResponseCode) {
        EXPECT_EQ(link_.ResponseCode(), c.fault.responseCode);
        EXPECT_EQ(link_.DeviceStatus(), 0);
    } else {
        // Replies that lack one or both status bytes land here as well: even when the response
        // code did arrive, both values stay 0xFF.
        EXPECT_EQ(link_.ResponseCode(), 0xFF);
        EXPECT_EQ(link_.DeviceStatus(), 0xFF);
    }
}

Fault Code(std::uint8_t rc) {
    return Fault{FaultKind::ResponseCode, rc};
}

// Row for a response code that ends command 13 at once. Busy is the one code that is retried, so
// its row is written out in full in the table.
FaultCase CodeCase(const char* name, std::uint8_t rc, int error) {
    return FaultCase{name, Code(rc), 13, error, 1, Spacing::None};
}

// Response codes with the top bit set are read as communication errors, in which several bits may
// be set together: 0xC2 is 0x80 + 0x40 + 0x02 and must give 12, the parity error, although 0x02
// alone with the top bit (0x82) gives 17. Codes below 0x80 are looked up as whole values, and
// those without an error of their own, such as 1 and 8, give 35. The row names become test names,
// so they must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, LinkErrors,
    testing::Values(
        FaultCase{"Garbage", {FaultKind::Garbage}, 0, 3, 3, Spacing::AfterReply},
        FaultCase{"WrongAddress", {FaultKind::WrongAddress}, 13, 4, 3, Spacing::AfterReply},
        FaultCase{"WrongCommand", {FaultKind::WrongCommand}, 13, 5, 3, Spacing::AfterReply},
        FaultCase{"ByteCount129", {FaultKind::OversizeCount}, 13, 6, 3, Spacing::AfterReply},
        // A reply too short to hold its status bytes is complete but fails.
        FaultCase{"NoStatusBytes", {FaultKind::EmptyReply}, 13, 6, 1, Spacing::None},
        FaultCase{"NoDeviceStatus", {FaultKind::CodeOnlyReply}, 13, 6, 1, Spacing::None},
        FaultCase{"NoDeviceStatusToCommand0", {FaultKind::CodeOnlyReply}, 0, 6, 1, Spacing::None},
        FaultCase{"WrongCheckByte", {FaultKind::BadCheck}, 0, 7, 3, Spacing::AfterReply},
        FaultCase{"NoAnswer", {FaultKind::NoAnswer}, 0, 8, 3, Spacing::AfterSilence},
        FaultCase{"Truncated", {FaultKind::Truncated}, 13, 8, 3, Spacing::AfterReply},
        FaultCase{"SinglePreamble", {FaultKind::SinglePreamble}, 0, 8, 3, Spacing::AfterReply},
        FaultCase{"TooLate", {FaultKind::Late, 0, 2000}, 13, 8, 3, Spacing::AfterSilence},
        CodeCase("CommunicationError", 0x80, 9), CodeCase("VerticalParity", 0xC2, 12),
        CodeCase("Overrun", 0xA0, 13), CodeCase("Framing", 0x90, 14), CodeCase("LongitudinalParity", 0x88, 15),
        CodeCase("Bit2", 0x84, 16), CodeCase("Bit0", 0x81, 16), CodeCase("BufferOverflow", 0x82, 17),
        CodeCase("InvalidSelection", 2, 18), CodeCase("TooLarge", 3, 19), CodeCase("TooSmall", 4, 20),
        CodeCase("TooFewBytes", 5, 21), CodeCase("DeviceSpecific", 6, 22), CodeCase("WriteProtected", 7, 23),
        CodeCase("AppliedTooHigh", 9, 24), CodeCase("AppliedTooLow", 10, 25), CodeCase("ExcessCorrection", 11, 26),
        CodeCase("UpperEndLow", 12, 27), CodeCase("UpperLowOver", 13, 28), CodeCase("SpanTooSmall", 14, 29),
        CodeCase("InvalidData", 15, 30), CodeCase("CommandDisabled", 16, 31), CodeCase("AnalogOutputOver", 28, 32),
        FaultCase{"Busy", Code(32), 13, 33, 3, Spacing::Busy}, CodeCase("NotImplemented", 64, 34),
        CodeCase("Warning8", 8, 35), CodeCase("Undefined", 1, 35)),
    [](const testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

// Fixture for the tests without parameters; TEST_F cannot use LinkErrors, whose tests need a
// FaultCase.
class Link : public LinkFixture {};

TEST_F(Link, ShortFrameForAnotherCommandIsRefusedWithoutSending) {
    AddDefaultDeviceAndStart();
    EXPECT_EQ(link_.SendCommand(CMyHartComm::kFrameShort, 13), 0);
    EXPECT_EQ(link_.LastError(), 10);
    // The wait has to run out: looking at the list at once could miss a request that was still on
    // its way.
    EXPECT_FALSE(sim_.WaitForRequests(1, 50));
}

TEST_F(Link, ClosedPortIsReportedWithoutSendingOrPausing) {
    AddDefaultDeviceAndStart();
    link_.ClosePort();
    const double ms = Timed([&] { EXPECT_EQ(link_.SendCommand0Short(0), 0); });
    EXPECT_EQ(link_.LastError(), 11);
    // The bound is what a silent attempt would cost at least, the start wait plus the closing
    // pause, so a quicker return shows that neither was taken.
    EXPECT_LT(ms, timing_.postTransactionPauseMs + timing_.replyStartTimeoutMs);
    // Filled with 0xAA so that the zeros expected below can only come from SendRawFrame, which
    // clears the output even when it sends nothing.
    Bytes out(8, 0xAA);
    EXPECT_EQ(link_.SendRawFrame(Bytes{0x02, 0x00, 0x00, 0x00}, out), 0);
    EXPECT_EQ(link_.LastError(), 11);
    EXPECT_EQ(out, Bytes(8, 0));
    EXPECT_TRUE(sim_.Requests().empty());
}

// Follows two good commands from the wire to the two hooks, then checks which hooks a failed
// command and a refused reply still reach.
TEST_F(Link, GoodRepliesSucceedAndReachTheHooks) {
    AddDefaultDeviceAndStart("maker5", 3);
    struct Seen {
        Bytes reply;
        int command;
        Bytes request;
    };
    std::vector<Seen> broadcasts;
    std::vector<int> decoded;
    link_.SetReplyBroadcast([&](std::span<const std::uint8_t> reply, int command, std::span<const std::uint8_t> req) {
        // The hook receives spans, which do not own their bytes, so the test copies them for the
        // comparisons made after the later commands.
        broadcasts.push_back({Bytes(reply.begin(), reply.end()), command, Bytes(req.begin(), req.end())});
    });
    link_.SetOwnReplyDecoder([&](std::uint8_t command, std::span<const std::uint8_t>) {
        decoded.push_back(command);
        return true;
    });

    link_.SetRequestCount(0);
    ASSERT_EQ(link_.SendCommand0Short(3), 1) << int(link_.LastError());
    EXPECT_EQ(link_.LastError(), 0);
    EXPECT_EQ(link_.PollingAddress(), 3);
    EXPECT_EQ(link_.ResponseCode(), 0);
    EXPECT_EQ(link_.DeviceStatus(), 0);
    const std::vector<sim::RecordedRequest> requests = RequestsAfter(1);
    ASSERT_EQ(requests.size(), 1u);
    // Five preambles, the short-frame delimiter 0x02, then 0x80 with polling address 3, which
    // gives 0x83. The check byte is the XOR from the delimiter on: 0x02 ^ 0x83 ^ 0x00 ^ 0x00 =
    // 0x81.
    EXPECT_EQ(requests[0].frame.raw, (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x02, 0x83, 0x00, 0x00, 0x81}));
    // The reply is kept from its delimiter, without preambles.
    EXPECT_EQ(Reply(), Bytes(requests[0].reply.begin() + 5, requests[0].reply.end()));
    EXPECT_EQ(link_.ReceiveLength(), Reply().size());

    ASSERT_EQ(link_.SendCommand(CMyHartComm::kFrameLong, 13), 1);
    const Bytes reply = Reply();
    // Delimiter, 5 address bytes, command, count, 23 counted bytes and the check byte make 32. The
    // counted bytes begin with the two status bytes.
    ASSERT_EQ(reply.size(), 1u + 5 + 1 + 1 + 23 + 1);
    // The data starts at 1 + 5 + 1 + 1 + 2 = 10, behind the status bytes. Packed ASCII uses 6 bits
    // a character, so 6 bytes hold the 8 characters, trailing blanks included.
    EXPECT_EQ(hart::UnpackAsciiString(std::span(reply).subspan(10, 6)), "PT-101  ");

    ASSERT_EQ(broadcasts.size(), 2u);
    EXPECT_EQ(broadcasts[0].command, 0);
    EXPECT_EQ(broadcasts[0].request, requests[0].frame.raw);
    EXPECT_EQ(broadcasts[1].command, 13);
    EXPECT_EQ(broadcasts[1].reply, reply);
    EXPECT_EQ(broadcasts[1].request, sim_.Requests().at(1).frame.raw);
    EXPECT_EQ(decoded, (std::vector<int>{0, 13}));

    // A failed command reaches neither hook; a command the host does not
    // decode reaches only the broadcast.
    sim_.SetFault(0, 13, Code(16), 1);
    // The fault was set for one request only, so it is used up here and cannot disturb the next
    // commands.
    EXPECT_EQ(link_.SendCommand(CMyHartComm::kFrameLong, 13), 0);
    EXPECT_EQ(broadcasts.size(), 2u);
    EXPECT_EQ(decoded.size(), 2u);

    // A reply the host's decoder refuses fails the command with DataLength
    // and reaches no page.
    link_.SetOwnReplyDecoder([&](std::uint8_t command, std::span<const std::uint8_t>) {
        decoded.push_back(command);
        return false;
    });
    // The decoder runs before the broadcast: its count rises from 2 to 3 while the broadcasts stay
    // at 2. That order keeps a refused reply away from the broadcast's receivers.
    EXPECT_EQ(link_.SendCommand0Short(3), 0);
    EXPECT_EQ(link_.LastError(), static_cast<std::uint8_t>(hart::HartLinkError::DataLength));
    EXPECT_EQ(decoded.size(), 3u);
    EXPECT_EQ(broadcasts.size(), 2u);
}

// Sends command 0 in a long frame, which the link allows as well as the short one. The address
// starts with 0xE2, and clearing bit 0x40 makes it 0xA2 on the line; the top bit stays set.
TEST_F(Link, LongFramesReachAHart7Device) {
    sim_.AddDevice(*sim::FindProfile("maker7"), 0);
    StartLine();
    link_.SetUniqueAddress(sim_.LongAddressOf(0));
    link_.SetRequestCount(0);
    ASSERT_EQ(link_.SendCommand(CMyHartComm::kFrameLong, 0), 1) << int(link_.LastError());
    const Bytes reply = Reply();
    ASSERT_EQ(reply.size(), 1u + 5 + 1 + 1 + 24 + 1);
    // 0x86 is the delimiter of a device's reply in a long frame: 0x06 for the reply, 0x80 for the
    // long address.
    EXPECT_EQ(reply[0], 0x86);
    EXPECT_EQ(reply[10 + 4], 7);   // HART revision
    // The burst bit of address byte 0 is cleared on the way out.
    EXPECT_EQ(sim_.Requests().at(0).frame.address[0], 0xE2 & 0xBF);
}

TEST_F(Link, RequestDataGoesOutAsItStands) {
    sim::DeviceProfile profile = *sim::FindProfile("maker5");
    // Command 200 is added to a copy of the profile so that the device answers it; a device
    // without it replies with response code 64, which the link reports as error 34.
    profile.commands[200] = sim::CommandEntry{{0x42}, {}};
    sim_.AddDevice(profile, 0);
    StartLine();
    link_.SetUniqueAddress(sim_.LongAddressOf(0));
    const Bytes data{0x5A, 0xA5, 0x01, 0x02};
    // The caller writes straight into the link's request buffer and then sets the count, which
    // decides how many of those bytes go into the frame.
    std::copy(data.begin(), data.end(), link_.RequestData().begin());
    link_.SetRequestCount(static_cast<std::uint8_t>(data.size()));
    ASSERT_EQ(link_.SendCommand(CMyHartComm::kFrameLong, 200), 1);
    EXPECT_EQ(sim_.Requests().at(0).frame.data, data);
    // Left as it was for the next request.
    EXPECT_EQ(link_.RequestCount(), data.size());
    EXPECT_EQ(link_.RequestData()[0], 0x5A);
}

TEST_F(Link, RequestDataThatCannotFitInOneFrameIsRefused) {
    AddDefaultDeviceAndStart();
    link_.SetRequestCount(242);   // 5 + 1 + 5 + 1 + 1 + 242 + 1 = 256 bytes
    EXPECT_EQ(link_.SendCommand(CMyHartComm::kFrameLong, 13), 0);
    EXPECT_EQ(link_.LastError(), 6);
    EXPECT_FALSE(sim_.WaitForRequests(1, 50));
    // One byte less gives 255, the largest frame that is sent. The error changes from 6, refused
    // by the host, to 34, which takes an answer from the device.
    link_.SetRequestCount(241);
    EXPECT_EQ(link_.SendCommand(CMyHartComm::kFrameLong, 200), 0);
    EXPECT_EQ(link_.LastError(), 34);   // sent, and not implemented by the device
    EXPECT_EQ(link_.LastRequestFrame().size(), 255u);
}

// The fault covers two requests and the link makes three attempts by default, so the last one gets
// the real answer.
TEST_F(Link, BusyIsRetriedAfterTheLongerPauseUntilTheDeviceAnswers) {
    AddDefaultDeviceAndStart();
    sim_.SetFault(0, 13, Code(32), 2);
    ASSERT_EQ(link_.SendCommand(CMyHartComm::kFrameLong, 13), 1);
    const std::vector<sim::RecordedRequest> requests = RequestsAfter(3);
    ASSERT_EQ(requests.size(), 3u);
    for (std::size_t i = 1; i < requests.size(); ++i)
        EXPECT_GE(Ms(requests[i].firstByteNs - requests[i - 1].firstByteNs), timing_.busyPauseMs - kStampToleranceMs);
    EXPECT_EQ(link_.ResponseCode(), 0);
}

TEST_F(Link, RecoversOnALaterAttemptAfterAFault) {
    AddDefaultDeviceAndStart();
    sim_.SetFault(0, 0, Fault{FaultKind::BadCheck}, 2);
    // Two replies with a wrong check byte use up two of the three attempts. The success of the
    // third must also clear the error that the earlier ones left.
    EXPECT_EQ(link_.SendCommand0Short(0), 1);
    EXPECT_EQ(link_.LastError(), 0);
    EXPECT_EQ(RequestsAfter(3).size(), 3u);
}

TEST_F(Link, ReceiveBufferAfterATimeOutHoldsWhatCame) {
    AddDefaultDeviceAndStart();
    // With one attempt the buffer can only hold what this request brought in, so it can be
    // compared with the one recorded reply.
    link_.SetRetries(1);
    sim_.SetFault(0, 13, Fault{FaultKind::Truncated});
    EXPECT_EQ(link_.SendCommand(CMyHartComm::kFrameLong, 13), 0);
    EXPECT_EQ(link_.LastError(), 8);
    const sim::RecordedRequest r = RequestsAfter(1).at(0);
    const Bytes partial(r.reply.begin() + 5, r.reply.end());
    EXPECT_EQ(Reply(), partial);
    EXPECT_EQ(link_.ReceiveLength(), partial.size());

    sim_.SetFault(0, 13, Fault{FaultKind::NoAnswer});
    EXPECT_EQ(link_.SendCommand(CMyHartComm::kFrameLong, 13), 0);
    EXPECT_EQ(link_.LastError(), 8);
    // The part of a reply left by the command before must be gone, or a caller could take old
    // bytes for an answer to this request.
    EXPECT_EQ(link_.ReceiveLength(), 0);
}

TEST_F(Link, OneRetryMeansOneAttemptWithoutARetryPause) {
    // Longer than the bound checked below, so a single retry pause taken by mistake would fail the
    // test.
    timing_.retryPauseMs = 1500;
    AddDefaultDeviceAndStart();
    link_.SetRetries(1);
    sim_.SetFault(0, 0, Fault{FaultKind::NoAnswer});
    const double ms = Timed([&] { EXPECT_EQ(link_.SendCommand0Short(0), 0); });
    EXPECT_EQ(link_.LastError(), 8);
    EXPECT_LT(ms, timing_.retryPauseMs);
    // The closing pause follows a failed transaction too, here after the wait for a reply that
    // never starts.
    EXPECT_GE(ms, timing_.replyStartTimeoutMs + timing_.postTransactionPauseMs);
    EXPECT_EQ(RequestsAfter(1).size(), 1u);
}

// A host in the simulator's own process learns from it that nothing will
// answer.  News that comes late for an earlier request must not cut short the
// wait for the one under way: its reply may still be on its way.
TEST_F(Link, FarEndNewsEndsOnlyTheWaitForTheRequestUnderWay) {
    using Clock = std::chrono::steady_clock;
    // Long enough to tell a wait that was cut short from one that ran to its end.
    timing_.replyStartTimeoutMs = 1500;
    AddDefaultDeviceAndStart();
    link_.SetRetries(1);
    sim_.SetFault(0, 0, Fault{FaultKind::NoAnswer});
    for (const bool late : {true, false}) {
        SCOPED_TRACE(late ? "news of an earlier request" : "news of this request");
        // Requests pile up over both rounds, so the thread waits for one more than there were at
        // the start of its round.
        const std::size_t seen = sim_.Requests().size();
        // Taken before the command is sent, so this time is older than the request under way and
        // the link has to ignore the news.
        const Clock::time_point earlier = Clock::now() - std::chrono::milliseconds(1);
        // SendCommand0Short blocks until the wait is over, so the news has to come from a second
        // thread, and only once the request is on record.
        std::thread farEnd([&] {
            ASSERT_TRUE(sim_.WaitForRequests(seen + 1, 3000));
            link_.NoteFarEndDone(0, late ? earlier : Clock::now());
        });
        const double ms = Timed([&] { EXPECT_EQ(link_.SendCommand0Short(0), 0); });
        // Joined before the next round, because the thread refers to this round's locals and a
        // std::thread destroyed while joinable ends the program.
        farEnd.join();
        EXPECT_EQ(link_.LastError(), 8);
        if (late) EXPECT_GE(ms, timing_.replyStartTimeoutMs);
        else EXPECT_LT(ms, timing_.replyStartTimeoutMs);
    }
}

// An instrument that answers the moment the request has left is heard while
// the host still holds RTS, and its reply is dropped with the echo.  Paired
// with the host in the same process, the simulated one waits until the host
// listens, however late the host's thread wakes.
class PairedLink : public LinkFixture {
protected:
    // A HART character has 11 bits, which take 9.167 ms at 1200 baud. The 10 bytes of a command 0
    // request thus last about 92 ms, while the other timings stay at their test values.
    static Timing RealByteTime() {
        Timing t = LinkTestTiming();
        t.byteTimeMs = 9.167;
        return t;
    }
    // The hardest case for the host: the reply is ready at once and arrives unpaced, so only the
    // pairing can hold it back until the host listens.
    static sim::SimTiming NoTurnaround() {
        sim::SimTiming t = sim::SimTiming::From(RealByteTime());
        t.turnaroundMs = 0;
        t.paceReply = false;
        return t;
    }
    // The two helpers are static because they run before the base class is constructed, when no
    // member can be used yet.
    PairedLink() : LinkFixture(RealByteTime(), NoTurnaround()) {}
};

TEST_F(PairedLink, AReplyWaitsUntilTheHostListens) {
    sim::PairWithHost(sim_, link_);
    AddDefaultDeviceAndStart();
    // One attempt only, so a lost reply fails the check and is not hidden by a retry.
    link_.SetRetries(1);
    // EXPECT lets the test run on after a failure, so UnpairHost is still reached; ASSERT would
    // return before it.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(link_.SendCommand0Short(0), 1) << "attempt " << i;
    for (const sim::RecordedRequest& r : RequestsAfter(3)) EXPECT_TRUE(r.answered);
    sim::UnpairHost(sim_, link_);
}

// Both commands run with a count of 0, and two recorded requests show one attempt each, whether
// the device answers or not.
TEST_F(Link, ZeroRetriesStillMakeOneAttempt) {
    AddDefaultDeviceAndStart();
    link_.SetRetries(0);
    EXPECT_EQ(link_.SendCommand0Short(0), 1);
    sim_.SetFault(0, 0, Fault{FaultKind::NoAnswer});
    EXPECT_EQ(link_.SendCommand0Short(0), 0);
    EXPECT_EQ(link_.LastError(), 8);
    EXPECT_EQ(RequestsAfter(2).size(), 2u);
}

TEST_F(Link, PollFindsEachInstrumentOnTheLine) {
    sim_.AddDevice(*sim::FindProfile("maker5"), 1);
    sim_.AddDevice(*sim::FindProfile("maker7"), 6);
    StartLine();
    // An address without an instrument then costs one start wait and not three with their pauses.
    link_.SetRetries(1);
    std::vector<int> found;
    for (std::uint8_t address : {0, 1, 6}) {
        link_.SetRequestCount(0);
        if (link_.SendCommand0Short(address) == 1) found.push_back(address);
        else EXPECT_EQ(link_.LastError(), 8);
    }
    EXPECT_EQ(found, (std::vector<int>{1, 6}));
}

// The caller passes a frame without preambles and check byte; the link adds both and clears the
// 0x40 bit of the first address byte. Then come a short buffer, garbled replies, a busy answer and
// silence, each sent once and none broadcast.
TEST_F(Link, RawFrameIsOneTransactionWithoutRetryOrBroadcast) {
    AddDefaultDeviceAndStart();
    int broadcasts = 0;
    link_.SetReplyBroadcast([&](auto, int, auto) { ++broadcasts; });
    const auto address = sim_.LongAddressOf(0);
    const Bytes request{0x82, address[0], address[1], address[2], address[3], address[4], 13, 0};
    Bytes out(128, 0xAA);
    ASSERT_EQ(link_.SendRawFrame(request, out), 1);
    const sim::RecordedRequest r = RequestsAfter(1).at(0);
    const std::uint8_t first = static_cast<std::uint8_t>(address[0] & 0xBF);
    const std::uint8_t check =
        static_cast<std::uint8_t>(0x82 ^ first ^ address[1] ^ address[2] ^ address[3] ^ address[4] ^ 13);
    const Bytes expectedFrame{0xFF,       0xFF,       0xFF,       0xFF, 0xFF, 0x82, first, address[1],
                              address[2], address[3], address[4], 13,   0,    check};
    EXPECT_EQ(r.frame.raw, expectedFrame);
    const Bytes reply(r.reply.begin() + 5, r.reply.end());
    // The reply is stored from its delimiter on, and the rest of the buffer is set to zero, so
    // none of the 0xAA filling is left.
    EXPECT_EQ(Bytes(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(reply.size())), reply);
    EXPECT_EQ(Bytes(out.begin() + static_cast<std::ptrdiff_t>(reply.size()), out.end()),
              Bytes(out.size() - reply.size(), 0));
    EXPECT_EQ(broadcasts, 0);

    // A smaller buffer receives what fits.
    Bytes small(6, 0xAA);
    ASSERT_EQ(link_.SendRawFrame(request, small), 1);
    EXPECT_EQ(small, Bytes(reply.begin(), reply.begin() + 6));

    // A reply without both status bytes is garbled, its response code 0 or not.
    sim_.SetFault(0, 13, Fault{FaultKind::EmptyReply}, 1);
    EXPECT_EQ(link_.SendRawFrame(request, out), 0);
    // Index 7 is the byte count, behind the delimiter, five address bytes and the command. It is 0
    // here and 1 below, which shows that a garbled reply is still handed to the caller.
    EXPECT_EQ(out[7], 0);
    sim_.SetFault(0, 13, Fault{FaultKind::CodeOnlyReply}, 1);
    EXPECT_EQ(link_.SendRawFrame(request, out), 0);
    EXPECT_EQ(link_.LastError(), 6);
    EXPECT_EQ(out[7], 1);
    // A non-zero response code fails without a retry.
    sim_.SetFault(0, 13, Code(32), 1);
    EXPECT_EQ(link_.SendRawFrame(request, out), 0);
    // No reply: no retry either.
    sim_.SetFault(0, 13, Fault{FaultKind::NoAnswer}, 1);
    EXPECT_EQ(link_.SendRawFrame(request, out), 0);
    EXPECT_EQ(link_.LastError(), 8);
    EXPECT_EQ(out, Bytes(out.size(), 0));
    // Six calls and six requests. Busy and silence, which SendCommand would try three times, were
    // sent once.
    EXPECT_EQ(RequestsAfter(6).size(), 6u);
    EXPECT_EQ(broadcasts, 0);
}

TEST_F(Link, RawShortFrameAsksCommand0AtTheStoredAddress) {
    AddDefaultDeviceAndStart("maker5", 2);
    Bytes out(64);
    ASSERT_EQ(link_.SendRawFrame(Bytes{0x02, 0x02, 0x00, 0x00}, out), 1);
    // The address byte is 0x80 with polling address 2, so 0x82, and the check byte is 0x02 ^ 0x82
    // = 0x80.
    EXPECT_EQ(RequestsAfter(1).at(0).frame.raw, (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x02, 0x82, 0x00, 0x00, 0x80}));
    EXPECT_EQ(out[0], 0x06);
}

TEST_F(Link, RawFrameShorterThanItsCountIsRefused) {
    AddDefaultDeviceAndStart();
    Bytes out(16, 0xAA);
    // The count byte announces 4 data bytes and only one follows: 9 bytes where 8 + 4 = 12 are
    // needed. The link must refuse it, or it would read past the end of the span.
    EXPECT_EQ(link_.SendRawFrame(Bytes{0x82, 1, 2, 3, 4, 5, 13, 4, 0x00}, out), 0);
    EXPECT_EQ(link_.LastError(), 6);
    EXPECT_EQ(out, Bytes(16, 0));
    EXPECT_FALSE(sim_.WaitForRequests(1, 50));
}

// Only the address with five zero bytes is replaced; a single non-zero byte, as in the second
// case, keeps it as given. No line is started, since setting the address sends nothing.
TEST_F(Link, FiveZeroBytesBecomeTheAllOnesLongAddress) {
    const std::array<std::uint8_t, 5> zero{};
    link_.SetUniqueAddress(zero);
    EXPECT_EQ(link_.LongAddress(), (LongAddress{0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
    const std::array<std::uint8_t, 5> some{0, 0, 0, 0, 1};
    link_.SetUniqueAddress(some);
    EXPECT_EQ(link_.LongAddress(), (LongAddress{0, 0, 0, 0, 1}));
}

TEST_F(Link, DefaultsBeforeAnyTransaction) {
    EXPECT_EQ(link_.PollingAddress(), 0);
    // This default is the reason why the retried rows of the fault table expect three attempts.
    EXPECT_EQ(link_.Retries(), 3);
    EXPECT_EQ(link_.ResponseCode(), 0xFF);
    EXPECT_EQ(link_.DeviceStatus(), 0xFF);
    EXPECT_EQ(link_.LastError(), 0);
    EXPECT_EQ(link_.ReceiveLength(), 0);
    EXPECT_EQ(link_.RequestCount(), 0);
}

}  // namespace
}  // namespace hart::test
