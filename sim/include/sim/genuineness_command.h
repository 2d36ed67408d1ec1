// Command 253, the genuineness challenge: a genuine instrument echoes the
// challenge's prefix, returns the answer words for it and its signature.
// It answers as itself: the answer is worked out with its own device
// identifier in the challenge, so a challenge built for another instrument
// gets an answer that does not fit it.
// A profile includes the entry; a test keeps the control object to make the
// instrument answer wrongly.
#pragma once

#include "sim/device_profile.h"

#include <atomic>
#include <memory>

namespace sim {

enum class GenuinenessFault : int {
    None,            // a genuine answer
    WrongPrefix,     // the echoed prefix differs from the challenge's
    WrongSignature,  // another signature text
    WrongAnswer,     // the answer word of `relation` is off by one
    ShortReply,      // the signature is missing
};

struct GenuinenessControl {
    std::atomic<GenuinenessFault> fault{GenuinenessFault::None};
    std::atomic<int> relation{1};  // 1..7 for WrongAnswer
};

// A challenge of another length is refused with response code 5 (too few
// data bytes).
CommandEntry GenuinenessCommand(std::shared_ptr<GenuinenessControl> control = {});

}  // namespace sim
