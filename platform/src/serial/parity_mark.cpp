/*
 * Undoes parity marking with a small state machine that writes the plain bytes to the front of the
 * same buffer. The state outlives the call, so a sequence begun in one read is finished in the
 * next.
 */
#include "serial/parity_mark.h"

namespace serial_detail {

std::size_t ParityMarkDecoder::Decode(std::span<std::uint8_t> bytes) {
    std::size_t out = 0;
    for (const std::uint8_t b : bytes) {
        switch (state_) {
        case State::Plain:
            if (b == 0xFF) state_ = State::AfterFF;
            else bytes[out++] = b;
            break;
        case State::AfterFF:
            if (b == 0xFF) {
                bytes[out++] = 0xFF;
                state_ = State::Plain;
            } else if (b == 0x00) {
                state_ = State::AfterFF00;
            } else {
                // Not a mark the line discipline makes; keep both bytes.
                bytes[out++] = 0xFF;
                bytes[out++] = b;
                state_ = State::Plain;
            }
            break;
        case State::AfterFF00:
            // The damaged byte itself is dropped: 12 FF 00 55 becomes 12 46, and 2 is returned.
            bytes[out++] = kParityErrorChar;
            state_ = State::Plain;
            break;
        }
    }
    return out;
}

}  // namespace serial_detail
