// The one error vocabulary of the HART link: what went wrong in the last
// transaction, either on the line or as the device's response code.  Pages
// read the code back through the host and show their text for it.
#pragma once

#include <cstdint>

namespace hart {

enum class HartLinkError : std::uint8_t {
    None = 0,
    LongAddressZero = 1,      // never set by the link (a page's own check)
    LongAddressAllOnes = 2,   // never set by the link (a page's own check)
    FrameLimit = 3,           // reply delimiter not one of the six known
    FrameAddress = 4,         // long-reply address differs from ours
    CommandNumber = 5,        // reply carries another command
    DataLength = 6,           // reply byte count above 128 (or a frame that cannot fit, or an
                              // identity reply shorter than its layout)
    Checksum = 7,             // reply check byte wrong
    NoResponse = 8,           // no complete reply in time
    ReplyStatus = 9,          // communication-error flag alone (0x80)
    FrameType = 10,           // short frame asked for a command other than 0
    ComHandle = 11,           // port not open
    Parity = 12,              // response code 0xC0 and above
    UartOverwrite = 13,
    FrameError = 14,
    LongitudinalParity = 15,
    Reserved = 16,
    BufferOverflow = 17,
    InvalidSelection = 18,          // response code 2
    ParameterTooLarge = 19,         // 3
    ParameterTooSmall = 20,         // 4
    TooFewDataBytes = 21,           // 5
    DeviceCommandError = 22,        // 6
    WriteProtected = 23,            // 7
    AppliedTooHigh = 24,            // 9
    AppliedTooLow = 25,             // 10
    ExcessCorrection = 26,          // 11
    UpperEndLow = 27,               // 12
    UpperLowOver = 28,              // 13
    SpanTooSmall = 29,              // 14
    InvalidData = 30,               // 15
    CommandDisabled = 31,           // 16
    AnalogOutputOver = 32,          // 28
    Busy = 33,                      // 32
    InvalidSelection64 = 34,        // 64
    UndefinedError = 35,            // any other non-zero code below 0x80
    PortLost = 36,                  // the port's device went away and the port is not open again
};

constexpr int kHartLinkErrorCount = 37;

// The error a reply's response code stands for (None for 0).  Communication
// errors (bit 7) are judged first by 0xC0 and then bit by bit from bit 5 down
// to bit 0, so the highest flagged bit decides.
HartLinkError ErrorForResponseCode(std::uint8_t responseCode);

}  // namespace hart
