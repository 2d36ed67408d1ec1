// ClonePage04's block layout against ClonePage03's: each field of the
// smaller block is ClonePage03's field at the offset the H5736T3 layout
// gives, and the groups it lacks leave no row, frame byte or decoder.
#include "clone/clone_data.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace clone_page04_layout_test {

using namespace clonepage;

const BlockRow* RowAt(const Variant& v, int offset) {
    const auto it = std::find_if(v.block.begin(), v.block.end(), [offset](const BlockRow& r) { return r.offset == offset; });
    return it == v.block.end() ? nullptr : &*it;
}

// Offsets of the same field in the two blocks, as the H5736T3 layout lists
// its fields: one per kind of field and every group.
TEST(ClonePage04Layout, EveryFieldIsClonePage03sAtItsOffset) {
    struct Pair {
        int page03, page04;
    };
    const Pair pairs[] = {{44, 40},   {45, 41},   {46, 42},   {48, 44},   {108, 104}, {168, 164}, {169, 165},
                          {172, 168}, {200, 196}, {228, 224}, {248, 244}, {388, 384}, {392, 388}, {412, 408},
                          {432, 428}, {436, 432}, {440, 436}, {442, 438}, {444, 440}, {448, 444}, {449, 445},
                          {450, 446}, {452, 448}, {464, 460}, {468, 464}, {472, 468}, {473, 469}, {476, 472},
                          {480, 476}, {484, 480}, {488, 484}, {492, 488}, {498, 494}, {510, 506}, {534, 530},
                          {540, 536}, {544, 540}, {548, 544}, {551, 547}, {558, 554}, {560, 556}, {612, 608},
                          {620, 616}, {680, 676}, {700, 696}, {702, 698}, {704, 700}, {720, 716}, {812, 724},
                          {813, 725}, {815, 727}, {816, 728}, {824, 736}, {844, 756}, {864, 776}, {868, 780},
                          {904, 816}, {912, 824}, {920, 832}, {940, 852}};
    const Variant& v03 = ClonePage03();
    const Variant& v04 = ClonePage04();
    for (const Pair& p : pairs) {
        const BlockRow* a = RowAt(v03, p.page03);
        const BlockRow* b = RowAt(v04, p.page04);
        ASSERT_NE(a, nullptr) << p.page03;
        ASSERT_NE(b, nullptr) << p.page04;
        EXPECT_EQ(b->item, a->item) << p.page04;
        EXPECT_EQ(b->field, a->field) << p.page04;
        EXPECT_EQ(b->count, a->count) << p.page04;
        EXPECT_EQ(b->step, a->step) << p.page04;
    }
    // The flow corrections and the dryness have no row; every row ends
    // inside the 872 bytes.
    EXPECT_EQ(v04.block.size(), v03.block.size() - 8);
    for (const BlockRow& r : v04.block) {
        const int width = r.field == Field::Raw ? r.width : r.field == Field::Byte ? 1 : r.field == Field::U16 ? 2 : 4;
        EXPECT_LE(r.offset + r.step * (r.count - 1) + width, 872) << r.offset;
    }
    EXPECT_EQ(v04.head.manufacturerAt, 10);
    EXPECT_EQ(v04.head.identityByteAt, 20);
}

// Every block byte a frame or a check takes lies inside the block.
TEST(ClonePage04Layout, EveryWriteTakesBytesInsideTheBlock) {
    const Variant& v = ClonePage04();
    ASSERT_EQ(v.groups.size(), 10u);
    for (const Group& g : v.groups)
        for (const WriteStage& stage : g.write.stages) {
            EXPECT_LT(stage.flagsAt, 872);
            for (const WriteProgram* program : {&stage.on, &stage.off}) {
                for (const Check& c : program->checks) EXPECT_TRUE(c.offset >= 10 && c.offset < 872) << g.name;
                for (const WriteStep& s : program->steps)
                    for (const Put& p : s.puts) {
                        if (p.src == Src::Const || p.src == Src::Loop || p.src == Src::Loop2 || p.src == Src::Var ||
                            p.src == Src::ReadBack || (p.src == Src::Float && p.off < 0))
                            continue;
                        EXPECT_TRUE(p.off >= 10 && p.off < 872) << g.name << " command " << int(s.command);
                    }
            }
        }
    for (const WriteCount& c : v.writeCounts) EXPECT_LT(c.offset, 872);
}

// A reply of a group the page lacks stores nothing.
TEST(ClonePage04Layout, RepliesOfTheMissingGroupsStoreNothing) {
    const std::vector<std::uint8_t> row{0x47, 1, 0, 12, 0x41, 0x20, 0, 0, 12, 0x42, 0x20, 0, 0};
    for (const std::uint8_t command : {204, 203}) {
        std::vector<std::uint8_t> data = row;
        if (command == 203) data.insert(data.begin(), {0, 0});
        std::vector<CloneItem> items03(static_cast<std::size_t>(ClonePage03().itemCount));
        std::vector<CloneItem> items04(static_cast<std::size_t>(ClonePage04().itemCount));
        DecodeRows(ClonePage03(), items03, command, data);
        DecodeRows(ClonePage04(), items04, command, data);
        EXPECT_TRUE(std::any_of(items03.begin(), items03.end(), [](const CloneItem& i) { return i.IsValid(); }));
        EXPECT_TRUE(std::none_of(items04.begin(), items04.end(), [](const CloneItem& i) { return i.IsValid(); }));
    }
}

}  // namespace clone_page04_layout_test
