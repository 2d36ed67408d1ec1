// What items show as and how typed text becomes numbers and request bytes.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "common/ddl_text.h"

namespace page {
// Named for this file, not anonymous: in a unity build several test files
// share one translation unit, and with it one anonymous namespace.
namespace ddl_text_test {

using Bytes = std::vector<std::uint8_t>;

// The codes have gaps, so 5 and 99 match no entry. The order matters too: kPa comes third, which
// lets a count of 2 leave it out.
const CodeText kUnits[] = {{6, "psi"}, {7, "bar"}, {12, "kPa"}};

TEST(DdlTextTest, TypedNumbersAreRefusedUnlessWhollyANumber) {
    struct Case {
        const char* text;
        std::optional<double> value;
        ParseError error;
    };
    // An accepted text may have blanks around it, a sign and an exponent, but nothing left over
    // after the number. The words nan and inf are refused although the C library's strtod would
    // take them. 1e39 fits a double but not a float, whose largest value is about 3.4e38, so it is
    // out of range rather than not a number.
    const Case cases[] = {
        {"12.5", 12.5, {}},
        {"  -3e2 ", -300.0, {}},
        {"+4", 4.0, {}},
        {"0.1", 0.1, {}},   // the typed digits, not the float nearest them
        {"12abc", std::nullopt, ParseError::NotANumber},
        {"abc", std::nullopt, ParseError::NotANumber},
        {"1.2.3", std::nullopt, ParseError::NotANumber},
        {"nan", std::nullopt, ParseError::NotANumber},
        {"inf", std::nullopt, ParseError::NotANumber},
        {"", std::nullopt, ParseError::Empty},
        {"   ", std::nullopt, ParseError::Empty},
        {"1e39", std::nullopt, ParseError::OutOfRange},
    };
    for (const Case& c : cases) {
        const TypedNumber n = ParseTypedNumber(c.text);
        EXPECT_EQ(n.value, c.value) << c.text;
        // The error means something only when there is no value; the {} in the accepted rows is a
        // filler and is not compared.
        if (!c.value) {
            EXPECT_EQ(n.error, c.error) << c.text;
        }
    }
}

// The offset is taken off the typed number before the range check: 2024 - 1900 = 124, and 2155 -
// 1900 = 255 is the last year that fits. 1899 would give -1 and is refused, not wrapped to 255.
TEST(DdlTextTest, ByteFieldsMustFitAByteAfterTheirOffset) {
    EXPECT_EQ(ParseByteField("2024", 1900), 124);
    EXPECT_EQ(ParseByteField("1900", 1900), 0);
    EXPECT_EQ(ParseByteField("2155", 1900), 255);
    ParseError why{};
    EXPECT_FALSE(ParseByteField("1899", 1900, &why));
    EXPECT_EQ(why, ParseError::OutOfRange);
    // The same variable still holds OutOfRange here, so the next check also shows that a new
    // refusal overwrites the old reason.
    EXPECT_FALSE(ParseByteField("20x4", 1900, &why));
    EXPECT_EQ(why, ParseError::NotANumber);
    EXPECT_EQ(ParseByteField(" 7 ", 0), 7);
    EXPECT_FALSE(ParseByteField("-1", 0));
    EXPECT_FALSE(ParseByteField("256", 0));
}

TEST(DdlTextTest, ParseVariableFillsTheFieldOrRefusesAndLeavesIt) {
    struct Case {
        const char* text;
        int type;
        std::size_t size;
        std::optional<ParseError> refusal;
        Bytes expected;   // the buffer afterwards (starts as 0xEE bytes)
    };
    // Numbers are stored high byte first: 66051 = 1 * 65536 + 2 * 256 + 3 gives 01 02 03. Dates
    // are typed year/month/day but stored day, month, year - 1900. In the six-byte packed case the
    // text is padded to 8 characters, and four blanks of six bits each (100000) make the closing
    // 82 08 20.
    const Case cases[] = {
        {"abc", kAsciiText, 6, {}, {'a', 'b', 'c', ' ', ' ', ' '}},
        {"abcdefgh", kAsciiText, 4, {}, {'a', 'b', 'c', 'd'}},
        // "ABC " packs to 04 20 E0; the text is padded to 4 characters per 3 bytes.
        {"abc", kPackedText, 3, {}, {0x04, 0x20, 0xE0}},
        {"abc", kPackedText, 6, {}, {0x04, 0x20, 0xE0, 0x82, 0x08, 0x20}},
        {"7", kUnsignedValue, 1, {}, {7}},
        {"300", kUnsignedValue, 2, {}, {0x01, 0x2C}},
        {"66051", kUnsignedValue, 3, {}, {0x01, 0x02, 0x03}},
        {"4294967295", kUnsignedValue, 4, {}, {0xFF, 0xFF, 0xFF, 0xFF}},
        {"300", kUnsignedValue, 1, ParseError::OutOfRange, {0xEE}},
        {"12abc", kUnsignedValue, 2, ParseError::NotANumber, {0xEE, 0xEE}},
        {"", kUnsignedValue, 2, ParseError::Empty, {0xEE, 0xEE}},
        {"-1", kUnsignedValue, 2, ParseError::OutOfRange, {0xEE, 0xEE}},
        {"5", kUnsignedValue, 5, {}, {0xEE, 0xEE, 0xEE, 0xEE, 0xEE}},   // no such field size: nothing
        {"2024/3/5", kDateValue, 3, {}, {5, 3, 124}},
        {"1999/12/31", kDateValue, 3, {}, {31, 12, 99}},
        {"2024/3", kDateValue, 3, ParseError::NotANumber, {0xEE, 0xEE, 0xEE}},
        {"2024/x/5", kDateValue, 3, ParseError::NotANumber, {0xEE, 0xEE, 0xEE}},
        {"1800/1/1", kDateValue, 3, ParseError::OutOfRange, {0xEE, 0xEE, 0xEE}},
        {"", kDateValue, 3, ParseError::Empty, {0xEE, 0xEE, 0xEE}},
        {"1.5", kFloatValue, 4, {}, {0xEE, 0xEE, 0xEE, 0xEE}},   // floats are not parsed here
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh 0xEE fill, so a refusal that had already written part of
        // the field would show up.
        Bytes buffer(c.size, 0xEE);
        EXPECT_EQ(ParseVariableText(c.text, c.type, buffer), c.refusal) << c.text << " type " << c.type;
        EXPECT_EQ(buffer, c.expected) << c.text << " type " << c.type;
    }
}

TEST(DdlTextTest, ItemsShowByTheirType) {
    // ASCII keeps trailing blanks.
    CHartTextItem ascii = CHartTextItem::Ascii(6);
    // The two zero bytes end the text and are not shown; the blanks before them are kept, leaving
    // four characters.
    const Bytes asciiBytes{'A', 'B', ' ', ' ', 0, 0};
    ascii.StoreText(asciiBytes);
    EXPECT_EQ(DisplayOfItem(ascii)->text, "AB  ");

    // Packed text loses trailing blanks: "TAG1    " packed into six bytes.
    CHartTextItem packed = CHartTextItem::Packed(6);
    char tag[] = "TAG1    ";
    Bytes packedBytes(6);
    // Eight characters of six bits make 48 bits, which is six bytes. The test stops here on
    // another size, as the item below is filled from this buffer.
    ASSERT_EQ(PackAscii(tag, packedBytes, 8), 6);
    packed.StoreText(packedBytes);
    EXPECT_EQ(DisplayOfItem(packed)->text, "TAG1");

    CHartItem number(2);
    // The bytes of an IEEE single, high byte first. The 2 given to the constructor comes back as
    // the number of decimals and does not round the value.
    const Bytes pi{0x40, 0x49, 0x0F, 0xD0};
    number.StoreFloat(pi);
    const auto shown = DisplayOfItem(number);
    // Must be an ASSERT: the lines below dereference the optional, which is undefined when it is
    // empty.
    ASSERT_TRUE(shown && shown->isFloat);
    EXPECT_EQ(shown->decimals, 2);
    EXPECT_FLOAT_EQ(static_cast<float>(shown->value), 3.14159f);

    CHartEnumItem unit;
    unit.SetTable(kUnits);
    const Bytes bar{7}, unknown{99};
    unit.StoreInteger(bar);
    EXPECT_EQ(DisplayOfItem(unit)->text, "bar");
    // Storing again replaces the earlier code, so the same item goes from "bar" to the text for a
    // code its table lacks.
    unit.StoreInteger(unknown);
    EXPECT_EQ(DisplayOfItem(unit)->text, "NULL");
    CHartEnumItem bare;   // no table at all
    EXPECT_EQ(DisplayOfItem(bare)->text, "NULL");

    CHartEnumItem serial = CHartEnumItem::Unsigned(3);
    const Bytes serialBytes{0x01, 0x02, 0x03};
    serial.StoreInteger(serialBytes);
    EXPECT_EQ(DisplayOfItem(serial)->text, "66051");

    // These types give an empty optional, which differs from the text "NULL": a caller can tell
    // that there is nothing to show.
    EXPECT_FALSE(DisplayOfItem(CHartEnumItem::Flags(1)));
    EXPECT_FALSE(DisplayOfItem(CHartDateItem()));
}

TEST(DdlTextTest, PackedStaticTextStaysInsideItsBuffers) {
    char text[] = "ABCDEFGH";
    Bytes packed(6);
    PackAscii(text, packed, 8);
    EXPECT_EQ(UnpackedText(packed, 6), "ABCDEFGH");
    // The length counts packed bytes, not characters: every 3 bytes unpack to 4 characters.
    EXPECT_EQ(UnpackedText(packed, 3), "ABCD");
    // A length beyond the data, or beyond 128 characters, reads only what is there.
    EXPECT_EQ(UnpackedText(packed, 200), "ABCDEFGH");
    // 120 bytes would unpack to 160 characters, so the 128 limit, reached after 96 bytes, is what
    // cuts the text here.
    const Bytes many(120, 0x82);
    EXPECT_EQ(UnpackedText(many, 120).size(), 128u);
    EXPECT_EQ(UnpackedText(packed, 0), "");
    // The length is signed, and a negative one must give an empty text rather than turn into a
    // huge unsigned count.
    EXPECT_EQ(UnpackedText(packed, -5), "");
}

TEST(DdlTextTest, CodeTextOrNull) {
    EXPECT_EQ(CodeTextOrNull(kUnits, 3, 12), "kPa");
    EXPECT_EQ(CodeTextOrNull(kUnits, 3, 5), "NULL");
    // Code 6 is in the table, but a count of 0 means no entry is looked at.
    EXPECT_EQ(CodeTextOrNull(kUnits, 0, 6), "NULL");
    EXPECT_EQ(CodeTextOrNull(nullptr, 3, 6), "NULL");
    EXPECT_EQ(CodeTextOrNull(kUnits, 2, 12), "NULL");   // only the first `count` entries
}

}  // namespace ddl_text_test
}  // namespace page
