/*
 * Builds the command 253 challenge, works out the seven answer words for it and checks the words a
 * reply carries. Answering and checking share one set of relations, Expected, so both sides agree
 * by construction. A relation uses only challenge bytes and earlier words, which is why answer
 * words are worked out in ascending order.
 */
#include "protocol/genuineness.h"

namespace hart {

namespace {

// The two positions need be neither adjacent nor ascending: with 0x22 at 3 and 0x3B at 4, Pair(c,
// 4, 3) is 0x3B22.
std::uint16_t Pair(std::span<const std::uint8_t, kChallengeSize> c, std::size_t high, std::size_t low) {
    return static_cast<std::uint16_t>(c[high] << 8 | c[low]);
}

// Relation k: the value answer word k must hold, from the challenge and the
// words before it.  Sums wrap at 16 bits.
std::uint16_t Expected(std::span<const std::uint8_t, kChallengeSize> c, const Answer& w, std::size_t k) {
    std::uint32_t v = 0;
    switch (k) {
    case 0: v = Pair(c, 3, 4) + Pair(c, 5, 6); break;
    case 1: v = Pair(c, 7, 8) + w[0]; break;
    case 2: v = Pair(c, 9, 10) + Pair(c, 11, 12) + w[1]; break;
    case 3: v = Pair(c, 13, 14) + Pair(c, 4, 3); break;
    case 4: v = Pair(c, 6, 8) + w[2] + w[3]; break;
    case 5: v = Pair(c, 10, 12) + Pair(c, 5, 7) + w[4]; break;
    default: v = Pair(c, 11, 9) + w[0] + w[5]; break;
    }
    return static_cast<std::uint16_t>(v);
}

}  // namespace

Challenge BuildChallenge(std::array<std::uint8_t, 2> guardPrefix, std::uint32_t deviceId, const ChallengeTime& t) {
    auto byte = [](int v) { return static_cast<std::uint8_t>(v); };
    Challenge c{};
    c[0] = guardPrefix[0];
    c[1] = guardPrefix[1];
    c[2] = kGenuinenessCommand;
    // Only the low 24 bits of the identifier are sent; bits 24 to 31 are dropped.
    c[3] = byte(deviceId >> 16);
    c[4] = byte(t.second);
    c[5] = byte(deviceId >> 8);
    c[6] = byte(t.hour);
    c[7] = byte(deviceId);
    c[8] = byte(t.minute);
    c[9] = byte(t.year);
    c[10] = byte(t.minute + t.second);
    c[11] = byte(t.month + t.second);
    c[12] = byte(t.day + t.second);
    // Ten bytes add up to at most 2550, so bytes 13 and 14 hold the sum without loss.
    std::uint32_t sum = 0;
    for (std::size_t i = 3; i <= 12; ++i) sum += c[i];
    c[13] = byte(static_cast<int>(sum >> 8));
    c[14] = byte(static_cast<int>(sum));
    return c;
}

Answer GenuinenessAnswer(std::span<const std::uint8_t, kChallengeSize> challenge) {
    Answer w{};
    for (std::size_t k = 0; k < kAnswerWords; ++k) w[k] = Expected(challenge, w, k);
    return w;
}

int CheckGenuinenessAnswer(std::span<const std::uint8_t, kChallengeSize> challenge,
                           std::span<const std::uint8_t, kAnswerSize> answer) {
    Answer w{};
    for (std::size_t k = 0; k < kAnswerWords; ++k) w[k] = static_cast<std::uint16_t>(answer[2 * k] << 8 | answer[2 * k + 1]);
    // Relations are tested on the received words, not on recomputed ones, so a single wrong word
    // is named by its own position.
    for (std::size_t k = 0; k < kAnswerWords; ++k)
        if (w[k] != Expected(challenge, w, k)) return static_cast<int>(k) + 1;
    return 0;
}

}  // namespace hart
