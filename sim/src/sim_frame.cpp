/*
 * Turns a request's byte stream into frames and builds the bytes of a reply. RequestAssembler
 * takes one byte per Feed call, moves through one state per field and returns a frame only on the
 * check byte, having reset itself for the next. Both directions use XorCheck from the delimiter
 * onward, so the number of preambles does not affect the check.
 */
#include "sim/sim_frame.h"

namespace sim {

namespace {
constexpr std::uint8_t kPreamble = 0xFF;
constexpr std::size_t kMinPreambles = 2;
}  // namespace

std::uint8_t XorCheck(std::span<const std::uint8_t> bytes) {
    std::uint8_t check = 0;
    for (std::uint8_t b : bytes) check ^= b;
    return check;
}

void RequestAssembler::Reset() {
    state_ = State::Preamble;
    current_ = RequestFrame{};
    expectedData_ = 0;
}

std::optional<RequestFrame> RequestAssembler::Feed(std::uint8_t byte) {
    switch (state_) {
    case State::Preamble:
        if (byte == kPreamble) {
            current_.raw.push_back(byte);
            ++current_.preambles;
            return std::nullopt;
        }
        // Fewer than two 0xFF bytes before another byte are noise: all are dropped, and the search
        // starts again with the next byte.
        if (current_.preambles < kMinPreambles) {
            Reset();
            return std::nullopt;
        }
        current_.raw.push_back(byte);
        current_.delimiter = byte;
        current_.longFrame = (byte & 0x80) != 0;
        state_ = State::Address;
        return std::nullopt;
    case State::Address:
        current_.raw.push_back(byte);
        current_.address.push_back(byte);
        if (current_.address.size() == (current_.longFrame ? 5u : 1u)) state_ = State::Command;
        return std::nullopt;
    case State::Command:
        current_.raw.push_back(byte);
        current_.command = byte;
        state_ = State::Count;
        return std::nullopt;
    case State::Count:
        current_.raw.push_back(byte);
        expectedData_ = byte;
        // A zero count skips Data, which compares sizes only after adding a byte and would miss
        // zero.
        state_ = byte == 0 ? State::Check : State::Data;
        return std::nullopt;
    case State::Data:
        current_.raw.push_back(byte);
        current_.data.push_back(byte);
        if (current_.data.size() == expectedData_) state_ = State::Check;
        return std::nullopt;
    case State::Check: {
        current_.raw.push_back(byte);
        const auto framed = std::span(current_.raw).subspan(current_.preambles);
        // The check byte is already in raw, so the sum leaves it out. A mismatch still yields a
        // frame, with checkOk false.
        current_.checkOk = XorCheck(framed.first(framed.size() - 1)) == byte;
        RequestFrame done = std::move(current_);
        Reset();
        return done;
    }
    }
    return std::nullopt;
}

std::vector<std::uint8_t> BuildReplyFrame(bool longFrame, std::span<const std::uint8_t> address,
                                          std::uint8_t command, std::uint8_t responseCode,
                                          std::uint8_t deviceStatus, std::span<const std::uint8_t> data,
                                          std::size_t preambles) {
    std::vector<std::uint8_t> frame(preambles, kPreamble);
    frame.push_back(longFrame ? 0x86 : 0x06);
    frame.insert(frame.end(), address.begin(), address.end());
    frame.push_back(command);
    // The count includes the two status bytes: 3 data bytes give 5, and at most 253 fit.
    frame.push_back(static_cast<std::uint8_t>(data.size() + 2));
    frame.push_back(responseCode);
    frame.push_back(deviceStatus);
    frame.insert(frame.end(), data.begin(), data.end());
    frame.push_back(XorCheck(std::span(frame).subspan(preambles)));
    return frame;
}

}  // namespace sim
