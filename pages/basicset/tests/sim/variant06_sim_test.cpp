// BasicSetPage06 against the simulated B712 without alarm modes ("b712u6").
#include "basicset/variant06.h"
#include "flowu_sim_fixture.h"

namespace variant06_sim_test {

using namespace basicset;
using namespace basicset::flowu;
using namespace flowu_test;

// Differs from BasicSetPage03's fixture only in the profile, the menu file and the variant.
class Page06SimTest : public FlowUserSimTest {
protected:
    void SetUp() override { Start("b712u6", "5C3DB7120D66B.men", Variant06()); }
};

TEST_F(Page06SimTest, ReadAllSendsSevenGroupsWithoutTheAlarmMode) {
    ASSERT_EQ(Read(ReadMode::ReadAll), 1) << (boxes_.empty() ? "" : boxes_[0]);
    // The same order as on BasicSetPage03, but without the 202 request for sub-command 64, which
    // fetches the alarm mode.
    EXPECT_EQ(Frames(), (std::vector<Frame>{{15, {}},
                                             {138, {}},
                                             {162, {}},
                                             {164, {}},
                                             {202, Guarded({0, 0, 0})},
                                             {202, Guarded({10, 0, 0})},
                                             {239, {}}}));
    ASSERT_EQ(Read(ReadMode::Enter), 1);
    EXPECT_TRUE(Frames().empty());
    const ShownValues shown = Variant06().showValues(*data_);
    EXPECT_EQ(shown.count(kAlarmMode), 0u);
    EXPECT_EQ(shown.at(kDisplay1).code, sim::b712u::Settings{}.display[0]);
    // The progress count has to match the seven requests above; adding or removing a read group
    // means changing both.
    EXPECT_EQ(Variant06().readProgress, 7);
}

TEST_F(Page06SimTest, WriteHasNoAlarmModeBlock) {
    ControlSnapshot s;
    s[kAlarmMode] = {true, 1, 0};   // no such control: ignored
    s[kDisplay2Pos] = {true, 3, 0};
    s[kCutOffValue] = {true, {}, 20.0f};
    s[kUserFactor] = {true, {}, 4.0f};
    ASSERT_EQ(Write(s), 1) << (boxes_.empty() ? "" : boxes_[0]);
    // Display, cut-off value, user factor. If the alarm mode entry were obeyed, a second 201 would
    // appear here.
    EXPECT_EQ(Commands(Frames()), (std::vector<int>{165, 201, 238}));
    EXPECT_FLOAT_EQ(State().cutOffValue, 20.0f);
}

TEST_F(Page06SimTest, CutOffBounds) {
    // Both ends are accepted, as on BasicSetPage03, and 2.9 further down is refused before a frame
    // is sent.
    for (const float ok : {3.0f, 20.0f}) {
        ControlSnapshot s;
        s[kCutOffValue] = {true, {}, ok};
        EXPECT_EQ(Write(s), 1) << ok;
    }
    EXPECT_EQ(Commands(Frames()), (std::vector<int>{201, 201}));
    ControlSnapshot s;
    s[kCutOffValue] = {true, {}, 2.9f};
    EXPECT_EQ(Write(s), 0);
    EXPECT_TRUE(Frames().empty());
    EXPECT_EQ(boxes_, (std::vector<std::string>{"error/err_cut_out_range"}));
}

TEST(Page06Table, FaultCurrentTextsNameTheCurrents) {
    const auto& combos = Variant06().combos;
    const auto fault = std::find_if(combos.begin(), combos.end(), [](const ComboBinding& c) { return c.control == kFaultCurrent; });
    // The iterator is used right below, so the test has to stop here if the control has no entry.
    // The count check after it protects the indexing in the same way.
    ASSERT_NE(fault, combos.end());
    ASSERT_EQ(fault->count, 2);
    EXPECT_STREQ(fault->english[0].text, "Low: 3.8mA");
    EXPECT_STREQ(fault->chinese[1].text, "输出最大值(22.0mA)");
    EXPECT_TRUE(std::none_of(combos.begin(), combos.end(), [](const ComboBinding& c) { return c.control == kAlarmMode; }));
}

// The instrument with alarm modes, driven by another page: its sub-command 64
// replies reach this page's table and change nothing in it.
class Page06WithForeignRepliesTest : public FlowUserSimTest {
protected:
    // Pairs the instrument that has alarm modes with the page that has none, which the other
    // fixtures do not do.
    void SetUp() override { Start("b712u", "5C3DB7120D61B.men", Variant06()); }
};

TEST_F(Page06WithForeignRepliesTest, SubCommand64RepliesChangeNothing) {
    ASSERT_EQ(Read(ReadMode::ReadAll), 1);
    // Kept before the foreign requests, since the test compares the page with itself and not with
    // fixed numbers.
    const auto byte1 = Data().ConfigByte1.GetInteger();
    const auto byte2 = Data().ConfigByte2.GetInteger();
    const float cutOff = Data().CutOffValue.GetFloat();

    SetRequest(link_, {kGuard0, kGuard1, Lit(64), Lit(0), Lit(0)});
    ASSERT_EQ(link_.SendHartCommand(202), 1);
    // Sub-command 64 with mode 1, filled up with 0x77. If the reply were taken for configuration
    // bytes or a cut-off value, the filler would show up in the comparisons below.
    SetRequest(link_, {kGuard0, kGuard1, Lit(64), Lit(1), Lit(0x77), Lit(0x77), Lit(0x77), Lit(0x77), Lit(0x77),
                       Lit(0x77), Lit(0x77)});
    ASSERT_EQ(link_.SendHartCommand(201), 1);
    // Shows that the instrument really carried out the request, so the unchanged page data is not
    // just the result of a refused one.
    EXPECT_EQ(State().alarmMode, 1);
    EXPECT_EQ(Data().ConfigByte1.GetInteger(), byte1);
    EXPECT_EQ(Data().ConfigByte2.GetInteger(), byte2);
    EXPECT_FLOAT_EQ(Data().CutOffValue.GetFloat(), cutOff);
    EXPECT_TRUE(Data().AlarmMode.IsNotRead());
}

}  // namespace variant06_sim_test
