/*
 * Checks how the replies to HART commands 0, 13 and 202 fill a HartIdentity, and what is then
 * derived from it. ReplyData cuts the data bytes out of a raw frame, the decoders copy such bytes
 * into fields by position, and MakeDeviceKey builds a text key from the result. Missing bytes are
 * treated differently by command: 0 and 13 store zeros for them, while 202 leaves the old record
 * alone. The last case starts from whole frames and lets DecodeIdentityReply choose the decoder.
 */
#include "device/hart_identity.h"

#include <gtest/gtest.h>

#include "device/device_key.h"
#include "device/reply_data.h"
#include "replies.h"

namespace korvane {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Address = std::array<std::uint8_t, 5>;

HartIdentity PreviousInstrument() {
    HartIdentity id;
    id.longAddress = {0x99, 0x98, 0x97, 0x96, 0x95};
    id.deviceType = 0x9999;
    id.uniqueId = {0x99, 0x98, 0x97, 0x96, 0x95};
    id.identification = {0x91, 0x92, 0x93};
    // Clearing leaves deviceType, the first two uniqueId bytes and the whole longAddress in place,
    // so the decoders start with a stale 99 98 97 96 95 address that they must replace.
    ClearDeviceIdentity(id);
    return id;
}

// Byte 1 of the reply serves twice, as manufacturer and as first address byte, and byte 2 alone is
// the device type. With the device id from bytes 9 to 11 this gives the address 26 51 12 34 56.
TEST(HartIdentity, Hart5Layout) {
    HartIdentity id = PreviousInstrument();
    DecodeCommand0(id, test::Hart5Reply());
    EXPECT_EQ(id.manufacturer, 0x26);
    EXPECT_EQ(id.deviceType, 0x51);
    EXPECT_EQ(id.minPreambles, 5);
    EXPECT_EQ(id.hartRevision, 5);
    EXPECT_EQ(id.deviceRevision, 3);
    EXPECT_EQ(id.softwareRevision, 0x0C);
    EXPECT_EQ(id.hardwareRevision, 0x21);
    EXPECT_EQ(id.flags, 0x01);
    EXPECT_EQ(id.uniqueId, (Address{0x26, 0x51, 0x12, 0x34, 0x56}));
    EXPECT_EQ(id.longAddress, id.uniqueId);
    EXPECT_EQ(id.hart7Extras, (std::array<std::uint8_t, 4>{}));
    EXPECT_EQ(id.hart7Tail, (std::array<std::uint8_t, 3>{}));
    EXPECT_EQ(id.identification, (std::array<std::uint8_t, 3>{}));
    EXPECT_FALSE(IsMakersInstrument(id));
}

// Here bytes 1 and 2 together form the device type 0xB711 and also open the address, while the
// manufacturer comes from bytes 17 and 18 (5C 3D).
TEST(HartIdentity, Hart7Layout) {
    HartIdentity id = PreviousInstrument();
    DecodeCommand0(id, test::Hart7Reply());
    EXPECT_EQ(id.manufacturer, 0x5C3D);
    EXPECT_EQ(id.deviceType, 0xB711);
    EXPECT_EQ(id.minPreambles, 5);
    EXPECT_EQ(id.hartRevision, 7);
    EXPECT_EQ(id.deviceRevision, 2);
    EXPECT_EQ(id.softwareRevision, 0x0A);
    EXPECT_EQ(id.hardwareRevision, 0x30);
    EXPECT_EQ(id.flags, 0x04);
    EXPECT_EQ(id.uniqueId, (Address{0xB7, 0x11, 0x0A, 0x0B, 0x0C}));
    EXPECT_EQ(id.longAddress, id.uniqueId);
    // The extras are reply bytes 12 to 15 and the tail is bytes 19 to 21. Byte 16 (0x80) belongs
    // to neither.
    EXPECT_EQ(id.hart7Extras, (std::array<std::uint8_t, 4>{6, 4, 0x01, 0x2C}));
    EXPECT_EQ(id.hart7Tail, (std::array<std::uint8_t, 3>{0x60, 0x61, 0x62}));
    EXPECT_TRUE(IsMakersInstrument(id));
}

// Only revision 7 selects the long layout; lower and higher numbers alike take the manufacturer
// from byte 1.
TEST(HartIdentity, OtherRevisionsUseTheHart5LayoutAndNeverKeepThePreviousAddress) {
    for (const std::uint8_t revision : {0, 1, 6, 8, 255}) {
        SCOPED_TRACE(int{revision});
        HartIdentity id = PreviousInstrument();
        DecodeCommand0(id, test::Hart5Reply(revision, 0x6D));
        EXPECT_EQ(id.hartRevision, revision);
        EXPECT_EQ(id.manufacturer, 0x6D);
        EXPECT_EQ(id.deviceType, 0x51);
        EXPECT_EQ(id.longAddress, (Address{0x6D, 0x51, 0x12, 0x34, 0x56}));
        EXPECT_FALSE(IsMakersInstrument(id));  // 0x6D is the maker's only with HART 5
    }
}

// The manufacturer code counts only together with its revision: 0x5C3D needs HART 7 and 0x6D needs
// HART 5.
TEST(HartIdentity, MakersInstruments) {
    struct Case {
        std::uint16_t manufacturer;
        std::uint8_t revision;
        bool makers;
    };
    for (const Case& c : {Case{0x5C3D, 7, true}, Case{0x5C3D, 5, false}, Case{0x006D, 5, true},
                          Case{0x006D, 7, false}, Case{0x0026, 5, false}, Case{0x0026, 7, false}}) {
        HartIdentity id;
        id.manufacturer = c.manufacturer;
        id.hartRevision = c.revision;
        EXPECT_EQ(IsMakersInstrument(id), c.makers) << std::hex << c.manufacturer << " rev " << int{c.revision};
    }
}

TEST(HartIdentity, ShortRepliesReadOnlyWhatTheyHold) {
    // Each reply is cut to `size` bytes in its own buffer, so reading past it
    // would show under the address sanitizer; missing bytes read as 0.
    const Bytes full7 = test::Hart7Reply();
    for (std::size_t size = 0; size <= full7.size(); ++size) {
        SCOPED_TRACE(size);
        const Bytes reply(full7.begin(), full7.begin() + static_cast<std::ptrdiff_t>(size));
        HartIdentity id = PreviousInstrument();
        DecodeCommand0(id, reply);
        // The revision is byte 4, so a reply of up to 4 bytes reads as revision 0 and takes the
        // HART 5 layout. At size 4 the manufacturer is therefore 0xB7 from byte 1, at size 5 it is
        // 0 because bytes 17 and 18 are missing, and at size 18 only its high byte is there,
        // giving 0x5C00.
        const bool hart7 = size > 4;
        EXPECT_EQ(id.hartRevision, hart7 ? 7 : 0);
        EXPECT_EQ(id.manufacturer, size > 18 ? 0x5C3D : size > 17 ? 0x5C00 : hart7 ? 0 : (size > 1 ? 0xB7 : 0));
        EXPECT_EQ(id.hart7Tail[2], size > 21 ? 0x62 : 0);
        EXPECT_EQ(id.uniqueId[4], size > 11 ? 0x0C : 0);
        // The address never mixes in the previous instrument's bytes.
        EXPECT_NE(id.longAddress[0], 0x99);
        EXPECT_NE(id.longAddress[4], 0x95);
    }
    // With no data the unique identifier is all zeros, which SetUniqueAddress turns into all ones,
    // so even this case replaces the stale address.
    HartIdentity id = PreviousInstrument();
    DecodeCommand0(id, {});
    EXPECT_EQ(id.longAddress, (Address{0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
}

TEST(HartIdentity, ClearingKeepsDeviceTypeAndTheFirstTwoIdentifierBytes) {
    HartIdentity id;
    DecodeCommand0(id, test::Hart7Reply());
    // Gives the identification non-zero bytes, so that the zeros expected after clearing prove
    // something.
    DecodeCommand202(id, Bytes{0xFF, 1, 2, 3});
    const Address address = id.longAddress;
    ClearDeviceIdentity(id);
    EXPECT_EQ(id.manufacturer, 0);
    EXPECT_EQ(id.hartRevision, 0);
    EXPECT_EQ(id.softwareRevision, 0);
    EXPECT_EQ(id.deviceType, 0xB711);
    EXPECT_EQ(id.uniqueId, (Address{0xB7, 0x11, 0, 0, 0}));
    EXPECT_EQ(id.hart7Extras, (std::array<std::uint8_t, 4>{}));
    EXPECT_EQ(id.identification, (std::array<std::uint8_t, 3>{}));
    EXPECT_EQ(id.longAddress, address);
}

// The substitution needs all five bytes to be zero; a single 1 in the last byte is enough to keep
// the address as given.
TEST(HartIdentity, ZeroUniqueIdentifierBecomesAllOnes) {
    HartIdentity id;
    SetUniqueAddress(id, Address{0, 0, 0, 0, 0});
    EXPECT_EQ(id.longAddress, (Address{0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
    SetUniqueAddress(id, Address{0, 0, 0, 0, 1});
    EXPECT_EQ(id.longAddress, (Address{0, 0, 0, 0, 1}));
}

TEST(HartIdentity, Command13TagDescriptorDate) {
    Bytes reply(21);
    // Each byte holds its position counted from 1, so an expected value names its source:
    // descriptor[11] is 18, the byte at index 17. No byte is 0, which keeps real data apart from
    // filled-in zeros.
    for (std::size_t i = 0; i < reply.size(); ++i) reply[i] = static_cast<std::uint8_t>(i + 1);
    HartIdentity id;
    DecodeCommand13(id, reply);
    EXPECT_EQ(id.tag, (std::array<std::uint8_t, 6>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(id.descriptor[0], 7);
    EXPECT_EQ(id.descriptor[11], 18);
    EXPECT_EQ(id.date, (std::array<std::uint8_t, 3>{19, 20, 21}));

    // Eight bytes cover the tag and two descriptor bytes. The same identity is decoded again, so
    // the rest must be overwritten with zeros and not keep the values of the full reply.
    const Bytes shortReply(reply.begin(), reply.begin() + 8);
    DecodeCommand13(id, shortReply);
    EXPECT_EQ(id.tag, (std::array<std::uint8_t, 6>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(id.descriptor[1], 8);
    EXPECT_EQ(id.descriptor[2], 0);
    EXPECT_EQ(id.date, (std::array<std::uint8_t, 3>{}));
}

// The record is taken only when the reply starts with 0xFF and holds at least three bytes after
// it; further bytes are ignored. Otherwise the identification stays as it was, with no partial
// copy.
TEST(HartIdentity, Command202IdentificationRecord) {
    struct Case {
        Bytes reply;
        std::array<std::uint8_t, 3> expected;
    };
    const std::array<std::uint8_t, 3> kept{7, 8, 9};
    for (const Case& c : {Case{{0xFF, 0x11, 0x22, 0x33, 0x44}, {0x11, 0x22, 0x33}},
                          Case{{0xFF, 0x11, 0x22, 0x33}, {0x11, 0x22, 0x33}},
                          Case{{0xFE, 0x11, 0x22, 0x33}, kept},
                          Case{{0xFF, 0x11, 0x22}, kept},
                          Case{{}, kept}}) {
        HartIdentity id;
        id.identification = kept;
        DecodeCommand202(id, c.reply);
        EXPECT_EQ(id.identification, c.expected) << c.reply.size() << " bytes";
    }
}

// The key joins manufacturer (4 digits), device type (4), third identification byte (2) and
// software revision (2), zero-padded. For the HART 7 reply that is 5C3D, B711, 03 and 0A.
TEST(DeviceKey, TwelveUpperCaseHexDigits) {
    EXPECT_EQ(MakeDeviceKey(0x1234, 0x00AB, 0x05, 0x0C), "123400AB050C");
    EXPECT_EQ(MakeDeviceKey(0, 0, 0, 0), "000000000000");
    EXPECT_EQ(MakeDeviceKey(0xABCD, 0xEFFF, 0xFA, 0xDE), "ABCDEFFFFADE");

    HartIdentity id;
    DecodeCommand0(id, test::Hart7Reply());
    DecodeCommand202(id, Bytes{0xFF, 0x01, 0x02, 0x03});
    EXPECT_EQ(MakeDeviceKey(id), "5C3DB711030A");

    // Another maker's HART 5 instrument: no identification read, so 00.
    HartIdentity other;
    DecodeCommand0(other, test::Hart5Reply());
    EXPECT_EQ(MakeDeviceKey(other), "00260051000C");
}

// The byte count includes the two status bytes, so a count of 5 means three data bytes and the
// check byte 0x77 stays out. A first byte of 0x86 marks five address bytes instead of one, which
// moves the count from index 3 to index 7.
TEST(ReplyData, DataAfterTheStatusBytesAsFarAsTheFrameReaches) {
    const Bytes shortFrame{0x06, 0x80, 0x00, 5, 0x00, 0x40, 0xA1, 0xA2, 0xA3, 0x77};
    EXPECT_EQ(Bytes(ReplyData(shortFrame).begin(), ReplyData(shortFrame).end()), (Bytes{0xA1, 0xA2, 0xA3}));

    const Bytes longFrame{0x86, 0xB7, 0x11, 1, 2, 3, 13, 4, 0x00, 0x00, 0xB1, 0xB2, 0x55};
    EXPECT_EQ(Bytes(ReplyData(longFrame).begin(), ReplyData(longFrame).end()), (Bytes{0xB1, 0xB2}));

    // The count promises 198 data bytes but the frame ends after one, so the frame's real length
    // wins. A count below 2 yields nothing even when a byte follows the status.
    const Bytes overAnnounced{0x06, 0x80, 0x00, 200, 0x00, 0x40, 0xA1};
    EXPECT_EQ(ReplyData(overAnnounced).size(), 1u);
    EXPECT_TRUE(ReplyData(Bytes{0x06, 0x80, 0x00, 1, 0x00, 0x40, 0xA1}).empty());
    EXPECT_TRUE(ReplyData(Bytes{0x06, 0x80, 0x00, 2, 0x00, 0x40}).empty());
    EXPECT_TRUE(ReplyData(Bytes{0x86, 0xB7, 0x11}).empty());
    EXPECT_TRUE(ReplyData(Bytes{}).empty());
}

}  // namespace
}  // namespace korvane

namespace korvane {
namespace {

TEST(HartIdentity, RepliesAreDecodedByCommandFromTheirFrames) {
    using Bytes = std::vector<std::uint8_t>;
    // Short frame of command 0 (byte count 2 + 12), long frames of 13 and 202.
    Bytes zero{0x06, 0x80, 0x00, 14, 0x00, 0x00};
    const Bytes data0 = test::Hart5Reply();
    zero.insert(zero.end(), data0.begin(), data0.end());
    zero.push_back(0x00);  // check byte, not data
    HartIdentity id;
    DecodeIdentityReply(id, 0, zero);
    EXPECT_EQ(id.manufacturer, 0x26);
    EXPECT_EQ(id.longAddress, (std::array<std::uint8_t, 5>{0x26, 0x51, 0x12, 0x34, 0x56}));

    const Bytes identification{0x86, 0x26, 0x51, 0x12, 0x34, 0x56, 202, 6, 0x00, 0x00, 0xFF, 1, 2, 3, 0x00};
    DecodeIdentityReply(id, 202, identification);
    EXPECT_EQ(id.identification, (std::array<std::uint8_t, 3>{1, 2, 3}));
    Bytes other = identification;
    // The data still starts with the 0xFF that command 202 requires, and the frame's own command
    // byte still says 202. Only the argument 201 keeps the 9 out of the record.
    other[10] = 0xFF;
    other[11] = 9;
    DecodeIdentityReply(id, 201, other);  // not an identity command
    EXPECT_EQ(id.identification, (std::array<std::uint8_t, 3>{1, 2, 3}));
    // Empty data is still decoded as a command 0 reply, so it wipes the manufacturer read earlier
    // instead of leaving it.
    DecodeIdentityReply(id, 0, Bytes{0x86, 0x26});  // truncated frame: no data
    EXPECT_EQ(id.manufacturer, 0);
    EXPECT_EQ(id.longAddress, (std::array<std::uint8_t, 5>{0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));

    // The count 23 is 2 status bytes plus 21 data bytes; the frame ends with the last of them,
    // 0x54, which becomes date[2].
    Bytes thirteen{0x86, 0x26, 0x51, 0x12, 0x34, 0x56, 13, 23, 0x00, 0x00};
    for (int i = 0; i < 21; ++i) thirteen.push_back(static_cast<std::uint8_t>(0x40 + i));
    DecodeIdentityReply(id, 13, thirteen);
    EXPECT_EQ(id.tag[0], 0x40);
    EXPECT_EQ(id.date[2], 0x40 + 20);
}

}  // namespace
}  // namespace korvane
