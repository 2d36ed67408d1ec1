/*
 * Pins down, by exact expected results, how values become display text, how typed text becomes
 * numbers, and how characters and integers are laid out in bytes. Each test builds its own data
 * and calls the functions directly, so the tests share no state and can run in any order. Inside a
 * test order can matter: the enum items and the byte buffer are changed step by step, and later
 * checks rely on what earlier lines left there. Most expectations are whole strings, so a changed
 * digit count, padding space or letter case fails a test.
 */
#include "common/value_format.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

// Named for this file, not anonymous: in a unity build several test files
// share one translation unit, and with it one anonymous namespace.
namespace value_format_test {

using namespace page;
using ::testing::ElementsAre;

// One input with its expected text in both styles; rounded is also what the call without a style
// argument must give.
struct AutoCase {
    double value;
    const char* rounded;
    const char* plain;
};

TEST(FormatFloatAuto, DecimalsFollowTheMagnitude) {
    // Ordinary values show seven digits in total, a leading zero included: 12.5 has two before the
    // point and five after, 1000.0 four and three. One decimal is the least, so 123456.0 keeps its
    // ".0". The styles part at zero, at 1e-17, which is shown like zero, and at negative powers of
    // ten.
    const AutoCase cases[] = {
        {0.0, "0.000", "0.000000"},
        {12.5, "12.50000", "12.50000"},
        {-0.5, "-0.500000", "-0.500000"},
        {123456.0, "123456.0", "123456.0"},
        {0.9999999, "1.000000", "1.000000"},  // the nudge moves it into the next band
        {5.0, "5.000000", "5.000000"},
        {99.99, "99.99000", "99.99000"},
        {100.0, "100.0000", "100.0000"},
        {1000.0, "1000.000", "1000.000"},
        {10000.0, "10000.00", "10000.00"},
        {99999.0, "99999.00", "99999.00"},
        {-1.0, "-1.000000", "-1.000000"},
        // The nudge lifts a negative power of ten into the band above it.
        {-10.0, "-10.000000", "-10.00000"},
        {-100.0, "-100.00000", "-100.0000"},
        {-1000.0, "-1000.0000", "-1000.000"},
        {-10000.0, "-10000.000", "-10000.00"},
        {-100000.0, "-100000.00", "-100000.0"},
        {-100001.0, "-100001.0", "-100001.0"},
        {1e-17, "0.000", "0.000000"},
    };
    for (const AutoCase& c : cases) {
        EXPECT_EQ(FormatFloatAuto(c.value), c.rounded) << c.value;
        EXPECT_EQ(FormatFloatAuto(c.value, AutoFormStyle::Plain), c.plain) << c.value;
    }
}

TEST(FormatFloatAuto, NotANumberShowsDashesAndInfinitiesTheirBand) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The sign of a NaN is dropped, and neither the style nor a fixed decimal count changes the
    // dashes. An infinity keeps its sign.
    EXPECT_EQ(FormatFloatAuto(nan), "---");
    EXPECT_EQ(FormatFloatAuto(-nan, AutoFormStyle::Plain), "---");
    EXPECT_EQ(FormatFloat(3, nan), "---");
    EXPECT_EQ(FormatFloatAuto(inf), "inf");
    EXPECT_EQ(FormatFloatAuto(-inf), "-inf");
    EXPECT_EQ(FormatFloat(2, inf), "inf");
    EXPECT_EQ(FormatFloatField(nan), "---      ");
}

TEST(FormatFloat, DecimalsAndTheFamilyForms) {
    EXPECT_EQ(FormatFloat(2, 3.14159), "3.14");
    // 2.5 is exact in binary, so this is a true tie, and it goes to the even digit: "2", not "3".
    EXPECT_EQ(FormatFloat(0, 2.5), "2");
    // Any negative decimal count, not just -1, selects the automatic form.
    EXPECT_EQ(FormatFloat(-1, 12.5), FormatFloatAuto(12.5));
    EXPECT_EQ(FormatFloat(-7, 12.5), FormatFloatAuto(12.5));
    // The fixed form style overrides the decimals argument: AlwaysThree gives three places for
    // both -1 and 5, and AlwaysAuto ignores the 2 and uses the automatic style, here Plain.
    const FloatFormat three{AutoFormStyle::Rounded, FixedFormStyle::AlwaysThree};
    EXPECT_EQ(FormatFloat(-1, 3.14159, three), "3.142");
    EXPECT_EQ(FormatFloat(5, 3.14159, three), "3.142");
    const FloatFormat automatic{AutoFormStyle::Plain, FixedFormStyle::AlwaysAuto};
    EXPECT_EQ(FormatFloat(2, 0.0, automatic), "0.000000");
}

TEST(FormatFloat, FieldsAreNineCharacters) {
    EXPECT_EQ(FormatFloatField(12.5), "12.50000 ");
    EXPECT_EQ(FormatFloatField(-12345.678), "-12345.68");
    EXPECT_EQ(FormatFloatField(-0.123456), "-0.123456");
    EXPECT_EQ(FormatFloatField(1234567.0), "1234567.0");
    // The full text "12345678.0" has ten characters, so the field loses the last one and ends in a
    // bare point. Shorter texts are padded with spaces on the right.
    EXPECT_EQ(FormatFloatField(12345678.0), "12345678.");
    EXPECT_EQ(FormatFloatField(1.0).size(), 9u);
}

TEST(ItemTexts, AsciiAndPackedTexts) {
    CHartTextItem ascii = CHartTextItem::Ascii(6);
    const std::uint8_t text[] = {'k', 'P', 'a', 0, 0, 0};
    ascii.StoreText(text);
    EXPECT_EQ(GetVariableString(ascii), "kPa");

    // With all 64 bytes used there is no terminating zero, so reading must stop at the item's
    // length.
    CHartTextItem full = CHartTextItem::Ascii(64);
    std::array<std::uint8_t, 64> letters;
    letters.fill('Z');
    full.StoreText(letters);
    EXPECT_EQ(GetVariableString(full), std::string(64, 'Z'));

    CHartTextItem tag = CHartTextItem::Packed(6);
    // Four characters fit in three bytes, six bits each: A, B, C and space are 1, 2, 3 and 32, or
    // 000001 000010 000011 100000, which regroups to 04 20 E0. Six bytes therefore give eight
    // characters, and the trailing spaces are kept.
    const std::uint8_t packed[] = {0x04, 0x20, 0xE0, 0x04, 0x20, 0xE0};
    tag.StoreText(packed);
    EXPECT_EQ(FormatVariableText(tag), "ABC ABC ");
    CHartTextItem message = CHartTextItem::Packed(64);
    EXPECT_EQ(FormatVariableText(message).size(), 64u);  // cut to the 64-character buffer
}

TEST(ItemTexts, EnumTextsAndTheHexFallback) {
    // Code 1 appears twice on purpose: the first match wins, so "again" must not show.
    static const CodeText table[] = {{1, "one"}, {2, "two"}, {1, "again"}};
    CHartEnumItem item(1);
    item.SetInteger(1);
    item.SetTable(table);
    EXPECT_EQ(FormatEnumValue(item), "one");
    // A code the table lacks shows as the code, as does any code of an empty table.
    item.SetInteger(0x0C);
    EXPECT_EQ(FormatEnumValue(item), "0x0C");
    // An explicit count of 0 makes the table empty although the array has entries.
    item.SetTable(table, 0);
    item.SetInteger(1);
    EXPECT_EQ(FormatEnumValue(item), "0x01");
    CHartEnumItem wide(2);
    wide.SetTable(table);
    wide.SetInteger(0x1234);
    EXPECT_EQ(FormatEnumValue(wide), "0x1234");
    // The review pages' form: a code its table lacks is left blank; without a table, still the code.
    EXPECT_EQ(FormatEnumValueOrBlank(wide), "");
    wide.SetInteger(2);
    EXPECT_EQ(FormatEnumValueOrBlank(wide), "two");
    // The item still has the empty table set above, which counts as no table, so even the
    // blank-leaving form shows the code.
    item.SetInteger(0x0C);
    EXPECT_EQ(FormatEnumValueOrBlank(item), "0x0C");

    struct HexCase {
        int length;
        std::int32_t value;
        const char* text;
    };
    // The width follows the item's length, two digits per byte with leading zeros, and stops at
    // eight digits: length 5 still prints 32 bits.
    const HexCase hex[] = {{1, 0x1A, "0x1A"}, {2, 0x1A2B, "0x1A2B"}, {3, 0x1A2B, "0x001A2B"}, {4, 0x1A2B, "0x00001A2B"},
                           {5, -1, "0xFFFFFFFF"}};
    for (const HexCase& c : hex) {
        CHartEnumItem bare(c.length);
        bare.SetInteger(c.value);
        EXPECT_EQ(FormatEnumValue(bare), c.text);
    }
}

TEST(ItemTexts, CodeTextLooksAtTheFirstEightEntries) {
    static const CodeText table[] = {{0, "a"}, {1, "b"}, {2, "c"}, {3, "d"}, {4, "e"},
                                     {5, "f"}, {6, "g"}, {7, "h"}, {8, "i"}};
    EXPECT_EQ(GetCodeText(table, 7), "h");
    // Code 8 is in the table, but as the ninth entry, so the lookup doesn't reach it.
    EXPECT_EQ(GetCodeText(table, 8), "");
    EXPECT_EQ(GetCodeText(CodeTextTable(table, 2), 1), "b");
}

TEST(ItemTexts, PaddedTextsAreSevenCharacters) {
    EXPECT_EQ(PadText("12"), "12     ");
    EXPECT_EQ(PadText("123456789"), "1234567");
}

TEST(PackedAscii, TheFrameworkNamesPackAndUnpack) {
    // The text must be a writable array, because packing converts it to upper case in place, as
    // the check on text below shows.
    char text[] = "abc ";
    std::array<std::uint8_t, 3> out{};
    EXPECT_EQ(PackAscii(text, out, 4), 3);
    EXPECT_THAT(out, ElementsAre(0x04, 0x20, 0xE0));
    EXPECT_STREQ(text, "ABC ");
    std::array<char, 8> back{};
    EXPECT_EQ(UnpackAscii(3, out, back), 4);
    EXPECT_EQ(std::string(back.data()), "ABC ");
    std::array<char, 12> two{};
    const std::array<std::uint8_t, 6> six{0x04, 0x20, 0xE0, 0x04, 0x20, 0xE0};
    // A count of 4 is rounded up to whole three-byte groups, so six bytes are read and eight
    // characters come back. The source must hold the full last group.
    EXPECT_EQ(UnpackAscii(4, six, two), 8);
}

TEST(PackedAscii, EveryCodeRoundTrips) {
    // Codes 0..31 are '@'..'_', 32..63 are ' '..'?'.
    for (int code = 0; code < 64; ++code) {
        // Puts the code in the top six bits of a 24-bit group. Code 33 gives 0x840000, bytes 84 00
        // 00, which unpack to '!' and three '@', the character for code 0.
        const std::uint32_t v = static_cast<std::uint32_t>(code) << 18;
        const std::array<std::uint8_t, 3> packed{static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8),
                                                 static_cast<std::uint8_t>(v)};
        std::array<char, 4> chars{};
        UnpackAscii(3, packed, chars);
        const char expected = static_cast<char>(code < 32 ? code + 64 : code);
        EXPECT_EQ(chars[0], expected) << code;
        std::array<std::uint8_t, 3> again{};
        PackAscii(chars.data(), again, 4);
        EXPECT_EQ(again, packed) << code;
    }
}

TEST(ByteWriters, BigEndianAndBounded) {
    std::array<std::uint8_t, 4> buf{};
    EXPECT_EQ(PutUInt32BE(buf, 0x01020304).data(), buf.data());
    EXPECT_THAT(buf, ElementsAre(1, 2, 3, 4));
    // Only the low 16 bits are written, and the bytes after them stay as they were.
    PutUInt16BE(buf, 0xABCDEF);
    EXPECT_THAT(buf, ElementsAre(0xCD, 0xEF, 3, 4));
    PutByte(std::span(buf).subspan(3), 9);
    EXPECT_EQ(buf[3], 9);
    // A span too short for the value yields an empty span and nothing is written, not even in
    // part; the last check confirms the buffer is unchanged.
    EXPECT_TRUE(PutUInt32BE(std::span(buf).first(3), 1).empty());
    EXPECT_TRUE(PutUInt16BE(std::span(buf).first(1), 1).empty());
    EXPECT_TRUE(PutByte({}, 1).empty());
    EXPECT_THAT(buf, ElementsAre(0xCD, 0xEF, 3, 9));
}

TEST(LimitValue, WrapsOrClampsByMode) {
    // Mode 0 wraps at the lower end only: -1 becomes 10, while 11 stops at 10. Mode 1 wraps at the
    // upper end only: 11 becomes 0, while -1 stops at 0. Mode 2 holds 11 at 10.
    EXPECT_EQ(LimitValue(-1, 0, 10, 0), 10);
    EXPECT_EQ(LimitValue(-1, 0, 10, 1), 0);
    EXPECT_EQ(LimitValue(11, 0, 10, 1), 0);
    EXPECT_EQ(LimitValue(11, 0, 10, 2), 10);
    EXPECT_EQ(LimitValue(11, 0, 10, 0), 10);
    for (int mode : {0, 1, 2}) EXPECT_EQ(LimitValue(5, 0, 10, mode), 5);
}

TEST(CheckPointOrder, RisingFallingOrNeither) {
    const float rising[] = {1, 2, 3};
    const float equal[] = {1, 2, 2};
    const float falling[] = {3, 2, 1};
    const float turning[] = {1, 3, 2};
    const float single[] = {7};
    const float withNan[] = {1, std::numeric_limits<float>::quiet_NaN(), 3};
    // The result is 1 for strictly rising, 2 for strictly falling and 0 for neither. Equal
    // neighbours break the order, a single point counts as rising, and no points give 0. A NaN
    // compares false both ways, so it also gives 0.
    EXPECT_EQ(CheckPointOrder(rising), 1);
    EXPECT_EQ(CheckPointOrder(equal), 0);
    EXPECT_EQ(CheckPointOrder(falling), 2);
    EXPECT_EQ(CheckPointOrder(turning), 0);
    EXPECT_EQ(CheckPointOrder(single), 1);
    EXPECT_EQ(CheckPointOrder(std::span<const float>()), 0);
    EXPECT_EQ(CheckPointOrder(withNan), 0);
    const double doubles[] = {-1.5, -1.0, 0.0};
    EXPECT_EQ(CheckPointOrder(doubles), 1);
}

TEST(ParseRules, NumbersAreTakenAndEverythingElseRefused) {
    EXPECT_EQ(ParseFloat("12.5").value, 12.5f);
    EXPECT_EQ(ParseFloat("  -3e2 ").value, -300.0f);
    EXPECT_EQ(ParseFloat("+4").value, 4.0f);
    EXPECT_EQ(ParseFloat("").error, ParseError::Empty);
    EXPECT_EQ(ParseFloat("   ").error, ParseError::Empty);
    // Words such as "nan" and "inf" are refused as input even though the formatter can print
    // "inf".
    for (const char* bad : {"abc", "12a", "1,5", "nan", "inf", "-inf", "0x10", "--1", "+", "."}) {
        const FloatParse p = ParseFloat(bad);
        EXPECT_FALSE(p.value) << bad;
        EXPECT_EQ(p.error, ParseError::NotANumber) << bad;
    }
    // 1e39 fits a double but exceeds the largest float, about 3.4e38, so the range that counts is
    // that of float.
    EXPECT_EQ(ParseFloat("1e39").error, ParseError::OutOfRange);
    EXPECT_FALSE(ParseFloat("1e400").value);
    EXPECT_EQ(ParseInteger("42", 0, 255).value, 42);
    EXPECT_EQ(ParseInteger("256", 0, 255).error, ParseError::OutOfRange);
    EXPECT_EQ(ParseInteger("4.5", 0, 255).error, ParseError::NotANumber);
    EXPECT_EQ(ParseInteger("", 0, 255).error, ParseError::Empty);
    // Twenty nines don't fit in 64 bits, yet this must be reported as out of range, not as
    // something other than a number.
    EXPECT_EQ(ParseInteger("99999999999999999999", 0, 255).error, ParseError::OutOfRange);
}

}  // namespace value_format_test
