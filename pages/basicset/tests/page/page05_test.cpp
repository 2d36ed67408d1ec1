// BasicSetPage05 as the program runs it against the simulated B713 with the
// cut-off firmware: what it does differently in the window from BasicSetPage04
// (no square-root mode, level units, linear output only, range values in the
// automatic format, a cut-off of 0 to 3 per cent).
#include "page_fixture.h"

#include "platform/ui/test_tools.h"
#include "sim/b713_profile.h"

namespace page05_test {

using namespace page_test;

// The two square-root ids are listed so that a test can look them up and find no such control in
// this window.
enum : int {
    kRangeUnit = 12000, kLower = 12001, kUpper = 12002, kDamping = 12003, kTransfer = 12004, kCutEnable = 12010,
    kCutValue = 12011, kWrite = 12013, kCutMode = 12014, kSqrtMode = 12015, kFault = 12018, kSqrtLabel = 12032,
    kCutRange = 12044,
};

const PageSetup kPage05{"BasicSetPage05", "b713-cutoff", "5C3DB7130602B.men"};

// Chosen to differ from the BasicSetPage04 set where the pages differ: the cut-off of 1.5 fits the
// limit of 3, which 5 would not, and alarm current 1 leaves the write test a change to 0 to make.
sim::b713::Settings Configured() {
    sim::b713::Settings s;
    s.rangeUnit = 45;  // m
    s.lowerRange = 0.25f;
    s.upperRange = 4.0f;
    s.damping = 2.0f;
    s.alarmCurrent = 1;
    s.configFlags1 = 0x10;  // cut-off on
    s.cutOffMode = 6;
    s.cutOffValue = 1.5f;
    return s;
}

class Page05Test : public PageFixture {
protected:
    // The wait cannot compare the lower range with a three-decimal text as the other pages' tests
    // do, since 0.25 shows here as "0.250000". It takes a visible edit and a filled damping as the
    // sign of a finished show, and Settle lets the remaining traffic end before the frames are
    // taken.
    void OpenAndEnter(const sim::b713::Settings& settings = Configured(), std::string language = "CN") {
        PageSetup setup = kPage05;
        setup.language = std::move(language);
        Open(setup, [&](sim::Simulator& sim) {
            sim.ModifyState(0, [&](sim::DeviceState& state) { sim::b713::WriteSettings(state, settings); });
        });
        Enter();
        // The null check comes first because the window may not exist yet while the wait is
        // polling.
        ASSERT_TRUE(WaitFor([&] { return Page() != nullptr && uitest::IsShown(Control(kLower)) &&
                                          !Text(kDamping).empty(); }));
        Settle();
        enterFrames_ = ReadFrames();
    }
    sim::b713::Settings State() { return sim::b713::ReadSettings(sim_.StateOf(0)); }
    std::vector<Frame> enterFrames_;
};

TEST_F(Page05Test, EnterShowsTheLevelFormOfThePressurePage) {
    OpenAndEnter();
    EXPECT_EQ(enterFrames_, (std::vector<Frame>{{15, {}},
                                                {162, {}},
                                                {164, {}},
                                                {202, Guarded({0, 0, 0})},
                                                {202, Guarded({10, 0, 0})}}))
        << "after the handshake; never 184";
    EXPECT_EQ(Text(kRangeUnit), "m");
    EXPECT_EQ(Text(kLower), "0.250000") << "range values in the automatic format";
    EXPECT_EQ(Text(kUpper), "4.000000");
    EXPECT_EQ(Text(kDamping), "2.000");
    EXPECT_EQ(Text(kCutValue), "1.500");
    EXPECT_EQ(Text(kTransfer), "线性");
    EXPECT_EQ(Text(kFault), "输出最大值(22.0mA)");
    EXPECT_EQ(Text(kCutRange), "（范围：0～3%）");
    // A null control means that the window has none with this id, which is stricter than finding
    // it hidden or disabled.
    EXPECT_EQ(Control(kSqrtMode), nullptr);
    EXPECT_EQ(Control(kSqrtLabel), nullptr);
    EXPECT_TRUE(Enabled(kCutMode));
    EXPECT_TRUE(Boxes().empty());
    // ChooseComboEntry reports failure when the list has no such entry, so it serves here as a
    // probe of what the list offers.
    EXPECT_FALSE(uitest::ChooseComboEntry(Control(kTransfer), "开方")) << "linear only";
    EXPECT_FALSE(uitest::ChooseComboEntry(Control(kRangeUnit), "kPa")) << "level units only";
}

class Page05LanguageTest : public Page05Test, public testing::WithParamInterface<std::string> {};

TEST_P(Page05LanguageTest, PageWithDataInEachLanguage) {
    const std::string language = GetParam();
    OpenAndEnter(Configured(), language);
    EXPECT_EQ(Text(kFault), language == "EN" ? "High: 22.0mA" : "输出最大值(22.0mA)");
    EXPECT_TRUE(uitest::RenderToPng(Page(), uitest::OutputPath("basicset-page05-" + language + ".png")));
}

INSTANTIATE_TEST_SUITE_P(Languages, Page05LanguageTest, testing::Values("CN", "EN"));

TEST_F(Page05Test, CutOffValueBoundsAreZeroToThree) {
    OpenAndEnter();
    struct Case { const char* typed; bool accepted; };
    // As the one accepted case, 3 comes last, and the state check after the loop therefore expects
    // 3 in the instrument.
    for (const Case c : {Case{"3.001", false}, Case{"-0.001", false}, Case{"3", true}}) {
        SCOPED_TRACE(c.typed);
        ClearBoxes();
        ASSERT_TRUE(Type(kCutValue, c.typed));
        ASSERT_TRUE(uitest::Click(Control(kWrite)));
        Settle();
        const auto frames = Frames();
        if (c.accepted) {
            ASSERT_EQ(frames.size(), 1u);
            EXPECT_EQ(frames[0].command, 201);
            EXPECT_TRUE(Boxes().empty());
        } else {
            EXPECT_TRUE(frames.empty());
            ASSERT_EQ(Boxes().size(), 1u);
            EXPECT_EQ(Boxes()[0].text, "切除值超出范围，请输入旁边所示范围内的数值。");
        }
    }
    EXPECT_EQ(State().cutOffValue, 3.0f);
}

TEST_F(Page05Test, LevelFaultCurrentsAndTheCutOffControlsFollowTheirState) {
    OpenAndEnter();
    ASSERT_TRUE(uitest::ChooseComboEntry(Control(kFault), "输出最小值(3.8mA)"));
    ASSERT_TRUE(uitest::Click(Control(kWrite)));
    Settle();
    // Alarm current was 1 and is now 0. The remaining settings are unchanged, so 163 is the single
    // request of this write.
    EXPECT_EQ(Frames(), (std::vector<Frame>{{163, {0}}}));
    EXPECT_EQ(State().alarmCurrent, 0);
    // This choice is not written; the two controls are disabled by the selection alone.
    ASSERT_TRUE(uitest::ChooseComboEntry(Control(kCutEnable), "关闭"));
    EXPECT_FALSE(Enabled(kCutMode));
    EXPECT_FALSE(Enabled(kCutValue));
    EXPECT_TRUE(Enabled(kTransfer)) << "nothing depends on the output characteristic here";
}

}  // namespace page05_test
