// Frames as the simulated instrument sees and sends them: request frames are
// assembled from the bytes of the line, reply frames built from a command's
// answer.  Pure logic.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace sim {

// A request frame as it came off the line.
struct RequestFrame {
    std::vector<std::uint8_t> raw;       // every byte, preambles included
    std::size_t preambles = 0;
    std::uint8_t delimiter = 0;
    bool longFrame = false;              // delimiter bit 7: five address bytes
    std::vector<std::uint8_t> address;   // one byte (short) or five (long)
    std::uint8_t command = 0;
    std::vector<std::uint8_t> data;
    bool checkOk = false;
};

// Collects request frames from a byte stream: at least two preambles, a
// delimiter, the address, command, byte count, data and check.  Bytes that do
// not start a frame are dropped.
class RequestAssembler {
public:
    // Returns the frame that `byte` completed.
    std::optional<RequestFrame> Feed(std::uint8_t byte);
    void Reset();
    bool InFrame() const { return state_ != State::Preamble || !current_.raw.empty(); }

private:
    enum class State { Preamble, Address, Command, Count, Data, Check };
    State state_ = State::Preamble;
    RequestFrame current_;
    std::size_t expectedData_ = 0;
};

std::uint8_t XorCheck(std::span<const std::uint8_t> bytes);

// A reply frame: preambles, delimiter 0x06 (short) or 0x86 (long), the
// address bytes, command, byte count, the two status bytes, data, check.
std::vector<std::uint8_t> BuildReplyFrame(bool longFrame, std::span<const std::uint8_t> address,
                                          std::uint8_t command, std::uint8_t responseCode,
                                          std::uint8_t deviceStatus, std::span<const std::uint8_t> data,
                                          std::size_t preambles);

}  // namespace sim
