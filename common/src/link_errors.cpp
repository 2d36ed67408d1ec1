#include "common/link_errors.h"

#include "common/host_link.h"
#include "common/str_printf.h"
#include "platform/checked_format.h"

#include <array>

namespace page {

namespace {

// Indexed by HartLinkError; the keys are the dictionary's own spelling.
constexpr std::array<std::string_view, 37> kErrorTextKeys{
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
    "com_lost_err",
};

}  // namespace

std::string_view ErrorTextKey(int linkError) {
    if (linkError <= 0 || linkError >= static_cast<int>(kErrorTextKeys.size())) return {};
    return kErrorTextKeys[static_cast<std::size_t>(linkError)];
}

bool RefusedByInstrument(int linkError) {
    return linkError >= plugin::kInvalidSelection && linkError <= plugin::kUndefinedError;
}

bool CommandDone(int result, int linkError, Silence silence) {
    if (result == 1) return true;
    return silence == Silence::MeansDone && linkError == plugin::kNoResponse;
}

bool CommandDone(const HostLink& link, int result, Silence silence) {
    if (result == 1) return true;
    return CommandDone(result, link.GetLastStatus().linkError, silence);
}

CommandOutcome OutcomeOf(int result, const LastStatus& status) {
    if (result == 1) return {};
    CommandOutcome outcome;
    outcome.linkError = status.linkError;
    outcome.responseCode = status.responseCode;
    outcome.command = status.command;
    outcome.tooShort = status.tooShort;
    outcome.kind = RefusedByInstrument(status.linkError) ? CommandOutcome::Kind::Refused
                                                         : CommandOutcome::Kind::LineFailed;
    return outcome;
}

CommandOutcome OutcomeOf(const HostLink& link, int result) {
    if (result == 1) return {};
    return OutcomeOf(result, link.GetLastStatus());
}


std::string OutcomeReason(const HostLink& link, const CommandOutcome& outcome) {
    if (outcome.kind == CommandOutcome::Kind::Done) return {};
    const std::string_view key = ErrorTextKey(outcome.linkError);
    std::string reason = key.empty() ? std::string() : link.GetLangText(key);
    if (!reason.empty()) return reason;
    // A code without a text of its own (or a dictionary without the key)
    // still says which code it was.
    return StrPrintf("<%02X>Error", outcome.responseCode);
}

std::string OutcomeText(const HostLink& link, const CommandOutcome& outcome) {
    if (outcome.kind == CommandOutcome::Kind::Done) return {};
    const std::string reason = OutcomeReason(link, outcome);
    if (outcome.kind == CommandOutcome::Kind::Refused)
        return FormatOr(link.GetLangText("command_refused"), {std::string_view(reason), int{outcome.responseCode}},
                        StrPrintf("The instrument refused the command: %s (response code %d).", reason.c_str(),
                                  int{outcome.responseCode}));
    return FormatOr(link.GetLangText("command_line_failed"), {std::string_view(reason)},
                    StrPrintf("The command failed on the line: %s.", reason.c_str()));
}

namespace {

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

}  // namespace

std::string FailureCause(const HostLink& link, const CommandOutcome& outcome) {
    if (outcome.kind == CommandOutcome::Kind::Done) return {};
    if (outcome.kind == CommandOutcome::Kind::LineFailed && outcome.linkError == 0) return {};
    // A raw frame's command is not known: the sentence without its number.
    if (outcome.command < 0) return OutcomeText(link, outcome);
    const int command = outcome.command;
    const std::string reason = OutcomeReason(link, outcome);
    if (outcome.kind == CommandOutcome::Kind::Refused)
        return FormatOr(link.GetLangText("cause_refused"),
                        {command, std::string_view(reason), int{outcome.responseCode}},
                        StrPrintf("The instrument refused command %d: %s (response code %d).", command,
                                  reason.c_str(), int{outcome.responseCode}));
    if (outcome.tooShort)
        return FormatOr(link.GetLangText("cause_too_short"), {command},
                        StrPrintf("The reply to command %d was too short for what the page reads.", command));
    if (outcome.linkError == plugin::kNoResponse)
        return FormatOr(link.GetLangText("cause_no_answer"), {command},
                        StrPrintf("The instrument did not answer command %d.", command));
    // The host leaves the telling of the loss to the box that names the
    // command, so this is the only box of it.
    if (outcome.linkError == plugin::kPortLost)
        return FormatOr(link.GetLangText("cause_port_lost"), {command},
                        StrPrintf("Command %d failed: the serial port was lost (the adapter was unplugged or the "
                                  "device went away). It is opened again by itself at the next connect or request.",
                                  command));
    if (GarbledReply(outcome.linkError))
        return FormatOr(link.GetLangText("cause_garbled"), {command, std::string_view(reason)},
                        StrPrintf("The reply to command %d was garbled (%s).", command, reason.c_str()));
    return FormatOr(link.GetLangText("cause_line"), {command, std::string_view(reason)},
                    StrPrintf("Command %d failed on the line: %s.", command, reason.c_str()));
}

CommandOutcome LastCommandOutcome(const HostLink& link) {
    if (link.GetExeFunc() == nullptr || !link.SentSinceForget()) return {};
    return OutcomeOf(0, link.GetLastStatus());
}

std::string FailureBoxText(const HostLink& link, std::string_view text, const CommandOutcome& outcome) {
    std::string shown(text);
    const std::string cause = FailureCause(link, outcome);
    if (cause.empty()) return shown;
    if (!shown.empty()) shown += '\n';
    return shown + cause;
}

}  // namespace page
