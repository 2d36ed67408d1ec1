/*
 * Checks the records built from a decoded identity, byte by byte, because their layout depends on
 * the HART revision. Each case decodes a command 0 reply first, adds the command 202
 * identification where the record's content is compared in full, and then builds the record.
 */
#include "device/identity_records.h"

#include <gtest/gtest.h>

#include "replies.h"

namespace korvane {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes AsBytes(const DeviceIdentityRecord& r) { return Bytes(r.View().begin(), r.View().end()); }

TEST(IdentityRecords, DeviceInfo) {
    HartIdentity id;
    DecodeCommand0(id, test::Hart7Reply());
    DecodeCommand202(id, Bytes{0xFF, 0x21, 0x22, 0x23});
    // Of the identification bytes only the first and third are used; 0x22 is left out.
    EXPECT_EQ(MakeDeviceInfo(id), (DeviceInfoRecord{0x5C3D, 0xB711, 0xB7, 0x11, 0x0A, 0x0B, 0x0C, 0x21, 0x23}));
}

TEST(IdentityRecords, Hart5IdentityIs15Bytes) {
    HartIdentity id;
    DecodeCommand0(id, test::Hart5Reply(5, 0x6D));
    DecodeCommand202(id, Bytes{0xFF, 0x21, 0x22, 0x23});
    EXPECT_EQ(AsBytes(MakeDeviceIdentity(id)),
              (Bytes{0xFE, 0x6D, 0x51, 5, 5, 3, 0x0C, 0x21, 0x01, 0x12, 0x34, 0x56, 0x21, 0x22, 0x23}));
}

TEST(IdentityRecords, Hart7IdentityIs24Bytes) {
    HartIdentity id;
    DecodeCommand0(id, test::Hart7Reply());
    DecodeCommand202(id, Bytes{0xFF, 0x21, 0x22, 0x23});
    // The 22 reply bytes lose byte 16 (0x80) and gain the three identification bytes: 22 - 1 + 3 =
    // 24.
    EXPECT_EQ(AsBytes(MakeDeviceIdentity(id)),
              (Bytes{0xFE, 0xB7, 0x11, 5, 7, 2, 0x0A, 0x30, 0x04, 0x0A, 0x0B, 0x0C, 6, 4, 0x01, 0x2C, 0x5C, 0x3D,
                     0x60, 0x61, 0x62, 0x21, 0x22, 0x23}));
}

TEST(IdentityRecords, OtherRevisionsGetTheHart5RecordWithTheirRevision) {
    HartIdentity id;
    DecodeCommand0(id, test::Hart5Reply(6));
    const DeviceIdentityRecord r = MakeDeviceIdentity(id);
    ASSERT_EQ(r.size, 15u);
    EXPECT_EQ(r.bytes[4], 6);
    EXPECT_EQ(r.bytes[1], 0x26);
}

}  // namespace
}  // namespace korvane
