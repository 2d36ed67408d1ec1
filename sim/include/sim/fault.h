// Faults the simulated instrument can be told to make, per command, or per
// command and the request bytes it carries (one entry of a point table).
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

namespace sim {

enum class FaultKind : std::uint8_t {
    NoAnswer,         // stays silent
    Garbage,          // preambles, then bytes that are no reply delimiter
    BadCheck,         // a reply whose check byte is wrong
    Truncated,        // the reply stops half way
    SinglePreamble,   // the reply behind one preamble only
    WrongCommand,     // the reply echoes another command
    WrongAddress,     // a long reply for another device's address
    OversizeCount,    // a reply announcing 129 data bytes
    EmptyReply,       // a well-formed reply with byte count 0: not even the status bytes
    CodeOnlyReply,    // a well-formed reply with byte count 1: the response code, no device status
    ResponseCode,     // the reply carries `responseCode` (busy, errors, warnings)
    ShortData,        // a well-formed reply with its status, cut to its first `dataBytes` data bytes
    Late,             // the reply comes `delayMs` later than usual
};

struct Fault {
    FaultKind kind = FaultKind::NoAnswer;
    std::uint8_t responseCode = 0;
    int delayMs = 0;
    int dataBytes = 0;
};

// A reply that keeps its status but carries only its first `dataBytes`
// data bytes (an instrument answering a shorter layout).
inline Fault ShortDataFault(int dataBytes) { return Fault{FaultKind::ShortData, 0, 0, dataBytes}; }

// Which requests of a command a fault hits: those whose data carry `value`
// at `at` for every entry (all requests when there is none).
struct RequestMatch {
    struct ByteAt {
        std::size_t at;
        std::uint8_t value;
    };
    std::vector<ByteAt> bytes;

    // The request data begin with `prefix`.
    static RequestMatch Prefix(std::initializer_list<std::uint8_t> prefix) {
        RequestMatch m;
        std::size_t at = 0;
        for (const std::uint8_t b : prefix) m.bytes.push_back({at++, b});
        return m;
    }
    bool Matches(std::span<const std::uint8_t> data) const {
        for (const ByteAt& b : bytes)
            if (b.at >= data.size() || data[b.at] != b.value) return false;
        return true;
    }
    bool operator==(const RequestMatch& o) const {
        if (bytes.size() != o.bytes.size()) return false;
        for (std::size_t i = 0; i < bytes.size(); ++i)
            if (bytes[i].at != o.bytes[i].at || bytes[i].value != o.bytes[i].value) return false;
        return true;
    }
};

constexpr int kAlways = -1;       // a fault that never wears off
constexpr int kAnyCommand = -1;   // a fault for every command without its own

}  // namespace sim
