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

constexpr std::array<const char*, kHartLinkErrorCount> kTextKeys{
    "",
    "long_addr_is_0x00",
    "long_addr_is_0xFF",
    "frame_limit_error",
    "frame_addr_error",
    "cmd_num_error",
    "data_len_error",
    "checksum_error",
    "no_response",
    "reply_stat_err",
    "frame_type_err",
    "com_handle_err",
    "parity_err",
    "uart_overwrite",
    "frame_err",
    "l_parity_err",
    "reserved",
    "buffer_overflow",
    "invalid_selection",
    "passed_parameter_too_large",
    "passed_parameter_too_small",
    "too_few_data_bytes_recieved",
    "cmd_err",
    "in_write_protect_mode",
    "apply_too_high",
    "apply_too_low",
    "excess_correction",
    "upper_end_low",
    "upper_low_over",
    "span_too_small",
    "invalid_data",
    "command_disabled",
    "analog_output_over",
    "busy",
    "rinvalid_selection",
    "undefined_error",
};

}  // namespace

HartLinkError ErrorForResponseCode(std::uint8_t responseCode) {
    if (responseCode == 0) return HartLinkError::None;
    if (responseCode & 0x80) {
        if (responseCode >= 0xC0) return HartLinkError::Parity;
        for (const auto& [bit, error] : kCommunicationErrors)
            if (responseCode & bit) return error;
        return HartLinkError::ReplyStatus;
    }
    for (const auto& [code, error] : kResponseCodeErrors)
        if (code == responseCode) return error;
    return HartLinkError::UndefinedError;
}

const char* HartLinkErrorTextKey(int code) {
    if (code < 0 || code >= kHartLinkErrorCount) return "";
    return kTextKeys[static_cast<std::size_t>(code)];
}

}  // namespace hart
