// ClonePage09's and ClonePage10's reply fields and where their blocks keep
// them, without a window or a host: the point tables' index limits, the
// fields a short reply does not carry, the swapped selectors of a write's
// echo, and every row inside its block.
#include "clone/clone_block.h"
#include "clone/clone_data.h"

#include "block_bytes.h"

#include <gtest/gtest.h>

#include <cstring>

namespace clone_page09_10_layout_test {

using namespace clonepage;
using namespace block_bytes;

Bytes Cat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
Bytes First(Bytes b, std::size_t n) {
    b.resize(n);
    return b;
}

struct Case {
    const char* name;
    const Variant& (*variant)();
    std::vector<Bytes> replies;
    std::size_t offset;
    Bytes expected;
};

class Layout0910 : public ::testing::TestWithParam<Case> {};

TEST_P(Layout0910, ReplyLandsWhereTheLayoutSays) {
    const Case& c = GetParam();
    const Variant& v = c.variant();
    CloneData data(v);
    for (const Bytes& r : c.replies) data.OnReply(r[6], r);
    const Block block = BuildBlock(data, std::vector<bool>(v.groups.size(), false));
    ASSERT_EQ(block.size(), v.blockSize);
    EXPECT_EQ(Bytes(block.begin() + static_cast<std::ptrdiff_t>(c.offset),
                    block.begin() + static_cast<std::ptrdiff_t>(c.offset + c.expected.size())),
              c.expected);
}

const float kA = 1.5f, kB = -2.25f, kC = 100.0f;
const Bytes kAB = Cat(Le(kA), Le(kB));
const Bytes kABC = Cat(kAB, Le(kC));

std::string Name(const ::testing::TestParamInfo<Case>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(
    Pages, Layout0910,
    ::testing::Values(
        // ClonePage10: the last linearisation point, and none past it.
        Case{"p10_lin_last", ClonePage10, {Reply(202, Values(0x04, {14}, {kA, kB}))}, 40 + 56, Le(kA)},
        Case{"p10_lin_last_calib", ClonePage10, {Reply(202, Values(0x04, {14}, {kA, kB}))}, 100 + 56, Le(kB)},
        Case{"p10_lin_past", ClonePage10, {Reply(202, Values(0x04, {15}, {kA, kB}))}, 40, Bytes(120, 0)},
        // A temperature row above 6 stores nothing: no collected temperature,
        // no calibration pressure.
        Case{"p10_temp_past", ClonePage10, {Reply(202, Values(0x0B, {7}, {kA, kB}))}, 164, Bytes(68, 0)},
        Case{"p10_temp_last", ClonePage10, {Reply(202, Values(0x0B, {6}, {kA, kB}))}, 164 + 24, Le(kA)},
        // Three collected pressures a row; row 6 the last.
        Case{"p10_row6", ClonePage10, {Reply(202, Values(0x0D, {6}, {kA, kB, kC}))}, 232 + 72, kABC},
        Case{"p10_row7", ClonePage10, {Reply(202, Values(0x0D, {7}, {kA, kB, kC}))}, 232, Bytes(84, 0)},
        Case{"p10_calib_pressures", ClonePage10, {Reply(202, Values(0x0C, {}, {kA, kB, kC}))}, 220, kABC},
        // A reply whose byte count ends inside the second float keeps the
        // first, which it carries whole, and nothing of the second.
        Case{"p10_short_reply", ClonePage10, {Reply(202, First(Values(0x04, {2}, {kA, kB}), 12))}, 40 + 8,
             Le(kA)},
        Case{"p10_short_reply_second", ClonePage10, {Reply(202, First(Values(0x04, {2}, {kA, kB}), 12))}, 100 + 8,
             Bytes(4, 0)},
        Case{"p10_whole_reply", ClonePage10, {Reply(202, First(Values(0x04, {2}, {kA, kB}), 13))}, 100 + 8, Le(kB)},
        // The write's echo: every field two bytes later.
        Case{"p10_echo_point", ClonePage10, {Reply(201, EchoOf(Values(0x04, {2}, {kA, kB})))}, 100 + 8, Le(kB)},
        Case{"p10_identification", ClonePage10, {Reply(202, {0xFF, 0x03, 0x77, 0x06})}, 16, {0x06, 0, 0x03}},
        Case{"p10_identification_echo", ClonePage10, {Reply(201, EchoOf({0xFF, 0x03, 0x77, 0x06}))}, 16, {0, 0, 0}},
        // Command 128: the information codes, and byte 13 the range unit.
        Case{"p10_cmd128", ClonePage10, {Reply(15, Bytes(17, 0)), Reply(128, Cat({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 45}, Bytes(8, 0)))},
             338, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0, 13, 0, 0, 0, 0, 0, 0, 45}},
        Case{"p10_custom_unit", ClonePage10,
             {Reply(239, Cat(Cat(Cat({0, 'a', 'b', 'c', 'd', 'e'}, Float(kA)), {9}), Float(kB)))}, 19,
             Cat(Cat(Cat({'a', 'b', 'c', 'd', 'e'}, Le(kA)), {9, 0, 0, 0}), Le(kB))},
        // ClonePage09: the second block of calibration pressures fills
        // elements 3 and 4 only; a third block nothing.
        Case{"p09_calib_block1", ClonePage09, {Reply(202, Values(0x0C, {1}, {kA, kB, kC}))}, 220 + 12,
             Cat(kAB, Bytes(4, 0))},
        Case{"p09_calib_block2", ClonePage09, {Reply(202, Values(0x0C, {2}, {kA, kB, kC}))}, 220, Bytes(20, 0)},
        Case{"p09_cell_row6_block1", ClonePage09, {Reply(202, Values(0x0D, {6, 1}, {kA, kB, kC}))}, 240 + 4 * 33, kAB},
        Case{"p09_cell_row7", ClonePage09, {Reply(202, Values(0x0D, {7, 0}, {kA, kB, kC}))}, 240, Bytes(140, 0)},
        Case{"p09_user_trim_past", ClonePage09, {Reply(202, Values(0x05, {5}, {kA, kB}))}, 384, Bytes(40, 0)},
        Case{"p09_sensor_letters", ClonePage09,
             {Reply(202, {0x40, 1}), Reply(202, {0x41, 2}), Reply(202, {0x42, 3}), Reply(202, {0x44, 4})}, 432,
             {1, 2, 3, 4}},
        Case{"p09_cutoff_185", ClonePage09, {Reply(185, {0x4B, 0x56, 7, 0xF8})}, 444, {7}},
        Case{"p09_display_order", ClonePage09, {Reply(164, {1, 2, 3, 4})}, 447, {1, 3, 2, 4}},
        Case{"p09_date", ClonePage09, {Reply(13, Cat(Bytes(18, 0), {17, 12, 124}))}, 530, {17, 12, 124}}),
    Name);

// Every block row ends inside its block, the head's fields included.
TEST(Layout0910, EveryRowLiesInsideTheBlock) {
    for (const Variant* v : {&ClonePage09(), &ClonePage10()}) {
        for (const BlockRow& r : v->block) {
            const int width = r.field == Field::Raw ? r.width : r.field == Field::Byte ? 1 : r.field == Field::U16 ? 2 : 4;
            EXPECT_LE(r.offset + r.step * (r.count - 1) + width, v->blockSize) << v->pageId << " " << r.offset;
            EXPECT_LT(r.item + r.count - 1, v->itemCount) << v->pageId << " " << r.offset;
        }
        EXPECT_LT(v->head.identificationByte1At, v->blockSize);
    }
}

}  // namespace clone_page09_10_layout_test
