/*
 * Judges how a command ended and puts a failure into words. OutcomeOf combines a send's result
 * with the link's last status into a CommandOutcome, and the text functions pass that to the
 * shared hart wording with the host's dictionary as lookup. The status belongs to the latest
 * command, so an outcome must be taken before another one is sent.
 */
#include "common/link_errors.h"

#include "common/host_link.h"
#include "protocol/failure_cause.h"

namespace page {

std::string_view ErrorTextKey(int linkError) { return hart::LinkErrorTextKey(linkError); }

bool RefusedByInstrument(int linkError) { return hart::RefusedByInstrument(linkError); }

bool CommandDone(int result, int linkError, Silence silence) {
    if (result == 1) return true;
    // Some commands can succeed without an answer. For those the caller passes MeansDone, and a
    // missing response counts as done; other link errors still count as failures.
    return silence == Silence::MeansDone && linkError == plugin::kNoResponse;
}

bool CommandDone(const HostLink& link, int result, Silence silence) {
    // The host is asked for its status only when the send did not succeed.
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
    // Separates an instrument that answered and refused from an exchange that broke down on the
    // line, since the wording differs.
    outcome.kind = RefusedByInstrument(status.linkError) ? CommandOutcome::Kind::Refused
                                                         : CommandOutcome::Kind::LineFailed;
    return outcome;
}

CommandOutcome OutcomeOf(const HostLink& link, int result) {
    if (result == 1) return {};
    return OutcomeOf(result, link.GetLastStatus());
}

namespace {

hart::FailedCommand Failed(const CommandOutcome& outcome) {
    return {outcome.kind == CommandOutcome::Kind::Refused, outcome.linkError, outcome.responseCode, outcome.command,
            outcome.tooShort};
}

korvane::TextLookup TextsOf(const HostLink& link) {
    // The link is captured by reference, so the lookup must not be kept longer than the link
    // lives.
    return [&link](std::string_view key) { return link.GetLangText(key); };
}

}  // namespace

std::string OutcomeReason(const HostLink& link, const CommandOutcome& outcome) {
    // A finished command has no reason to give; the empty text tells callers so.
    if (outcome.kind == CommandOutcome::Kind::Done) return {};
    return hart::LinkErrorReason(TextsOf(link), Failed(outcome));
}

std::string OutcomeText(const HostLink& link, const CommandOutcome& outcome) {
    if (outcome.kind == CommandOutcome::Kind::Done) return {};
    return hart::CommandFailedText(TextsOf(link), Failed(outcome));
}

std::string FailureCause(const HostLink& link, const CommandOutcome& outcome) {
    if (outcome.kind == CommandOutcome::Kind::Done) return {};
    return hart::FailureCause(TextsOf(link), Failed(outcome));
}

CommandOutcome LastCommandOutcome(const HostLink& link) {
    // With no host function, or nothing sent since the last forget, there is no status to judge,
    // and a default outcome is returned.
    if (link.GetExeFunc() == nullptr || !link.SentSinceForget()) return {};
    // The 0 makes OutcomeOf read the status instead of returning early. It treats the last command
    // as failed, so ask only after a failure.
    return OutcomeOf(0, link.GetLastStatus());
}

std::string FailureBoxText(const HostLink& link, std::string_view text, const CommandOutcome& outcome) {
    std::string shown(text);
    const std::string cause = FailureCause(link, outcome);
    if (cause.empty()) return shown;
    // The line break goes in only between two texts: an empty `text` gives the cause alone, and an
    // empty cause has already returned the text unchanged.
    if (!shown.empty()) shown += '\n';
    return shown + cause;
}

}  // namespace page
