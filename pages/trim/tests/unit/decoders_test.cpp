// The trim pages' reply decoders as tables: which reply bytes land in which
// item for each edition, what the channel byte and the selector leave alone,
// and the conversions of shown values and typed offset targets.
#include "trim/highlow.h"
#include "trim/trim_data.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <vector>

namespace trim_test::decoders {

using Bytes = std::vector<std::uint8_t>;
using trim::TrimData;

// Highest byte first, the order in which the decoders read a float: 1.5f is 0x3FC00000 and becomes
// 3F C0 00 00.
Bytes F(float v) {
    const auto b = std::bit_cast<std::uint32_t>(v);
    return {std::uint8_t(b >> 24), std::uint8_t(b >> 16), std::uint8_t(b >> 8), std::uint8_t(b)};
}

// Joins the parts in order. Cat({{6, 0, 0, 0}, F(1.5f), {0}, F(2.5f)}) gives 13 bytes: the
// selector at 0, the first float at 4 to 7, one byte between, the second float at 9 to 12.
Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Holds the data lock through the decode, since the table writes the items. Nothing is reset here,
// so replies given to the same TrimData add up.
void Decode(TrimData& data, const trim::DecoderTable& table, const Bytes& reply) {
    const auto lock = data.Lock();
    trim::DecodeWithTable(data, table, page::ReplyData(reply));
}

struct Case {
    const char* what;
    int command;          // 200, 201, 202
    Bytes reply;
    std::vector<std::pair<trim::TrimItem, float>> valid;   // items made valid, with their values
};

class HighLowDecoders : public testing::TestWithParam<Case> {};

// The loop walks the whole item list and not just the expected ones, so a decoder that also writes
// a neighbouring item fails the case.
TEST_P(HighLowDecoders, FillOnlyTheItemsOfTheirSelector) {
    const Case& c = GetParam();
    TrimData data;
    const trim::TrimDecoders d = trim::HighLowDecoders(true);
    Decode(data, c.command == 200 ? d.cmd200 : c.command == 201 ? d.cmd201 : d.cmd202, c.reply);
    for (const trim::TrimItem item :
         {trim::TrimItem::MeasuredValue, trim::TrimItem::TrimFlags, trim::TrimItem::TrimFlagsAux,
          trim::TrimItem::LowerTrimRaw, trim::TrimItem::LowerTrimStandard, trim::TrimItem::UpperTrimRaw,
          trim::TrimItem::UpperTrimStandard, trim::TrimItem::PvOffset, trim::TrimItem::OffsetMode}) {
        const page::CHartItem& it = data.Item(item);
        const auto expected = std::find_if(c.valid.begin(), c.valid.end(), [&](auto& p) { return p.first == item; });
        if (expected == c.valid.end()) {
            EXPECT_TRUE(it.IsNotRead()) << c.what << " item " << int(item);
        } else {
            ASSERT_TRUE(it.IsValid()) << c.what << " item " << int(item);
            // Integer items are compared as floats too; the small codes used here are exact in a
            // float. Float items hold the very bits F sent, so equality needs no tolerance.
            const float got = it.Type() == page::kFloatValue ? it.GetFloat() : float(it.GetInteger());
            EXPECT_EQ(got, expected->second) << c.what << " item " << int(item);
        }
    }
}

using enum trim::TrimItem;
// In a 202 reply the selector is byte 0 and a pair's floats start at 4 and 9; in a 201 echo it is
// byte 2 and they start at 6 and 11. The numbers cross over: 6 is the lower pair in 202 but the
// upper pair in 201, and 7 the reverse. The last case ends after byte 7, so the second float is
// out of reach and its item stays unread.
INSTANTIATE_TEST_SUITE_P(
    Replies, HighLowDecoders,
    testing::Values(
        Case{"202/6 fills the lower pair", 202, Cat({{6, 0, 0, 0}, F(1.5f), {0}, F(2.5f)}),
             {{LowerTrimRaw, 1.5f}, {LowerTrimStandard, 2.5f}}},
        Case{"202/7 fills the upper pair", 202, Cat({{7, 0, 0, 0}, F(3.0f), {0}, F(4.0f)}),
             {{UpperTrimRaw, 3.0f}, {UpperTrimStandard, 4.0f}}},
        Case{"202/0 the flags", 202, {0, 0x38, 0x01}, {{TrimFlags, 0x38}, {TrimFlagsAux, 1}}},
        Case{"202/9 the offset", 202, Cat({{9, 0, 0, 0}, F(-0.25f)}), {{PvOffset, -0.25f}}},
        Case{"202/66 the offset mode", 202, {66, 2}, {{OffsetMode, 2}}},
        Case{"202/5 changes nothing", 202, Cat({{5, 0, 0, 0}, F(1.0f), {0}, F(2.0f)}), {}},
        Case{"201/0 echo sets the flags at once", 201, {0x4B, 0x56, 0, 0x38, 0x02}, {{TrimFlags, 0x38}, {TrimFlagsAux, 2}}},
        Case{"201/6 echo fills the upper pair", 201, Cat({{0, 0, 6, 0, 0, 0}, F(7.0f), {0}, F(8.0f)}),
             {{UpperTrimRaw, 7.0f}, {UpperTrimStandard, 8.0f}}},
        Case{"201/7 echo fills the lower pair", 201, Cat({{0, 0, 7, 0, 0, 0}, F(5.0f), {0}, F(6.0f)}),
             {{LowerTrimRaw, 5.0f}, {LowerTrimStandard, 6.0f}}},
        Case{"201/254 changes nothing", 201, Cat({{0, 0, 254, 0, 0, 0}, F(5.0f)}), {}},
        Case{"200 selector 3 the measured value", 200, Cat({{3, 0}, F(101.3f)}), {{MeasuredValue, 101.3f}}},
        Case{"200 selector 4 leaves it", 200, Cat({{4, 0}, F(101.3f)}), {}},
        Case{"a short 202/6 stores only what it reaches", 202, Cat({{6, 0, 0, 0}, F(1.5f)}), {{LowerTrimRaw, 1.5f}}}));

// One TrimData runs through the whole test, so the order counts: the channel 2 reply goes first,
// while LowerTrimRaw can still be seen unread.
TEST(ChannelDecoders, TrimValuesOnlyFromChannelOne) {
    TrimData data;
    const trim::TrimDecoders d = trim::ChannelDecoders();
    Decode(data, d.cmd202, Cat({{6, 2, 0, 0}, F(1.0f), {0}, F(2.0f)}));
    EXPECT_TRUE(data.LowerTrimRaw.IsNotRead()) << "channel 2";
    Decode(data, d.cmd202, Cat({{6, 1, 0, 0}, F(1.0f), {0}, F(2.0f)}));
    EXPECT_EQ(data.LowerTrimRaw.GetFloat(), 1.0f);
    EXPECT_EQ(data.LowerTrimStandard.GetFloat(), 2.0f);
    // The write's echo fills the pair it names, with the channel in byte 3.
    Decode(data, d.cmd201, Cat({{0, 0, 7, 1, 0, 0}, F(3.0f), {0}, F(4.0f)}));
    // An echoed 7 means the upper pair here, whereas the high/low decoders put it in the lower
    // pair.
    EXPECT_EQ(data.UpperTrimRaw.GetFloat(), 3.0f);
    EXPECT_EQ(data.UpperTrimStandard.GetFloat(), 4.0f);
    // Selector 70 carries the unit code in byte 3, ahead of the first float.
    Decode(data, d.cmd202, Cat({{70, 1, 0, 105}, F(0.0f), {0}, F(100.0f)}));
    EXPECT_EQ(data.ValueUnit.GetInteger(), 105);
    // Flags and sub-command 58 are read whatever the channel byte.
    Decode(data, d.cmd202, {0, 0x18, 0});
    EXPECT_EQ(data.TrimFlags.GetInteger(), 0x18);
    Decode(data, d.cmd200, Cat({{5, 0}, F(12.5f)}));
    Decode(data, d.cmd200, Cat({{6, 0}, F(40.0f)}));
    EXPECT_EQ(data.RawValue.GetFloat(), 12.5f);
    EXPECT_EQ(data.MeasuredValue.GetFloat(), 40.0f);
}

TEST(ZeroTrimDecoders, OnlyTheFlagsOfTheRead) {
    TrimData data;
    trim::InstallTrimDecoders(data, trim::ZeroTrimDecoders());
    EXPECT_FALSE(data.HasDecoder(201)) << "a 201 echo does not change the flags";
    EXPECT_FALSE(data.HasDecoder(200));
    const trim::TrimDecoders d = trim::ZeroTrimDecoders();
    // Selector 9 fills PvOffset in the high/low table; here the same bytes must leave it unread.
    Decode(data, d.cmd202, Cat({{9, 0, 0, 0}, F(1.0f)}));
    EXPECT_TRUE(data.PvOffset.IsNotRead());
    // The two codes are single bytes at 1 and 3; the zero at byte 2 is passed over.
    Decode(data, d.cmd202, {255, 0x02, 0x00, 0x04});
    EXPECT_EQ(data.ConfigCodes[0].GetInteger(), 2);
    EXPECT_EQ(data.ConfigCodes[1].GetInteger(), 4);
}

TEST(UnitText, TableTextElseHexadecimal) {
    TrimData data;
    data.ValueUnit.SetTable(trim::ConcentrationUnits9());
    data.ValueUnit.SetInteger(105);
    EXPECT_EQ(trim::UnitText(data.ValueUnit), "%");
    data.ValueUnit.SetInteger(7);
    EXPECT_EQ(trim::UnitText(data.ValueUnit), "0x07");
    EXPECT_EQ(trim::PressureUnits28().size(), 28u);
    EXPECT_EQ(trim::PressureUnits25().size(), 25u);
    EXPECT_EQ(trim::LengthUnits6().size(), 6u);
}

TEST(Conversions, ShownValuesAndTypedTargets) {
    TrimData data;
    data.RangeUnit.SetInteger(44);   // ft
    // This page's base length is the millimetre: 304.8 shows as one foot, and a typed 1 cm goes
    // back to 10.
    EXPECT_NEAR(trim::ShownValue(trim::HighLowTrimPage04(), data, 304.8), 1.0, 1e-6);
    data.RangeUnit.SetInteger(48);   // cm
    EXPECT_NEAR(*trim::BaseValue(trim::HighLowTrimPage04(), data, 1.0), 10.0, 1e-6);
    data.RangeUnit.SetInteger(12);   // kPa
    EXPECT_EQ(*trim::BaseValue(trim::HighLowTrimPage03(), data, 100.0), 100.0);
    data.RangeUnit.SetInteger(7);    // bar
    // One bar is 100 kPa, so 250 shows as 2.5 and 2.5 goes back to 250.
    EXPECT_NEAR(trim::ShownValue(trim::HighLowTrimPage01(), data, 250.0), 2.5, 1e-6);
    EXPECT_NEAR(*trim::BaseValue(trim::HighLowTrimPage01(), data, 2.5), 250.0, 1e-4);
    // A level unit divides by the unit record's divisor: none read, nothing shown.
    data.RangeUnit.SetInteger(49);
    EXPECT_TRUE(std::isnan(trim::ShownValue(trim::HighLowTrimPage01(), data, 1.0)));
    // Page 05 hands the value back although the unit is still 49, which gave NaN for page 01
    // above.
    EXPECT_EQ(trim::ShownValue(trim::HighLowTrimPage05(), data, 12.5), 12.5);
}

}  // namespace trim_test::decoders
