// The HART link's receive state machine fed what the line delivers, one byte
// at a time, as the reader thread does; a reply it accepts goes on to the
// decoders of the framework and of every page variant.
//
// Input: the table to decode into, the command asked, the polling address, the five bytes of the long
// address, then the bytes of the line.
//
// What must hold: the receiver never keeps more than a frame; a reply it
// accepts is one whole frame from its delimiter to its check byte, for the
// device and command asked, whose check byte is the XOR of the bytes before
// it and whose length is what its byte count says; a bad check byte is
// reported as such with the frame still whole; what it accepts decodes
// inside its byte count; and the host takes a command-0 reply as an
// identity only when it holds its whole layout: what it takes is decoded
// from the reply's own bytes (the same reply with more bytes after them
// gives the same identity), and a reply it refuses changes nothing.
#include "device/hart_identity.h"
#include "fuzz_support.h"
#include "link/reply_receiver.h"
#include "reply_tables.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using hart::ReplyReceiver;
using hart::ReplyResult;

// Delimiter, address, command and count, then the counted bytes and the check byte.
void CheckWholeFrame(const ReplyReceiver& rx, const hart::ReplyExpectation& expect) {
    const auto reply = rx.Reply();
    FUZZ_CHECK(!reply.empty(), "a finished reply without its delimiter");
    const std::uint8_t delimiter = reply[0];
    const bool longFrame = (delimiter & 0x80) != 0;
    FUZZ_CHECK(longFrame == rx.LongReply(), "frame format and delimiter disagree");
    FUZZ_CHECK((delimiter & 0x7F) == 0x01 || (delimiter & 0x7F) == 0x02 || (delimiter & 0x7F) == 0x06,
               "a reply with an unknown delimiter was taken");
    const std::size_t addressBytes = longFrame ? 5 : 1;
    const std::size_t countAt = 1 + addressBytes + 1;
    FUZZ_CHECK(reply.size() > countAt, "a finished reply without its byte count");
    const std::size_t count = reply[countAt];
    FUZZ_CHECK(count <= hart::kMaxReplyDataCount, "a byte count over the limit was taken");
    FUZZ_CHECK(reply.size() == countAt + 1 + count + 1,
               "reply length " + std::to_string(reply.size()) + " is not what byte count " + std::to_string(count) +
                   " gives");
    FUZZ_CHECK(reply[countAt - 1] == expect.command, "a reply to another command was taken");
    if (longFrame) {
        for (std::size_t i = 1; i < 5; ++i)
            FUZZ_CHECK(reply[1 + i] == expect.longAddress[i], "a reply from another long address was taken");
    } else {
        FUZZ_CHECK((reply[1] & 0x0F) == (expect.pollingAddress & 0x0F), "a reply from another polling address was taken");
    }
    std::uint8_t check = 0;
    for (std::size_t i = 0; i + 1 < reply.size(); ++i) check ^= reply[i];
    const bool checkMatches = check == reply.back();
    FUZZ_CHECK(checkMatches == (rx.Result() == ReplyResult::Good), "the check byte was judged wrongly");
}

// An identity that no reply gives as a whole, so a change shows.
korvane::HartIdentity PreviousIdentity() {
    korvane::HartIdentity id;
    id.manufacturer = 0x9999;
    id.hartRevision = 0x99;
    id.uniqueId.fill(0x99);
    id.hart7Tail.fill(0x99);
    id.longAddress.fill(0x99);
    return id;
}

// The host's taking of a command-0 reply the receiver accepted.
void CheckIdentityTaken(int command, std::span<const std::uint8_t> reply) {
    if (command != 0) return;
    korvane::HartIdentity id = PreviousIdentity();
    if (!korvane::TakeIdentityReply(id, command, reply)) {
        FUZZ_CHECK(id == PreviousIdentity(), "a refused identity reply changed the identity");
        return;
    }
    // The same reply with more data bytes after its own (count raised, the
    // check byte left as it is: the decoders do not judge it).
    const std::size_t countAt = (reply[0] & 0x80) != 0 ? 7 : 3;
    const std::size_t more = std::min<std::size_t>(16, 255 - reply[countAt]);
    std::vector<std::uint8_t> longer(reply.begin(), reply.end() - 1);
    longer[countAt] = static_cast<std::uint8_t>(reply[countAt] + more);
    longer.insert(longer.end(), more, 0xA5);
    longer.push_back(reply.back());
    korvane::HartIdentity fromLonger = PreviousIdentity();
    FUZZ_CHECK(korvane::TakeIdentityReply(fromLonger, command, longer), "a longer identity reply was refused");
    FUZZ_CHECK(id == fromLonger, "an identity was taken with bytes the reply does not hold");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input input(data, size);
    const std::uint8_t table = input.Byte();
    hart::ReplyExpectation expect;
    expect.command = input.Byte();
    expect.pollingAddress = input.Byte();
    for (std::uint8_t& b : expect.longAddress) b = input.Byte();

    ReplyReceiver rx;
    rx.Begin(expect);
    bool completed = false;
    for (const std::uint8_t byte : input.Rest()) {
        const ReplyResult before = rx.Result();
        const ReplyReceiver::Signals s = rx.Feed(byte);
        FUZZ_CHECK(rx.Reply().size() <= hart::kMaxFrameLength, "the receiver kept more than a frame");
        if (before != ReplyResult::Pending) {
            FUZZ_CHECK(rx.Result() == before && !s.completed && !s.reset && !s.started,
                       "a byte after the finished reply changed it");
        }
        if (s.completed) {
            FUZZ_CHECK(!completed && rx.Result() == ReplyResult::Good && rx.Error() == hart::HartLinkError::None,
                       "completion signalled without a good reply");
            completed = true;
        }
    }
    if (rx.Result() == ReplyResult::BadCheck)
        FUZZ_CHECK(rx.Error() == hart::HartLinkError::Checksum, "a bad check byte reported as another fault");
    if (rx.Result() != ReplyResult::Pending) CheckWholeFrame(rx, expect);
    FUZZ_CHECK(completed == (rx.Result() == ReplyResult::Good), "a good reply without its completion signal");
    if (rx.Result() == ReplyResult::Good) {
        fuzz::CheckReplyDecoders(table, expect.command, rx.Reply());
        CheckIdentityTaken(expect.command, rx.Reply());
    }
    return 0;
}
