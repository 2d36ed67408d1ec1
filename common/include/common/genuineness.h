// The device genuineness handshake a page of the maker's instruments runs at
// the start of its enter job: a time-dependent challenge with command 253
// that only a genuine instrument answers correctly.  No message is shown;
// the result code is the only report.
#pragma once

#include "platform/implementation_settings.h"
#include "protocol/genuineness.h"

#include <functional>

namespace page {

class CDeviceData;
class HostLink;

enum GenuinenessResult : int {
    kGenuine = 0,
    kSignatureDiffers = 2,
    kPrefixDiffers = 11,
    kFirstRelationFailed = 12,  // 12..18: the first relation that does not hold
    kChallengeFailed = 100,
};

// The local time the challenge is built from; tests pass a fixed one.
using ChallengeClock = std::function<hart::ChallengeTime()>;
hart::ChallengeTime LocalChallengeTime();

// Sends a new challenge unless this page's reply to its own challenge is
// still held (then the held reply is checked again).  The table needs the
// 253 decoder (SharedDecoderSet::cmd253).
int CheckDeviceAuthenticity(CDeviceData& data, HostLink& link,
                            const korvane::ImplementationSettings& settings = korvane::GetImplementationSettings(),
                            const ChallengeClock& clock = LocalChallengeTime);

// A monotonic clock in milliseconds; tests pass one that the instrument's
// answers advance.
using MillisecondClock = std::function<std::int64_t()>;
std::int64_t SteadyMilliseconds();

// Reads the identity first when the device identifier is unread, then
// checks.  1 genuine (with the elapsed milliseconds), 0 otherwise.
int RunDeviceAuthenticity(CDeviceData& data, HostLink& link, int* elapsedMs = nullptr,
                          const korvane::ImplementationSettings& settings = korvane::GetImplementationSettings(),
                          const ChallengeClock& clock = LocalChallengeTime,
                          const MillisecondClock& milliseconds = SteadyMilliseconds);

}  // namespace page
