/*
 * Maps a reply's response code to a link error through two tables, one searched for an equal code
 * and one for a set bit.
 */
#include "link/hart_link_error.h"

#include <array>
#include <utility>

namespace hart {

namespace {

// Command-specific response codes that have their own error; every other
// non-zero code below 0x80 is "undefined".
constexpr std::array<std::pair<std::uint8_t, HartLinkError>, 17> kResponseCodeErrors{{
    {2, HartLinkError::InvalidSelection},
    {3, HartLinkError::ParameterTooLarge},
    {4, HartLinkError::ParameterTooSmall},
    {5, HartLinkError::TooFewDataBytes},
    {6, HartLinkError::DeviceCommandError},
    {7, HartLinkError::WriteProtected},
    {9, HartLinkError::AppliedTooHigh},
    {10, HartLinkError::AppliedTooLow},
    {11, HartLinkError::ExcessCorrection},
    {12, HartLinkError::UpperEndLow},
    {13, HartLinkError::UpperLowOver},
    {14, HartLinkError::SpanTooSmall},
    {15, HartLinkError::InvalidData},
    {16, HartLinkError::CommandDisabled},
    {28, HartLinkError::AnalogOutputOver},
    {32, HartLinkError::Busy},
    {64, HartLinkError::InvalidSelection64},
}};

// Communication-error bits in the order they are judged.
constexpr std::array<std::pair<std::uint8_t, HartLinkError>, 6> kCommunicationErrors{{
    {0x20, HartLinkError::UartOverwrite},
    {0x10, HartLinkError::FrameError},
    {0x08, HartLinkError::LongitudinalParity},
    {0x04, HartLinkError::Reserved},
    {0x02, HartLinkError::BufferOverflow},
    {0x01, HartLinkError::Reserved},
}};

}  // namespace

HartLinkError ErrorForResponseCode(std::uint8_t responseCode) {
    // Must come first: 0 is in neither table and would end as UndefinedError.
    if (responseCode == 0) return HartLinkError::None;
    if (responseCode & 0x80) {
        // Bit 6 together with bit 7 decides alone: 0xC8 is Parity, although its bit 3 would match
        // LongitudinalParity below.
        if (responseCode >= 0xC0) return HartLinkError::Parity;
        // The table's order is the priority. 0xA8 has bits 5 and 3 set and gives UartOverwrite, as
        // 0x20 is tried first.
        for (const auto& [bit, error] : kCommunicationErrors)
            if (responseCode & bit) return error;
        // Reached only by 0x80, since the table covers bits 5 to 0.
        return HartLinkError::ReplyStatus;
    }
    // Here the whole code must match, not a bit: 8 has no entry and becomes UndefinedError.
    for (const auto& [code, error] : kResponseCodeErrors)
        if (code == responseCode) return error;
    return HartLinkError::UndefinedError;
}

}  // namespace hart
