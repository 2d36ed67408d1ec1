// The device genuineness handshake of command 253: the challenge a page
// sends and the answer words a genuine instrument returns.  Both sides (the
// page framework and the simulated instrument) use these functions, so the
// relations live in one place.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace hart {

constexpr std::uint8_t kGenuinenessCommand = 253;
constexpr std::size_t kChallengeSize = 15;
constexpr std::size_t kAnswerWords = 7;
constexpr std::size_t kAnswerSize = 2 * kAnswerWords;
constexpr std::size_t kGenuinenessPrefixSize = 3;  // guard prefix and the command number
constexpr std::size_t kSignatureSize = 14;
// Reply data: prefix (3), answer (14), signature (14).
constexpr std::size_t kGenuinenessReplySize = kGenuinenessPrefixSize + kAnswerSize + kSignatureSize;

struct ChallengeTime {
    int year = 0;    // full year; its low byte is sent
    int month = 0;   // 1..12
    int day = 0;     // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
};

using Challenge = std::array<std::uint8_t, kChallengeSize>;
using Answer = std::array<std::uint16_t, kAnswerWords>;

// The 15 request bytes: prefix, 253, the 24-bit device identifier and the
// time interleaved, three mixed bytes and the 16-bit sum of bytes 3..12.
Challenge BuildChallenge(std::array<std::uint8_t, 2> guardPrefix, std::uint32_t deviceId, const ChallengeTime& time);

// The answer words a genuine instrument returns for a challenge.
Answer GenuinenessAnswer(std::span<const std::uint8_t, kChallengeSize> challenge);

// 0 when every relation holds, else the position (1..7) of the first that
// does not.  `answer` is the 14 reply bytes, words most significant first.
int CheckGenuinenessAnswer(std::span<const std::uint8_t, kChallengeSize> challenge,
                           std::span<const std::uint8_t, kAnswerSize> answer);

}  // namespace hart
