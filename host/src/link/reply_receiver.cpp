#include "link/reply_receiver.h"

namespace hart {

namespace {

// A reply needs at least two preambles before its delimiter.
constexpr std::uint8_t kMinReplyPreambles = 2;

}  // namespace

void ReplyReceiver::Begin(const ReplyExpectation& expect) {
    expect_ = expect;
    error_ = HartLinkError::None;
    length_ = 0;
    Reset();
}

void ReplyReceiver::Reset() {
    state_ = RxState::WaitPreamble;
    preambles_ = 0;
    result_ = ReplyResult::Pending;
}

ReplyReceiver::Signals ReplyReceiver::Fail(HartLinkError error) {
    error_ = error;
    Reset();
    return Signals{.reset = true};
}

void ReplyReceiver::Append(std::uint8_t byte) {
    // A reply is at most 137 bytes (128 data bytes), so this never drops a
    // byte of a valid reply; it only keeps the buffer whole.
    if (length_ < buffer_.size()) buffer_[length_++] = byte;
}

bool ReplyReceiver::IsKnownDelimiter(std::uint8_t byte) {
    switch (byte) {
    case 0x01: case 0x02: case 0x06:
        longReply_ = false;
        return true;
    case 0x81: case 0x82: case 0x86:
        longReply_ = true;
        return true;
    default:
        return false;
    }
}

ReplyReceiver::Signals ReplyReceiver::Feed(std::uint8_t byte) {
    if (result_ != ReplyResult::Pending) return {};
    Signals signals;
    switch (state_) {
    case RxState::WaitPreamble:
        if (byte == kPreambleByte) {
            if (preambles_ < 0xFF) ++preambles_;
            length_ = 0;
            signals.started = true;
            return signals;
        }
        if (preambles_ < kMinReplyPreambles) {
            Reset();
            return Signals{.reset = true};
        }
        state_ = RxState::Delimiter;
        [[fallthrough]];
    case RxState::Delimiter:
        if (!IsKnownDelimiter(byte)) return Fail(HartLinkError::FrameLimit);
        Append(byte);
        check_ = byte;
        addressBytes_ = 0;
        state_ = RxState::Address;
        break;
    case RxState::Address:
        if (!longReply_) {
            // Bytes for another polling address are passed over.
            if ((byte & 0x0F) != (expect_.pollingAddress & 0x0F)) break;
            Append(byte);
            check_ ^= byte;
            state_ = RxState::Command;
            break;
        }
        // Byte 0 carries the master and burst bits besides the identifier;
        // only bytes 1..4 have to match.
        if (addressBytes_ > 0 && byte != expect_.longAddress[addressBytes_])
            return Fail(HartLinkError::FrameAddress);
        Append(byte);
        check_ ^= byte;
        if (++addressBytes_ == expect_.longAddress.size()) state_ = RxState::Command;
        break;
    case RxState::Command:
        if (byte != expect_.command) return Fail(HartLinkError::CommandNumber);
        Append(byte);
        check_ ^= byte;
        state_ = RxState::ByteCount;
        break;
    case RxState::ByteCount:
        if (byte > kMaxReplyDataCount) return Fail(HartLinkError::DataLength);
        Append(byte);
        check_ ^= byte;
        expectedCount_ = byte;
        dataCount_ = 0;
        // A reply without data goes straight to its check byte; waiting for
        // a first data byte would run past the end of the frame.
        state_ = byte == 0 ? RxState::Check : RxState::Data;
        break;
    case RxState::Data:
        Append(byte);
        check_ ^= byte;
        if (++dataCount_ >= expectedCount_) state_ = RxState::Check;
        break;
    case RxState::Check:
        Append(byte);
        if (byte == check_) {
            result_ = ReplyResult::Good;
            error_ = HartLinkError::None;
            signals.completed = true;
        } else {
            result_ = ReplyResult::BadCheck;
            error_ = HartLinkError::Checksum;
        }
        break;
    }
    return signals;
}

}  // namespace hart
