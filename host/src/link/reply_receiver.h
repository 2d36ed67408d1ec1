// The receive side of the HART master: a reply is assembled byte by byte as
// the reader thread hands the bytes over.  Pure logic, no threads or time:
// the transaction feeds it and turns its signals into wake-ups.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "link/hart_frame.h"
#include "link/hart_link_error.h"

namespace hart {

enum class RxState : std::uint8_t {
    WaitPreamble = 1,
    Delimiter = 2,
    Address = 4,
    Command = 8,
    ByteCount = 16,
    Data = 32,
    Check = 64,
};

enum class ReplyResult : std::uint8_t { Pending = 0, Good = 0x81, BadCheck = 0x82 };

// The largest byte count a reply may announce.
constexpr std::uint8_t kMaxReplyDataCount = 128;

// What the reply must match: the address of the device asked and the command.
struct ReplyExpectation {
    std::uint8_t pollingAddress = 0;
    LongAddress longAddress{};
    std::uint8_t command = 0;
};

class ReplyReceiver {
public:
    // What one byte meant to the waiting side.
    struct Signals {
        bool started = false;     // a preamble byte: a reply is on its way
        bool reset = false;       // the receiver started over; earlier signals are void
        bool completed = false;   // a reply with a good check byte is complete
    };

    // Starts a transaction: empty buffer, no error, state WaitPreamble.
    void Begin(const ReplyExpectation& expect);
    // Back to WaitPreamble; the buffer and the error stay.
    void Reset();

    // One received byte.  Ignored once the reply result is set.
    Signals Feed(std::uint8_t byte);

    RxState State() const { return state_; }
    ReplyResult Result() const { return result_; }
    HartLinkError Error() const { return error_; }
    bool LongReply() const { return longReply_; }
    std::uint8_t PreambleCount() const { return preambles_; }
    // The reply from its delimiter, as far as it came.
    std::span<const std::uint8_t> Reply() const { return std::span(buffer_).first(length_); }

private:
    Signals Fail(HartLinkError error);
    void Append(std::uint8_t byte);
    bool IsKnownDelimiter(std::uint8_t byte);

    ReplyExpectation expect_{};
    RxState state_ = RxState::WaitPreamble;
    ReplyResult result_ = ReplyResult::Pending;
    HartLinkError error_ = HartLinkError::None;
    std::uint8_t preambles_ = 0;
    bool longReply_ = false;
    std::uint8_t addressBytes_ = 0;
    std::uint8_t expectedCount_ = 0;
    std::uint8_t dataCount_ = 0;
    std::uint8_t check_ = 0;
    std::array<std::uint8_t, kMaxFrameLength> buffer_{};
    std::size_t length_ = 0;
};

}  // namespace hart
