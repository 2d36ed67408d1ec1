// The B711 pressure pages' layouts (ClonePage05 and ClonePage06): no two
// block fields overlap and every field, frame byte and check lies inside
// the block; a point reply beyond the page's table stores nothing.
#include "clone/clone_data.h"
#include "clone/write_driver.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace clone_pressure_layout_test {

using namespace clonepage;

int Width(const BlockRow& r) {
    return r.field == Field::Raw ? r.width : r.field == Field::Byte ? 1 : r.field == Field::U16 ? 2 : 4;
}

const BlockRow* RowAt(const Variant& v, int offset) {
    const auto it = std::find_if(v.block.begin(), v.block.end(), [offset](const BlockRow& r) { return r.offset == offset; });
    return it == v.block.end() ? nullptr : &*it;
}

TEST(ClonePressureLayout, FieldsDoNotOverlapAndStayInsideTheBlock) {
    for (const Variant* v : {&ClonePage05(), &ClonePage06()}) {
        std::vector<int> owner(v->blockSize, -1);
        for (int at = 0; at < 19; ++at) owner[static_cast<std::size_t>(at)] = 0;   // flags and head
        for (const BlockRow& r : v->block)
            for (int i = 0; i < r.count; ++i)
                for (int k = 0; k < Width(r); ++k) {
                    const int at = r.offset + r.step * i + k;
                    ASSERT_LT(at, v->blockSize) << v->modelText << " offset " << r.offset;
                    EXPECT_EQ(owner[static_cast<std::size_t>(at)], -1) << v->modelText << " byte " << at;
                    owner[static_cast<std::size_t>(at)] = r.offset;
                }
        for (const Group& g : v->groups) {
            if (const RangeRow* r = g.write.range) {
                for (const int at : {r->unitAt, r->upperAt, r->lowerAt, r->upperLimitAt, r->lowerLimitAt}) {
                    EXPECT_TRUE(at >= 19 && at + 3 < v->blockSize) << v->modelText << " range field " << at;
                }
            }
            for (const WriteStage& stage : g.write.stages) {
                EXPECT_LT(stage.flagsAt, v->blockSize);
                for (const WriteProgram* program : {&stage.on, &stage.off}) {
                    for (const Check& c : program->checks) EXPECT_TRUE(c.offset >= 19 && c.offset < v->blockSize);
                    for (const WriteStep& s : program->steps)
                        for (const Put& p : s.puts) {
                            const bool reads = p.src == Src::Byte || p.src == Src::Complement || p.src == Src::Raw ||
                                               p.src == Src::U24 ||
                                               (p.src == Src::Float && p.off >= 0);
                            if (reads) {
                                EXPECT_TRUE(p.off >= 19 && p.off + 3 < v->blockSize) << g.name;
                            }
                        }
                }
            }
        }
    }
    EXPECT_EQ(ClonePage05().blockSize, 1216);
    EXPECT_EQ(ClonePage06().blockSize, 548);
}

// The last element of each table takes a reply; one beyond it changes
// nothing (a row or block past the table, or the columns of a block past
// the row's end).
TEST(ClonePressureLayout, PointRepliesBeyondThePagesTablesStoreNothing) {
    struct Case {
        const Variant* variant;
        int tableAt;                 // the block row of the table's items
        std::vector<std::uint8_t> head;   // selector and index bytes of the reply
        std::vector<int> stored;     // the elements it fills
        int reserved;                // the items the table's array holds
    };
    const std::vector<Case> cases{
        {&ClonePage05(), 312, {0x0D, 10, 4}, {162, 163, 164}, 165},
        {&ClonePage05(), 312, {0x0D, 11, 0}, {}, 165},
        {&ClonePage05(), 252, {0x0C, 4}, {12, 13, 14}, 15},
        {&ClonePage05(), 976, {0x05, 14}, {14}, 15},
        {&ClonePage05(), 976, {0x05, 15}, {}, 15},
        {&ClonePage06(), 244, {0x0D, 6, 1}, {33, 34}, 165},
        {&ClonePage06(), 244, {0x0D, 7, 0}, {}, 165},
        {&ClonePage06(), 224, {0x0C, 1}, {3, 4}, 15},
        {&ClonePage06(), 388, {0x05, 4}, {4}, 15},
        {&ClonePage06(), 388, {0x05, 5}, {}, 15},
    };
    for (const Case& c : cases) {
        const BlockRow* row = RowAt(*c.variant, c.tableAt);
        ASSERT_NE(row, nullptr) << c.tableAt;
        std::vector<std::uint8_t> data = c.head;
        data.resize(18, 0x41);
        std::vector<CloneItem> items(static_cast<std::size_t>(c.variant->itemCount));
        DecodeRows(*c.variant, items, 202, data);
        std::vector<int> stored;
        for (int i = 0; i < c.reserved; ++i)
            if (row->item + i < c.variant->itemCount && items[static_cast<std::size_t>(row->item + i)].IsValid())
                stored.push_back(i);
        EXPECT_EQ(stored, c.stored) << c.variant->modelText << " table at " << c.tableAt << " index " << int(c.head[1]);
    }
}

}  // namespace clone_pressure_layout_test
