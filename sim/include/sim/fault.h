// Faults the simulated instrument can be told to make, per command.
#pragma once

#include <cstdint>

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

constexpr int kAlways = -1;       // a fault that never wears off
constexpr int kAnyCommand = -1;   // a fault for every command without its own

}  // namespace sim
