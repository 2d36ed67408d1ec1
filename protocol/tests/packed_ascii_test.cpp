/*
 * Exercises packing and unpacking on known bytes, a round trip, group counting, short buffers and
 * the padded string forms.
 */
#include "protocol/packed_ascii.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

using namespace hart;

TEST(PackedAscii, PacksAndUpperCasesCallersText) {
    char text[] = "abc ";
    std::array<std::uint8_t, 3> out{};
    EXPECT_EQ(PackAscii(text, out, 4), 3);
    EXPECT_EQ(out, (std::array<std::uint8_t, 3>{0x04, 0x20, 0xE0}));
    EXPECT_STREQ(text, "ABC ");
}

TEST(PackedAscii, UnpackIsTheInverseForTheHartCharacterSet) {
    // Takes in both ends of the code range: '@' is code 0 and '?' is code 63.
    char text[] = "TAG_01@? XYZ";
    std::array<std::uint8_t, 9> packed{};
    ASSERT_EQ(PackAscii(text, packed, 12), 9);
    // Unpacking writes 12 characters and no terminator; the four zeros left over end the string
    // read below.
    std::array<char, 16> back{};
    EXPECT_EQ(UnpackAscii(9, packed, back), 12);
    EXPECT_EQ(std::string(back.data()), "TAG_01@? XYZ");
}

TEST(PackedAscii, UnpackCountsGroupsByIntegerDivision) {
    const std::array<std::uint8_t, 6> packed{0x04, 0x20, 0xE0, 0x04, 0x20, 0xE0};
    std::array<char, 12> out{};
    EXPECT_EQ(UnpackAscii(4, packed, out), 8);     // count 4 reads two groups
    EXPECT_EQ(UnpackAscii(0, packed, out), 0);
    EXPECT_EQ(UnpackAscii(-3, packed, out), 0);
}

TEST(PackedAscii, ShortBuffersAreNeverOverrun) {
    const std::array<std::uint8_t, 4> packed{0x04, 0x20, 0xE0, 0x04};
    std::array<char, 4> out{};
    // A count of 24 asks for eight groups, but the fourth packed byte starts a group that is not
    // whole, and out is full after four characters.
    EXPECT_EQ(UnpackAscii(24, packed, out), 4);    // only one whole group fits either side
    char text[] = "ABCDEFGH";
    std::array<std::uint8_t, 5> small{};
    EXPECT_EQ(PackAscii(text, small, 8), 0);       // needs 6 bytes
    EXPECT_EQ(PackAscii(text, small, 6), 0);       // not a multiple of 4
}

TEST(PackedAscii, StringFormsPadWithBlanks) {
    // Six characters are padded to eight, which pack into 8 / 4 * 3 = 6 bytes.
    const std::string packed = PackAsciiString("pt-101", 8);
    ASSERT_EQ(packed.size(), 6u);
    EXPECT_EQ(UnpackAsciiString(std::span(reinterpret_cast<const std::uint8_t*>(packed.data()), packed.size())),
              "PT-101  ");
}
