#include "protocol/failure_cause.h"

#include "common/host_codes.h"
#include "platform/checked_format.h"

#include <array>

namespace hart {

namespace {

// Indexed by link error code; the keys are the dictionary's own spelling.
constexpr std::array<std::string_view, 37> kErrorTextKeys{
    "",
    TEXT_KEY("long_addr_is_0x00"),
    TEXT_KEY("long_addr_is_0xFF"),
    TEXT_KEY("frame_limit_error"),
    TEXT_KEY("frame_addr_error"),
    TEXT_KEY("cmd_num_error"),
    TEXT_KEY("data_len_error"),
    TEXT_KEY("checksum_error"),
    TEXT_KEY("no_response"),
    TEXT_KEY("reply_stat_err"),
    TEXT_KEY("frame_type_err"),
    TEXT_KEY("com_handle_err"),
    TEXT_KEY("parity_err"),
    TEXT_KEY("uart_overwrite"),
    TEXT_KEY("frame_err"),
    TEXT_KEY("l_parity_err"),
    TEXT_KEY("reserved"),
    TEXT_KEY("buffer_overflow"),
    TEXT_KEY("invalid_selection"),
    TEXT_KEY("passed_parameter_too_large"),
    TEXT_KEY("passed_parameter_too_small"),
    TEXT_KEY("too_few_data_bytes_recieved"),
    TEXT_KEY("cmd_err"),
    TEXT_KEY("in_write_protect_mode"),
    TEXT_KEY("apply_too_high"),
    TEXT_KEY("apply_too_low"),
    TEXT_KEY("excess_correction"),
    TEXT_KEY("upper_end_low"),
    TEXT_KEY("upper_low_over"),
    TEXT_KEY("span_too_small"),
    TEXT_KEY("invalid_data"),
    TEXT_KEY("command_disabled"),
    TEXT_KEY("analog_output_over"),
    TEXT_KEY("busy"),
    TEXT_KEY("rinvalid_selection"),
    TEXT_KEY("undefined_error"),
    TEXT_KEY("com_lost_err"),
};

// Whether a line failure is a reply that came but could not be read as the
// answer to the request: cut off, with a bad check byte, another command's
// or another instrument's, or a frame of the wrong kind.
bool GarbledReply(int linkError) {
    switch (linkError) {
    case plugin::kFrameLimitError:
    case plugin::kFrameAddressError:
    case plugin::kCommandNumberError:
    case plugin::kDataLengthError:
    case plugin::kChecksumError:
    case plugin::kFrameTypeError: return true;
    default: return false;
    }
}

std::string ResponseCodeName(std::uint8_t responseCode) {
    return korvane::CheckedFormat("<%02X>Error", {unsigned{responseCode}});
}

}  // namespace

std::string_view LinkErrorTextKey(int linkError) {
    if (linkError <= 0 || linkError >= static_cast<int>(kErrorTextKeys.size())) return {};
    return kErrorTextKeys[static_cast<std::size_t>(linkError)];
}

bool RefusedByInstrument(int linkError) {
    return linkError >= plugin::kInvalidSelection && linkError <= plugin::kUndefinedError;
}

std::string LinkErrorReason(const korvane::TextLookup& text, const FailedCommand& failed) {
    const std::string_view key = LinkErrorTextKey(failed.linkError);
    std::string reason = key.empty() ? std::string() : text(key);
    if (!reason.empty()) return reason;
    // A code without a text of its own (or a dictionary without the key)
    // still says which code it was.
    return ResponseCodeName(failed.responseCode);
}

std::string CommandFailedText(const korvane::TextLookup& text, const FailedCommand& failed) {
    const std::string reason = LinkErrorReason(text, failed);
    const std::string_view shown(reason);
    if (failed.refused)
        return korvane::FormatOr(text(TEXT_KEY("command_refused")), {shown, int{failed.responseCode}},
                                 korvane::CheckedFormat("The instrument refused the command: %s (response code %d).",
                                                        {shown, int{failed.responseCode}}));
    return korvane::FormatOr(text(TEXT_KEY("command_line_failed")), {shown},
                             korvane::CheckedFormat("The command failed on the line: %s.", {shown}));
}

std::string FailureCause(const korvane::TextLookup& text, const FailedCommand& failed) {
    if (!failed.refused && failed.linkError == 0) return {};
    // A raw frame's command is not known: the sentence without its number.
    if (failed.command < 0) return CommandFailedText(text, failed);
    const int command = failed.command;
    const std::string reason = LinkErrorReason(text, failed);
    const std::string_view shown(reason);
    if (failed.refused)
        return korvane::FormatOr(
            text(TEXT_KEY("cause_refused")), {command, shown, int{failed.responseCode}},
            korvane::CheckedFormat("The instrument refused command %d: %s (response code %d).",
                                   {command, shown, int{failed.responseCode}}));
    if (failed.tooShort)
        return korvane::FormatOr(
            text(TEXT_KEY("cause_too_short")), {command},
            korvane::CheckedFormat("The reply to command %d was too short for what the page reads.", {command}));
    if (failed.linkError == plugin::kNoResponse)
        return korvane::FormatOr(text(TEXT_KEY("cause_no_answer")), {command},
                                 korvane::CheckedFormat("The instrument did not answer command %d.", {command}));
    // The host leaves the telling of the loss to the box that names the
    // command, so this is the only box of it.
    if (failed.linkError == plugin::kPortLost)
        return korvane::FormatOr(
            text(TEXT_KEY("cause_port_lost")), {command},
            korvane::CheckedFormat("Command %d failed: the serial port was lost (the adapter was unplugged or the "
                                   "device went away). It is opened again by itself at the next connect or request.",
                                   {command}));
    if (GarbledReply(failed.linkError))
        return korvane::FormatOr(text(TEXT_KEY("cause_garbled")), {command, shown},
                                 korvane::CheckedFormat("The reply to command %d was garbled (%s).", {command, shown}));
    return korvane::FormatOr(text(TEXT_KEY("cause_line")), {command, shown},
                             korvane::CheckedFormat("Command %d failed on the line: %s.", {command, shown}));
}

}  // namespace hart
