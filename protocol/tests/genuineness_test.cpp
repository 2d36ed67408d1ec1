/*
 * Checks the challenge layout byte by byte, then runs a full handshake: the answer computed for a
 * challenge is written out as bytes and given to the checker, first intact and then with one word
 * altered at a time.
 */
#include "protocol/genuineness.h"

#include <gtest/gtest.h>

using namespace hart;

namespace {

const ChallengeTime kTime{2026, 12, 16, 4, 20, 59};

TEST(Genuineness, TheChallengeInterleavesIdentifierAndTime) {
    const Challenge c = BuildChallenge({0x4B, 0x56}, 0x223344, kTime);
    EXPECT_EQ(c[0], 0x4B);
    EXPECT_EQ(c[1], 0x56);
    EXPECT_EQ(c[2], 253);
    EXPECT_EQ(c[3], 0x22);
    EXPECT_EQ(c[4], 59);
    EXPECT_EQ(c[5], 0x33);
    EXPECT_EQ(c[6], 4);
    EXPECT_EQ(c[7], 0x44);
    EXPECT_EQ(c[8], 20);
    EXPECT_EQ(c[9], 2026 & 0xFF);
    EXPECT_EQ(c[10], 79);
    EXPECT_EQ(c[11], 71);
    EXPECT_EQ(c[12], 75);
    unsigned sum = 0;
    for (int i = 3; i <= 12; ++i) sum += c[static_cast<std::size_t>(i)];
    EXPECT_EQ(c[13] << 8 | c[14], static_cast<int>(sum));
}

TEST(Genuineness, TheMixedBytesWrap) {
    // BuildChallenge does not check ranges, so values no clock gives can force the wrap: 250 + 59
    // = 309 is sent as 53.
    const Challenge c = BuildChallenge({0, 0}, 0xFFFFFF, {2026, 250, 250, 23, 250, 59});
    EXPECT_EQ(c[10], (250 + 59) & 0xFF);
    EXPECT_EQ(c[11], (250 + 59) & 0xFF);
}

TEST(Genuineness, TheInstrumentsAnswerPassesAndEachWrongWordIsNamed) {
    const Challenge c = BuildChallenge({0x4B, 0x56}, 0x010203, kTime);
    const Answer w = GenuinenessAnswer(c);
    std::array<std::uint8_t, kAnswerSize> bytes{};
    for (std::size_t k = 0; k < kAnswerWords; ++k) {
        bytes[2 * k] = static_cast<std::uint8_t>(w[k] >> 8);
        bytes[2 * k + 1] = static_cast<std::uint8_t>(w[k]);
    }
    EXPECT_EQ(CheckGenuinenessAnswer(c, bytes), 0);
    for (std::size_t k = 0; k < kAnswerWords; ++k) {
        auto wrong = bytes;
        // Flipping the low bit changes word k alone; earlier relations do not read it, so relation
        // k + 1 is the first to fail.
        wrong[2 * k + 1] ^= 0x01;
        EXPECT_EQ(CheckGenuinenessAnswer(c, wrong), static_cast<int>(k) + 1) << k;
    }
    // Another challenge needs another answer.
    const Challenge other = BuildChallenge({0x4B, 0x56}, 0x010204, kTime);
    // The identifier's low byte first enters in relation 2, so the check stops there and returns
    // 2.
    EXPECT_NE(CheckGenuinenessAnswer(other, bytes), 0);
}

}  // namespace
