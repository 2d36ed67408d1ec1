// What the link's error code of a command means to a page: the dictionary
// text shown when a command fails, and whether the instrument did what the
// command asked.
#pragma once

#include <string_view>

namespace page {

class HostLink;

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

}  // namespace page
