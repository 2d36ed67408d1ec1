// Why a HART command failed, in the program's language: the text of the
// link's error code and the sentence a failure box adds under the text of
// what failed.  The host (its connect) and the page framework tell the same
// causes in the same words, each through its own dictionary.
#pragma once

#include "platform/text_key.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace hart {

// The dictionary key of a link error code (the plug-in boundary's codes), or
// an empty view for a code without one (0 and anything above 36).
std::string_view LinkErrorTextKey(int linkError);

// Whether a link error is the instrument's answer refusing the command (a
// response code: it answered, the line is sound), rather than a failure of
// the line (no answer, a garbled or foreign frame, a communication error the
// instrument reported, no open port).
bool RefusedByInstrument(int linkError);

// A command that did not succeed, as the link reported it (`refused` as
// RefusedByInstrument tells of the link error, kept apart so that a caller
// that knows better, such as a library's own reply check, can say so).
struct FailedCommand {
    bool refused = false;           // the instrument answered with a response code
    int linkError = 0;              // the plug-in boundary's link error code
    std::uint8_t responseCode = 0;  // the reply's response code
    int command = -1;               // the command's number; -1 when not known
    bool tooShort = false;          // a whole reply shorter than its reader needs
};

// What happened: the text of the line's error, or of the response code for
// a refusal; "<XX>Error" with the response code where the code (or the
// dictionary) has no text.
std::string LinkErrorReason(const korvane::TextLookup& text, const FailedCommand& failed);

// The sentence without the command's number: "The instrument refused the
// command: <reason> (response code n)." or "The command failed on the line:
// <reason>.".
std::string CommandFailedText(const korvane::TextLookup& text, const FailedCommand& failed);

// The cause naming the command: the instrument did not answer it, its reply
// came garbled (a bad check byte, a byte count out of range, another
// command's reply...), it was too short, the port was lost under it, it
// failed on the line (no open port, a communication error the instrument flagged), or the instrument
// refused it with a response code.  Empty for a line failure with link error
// 0 (a failure of the caller's own checks, no command to blame).
std::string FailureCause(const korvane::TextLookup& text, const FailedCommand& failed);

}  // namespace hart
