/*
 * Checks the typed items that each hold one value of a device reply, and the table that gathers
 * them. Bytes enter an item through its store methods, which refuse a reply shorter than the item.
 * A successful store or set ends the not-read state, and InvalidateAll brings that state back
 * while the old value stays readable. The identity tests fill the table by two ways, from the
 * host's DeviceInfo and from a raw identity record, and look at which items become valid. Each
 * test builds its own table and items, so no state passes between them.
 */
#include "common/str_printf.h"
#include "common/device_data.h"
#include "common/hart_item.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

// Named for this file, not anonymous: in a unity build several test files
// share one translation unit, and with it one anonymous namespace.
namespace hart_item_test {

using namespace page;
using ::testing::ElementsAre;

TEST(HartItem, ConstructorsSetTheDefaultsOfEachKind) {
    CHartItem f;
    EXPECT_TRUE(f.IsNotRead());
    // -1 cannot be mistaken for a number of decimals, as 0 could.
    EXPECT_EQ(f.Decimals(), -1);
    EXPECT_EQ(f.Length(), 4);
    EXPECT_EQ(f.Type(), kFloatValue);
    EXPECT_EQ(f.GetFloat(), 0.0f);
    EXPECT_EQ(CHartItem(3).Decimals(), 3);
    EXPECT_EQ(CHartTextItem::Ascii(6).Type(), kAsciiText);
    EXPECT_EQ(CHartTextItem::Packed(24).Type(), kPackedText);
    EXPECT_EQ(CHartTextItem::Packed(24).Length(), 24);
    EXPECT_EQ(CHartEnumItem(2).Type(), kEnumeration);
    EXPECT_EQ(CHartEnumItem::Flags(1).Type(), kFlagBytes);
    EXPECT_EQ(CHartEnumItem::Unsigned(3).Type(), kUnsignedValue);
    EXPECT_EQ(CHartDateItem().Type(), kDateValue);
    EXPECT_EQ(CHartDateItem().Length(), 3);
}

// The reply is one byte longer than the item: the item's own length decides how much is used, so
// 0x04 stays out.
TEST(HartItem, StoreIntegerTakesTheItemsLengthBigEndian) {
    CHartEnumItem item = CHartEnumItem::Unsigned(3);
    const std::uint8_t reply[] = {0x01, 0x02, 0x03, 0x04};
    ASSERT_TRUE(item.StoreInteger(reply));
    // 0x010203 is 1 * 65536 + 2 * 256 + 3 = 66051.
    EXPECT_EQ(item.GetInteger(), 66051);
    // StoreInteger keeps the bytes from the front as they came, with the unused fourth at 0;
    // SetInteger instead fills all four with the low byte last.
    EXPECT_THAT(std::vector<std::uint8_t>(item.Raw().begin(), item.Raw().begin() + 4), ElementsAre(1, 2, 3, 0));
    EXPECT_TRUE(item.IsValid());
}

// The store answers true although no integer can be made of five bytes, so neither true nor
// IsValid proves that GetInteger holds the number sent.
TEST(HartItem, StoreIntegerOfAnOddLengthCopiesFourBytesAndGivesZero) {
    CHartEnumItem item(5);
    const std::uint8_t reply[] = {9, 8, 7, 6, 5};
    ASSERT_TRUE(item.StoreInteger(reply));
    EXPECT_EQ(item.GetInteger(), 0);
    EXPECT_EQ(item.GetRawByte(3), 6);
    EXPECT_EQ(item.GetRawByte(4), 0);
}

// Each reply is too short for its item: three bytes for a float of four, three for a text of six,
// two for a date of three. A refusal must leave the item not read, or a page would take the old
// value for a fresh one.
TEST(HartItem, StoresRefuseRepliesShorterThanTheItem) {
    CHartItem f;
    const std::uint8_t three[] = {0x42, 0xC8, 0x00};
    EXPECT_FALSE(f.StoreFloat(three));
    EXPECT_TRUE(f.IsNotRead());
    CHartTextItem t = CHartTextItem::Packed(6);
    EXPECT_FALSE(t.StoreText(three));
    EXPECT_TRUE(t.IsNotRead());
    CHartDateItem d;
    EXPECT_FALSE(d.StoreDate(std::span(three, 2)));
    EXPECT_TRUE(d.IsNotRead());
}

TEST(HartItem, StoreFloatReadsABigEndianSingle) {
    CHartItem f;
    const std::uint8_t reply[] = {0x42, 0xC8, 0x00, 0x00};
    ASSERT_TRUE(f.StoreFloat(reply));
    // 0x42C80000 has the exponent 133 - 127 = 6 and the fraction 1.5625, and 1.5625 * 64 = 100.
    EXPECT_EQ(f.GetFloat(), 100.0f);
}

TEST(HartItem, StoreTextClearsOnlyItsOwnLength) {
    CHartTextItem t = CHartTextItem::Ascii(6);
    const std::uint8_t first[] = {'A', 'B', 'C', 'D', 'E', 'F'};
    t.StoreText(first);
    // The zeros must replace C to F, or the text would read XYCDEF.
    const std::uint8_t second[] = {'X', 'Y', 0, 0, 0, 0};
    t.StoreText(second);
    EXPECT_EQ(std::string(t.Text().data()), "XY");
    for (int i = 6; i < kItemTextSize; ++i) EXPECT_EQ(t.GetTextChar(i), 0) << i;
    EXPECT_EQ(t.GetTextChar(64), 0);  // outside the text
}

TEST(HartItem, StoreDateTakesDayMonthAndYearFrom1900) {
    CHartDateItem d;
    const std::uint8_t reply[] = {31, 12, 124};
    // The year is one byte counted from 1900, so 124 gives 2024.
    ASSERT_TRUE(d.StoreDate(reply));
    EXPECT_EQ(d.GetDay(), 31);
    EXPECT_EQ(d.GetMonth(), 12);
    EXPECT_EQ(d.GetYear(), 2024);
}

TEST(HartItem, SetIntegerKeepsTheRawBytesBigEndian) {
    CHartEnumItem item(1);
    item.SetInteger(0x37);
    // The value fills all four raw bytes whatever the item's length, here 1, so the low byte
    // stands at index 3.
    EXPECT_THAT(std::vector<std::uint8_t>(item.Raw().begin(), item.Raw().begin() + 4), ElementsAre(0, 0, 0, 0x37));
    EXPECT_TRUE(item.Equals(0x37));
    EXPECT_TRUE(item.IsValid());
}

TEST(HartItem, GetBitsShiftsAndMasks) {
    CHartEnumItem item(1);
    item.SetInteger(0x3C);
    // The arguments are the shift and the number of bits: 0x3C >> 4 is 3, and two bits of it are
    // 3.
    EXPECT_EQ(item.GetBits(4, 2), 3u);
    // Zero bits means no mask: 0x3C >> 2 is 0x0F, returned whole.
    EXPECT_EQ(item.GetBits(2, 0), 0x0Fu);
    // Width 32 and shift 40 are edge cases because C++ leaves a shift by the full width of an
    // integer or more undefined; they must give the whole value and 0.
    EXPECT_EQ(item.GetBits(0, 32), 0x3Cu);
    EXPECT_EQ(item.GetBits(40, 1), 0u);
}

TEST(DeviceDataTable, AFreshTableHasEveryItemNotRead) {
    CDeviceData d;
    EXPECT_TRUE(d.ManufacturerId.IsNotRead());
    EXPECT_TRUE(d.PvValue.IsNotRead());
    // The value is 0 before any read, so only the not-read state tells a missing value from a
    // measured zero.
    EXPECT_EQ(d.PvValue.GetFloat(), 0.0f);
    EXPECT_EQ(d.IdentityBytes[kDeviceId].Length(), 3);
    EXPECT_EQ(d.Tag.Length(), 6);
    EXPECT_EQ(d.Descriptor.Length(), 12);
    EXPECT_EQ(d.Message.Length(), 24);
}

TEST(DeviceDataTable, InvalidateAllReachesUniversalSharedAndPageItems) {
    CDeviceData d;
    std::array<CHartItem, 3> pageItems{};
    CHartTextItem pageText = CHartTextItem::Ascii(8);
    // Register has to keep hold of the page's own objects, not copies, for InvalidateAll to mark
    // them below; they must therefore live as long as the table may invalidate them.
    d.Register(pageItems);
    d.Register(pageText);
    // One buffer serves all the stores, since each item takes only its own length from the front.
    const std::uint8_t bytes[] = {0x42, 0xC8, 0, 0, 0, 0, 0, 0};
    d.PvValue.StoreFloat(bytes);
    d.PointY[10].StoreFloat(bytes);
    d.Cmd150Items.codes[4].StoreInteger(bytes);
    pageItems[2].StoreFloat(bytes);
    pageText.StoreText(bytes);
    d.ResponseCode = 7;
    d.InvalidateAll();
    EXPECT_TRUE(d.PvValue.IsNotRead());
    EXPECT_TRUE(d.PointY[10].IsNotRead());
    EXPECT_TRUE(d.Cmd150Items.codes[4].IsNotRead());
    EXPECT_TRUE(pageItems[2].IsNotRead());
    EXPECT_TRUE(pageText.IsNotRead());
    // Values and status bytes stay.
    EXPECT_EQ(d.PvValue.GetFloat(), 100.0f);
    EXPECT_EQ(d.ResponseCode, 7);
}

}  // namespace hart_item_test

namespace hart_item_test {

TEST(DeviceIdentity, DeviceInfoFillsIdentityAndTheMakersCodes) {
    CDeviceData d;
    plugin::DeviceInfo info{0x5C3D, 0x0A01, {0x9A, 0x11, 0x22, 0x33, 0x44}, 7, 9};
    d.ApplyDeviceInfo(info);
    EXPECT_EQ(d.ManufacturerId.GetInteger(), 0x5C3D);
    // The code sits in the raw bytes as 00 00 5C 3D, so its high byte is at index 2.
    EXPECT_EQ(d.ManufacturerId.GetRawByte(2), 0x5C);
    EXPECT_TRUE(d.DeviceType.IsValid());
    EXPECT_EQ(d.Identity.byte0, 0x9A);
    EXPECT_EQ(d.Identity.byte1, 0x11);
    EXPECT_EQ(d.Identity.deviceId, 0x223344u);
    EXPECT_EQ(d.ConfigCodes[0].GetInteger(), 7);
    EXPECT_EQ(d.ConfigCodes[1].GetInteger(), 9);

    CDeviceData other;
    info.manufacturer = 0x0026;
    other.ApplyDeviceInfo(info);
    EXPECT_TRUE(other.ConfigCodes[0].IsNotRead());
    // The second argument set to true keeps the codes although the manufacturer is another one.
    other.ApplyDeviceInfo(info, true);
    EXPECT_EQ(other.ConfigCodes[1].GetInteger(), 9);
}

// The maker's two codes are kept for its two-byte code speaking HART 7 and
// its one-byte code 0x6D speaking HART 5, for no other maker or form.
struct MakersCodesCase {
    const char* name;
    std::uint16_t manufacturer;
    std::uint8_t revision;
    // Tells whether both codes must become valid; they are kept or dropped together.
    bool kept;
};

TEST(DeviceIdentity, TheMakersCodesKeptForItsHart7AndHart5Codes) {
    // 0x3D is the low byte of 0x5C3D, so a comparison of low bytes alone would wrongly keep the
    // codes in the third case.
    constexpr MakersCodesCase kCases[] = {
        {"two-byte code, HART 7", 0x5C3D, 7, true}, {"one-byte code, HART 5", 0x6D, 5, true},
        {"another maker, HART 5", 0x3D, 5, false},  {"another maker, HART 7", 0x0026, 7, false},
        {"one-byte code, HART 6", 0x6D, 6, false},  {"one-byte code, HART 7", 0x006D, 7, false},
    };
    for (const MakersCodesCase& c : kCases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> record;
        // The revision picks the layout: HART 7 has 24 bytes with the manufacturer in bytes 16 and
        // 17 and the codes in 21 and 23, the others have 15 with the manufacturer in byte 1 and
        // the codes in 12 and 14.
        if (c.revision == 7) {
            record = {0xFE, 0xE1, 0x05, 5, 7, 1, 2, 3, 0, 0x22, 0x33, 0x44,
                      6,    8,    0,    4, 0, 0, 0, 0x26, 2, 7, 8, 9};
            record[16] = static_cast<std::uint8_t>(c.manufacturer >> 8);
            record[17] = static_cast<std::uint8_t>(c.manufacturer);
        } else {
            record = {0xFE, static_cast<std::uint8_t>(c.manufacturer), 0x11, 5, c.revision, 1, 2, 3, 0, 0x22, 0x33,
                      0x44, 7, 8, 9};
        }
        CDeviceData fromRecord;
        fromRecord.ApplyDeviceIdentity(0, record);
        EXPECT_EQ(fromRecord.ManufacturerId.GetInteger(), c.manufacturer);
        EXPECT_EQ(fromRecord.ConfigCodes[0].IsValid(), c.kept);
        EXPECT_EQ(fromRecord.ConfigCodes[1].IsValid(), c.kept);
        if (c.kept) {
            EXPECT_EQ(fromRecord.ConfigCodes[0].GetInteger(), 7);
            EXPECT_EQ(fromRecord.ConfigCodes[1].GetInteger(), 9);
        }
    }
    // The host's DeviceInfo carries no revision (it fills the codes only
    // for the maker's instruments): either code names the maker.
    for (const std::int32_t manufacturer : {0x5C3D, 0x6D}) {
        CDeviceData d;
        d.ApplyDeviceInfo(plugin::DeviceInfo{manufacturer, 0x11, {0, 0, 0, 0, 1}, 7, 9});
        EXPECT_EQ(d.ConfigCodes[0].GetInteger(), 7) << manufacturer;
        EXPECT_EQ(d.ConfigCodes[1].GetInteger(), 9) << manufacturer;
    }
}

TEST(DeviceIdentity, Hart5AndHart7Records) {
    CDeviceData d5;
    const std::uint8_t hart5[15] = {0xFE, 0x3D, 0x0A, 5, 5, 1, 2, 3, 0, 0x22, 0x33, 0x44, 7, 8, 9};
    d5.ApplyDeviceIdentity(3, hart5);
    EXPECT_EQ(d5.PollingAddress.GetInteger(), 3);
    EXPECT_EQ(d5.ManufacturerId.GetInteger(), 0x3D);
    EXPECT_EQ(d5.IdentityBytes[kDeviceId].GetInteger(), 0x223344);
    EXPECT_TRUE(d5.ConfigCodes[0].IsNotRead());  // another maker

    CDeviceData d7;
    const std::uint8_t hart7[24] = {0xFE, 0xE1, 0x05, 5, 7, 1, 2, 3, 0, 0x22, 0x33, 0x44,
                                    6,    8,    0,    4, 0x5C, 0x3D, 0, 0x26, 2, 7, 8, 9};
    d7.ApplyDeviceIdentity(0, hart7);
    // In this record bytes 1 and 2 together are the device type, 0xE1 and 0x05, while the
    // manufacturer comes from bytes 16 and 17.
    EXPECT_EQ(d7.DeviceType.GetInteger(), 0xE105);
    EXPECT_EQ(d7.ManufacturerId.GetInteger(), 0x5C3D);
    EXPECT_EQ(d7.ConfigChangeCounter.GetInteger(), 4);
    EXPECT_EQ(d7.PrivateLabel.GetInteger(), 0x26);
    EXPECT_EQ(d7.DeviceProfile.GetInteger(), 2);
    EXPECT_EQ(d7.ConfigCodes[0].GetInteger(), 7);
    EXPECT_EQ(d7.ConfigCodes[1].GetInteger(), 9);

    CDeviceData none;
    // The polling address comes from the caller, not the record, so it is stored even when the
    // record is empty.
    none.ApplyDeviceIdentity(5, {});
    EXPECT_EQ(none.PollingAddress.GetInteger(), 5);
    EXPECT_TRUE(none.ManufacturerId.IsNotRead());
    // A record cut short is read only as far as it goes.
    CDeviceData cut;
    // Fourteen bytes hold the device type in bytes 1 and 2 but end before the manufacturer in 16
    // and 17.
    cut.ApplyDeviceIdentity(0, std::span(hart7, 14));
    EXPECT_TRUE(cut.DeviceType.IsValid());
    EXPECT_TRUE(cut.ManufacturerId.IsNotRead());
}

}  // namespace hart_item_test
