/*
 * Pins the byte order and round trips of the float and integer helpers.
 */
#include "protocol/byte_order.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

using namespace hart;

TEST(ByteOrder, FloatsAreBigEndianIeeeSingles) {
    std::array<std::uint8_t, 4> b{};
    PutFloatBE(b, 1.0f);
    EXPECT_EQ(b, (std::array<std::uint8_t, 4>{0x3F, 0x80, 0x00, 0x00}));
    EXPECT_EQ(GetFloatBE(b), 1.0f);
    // All exponent bits set with a nonzero fraction make a NaN; its payload is not compared.
    const std::array<std::uint8_t, 4> nan{0x7F, 0xA0, 0x00, 0x00};
    EXPECT_TRUE(std::isnan(GetFloatBE(nan)));
}

TEST(ByteOrder, IntegersRoundTrip) {
    std::array<std::uint8_t, 4> b{};
    PutUInt32BE(b, 0x12345678u);
    EXPECT_EQ(b, (std::array<std::uint8_t, 4>{0x12, 0x34, 0x56, 0x78}));
    EXPECT_EQ(GetUInt32BE(b), 0x12345678u);
    std::array<std::uint8_t, 3> t{};
    // The top bit of 0xABCDEF is set, so a sign-extending read would not match.
    PutUInt24BE(t, 0xABCDEFu);
    EXPECT_EQ(GetUInt24BE(t), 0xABCDEFu);
    std::array<std::uint8_t, 2> s{};
    PutUInt16BE(s, 0xBEEF);
    EXPECT_EQ(GetUInt16BE(s), 0xBEEF);
}
