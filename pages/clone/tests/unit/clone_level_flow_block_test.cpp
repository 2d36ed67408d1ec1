// The level and flow clone pages (ClonePage12, 01, 11, 13) without a window
// or a host: where reply fields land in their blocks, replies that must
// store nothing, the service state of ClonePage01, and the block checks.
#include "clone/clone_block.h"
#include "clone/clone_data.h"

#include "block_bytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <set>

namespace clone_level_flow_block_test {

using namespace clonepage;
using namespace block_bytes;


// One reply-to-block case. The replies are fed in the order listed, then the bytes from offset on
// are compared with expected, whose length alone decides how many bytes are looked at. The layout
// is held as a function and called inside the test body. The name becomes the last part of the
// test's name, so it must be unique in the list and keep to letters, digits and underscores, or
// GoogleTest rejects it.
struct Case {
    const char* name;
    const Variant& (*variant)();
    std::vector<Bytes> replies;
    std::size_t offset;
    Bytes expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Case.
// Without it a failing case would be printed as a dump of the struct's raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class LevelFlowBlock : public ::testing::TestWithParam<Case> {};

TEST_P(LevelFlowBlock, ReplyLandsWhereTheLayoutSays) {
    const Case& c = GetParam();
    const Variant& v = c.variant();
    CloneData data(v);
    // The command is taken from byte 6 of the built reply itself, so a case cannot name one
    // command and deliver another.
    for (const Bytes& r : c.replies) data.OnReply(r[6], r);
    // One flag per group, all false; the vector's length has to follow the layout's own group
    // count.
    const Block block = BuildBlock(data, std::vector<bool>(v.groups.size(), false));
    // Fatal on purpose: the slice below is taken with unchecked iterators, and a shorter block
    // would be read past its end. A new case must also keep offset plus the expected length within
    // the block size.
    ASSERT_EQ(block.size(), v.blockSize);
    EXPECT_EQ(Bytes(block.begin() + static_cast<std::ptrdiff_t>(c.offset),
                    block.begin() + static_cast<std::ptrdiff_t>(c.offset + c.expected.size())),
              c.expected);
}

// Offsets follow from the table start and the point index. On ClonePage12 the trim table starts at
// 208 with eleven four-byte values in each of two series, so index 10 lands at 208 + 4 * 10 = 248,
// and the case for index 11 expects all 88 bytes still zero. ClonePage11 has five points from 204
// (index 4 at 220), ClonePage13 sixteen from 196 (index 15 at 256). Two-byte numbers turn round:
// 0x12, 0x34 in the 146 reply is stored as 0x34, 0x12. A case that stores nothing expects zeros,
// so its reply must carry nonzero values to prove anything.
INSTANTIATE_TEST_SUITE_P(
    Replies, LevelFlowBlock,
    ::testing::Values(
        // ClonePage12 (and 01): parameters by selector, the 146 record, the
        // identification twice, the user trim's eleven points and no more.
        Case{"P12Parameter11", ClonePage12, {Reply(144, Join({{11, 49}, Float(7.5f)}))}, 152, Le(7.5f)},
        Case{"P12Parameter3StoresNothing", ClonePage12, {Reply(144, Join({{3, 49}, Float(7.5f)}))}, 120, Bytes(36, 0)},
        Case{"P12ParameterEcho", ClonePage12, {Reply(145, Join({kGuard, {7, 49}, Float(3.25f)}))}, 136, Le(3.25f)},
        Case{"P12ShortParameterReply", ClonePage12, {Reply(144, {1, 49, 0x40, 0x20})}, 120, Bytes(4, 0)},
        Case{"P12Record146", ClonePage12,
             {Reply(146, {0, 1, 2, 3, 4, 5, 0x12, 0x34, 0, 7, 0x01, 0xF4, 9, 10, 11, 12})}, 156,
             {2, 3, 4, 5, 0x34, 0x12, 0, 0, 7, 0, 0, 0, 0xF4, 0x01, 0, 0, 9, 10, 11}},
        Case{"P12Identification", ClonePage12, {Reply(202, {0xFF, 0x12, 0x34, 0x56})}, 16, {0x56, 0, 0x12, 0x12}},
        Case{"P12LastUserTrimPoint", ClonePage12, {Reply(202, Join({{5, 10, 0, 49}, Float(1.0f), {49}, Float(2.0f)}))},
             248, Le(1.0f)},
        Case{"P12PointBeyondTheTable", ClonePage12,
             {Reply(202, Join({{5, 11, 0, 49}, Float(1.0f), {49}, Float(2.0f)}))}, 208, Bytes(88, 0)},
        Case{"P12InspectionDates", ClonePage12,
             {Reply(172, {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 1, 2, 23, 31, 12, 99, 'I', 'J', 'K', 'L', 'M', 'N',
                          'O', 'P'})},
             180, {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 1, 2, 23, 31, 12, 99, 'I', 'J', 'K', 'L', 'M', 'N', 'O', 'P'}},
        Case{"P12DisplayOrder", ClonePage12, {Reply(164, {1, 2, 3, 4})}, 176, {1, 3, 2, 4}},
        Case{"P12InformationCodes", ClonePage12, {Reply(129, {10, 11, 12, 13, 14, 15, 16})}, 112,
             {10, 11, 16, 12, 13, 14, 15}},
        Case{"P12CustomUnit", ClonePage12, {Reply(239, Join({{1, 12, 33, 26, 26, 26}, Float(1000.0f), {253}}))}, 296,
             Join({{12, 33, 26, 26, 26, 0, 0, 0}, Le(1000.0f), {253}})},
        // ClonePage11: the sensor configuration sets, the 149 echoes, the
        // five points, the identification without its second copy.
        Case{"P11Selector2OnlyTheLeadingByte", ClonePage11, {Reply(144, Join({{2, 9, 3}, Float(5.0f)}))}, 119,
             Bytes{9, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        Case{"P11Set1", ClonePage11,
             {Reply(144, Join({{1, 4, 7}, Float(1.5f), {8}, Float(2.5f), {9}, Float(3.5f)}))}, 129,
             Join({{7, 0, 0}, Le(1.5f), {8, 0, 0, 0}, Le(2.5f), {9, 0, 0, 0}, Le(3.5f)})},
        Case{"P11Echo17", ClonePage11,
             {Reply(149, Join({kGuard, {17, 190, 0, 6, 0, 0, 0, 0, 0x02, 0x58, 0, 0, 3}}))}, 152,
             {6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x58, 0x02, 0, 0, 0, 3}},
        Case{"P11FifthPoint", ClonePage11, {Reply(202, Join({{5, 4, 0, 12}, Float(4.0f), {12}, Float(4.5f)}))}, 220,
             Le(4.0f)},
        Case{"P11SixthPointStoresNothing", ClonePage11,
             {Reply(202, Join({{5, 5, 0, 12}, Float(4.0f), {12}, Float(4.5f)}))}, 204, Bytes(40, 0)},
        Case{"P11Identification", ClonePage11, {Reply(202, {0xFF, 0x12, 0x34, 0x56})}, 16, {0x56, 0, 0x12, 0}},
        Case{"P11IdentificationEchoStoresNothing", ClonePage11, {Reply(201, Join({kGuard, {0xFF, 0x12, 0x34, 0x56}}))},
             16, {0, 0, 0, 0}},
        Case{"P11CalibrationPair", ClonePage11,
             {Reply(201, Join({kGuard, {28, 0, 0, 0}, Float(-20.0f), {0}, Float(-19.5f)}))}, 268,
             Join({Le(-20.0f), Le(-19.5f)})},
        Case{"P11Block150", ClonePage11,
             {Reply(150, {0, 0, 7, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 9, 0, 11, 0, 0, 0, 15, 16, 0, 18, 0x45, 0x0F, 0x40,
                          0x00, 23, 24})},
             152,
             Join({{7, 0, 0, 0, 0x04, 0x03, 0, 0, 0x02, 0x01, 0, 0, 0x06, 0x05, 0, 0, 9, 11, 15, 16, 18, 0, 0, 0},
                   Le(2292.0f), {23, 24}})},
        Case{"P11InformationCodesInOrder", ClonePage11, {Reply(129, {10, 11, 12, 13, 14, 15, 16})}, 112,
             {10, 11, 12, 13, 14, 15, 16}},
        // ClonePage13: the characteristic sets, sixteen trim points, the
        // output option of a write's echo.
        Case{"P13Set1Echo", ClonePage13,
             {Reply(145, Join({kGuard, {1, 19}, Float(60.0f), {57}, Float(1.5f), {32}, Float(20.0f)}))}, 123,
             Join({{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 19, 0, 0, 0}, Le(60.0f), {57, 0, 0, 0},
                   Le(1.5f), {32, 0, 0, 0}, Le(20.0f)})},
        Case{"P13SixteenthPoint", ClonePage13, {Reply(202, Join({{5, 15, 0, 19}, Float(9.0f), {19}, Float(9.5f)}))},
             256, Le(9.0f)},
        Case{"P13SeventeenthPointStoresNothing", ClonePage13,
             {Reply(202, Join({{5, 16, 0, 19}, Float(9.0f), {19}, Float(9.5f)}))}, 196, Bytes(128, 0)},
        Case{"P13OutputOptionEcho", ClonePage13, {Reply(201, Join({kGuard, {10, 0, 0, 57}, Float(1.25f)}))}, 324,
             Le(1.25f)},
        Case{"P13InformationCodes", ClonePage13, {Reply(128, {10, 11, 12, 13, 14, 15, 16})}, 116,
             {10, 11, 16, 12, 13, 14, 15}}),
    [](const auto& info) { return std::string(info.param.name); });

// Every row of the four layouts lies inside its block, and no two rows
// (nor a row and the head or the flags) share a byte.
TEST(LevelFlowLayout, RowsLieInsideTheBlockAndApart) {
    for (const Variant* v : {&ClonePage12(), &ClonePage01(), &ClonePage11(), &ClonePage13()}) {
        SCOPED_TRACE(v->blockSize);
        std::set<int> used;
        // Claims each byte of a field in the set. The insert reports false when an earlier field
        // already holds that byte, so an overlap is named by its exact position whichever field
        // came first.
        auto take = [&](int at, int width) {
            for (int k = 0; k < width; ++k) {
                EXPECT_LT(at + k, v->blockSize) << at;
                EXPECT_TRUE(used.insert(at + k).second) << "byte " << at + k;
            }
        };
        // A group's index is also the offset of its one-byte flag in the block.
        for (const Group& g : v->groups) take(g.index, 1);
        // The head fields are not among the block rows, so their bytes are claimed here with their
        // widths written out. A row that strays into the head then fails as an overlap.
        take(v->head.manufacturerAt, 2);
        take(v->head.deviceTypeAt, 2);
        take(v->head.deviceIdAt, 4);
        take(v->head.identityByteAt, 1);
        take(v->head.softwareRevisionAt, 1);
        take(v->head.identificationByte1At, 1);
        for (const BlockRow& r : v->block) {
            // Only a Raw row brings its own width; Byte takes one, U16 two and the remaining kinds
            // four.
            const int width = r.field == Field::Raw ? r.width : r.field == Field::Byte ? 1 : r.field == Field::U16 ? 2 : 4;
            // Elements lie step bytes apart, and only their own bytes are claimed, so padding
            // between them stays free. A step smaller than the width makes a row collide with
            // itself.
            for (int i = 0; i < r.count; ++i) take(r.offset + r.step * i, width);
        }
    }
}

// Every block byte a frame, a stage or a check of these pages takes lies
// inside the page's block.
TEST(LevelFlowLayout, EveryWriteTakesBytesInsideTheBlock) {
    for (const Variant* v : {&ClonePage12(), &ClonePage11(), &ClonePage13()}) {
        for (const Group& g : v->groups) {
            // A group is written either by stages or by a range row. Without this check a group
            // with neither would pass, because the loops below would have nothing to visit.
            EXPECT_TRUE(!g.write.stages.empty() || g.write.range != nullptr) << g.name;
            for (const WriteStage& stage : g.write.stages) {
                EXPECT_LT(stage.flagsAt, v->blockSize);
                // Both programs of a stage are walked, since which of them runs depends on the
                // block's contents.
                for (const WriteProgram* program : {&stage.on, &stage.off}) {
                    for (const Check& c : program->checks) EXPECT_TRUE(c.offset >= 0 && c.offset < v->blockSize) << g.name;
                    for (const WriteStep& s : program->steps)
                        for (const Put& p : s.puts) {
                            // Only these sources use off as a block offset. A Float with a
                            // negative off does not come from the block.
                            const bool fromBlock = p.src == Src::Byte || p.src == Src::Complement || p.src == Src::Raw ||
                                                   p.src == Src::U24 || (p.src == Src::Float && p.off >= 0);
                            if (!fromBlock) continue;
                            // The last block byte the put reads: a Float at offset 8 covers 8 to
                            // 11, a Raw put covers len bytes.
                            const int last = p.off + (p.src == Src::Raw ? p.len : p.src == Src::Float ? 4 : 1) - 1;
                            EXPECT_TRUE(p.off >= 0 && last < v->blockSize) << g.name << " command " << int(s.command);
                            // The same width measured in the frame: the put must end within the
                            // step's data byte count.
                            EXPECT_LE(p.at + (p.src == Src::Raw ? p.len : p.src == Src::Float ? 4 : 1), s.count)
                                << g.name << " command " << int(s.command);
                        }
                }
            }
        }
    }
}

// ClonePage01 keeps the service state of command 169's reply (selectors 0
// and 1); ClonePage12 keeps only the write protection.
TEST(LevelFlowLayout, TheServiceStateIsClonePage01s) {
    struct StateCase {
        const Variant& (*variant)();
        Bytes reply;
        int writeProtect;
        int state;   // -1: not read
    };
    // The first reply byte is the write protection and the second the selector. Selector 2 still
    // updates the protection but leaves the state unread. The last row repeats the first reply on
    // ClonePage12, so only the page differs.
    for (const StateCase& c : {StateCase{ClonePage01, {1, 0, 0, 2}, 1, 2}, StateCase{ClonePage01, {0, 1, 0, 1, 0, 3, 0}, 0, 1},
                               StateCase{ClonePage01, {1, 2, 0, 2}, 1, -1}, StateCase{ClonePage12, {1, 0, 0, 2}, 1, -1}}) {
        CloneData data(c.variant());
        data.OnReply(169, Reply(169, c.reply));
        // Taken after OnReply has returned and held until the end of the iteration, so both values
        // are read under one lock.
        const auto lock = data.Lock();
        EXPECT_EQ(data.WriteProtect.GetInteger(), c.writeProtect);
        // Tests for not read instead of a number, so a state wrongly stored as 0 would still be
        // caught.
        if (c.state < 0) EXPECT_TRUE(data.ServicePinState.IsNotRead());
        else EXPECT_EQ(data.ServicePinState.GetInteger(), c.state);
    }
}

// The range unit checks: the special unit passes on the level page and the
// flow page, percent fails on each; a B713 block fails on the B712 pages.
TEST(LevelFlowLayout, TheChecksRefuseByUnitAndType) {
    // The key is the expected refusal text, and the value is the number the refusal reports: the
    // offending unit or the offending device type.
    struct CheckCase {
        const Variant& (*variant)();
        std::uint8_t unit;
        std::uint16_t type;
        const char* key;   // nullptr: accepted
        std::uint32_t value;
    };
    // Each refused row has a single fault, so the expected key does not depend on which check runs
    // first. Unit 57 with type 0xB713 on ClonePage12 fails for its unit and reports 57; unit 45
    // with type 0x73C5 on ClonePage01 fails for its type and reports 0x73C5.
    const CheckCase cases[] = {
        {ClonePage12, 253, 0xB713, nullptr, 0},        {ClonePage12, 57, 0xB713, "err_file_pv_unit", 57},
        {ClonePage01, 45, 0xB713, nullptr, 0},         {ClonePage01, 45, 0x73C5, "err_file_device_type", 0x73C5},
        {ClonePage13, 253, 0xB712, nullptr, 0},        {ClonePage13, 32, 0xB712, "err_file_pv_unit", 32},
        {ClonePage11, 19, 0xB712, nullptr, 0},         {ClonePage11, 57, 0xB712, "err_file_pv_unit", 57},
        {ClonePage11, 19, 0xB713, "err_file_device_type", 0xB713},
    };
    for (const CheckCase& c : cases) {
        const Variant& v = c.variant();
        Block block(v.blockSize, 0);
        // The unit's place differs between layouts, so it comes from the variant, while the head
        // bytes below are at fixed places.
        block[static_cast<std::size_t>(v.pvUnitAt)] = c.unit;
        block[6] = 0x3D;
        block[7] = 0x5C;
        // The device type is stored low byte first: 0xB713 becomes 0x13 at 8 and 0xB7 at 9. The
        // other head bytes set here are the same for every row, which leaves unit and type as the
        // only things that vary.
        block[8] = static_cast<std::uint8_t>(c.type);
        block[9] = static_cast<std::uint8_t>(c.type >> 8);
        block[12] = 0x01;
        const auto refusal = CheckCloneData(v, block);
        if (c.key == nullptr) {
            EXPECT_FALSE(refusal.has_value()) << v.blockSize << " unit " << int(c.unit);
        } else {
            // Fatal because the lines below dereference the optional, which is undefined when it
            // is empty. A failure here also ends the loop, so later rows are not run.
            ASSERT_TRUE(refusal.has_value()) << v.blockSize << " unit " << int(c.unit);
            // Compares the characters of the key, not the pointers, so the literals need not be
            // the same object.
            EXPECT_STREQ(refusal->key, c.key);
            EXPECT_EQ(refusal->value, c.value);
        }
    }
}

}  // namespace clone_level_flow_block_test
