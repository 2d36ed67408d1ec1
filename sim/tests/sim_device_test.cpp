/*
 * Builds raw request frames, feeds them byte by byte to the assembler and checks the bytes the
 * simulated device answers. Short frames serve for command 0 and long frames for the other
 * commands, which need the device's five-byte address. Replies normally start with five preambles,
 * and the fixed offsets count on that: the response code is byte 9 of a short reply and byte 5 + 8
 * of a long one. The fault tests set a fault first and then send a request, and a fault with a
 * count is used up by the requests it hits.
 */
#include "sim/sim_device.h"

#include <gtest/gtest.h>

#include <vector>

#include "protocol/packed_ascii.h"
#include "sim/device_profile.h"
#include "sim/sim_frame.h"
#include "test_bytes.h"

namespace sim {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Returns the last complete frame. If none comes out, the test is marked as failed and goes on
// with an empty frame, since ASSERT cannot be used in a function that returns a value.
RequestFrame Assemble(const Bytes& bytes) {
    RequestAssembler assembler;
    std::optional<RequestFrame> frame;
    for (std::uint8_t b : bytes)
        if (auto f = assembler.Feed(b)) frame = std::move(f);
    EXPECT_TRUE(frame.has_value());
    return frame.value_or(RequestFrame{});
}

using test_bytes::ShortRequest;

// The mask 0xBF clears bit 6 of the first address byte, so 0x6D goes out as 0x2D, and the device
// must still know its address. Bit 7 is passed on as given. The length must fit the single count
// byte.
Bytes LongRequest(std::array<std::uint8_t, 5> address, std::uint8_t command, Bytes data = {}) {
    Bytes body{0x82, static_cast<std::uint8_t>(address[0] & 0xBF), address[1], address[2], address[3], address[4],
               command, static_cast<std::uint8_t>(data.size())};
    body.insert(body.end(), data.begin(), data.end());
    // Computed before the preambles are added, because they are not part of the check.
    body.push_back(XorCheck(body));
    Bytes frame(5, 0xFF);
    frame.insert(frame.end(), body.begin(), body.end());
    return frame;
}

// The reply's data bytes after the status bytes (no preamble count assumed).
Bytes ReplyData(const Bytes& reply, bool longFrame) {
    std::size_t at = 0;
    while (reply[at] == 0xFF) ++at;
    // One address byte puts the count 3 places after the delimiter, five address bytes put it at
    // 7.
    const std::size_t countAt = at + (longFrame ? 7 : 3);
    const std::size_t count = reply[countAt];
    // The count includes the two status bytes, so it must be at least 2 here. A count of 14 gives
    // 12 data bytes, starting 3 places after the count.
    return Bytes(reply.begin() + static_cast<std::ptrdiff_t>(countAt + 3),
                 reply.begin() + static_cast<std::ptrdiff_t>(countAt + 1 + count));
}

TEST(RequestAssembler, TakesFramesOutOfNoise) {
    RequestAssembler assembler;
    Bytes stream{0x12, 0xFF, 0x34};   // noise and a lone preamble
    const Bytes request = ShortRequest(2);
    stream.insert(stream.end(), request.begin(), request.end());
    int frames = 0;
    for (std::uint8_t b : stream) {
        if (auto f = assembler.Feed(b)) {
            ++frames;
            EXPECT_TRUE(f->checkOk);
            EXPECT_FALSE(f->longFrame);
            // The lone 0xFF in the noise is not added to the five preambles of the real frame.
            EXPECT_EQ(f->preambles, 5u);
            EXPECT_EQ(f->raw, request);
        }
    }
    EXPECT_EQ(frames, 1);
    EXPECT_FALSE(assembler.InFrame());
}

TEST(SimDevice, Command0InTheHart5Layout) {
    SimDevice device(*FindProfile("maker5"), 2);
    const RequestFrame request = Assemble(ShortRequest(2));
    // Answer is asked after IsAddressed has accepted the frame, the order in which the two calls
    // belong together in these tests.
    ASSERT_TRUE(device.IsAddressed(request));
    const std::optional<Outgoing> out = device.Answer(request);
    ASSERT_TRUE(out);
    // Preambles, ACK delimiter, the request's address byte, command, count 14, status.
    EXPECT_EQ(Bytes(out->bytes.begin() + 5, out->bytes.begin() + 11), (Bytes{0x06, 0x82, 0x00, 14, 0x00, 0x00}));
    EXPECT_EQ(ReplyData(out->bytes, false),
              (Bytes{254, 0x6D, 0x01, 5, 5, 1, 4, 0x09, 0x00, 0x0A, 0x0B, 0x0C}));
    // The long address is made from the reply itself: bytes 1 and 2, then the three bytes at 9 to
    // 11.
    EXPECT_EQ(device.LongAddress(), (std::array<std::uint8_t, 5>{0x6D, 0x01, 0x0A, 0x0B, 0x0C}));
}

TEST(SimDevice, Command0InTheHart7Layout) {
    SimDevice device(*FindProfile("maker7"), 0);
    const std::optional<Outgoing> out = device.Answer(Assemble(ShortRequest(0)));
    ASSERT_TRUE(out);
    // The first 12 bytes keep the places they have in the HART 5 layout, and ten more follow, 22
    // in all.
    EXPECT_EQ(ReplyData(out->bytes, false),
              (Bytes{254, 0xE2, 0x01, 5, 7, 2, 5, 0x11, 0x00, 0x10, 0x20, 0x30, 5, 4, 0x00, 0x07, 0x00, 0x5C, 0x3D,
                     0x5C, 0x3D, 1}));
    EXPECT_EQ(device.LongAddress(), (std::array<std::uint8_t, 5>{0xE2, 0x01, 0x10, 0x20, 0x30}));
}

TEST(SimDevice, HartRevisionChosenAtStartChangesTheLayout) {
    // The third argument replaces the profile's HART revision; the reply grows to 22 bytes and
    // carries the 7 at byte 4.
    SimDevice device(*FindProfile("generic"), 0, 7);
    const Bytes data = ReplyData(device.Answer(Assemble(ShortRequest(0)))->bytes, false);
    ASSERT_EQ(data.size(), 22u);
    EXPECT_EQ(data[4], 7);
    EXPECT_EQ(data[17], 0x00);
    EXPECT_EQ(data[18], 0x26);
}

TEST(SimDevice, Command13AnswersTagDescriptorAndDateInPackedAscii) {
    SimDevice device(*FindProfile("maker5"), 0);
    const RequestFrame request = Assemble(LongRequest(device.LongAddress(), 13));
    ASSERT_TRUE(device.IsAddressed(request));
    const Bytes data = ReplyData(device.Answer(request)->bytes, true);
    ASSERT_EQ(data.size(), 21u);
    // Packed ASCII uses 6 bits for a character, so 6 bytes hold 8 characters and 12 bytes hold 16.
    // Shorter texts are filled with spaces, which belong to the expected strings.
    EXPECT_EQ(hart::UnpackAsciiString(std::span(data).first(6)), "PT-101  ");
    EXPECT_EQ(hart::UnpackAsciiString(std::span(data).subspan(6, 12)), "PRESSURE LOOP 1 ");
    // Day, month and the year counted from 1900.
    EXPECT_EQ(Bytes(data.begin() + 18, data.end()), (Bytes{1, 6, 125}));
}

TEST(SimDevice, AnswersOnlyItsOwnAddresses) {
    SimDevice device(*FindProfile("maker5"), 4);
    EXPECT_FALSE(device.IsAddressed(Assemble(ShortRequest(5))));
    // Short frames carry command 0 only.
    EXPECT_FALSE(device.Answer(Assemble(ShortRequest(4, 13))).has_value());
    auto other = device.LongAddress();
    // One changed bit in the last byte is enough to make it another device.
    other[4] ^= 1;
    EXPECT_FALSE(device.IsAddressed(Assemble(LongRequest(other, 0))));
    // The master and burst bits of address byte 0 do not matter.
    auto flagged = device.LongAddress();
    // LongRequest leaves this bit alone, so it does reach the device.
    flagged[0] |= 0x80;
    EXPECT_TRUE(device.IsAddressed(Assemble(LongRequest(flagged, 0))));
}

TEST(SimDevice, UnknownCommandsAnswerNotImplemented) {
    SimDevice device(*FindProfile("generic"), 0);
    const Bytes reply = device.Answer(Assemble(LongRequest(device.LongAddress(), 99)))->bytes;
    // Five preambles, then delimiter, five address bytes, command and count: the response code is
    // at 13.
    EXPECT_EQ(reply[5 + 8], 64);
}

TEST(SimDevice, ProfilesAreDataACommandCanBeAddedAsBytes) {
    DeviceProfile profile = *FindProfile("generic");
    // The first list holds the data bytes of the reply; the device puts the status in front of
    // them. The profile is a copy, so other tests do not see command 140.
    profile.commands[140] = CommandEntry{{0x01, 0x02, 0x03}, {}};
    SimDevice device(profile, 0);
    const Bytes reply = device.Answer(Assemble(LongRequest(device.LongAddress(), 140)))->bytes;
    EXPECT_EQ(ReplyData(reply, true), (Bytes{0x01, 0x02, 0x03}));
}

TEST(SimDevice, FaultsWearOffAfterTheirCount) {
    SimDevice device(*FindProfile("generic"), 0);
    const RequestFrame request = Assemble(ShortRequest(0));
    // The count of 2 covers exactly two requests; the third is answered again.
    device.SetFault(0, Fault{FaultKind::NoAnswer}, 2);
    EXPECT_FALSE(device.Answer(request));
    EXPECT_FALSE(device.Answer(request));
    EXPECT_TRUE(device.Answer(request));

    // Without a count the fault stays until ClearFaults, and kAnyCommand makes it apply to command
    // 0 as well.
    device.SetFault(kAnyCommand, Fault{FaultKind::ResponseCode, 32});
    for (int i = 0; i < 3; ++i) EXPECT_EQ(device.Answer(request)->bytes[9], 32);
    device.ClearFaults();
    EXPECT_EQ(device.Answer(request)->bytes[9], 0);
}

// A fault tied to request bytes hits only the requests that carry them (one
// point of a table), before the command's own fault, and wears off alike.
TEST(SimDevice, FaultsMatchedByRequestBytesHitOnlyThoseRequests) {
    DeviceProfile profile = *FindProfile("generic");
    profile.commands[140] = CommandEntry{{0x01}, {}};
    SimDevice device(profile, 0);
    // Gives the response code, or -1 when the device does not answer at all.
    auto code = [&](const Bytes& data) {
        const std::optional<Outgoing> out = device.Answer(Assemble(LongRequest(device.LongAddress(), 140, data)));
        return out ? static_cast<int>(out->bytes[5 + 8]) : -1;
    };
    const Fault refused{FaultKind::ResponseCode, 6};
    // Matches requests whose data byte 3 is 2, twice.
    device.SetFault(140, RequestMatch{{{3, 2}}}, refused, 2);
    // A request that does not match gets a normal answer and does not use up the count: both hits
    // are still there for the next two lines.
    EXPECT_EQ(code({0xAA, 0xBB, 0x04, 1}), 0);
    EXPECT_EQ(code({0xAA, 0xBB, 0x04, 2}), 6);
    EXPECT_EQ(code({0xAA, 0xBB, 0x05, 2}), 6);
    EXPECT_EQ(code({0xAA, 0xBB, 0x04, 2}), 0);   // worn off
    EXPECT_EQ(code({0xAA}), 0);                   // too short to carry byte 3

    // A prefix; the matched fault comes before the command's own, and a
    // later one for the same match replaces the earlier.
    device.SetFault(140, Fault{FaultKind::ResponseCode, 32});
    device.SetFault(140, RequestMatch::Prefix({0xAA, 0xBB, 0x04}), refused);
    device.SetFault(140, RequestMatch::Prefix({0xAA, 0xBB, 0x04}), Fault{FaultKind::NoAnswer});
    // No answer, and not code 6: the second fault for the same prefix took the place of the first.
    // The next two requests differ from the prefix in one byte and get the command's own 32.
    EXPECT_EQ(code({0xAA, 0xBB, 0x04, 7}), -1);
    EXPECT_EQ(code({0xAA, 0xBB, 0x05, 7}), 32);
    EXPECT_EQ(code({0xAA, 0xBC, 0x04, 7}), 32);
    // Other commands are untouched; clearing ends both kinds.
    EXPECT_EQ(device.Answer(Assemble(LongRequest(device.LongAddress(), 0, {0xAA, 0xBB, 0x04})))->bytes[5 + 8], 0);
    device.ClearFaults();
    EXPECT_EQ(code({0xAA, 0xBB, 0x04, 7}), 0);
}

TEST(SimDevice, FaultsShapeTheReply) {
    SimDevice device(*FindProfile("generic"), 0);
    const RequestFrame request = Assemble(LongRequest(device.LongAddress(), 0));
    // Taken before any fault is set, as the measure for the changed replies.
    const Bytes good = device.Answer(request)->bytes;

    // Each fault lasts for one answer, so none is left over for the next. A missing answer would
    // come back as an empty reply.
    auto faulty = [&](Fault fault) {
        device.SetFault(0, fault, 1);
        return device.Answer(request).value_or(Outgoing{});
    };
    const Bytes badCheck = faulty({FaultKind::BadCheck}).bytes;
    EXPECT_EQ(badCheck.size(), good.size());
    EXPECT_NE(badCheck.back(), good.back());
    EXPECT_LT(faulty({FaultKind::Truncated}).bytes.size(), good.size());
    // One preamble is left of five, so the frame is four bytes shorter.
    EXPECT_EQ(faulty({FaultKind::SinglePreamble}).bytes.size(), good.size() - 4);
    // The command byte stands at 5 + 6 and should repeat the request's 0.
    EXPECT_EQ(faulty({FaultKind::WrongCommand}).bytes[5 + 6], 1);
    EXPECT_NE(faulty({FaultKind::WrongAddress}).bytes[5 + 5], good[5 + 5]);
    EXPECT_EQ(faulty({FaultKind::OversizeCount}).bytes[5 + 7], 129);
    EXPECT_NE(faulty({FaultKind::Garbage}).bytes[5], good[5]);
    EXPECT_EQ(faulty({FaultKind::Late, 0, 250}).extraDelayMs, 250);
    const Bytes empty = faulty({FaultKind::EmptyReply}).bytes;
    // Preambles, delimiter, address, command, count and check: 14 bytes, without the status.
    ASSERT_EQ(empty.size(), 5u + 1 + 5 + 1 + 1 + 1);
    EXPECT_EQ(empty[5 + 7], 0);
    // The check still fits, over the 8 bytes from the delimiter to the count. The reply is empty
    // but not damaged.
    EXPECT_EQ(empty.back(), XorCheck(std::span(empty).subspan(5, 8)));
    const Bytes codeOnly = faulty({FaultKind::CodeOnlyReply}).bytes;
    ASSERT_EQ(codeOnly.size(), empty.size() + 1);
    EXPECT_EQ(codeOnly[5 + 7], 1);
    EXPECT_EQ(codeOnly[5 + 8], 0);
    EXPECT_EQ(codeOnly.back(), XorCheck(std::span(codeOnly).subspan(5, 9)));
    // A communication error comes with the status bytes alone.
    const Bytes comm = faulty({FaultKind::ResponseCode, 0x88}).bytes;
    // A code with the top bit set reports a communication error in HART, so the count covers the
    // two status bytes and no data.
    EXPECT_EQ(comm[5 + 7], 2);
    EXPECT_EQ(comm[5 + 8], 0x88);
}

// A reply cut to some of its data bytes is still a good reply: its status,
// a byte count that says how many it carries, a check byte that fits.
TEST(SimDevice, AShortDataFaultKeepsTheFirstBytesOfAGoodReply) {
    SimDevice device(*FindProfile("generic"), 0);
    const RequestFrame request = Assemble(LongRequest(device.LongAddress(), 0));
    const Bytes whole = ReplyData(device.Answer(request)->bytes, true);
    ASSERT_GT(whole.size(), 3u);
    // Covers no data, a part, exactly all, and five more than there are; the last must give the
    // whole reply and not fail.
    for (const int n : {0, 3, static_cast<int>(whole.size()), static_cast<int>(whole.size()) + 5}) {
        device.SetFault(0, ShortDataFault(n), 1);
        const Bytes reply = device.Answer(request)->bytes;
        const std::size_t kept = std::min<std::size_t>(static_cast<std::size_t>(n), whole.size());
        EXPECT_EQ(ReplyData(reply, true), Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(kept))) << n;
        EXPECT_EQ(reply[5 + 7], kept + 2) << n;
        EXPECT_EQ(reply[5 + 8], 0) << n;
        // The range runs from the delimiter to the byte before the check, leaving out 5 preambles
        // and 1 check byte.
        EXPECT_EQ(reply.back(), XorCheck(std::span(reply).subspan(5, reply.size() - 6))) << n;
    }
}

}  // namespace
}  // namespace sim
