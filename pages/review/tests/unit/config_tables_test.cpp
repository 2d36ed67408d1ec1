// The review families' decoder of the configuration tables (202, and the echo
// of 201), over a small table of its own: what each kind of entry stores, and
// what a reply must carry to be taken at all.
#include "review/config_tables.h"

#include "common/device_data.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

namespace config_tables_test {

using review::ConfigTables;
using review::From;
using review::Group;
using Bytes = std::vector<std::uint8_t>;

Bytes Float(float f) {
    std::uint32_t b;
    std::memcpy(&b, &f, 4);
    return {std::uint8_t(b >> 24), std::uint8_t(b >> 16), std::uint8_t(b >> 8), std::uint8_t(b)};
}

// Table bytes: the table, bytes 1-3, and floats at 4, 9 and 14.
Bytes Table(std::uint8_t table, std::uint8_t b1, std::uint8_t b2, std::uint8_t b3, float f4 = 0, float f9 = 0,
            float f14 = 0) {
    Bytes r{table, b1, b2, b3};
    for (float f : {f4, f9, f14}) {
        const Bytes x = Float(f);
        r.insert(r.end(), x.begin(), x.end());
        if (r.size() < 19) r.push_back(0);
    }
    return r;
}

struct Data : page::CDeviceData {
    page::CHartEnumItem Count{1};
    page::CHartEnumItem EchoCount{1};
    page::CHartItem Value;
    std::array<page::CHartItem, 3> RowA{}, RowB{};
    std::array<page::CHartItem, 5> Block{};
    std::array<std::array<page::CHartItem, 5>, 2> Matrix{};

    explicit Data(Group matrixGroup, bool rowByteAlways = true) {
        ConfigTables t;
        t.rowByteAlways = rowByteAlways;
        t.Integer(1, 2, Count, From::Read);
        t.Integer(1, 3, EchoCount, From::Echo);
        t.Float(2, 4, Value);
        t.rows.push_back({3, 4, review::Stored::Float, {&RowA[0], &RowA[1], &RowA[2]}});
        t.rows.push_back({3, 9, review::Stored::Float, {&RowB[0], &RowB[1], &RowB[2]}});
        t.Block(12, Block, Group::RowByte);
        t.MatrixBlock(13, Matrix, matrixGroup);
        review::InstallConfigTables(*this, std::move(t), true);
    }

    // Hands `tableBytes` to the decoder of `command` as a whole long frame;
    // 201's echo puts the guard prefix first.
    bool Take(int command, const Bytes& tableBytes) {
        Bytes data = command == 201 ? Bytes{0x4B, 0x56} : Bytes{};
        data.insert(data.end(), tableBytes.begin(), tableBytes.end());
        Bytes frame{0x86, 0x9D, 0xB7, 0x15, 0x01, 0x02, std::uint8_t(command), std::uint8_t(data.size() + 2), 0, 0};
        frame.insert(frame.end(), data.begin(), data.end());
        return DecodeReply(frame, command);
    }
};

TEST(ConfigTables, ReadAndEchoFieldsComeFromTheirOwnReplies) {
    Data d(Group::Byte2);
    ASSERT_TRUE(d.Take(202, Table(1, 0, 7, 8)));
    EXPECT_EQ(d.Count.GetInteger(), 7);
    EXPECT_TRUE(d.EchoCount.IsNotRead());
    // The echo is two bytes later: its byte 3 is the table's byte 3.
    ASSERT_TRUE(d.Take(201, Table(1, 0, 5, 6)));
    EXPECT_EQ(d.Count.GetInteger(), 7);
    EXPECT_EQ(d.EchoCount.GetInteger(), 6);
    ASSERT_TRUE(d.Take(201, Table(2, 0, 0, 0, 2.5f)));
    EXPECT_FLOAT_EQ(d.Value.GetFloat(), 2.5f);
}

TEST(ConfigTables, RowsAndBlocksTakeTheirIndexFromTheReply) {
    Data d(Group::Byte2);
    ASSERT_TRUE(d.Take(202, Table(3, 2, 0, 0, 1.5f, 3.5f)));
    EXPECT_FLOAT_EQ(d.RowA[2].GetFloat(), 1.5f);
    EXPECT_FLOAT_EQ(d.RowB[2].GetFloat(), 3.5f);
    EXPECT_TRUE(d.RowA[0].IsNotRead());
    // A row past the items stores nothing and is no failure.
    ASSERT_TRUE(d.Take(202, Table(3, 3, 0, 0, 9.0f, 9.0f)));
    for (const auto& item : d.RowA) EXPECT_NE(item.GetFloat(), 9.0f);

    // Group 1 of a five-entry block: entries 3 and 4, from bytes 4 and 9.
    ASSERT_TRUE(d.Take(202, Table(12, 1, 0, 0, 4.0f, 5.0f, 6.0f)));
    EXPECT_FLOAT_EQ(d.Block[3].GetFloat(), 4.0f);
    EXPECT_FLOAT_EQ(d.Block[4].GetFloat(), 5.0f);
    for (std::size_t k = 0; k < 3; ++k) EXPECT_TRUE(d.Block[k].IsNotRead()) << k;

    // Matrix: byte 1 the row, byte 2 the group.
    ASSERT_TRUE(d.Take(201, Table(13, 1, 0, 0, 7.0f, 8.0f, 9.0f)));
    EXPECT_FLOAT_EQ(d.Matrix[1][0].GetFloat(), 7.0f);
    EXPECT_FLOAT_EQ(d.Matrix[1][2].GetFloat(), 9.0f);
    ASSERT_TRUE(d.Take(202, Table(13, 0, 1, 0, 1.0f, 2.0f, 3.0f)));
    EXPECT_FLOAT_EQ(d.Matrix[0][3].GetFloat(), 1.0f);
    EXPECT_FLOAT_EQ(d.Matrix[0][4].GetFloat(), 2.0f);
    EXPECT_TRUE(d.Matrix[0][0].IsNotRead());
}

TEST(ConfigTables, AReplyShortOfAFieldStoresNothingOfThatField) {
    Data d(Group::Byte2);
    // Table 1's count is there, the float of table 2 is cut.
    Bytes cut = Table(2, 0, 0, 0, 2.5f);
    cut.resize(6);
    EXPECT_FALSE(d.Take(202, cut));
    EXPECT_TRUE(d.Value.IsNotRead());
    Bytes row = Table(3, 0, 0, 0, 1.0f, 2.0f);
    row.resize(11);   // float at 9 cut, the one at 4 whole
    EXPECT_FALSE(d.Take(202, row));
    EXPECT_FLOAT_EQ(d.RowA[0].GetFloat(), 1.0f);
    EXPECT_TRUE(d.RowB[0].IsNotRead());
}

// What a reply of two bytes or fewer must carry: the families differ, and
// each keeps its own rule.
TEST(ConfigTables, WhatAShortReplyMustCarry) {
    struct Case {
        const char* what;
        Group matrixGroup;
        bool rowByteAlways;
        Bytes reply;
        bool taken;
    };
    const Case cases[] = {
        {"unknown table, row byte always read", Group::Byte2, true, {99}, false},
        {"unknown table, row byte read only for rows", Group::Byte2, false, {99}, true},
        {"rows without their row byte", Group::Byte2, false, {3}, false},
        {"matrix row out of range, group byte read after the row", Group::Byte2, true, {13, 5}, true},
        {"matrix row out of range, group byte read first", Group::Byte2Always, true, {13, 5}, false},
        {"matrix row there, group byte missing", Group::Byte2, true, {13, 0}, false},
        {"group 0 always: no group byte needed", Group::First, true, {13, 5}, true},
    };
    for (const Case& c : cases) {
        Data d(c.matrixGroup, c.rowByteAlways);
        EXPECT_EQ(d.Take(202, c.reply), c.taken) << c.what;
    }
}

}  // namespace config_tables_test
