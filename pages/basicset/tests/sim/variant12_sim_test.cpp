// BasicSetPage12 against the simulated compact B712 ("b712u12").
#include "basicset/variant03.h"
#include "basicset/variant06.h"
#include "basicset/variant12.h"
#include "flowu_sim_fixture.h"

namespace variant12_sim_test {

using namespace basicset;
using namespace basicset::flowu;
using namespace flowu_test;

// These tests drive the page of Variant12 against the simulated "b712u12" and compare the exact
// commands sent, the settings the instrument holds afterwards and the message keys recorded in
// boxes_. SetUp starts the simulation, Read and Write run the page's jobs, and Frames() hands over
// what was sent since it was last asked, so the order of those calls matters. The last test needs
// no simulation and checks the variant's tables alone.
class Page12SimTest : public FlowUserSimTest {
protected:
    void SetUp() override { Start("b712u12", "5C3DB7120D6CB.men", Variant12()); }
};

TEST_F(Page12SimTest, ReadAllSendsSixGroups) {
    ASSERT_EQ(Read(ReadMode::ReadAll), 1) << (boxes_.empty() ? "" : boxes_[0]);
    EXPECT_EQ(Frames(), (std::vector<Frame>{{15, {}},
                                             {138, {}},
                                             {162, {}},
                                             {202, Guarded({0, 0, 0})},
                                             {202, Guarded({10, 0, 0})},
                                             {239, {}}}));
    // ReadAll has just filled every group this page uses, so Enter finds nothing left to ask for.
    ASSERT_EQ(Read(ReadMode::Enter), 1);
    EXPECT_TRUE(Frames().empty()) << "the display lines are not this page's";
    const ShownValues shown = Variant12().showValues(*data_);
    for (const int id : {int(kAlarmMode), int(kDisplay1), int(kDisplay1Pos), int(kDisplay2), int(kDisplay2Pos)})
        EXPECT_EQ(shown.count(id), 0u) << id;
    EXPECT_EQ(shown.at(kUserFactor).value, sim::b712u::Settings{}.userFactor);
}

TEST_F(Page12SimTest, WriteHasNeitherDisplayNorAlarmModeBlock) {
    ControlSnapshot s;
    s[kDisplay1] = {true, 1, 0};
    // Display line and alarm mode are marked changed, yet this variant sends nothing for either.
    // Of the commands expected below, 163 carries the fault current and 202, 201, 201 switch the
    // cut-off on.
    s[kAlarmMode] = {true, 1, 0};
    s[kFaultCurrent] = {true, 0, 0};
    s[kCutOffEnable] = {true, 1, 0};
    ASSERT_EQ(Write(s), 1) << (boxes_.empty() ? "" : boxes_[0]);
    EXPECT_EQ(Commands(Frames()), (std::vector<int>{163, 202, 201, 201}));
    EXPECT_EQ(State().configByte2 & sim::b712u::kCutOffEnableBit, sim::b712u::kCutOffEnableBit);
}

TEST_F(Page12SimTest, CutOffBoundsZeroToThree) {
    // Both limits belong to the allowed range, and each accepted write costs a single 201.
    for (const float ok : {0.0f, 3.0f}) {
        ControlSnapshot s;
        s[kCutOffValue] = {true, {}, ok};
        EXPECT_EQ(Write(s), 1) << ok;
    }
    EXPECT_EQ(Commands(Frames()), (std::vector<int>{201, 201}));
    EXPECT_FLOAT_EQ(State().cutOffValue, 3.0f);
    for (const float bad : {3.01f, -0.01f}) {
        ControlSnapshot s;
        s[kCutOffValue] = {true, {}, bad};
        EXPECT_EQ(Write(s), 0) << bad;
    }
    // A value outside the limits is refused before anything is sent, with one box per attempt.
    EXPECT_TRUE(Frames().empty());
    EXPECT_EQ(boxes_, std::vector<std::string>(2, "error/err_cut_out_range"));
}

TEST(Page12Table, NoSpecialUnitNoDisplayRows) {
    const Variant& v = Variant12();
    const auto unit = std::find_if(v.combos.begin(), v.combos.end(), [](const ComboBinding& c) { return c.control == kRangeUnit; });
    ASSERT_NE(unit, v.combos.end());
    ASSERT_EQ(unit->count, 28);
    for (int i = 0; i < unit->count; ++i) EXPECT_NE(unit->english[i].code, 253);
    EXPECT_EQ(v.pageControls.size(), 38u);
    EXPECT_EQ(v.editableControls, (std::vector<int>{12016, 12017, 12000, 12001, 12002, 12003, 12018, 12010, 12011}));
    EXPECT_EQ(Variant06().pageControls.size(), 48u);
    EXPECT_EQ(Variant03().combos.size(), 9u);
    EXPECT_EQ(v.combos.size(), 4u);
}

}  // namespace variant12_sim_test
