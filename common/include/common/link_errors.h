// What the link's error code of a command means to a page: the dictionary
// text shown when a command fails, and whether the instrument did what the
// command asked.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace page {

class HostLink;
struct LastStatus;

// The text key of a HartLinkError code, or an empty view for a code without
// one (0 and anything above 35).
std::string_view ErrorTextKey(int linkError);

// Whether a link error is the instrument's answer refusing the command (a
// response code: it answered, the line is sound), rather than a failure of
// the line (no answer, a garbled or foreign frame, a communication error the
// instrument reported, no open port).
bool RefusedByInstrument(int linkError);

// What no reply at all means for a command.  Most commands are done only
// when the instrument answers; a few (the special damping values, the
// restore) make it act at once and it may fall silent meanwhile.
enum class Silence { Fails, MeansDone };

// Whether the instrument did what the command asked, from the command's
// result (1 a good reply) and the link's error: a good reply is done; no
// reply (no_response) is done only where `silence` says so; any reply with
// an error (a response code, a communication error the instrument
// reported, a garbled frame) and no open port are failures.
bool CommandDone(int result, int linkError, Silence silence = Silence::Fails);
// The same with the link's error read from the host (only when the result
// is not 1).
bool CommandDone(const HostLink& link, int result, Silence silence = Silence::Fails);

// How a command ended, as a page tells the user: done, the line failed (no
// answer, a garbled or foreign frame, a bad check byte, a communication error
// the instrument flagged, no open port), or the instrument answered and
// refused it with a response code.
struct CommandOutcome {
    enum class Kind { Done, LineFailed, Refused };
    Kind kind = Kind::Done;
    int linkError = 0;              // HartLinkError; 0 when done
    std::uint8_t responseCode = 0;  // the reply's response code (the refusal's code)
    int command = -1;               // the command's number; -1 when not known
    bool tooShort = false;          // a whole reply shorter than the page reads
    bool operator==(const CommandOutcome&) const = default;
};

// The outcome of a command from its result and the link's status of it.
CommandOutcome OutcomeOf(int result, const LastStatus& status);
// The same with the status read from the host (only when the result is not 1).
CommandOutcome OutcomeOf(const HostLink& link, int result);

// What happened, in the program's language: the text of the line's error
// for a line failure, the text of the response code (the host's table of
// response codes) for a refusal; empty when done.
std::string OutcomeReason(const HostLink& link, const CommandOutcome& outcome);

// The sentence a page shows for a failed command: "The instrument refused
// the command: <code's text> (response code n)." or "The command failed on
// the line: <what failed>."; empty when done.
std::string OutcomeText(const HostLink& link, const CommandOutcome& outcome);

// Why a failed command failed, as the failure box tells it after the page's
// own text, naming the command: the instrument did not answer it, its reply
// came garbled (a bad check byte, a byte count out of range, the reply of
// another command...), it failed on the line (no open port, a
// communication error the instrument flagged), or the instrument refused
// it with a response code.  Empty when done, and when the job failed
// without a failed command (link error 0: a check of the page's own).
std::string FailureCause(const HostLink& link, const CommandOutcome& outcome);

// The outcome of the last command this link sent, read now from the host:
// what a failure box tells when a job has just ended on that command.  Done
// when the link has sent nothing since the job began (ForgetLastCommand).
CommandOutcome LastCommandOutcome(const HostLink& link);

// The text of the box after a failed job: the page's failure text, then on
// a line of its own the cause of `outcome` (nothing more when it has none).
std::string FailureBoxText(const HostLink& link, std::string_view text, const CommandOutcome& outcome);

}  // namespace page
