// BasicSetPage09 and 10 as the program runs them against the simulated B712
// flow transmitters with totals: the range units the kind of the primary
// variable chooses, both languages, the converted range after a unit change,
// what a write leaves in the controls, the dryness line of the later
// firmware, and the write-protected and failed-enter layouts.
#include "page_fixture.h"

#include "platform/ui/controls.h"
#include "platform/ui/test_tools.h"
#include "sim/b712t_profile.h"

namespace page09_test {

using namespace page_test;

// Control ids of the two pages. They are not shared with page14_test: 12006 is a display line here
// but the decimals there, and the re-enter button and note are 3015 and 3016 here but 4008 and
// 4009 there.
enum : int {
    kRangeUnit = 12000, kLower = 12001, kUpper = 12002, kDamping = 12003, kTransfer = 12004, kProtect = 12005,
    kLine1 = 12006, kLine2 = 12008, kCutValue = 12011, kRead = 12012, kWrite = 12013, kRestore = 12016,
    kBackup = 12017, kFault = 12018, kTitle = 12019, kLabelUnit = 12027, kLabelLine2 = 12036, kRuleTop = 12048,
    kReEnter = 3015, kNote = 3016,
};

const PageSetup kPage09{"BasicSetPage09", "b712t", "5C3DB7120509B.men"};
const PageSetup kPage10{"BasicSetPage10", "b712t10", "5C3DB712050AB.men"};

// Gives most fields a value other than zero, so that a control left unfilled does not pass for a
// correct one. Code 1 for the transfer function reads back as square root, 1 for the alarm current
// as the 22.0mA entry, and line codes 2 and 5 as the primary variable and the reverse total.
sim::b712t::Settings Configured(std::uint8_t pvKind = sim::b712t::kFlow) {
    sim::b712t::Settings s;
    s.pvKind = pvKind;
    // Each kind other than flow gets 12, so a test that wants a level instrument must set its own
    // unit as well.
    s.rangeUnit = pvKind == sim::b712t::kFlow ? 19 : 12;   // m3/h or kPa
    s.lowerRange = 0.0f;
    // 80.5 is exact in binary floating point, so its three-decimal text and the value converted by
    // 1000 can be compared without a tolerance.
    s.upperRange = 80.5f;
    s.damping = 1.5f;
    s.transferFunction = 1;
    s.alarmCurrent = 1;
    s.line1 = 2;
    s.line2 = 5;
    s.cutOffValue = 2.5f;
    return s;
}

class TotalsPageTest : public PageFixture {
protected:
    // Puts the settings into the simulator through the callback given to Open, before the page is
    // entered, so the first read already finds them. The setup is taken by value because its
    // language is replaced here and the shared constants must stay as they are.
    void OpenAndEnter(PageSetup page, const sim::b712t::Settings& settings, std::string language = "CN") {
        page.language = std::move(language);
        Open(page, [&](sim::Simulator& sim) {
            sim.ModifyState(0, [&](sim::DeviceState& state) { sim::b712t::WriteSettings(state, settings); });
        });
        // The upper range serves as the sign that the entry has filled the page: 80.5 is awaited
        // as "80.500".
        ASSERT_TRUE(EnterUntilShown(kUpper, Fixed3(settings.upperRange))) << Text(kUpper);
        // Fetching the frames also empties the record, so a later Frames() call in the test
        // returns only what the test itself caused.
        enterFrames_ = ReadFrames();
    }
    // Decodes the simulator's state again on each call, which lets a WaitFor condition poll it
    // until a write has arrived.
    sim::b712t::Settings State() { return sim::b712t::ReadSettings(sim_.StateOf(0)); }
    std::vector<Frame> enterFrames_;
};

class TotalsLanguageTest : public TotalsPageTest, public testing::WithParamInterface<std::string> {};

// Runs once per language with the same settings, so the numbers and the frames must agree and only
// the texts may differ.
TEST_P(TotalsLanguageTest, EnterShowsTheSettingsInTheHostsLanguage) {
    const std::string language = GetParam();
    const bool en = language == "EN";
    OpenAndEnter(kPage09, Configured(), language);
    // The comparison covers order and request data as well as the command numbers: three plain
    // reads come first, then the two guarded ones.
    EXPECT_EQ(enterFrames_, (std::vector<Frame>{{15, {}}, {162, {}}, {164, {}}, {202, Guarded({10, 0, 0})},
                                                 {204, Guarded({31, 0, 0})}}));
    EXPECT_EQ(Count(kRangeUnit), 9) << "flow: the nine flow units";
    EXPECT_EQ(Text(kRangeUnit), "m3/h");
    EXPECT_EQ(Text(kLower), "0.000");
    EXPECT_EQ(Text(kDamping), "1.500");
    EXPECT_EQ(Text(kCutValue), "2.500");
    EXPECT_EQ(Text(kTransfer), en ? "Square Root" : "开方");
    EXPECT_EQ(Text(kFault), en ? "High: 22.0mA" : "输出最大值(22.0mA)");
    EXPECT_EQ(Text(kLine1), en ? "PV" : "主变量");
    EXPECT_EQ(Text(kLine2), en ? "Reverse Total" : "累积流量-");
    // Four entries on this page; BasicSetPage10 adds dryness as a fifth.
    EXPECT_EQ(Count(kLine2), 4);
    EXPECT_EQ(Text(kProtect), en ? "Off" : "关闭");
    EXPECT_EQ(Text(kLabelUnit), en ? "Range unit:" : "量程单位:");
    EXPECT_EQ(Text(kLabelLine2), en ? "Display line 2:" : "第二行显示:");
    EXPECT_EQ(Text(kRead), en ? "Read" : "读取");
    EXPECT_TRUE(Boxes().empty());
    // The language is part of the file name, so the second run does not overwrite the picture of
    // the first.
    EXPECT_TRUE(uitest::RenderToPng(Page(), uitest::OutputPath("basicset-page09-" + language + ".png")));

    Enter();
    Settle();
    EXPECT_TRUE(ReadFrames().empty()) << "current data: only the handshake on a second entry";
}

INSTANTIATE_TEST_SUITE_P(Languages, TotalsLanguageTest, testing::Values("CN", "EN"));

TEST_F(TotalsPageTest, KindOfThePrimaryVariableChoosesTheRangeUnits) {
    OpenAndEnter(kPage09, Configured(sim::b712t::kDifferentialPressure));
    EXPECT_EQ(Count(kRangeUnit), 1);
    EXPECT_EQ(Text(kRangeUnit), "kPa");
    // Another page makes it a level instrument: read all shows the pressure
    // and level units.
    sim_.ModifyState(0, [](sim::DeviceState& state) {
        // Reads the settings back and changes two fields, so everything else stays as configured.
        auto s = sim::b712t::ReadSettings(state);
        s.pvKind = sim::b712t::kLevel;
        s.rangeUnit = 240;   // mH20
        sim::b712t::WriteSettings(state, s);
    });
    // The read button is used because entering again with current data would send no reads and the
    // page would not learn of the new kind.
    ASSERT_TRUE(uitest::Click(Control(kRead)));
    // The list held one entry before, so a count of 23 can only come from the refilled table.
    ASSERT_TRUE(WaitFor([&] { return Count(kRangeUnit) == 23; }));
    Settle();
    EXPECT_EQ(Text(kRangeUnit), "mH20");
}

// The unit change shows the range the instrument converted; a refused unit
// leaves no unit selected.
TEST_F(TotalsPageTest, UnitChangeShowsTheConvertedRange) {
    OpenAndEnter(kPage09, Configured());
    ASSERT_TRUE(uitest::ChooseComboEntry(Control(kRangeUnit), "l/h"));
    // 80.5 m3/h times 1000 is 80500 l/h, awaited as "80500.000".
    ASSERT_TRUE(WaitFor([&] { return Text(kUpper) == Fixed3(80500.0f); })) << Text(kUpper);
    Settle();
    // Command 44 carries 138, the code of l/h; the three commands after it have no data and follow
    // the change of unit.
    EXPECT_EQ(Frames(), (std::vector<Frame>{{44, {138}}, {14, {}}, {15, {}}, {128, {}}}));
    EXPECT_EQ(Text(kRangeUnit), "l/h");
    EXPECT_TRUE(Enabled(kRead));
    EXPECT_TRUE(Enabled(kWrite));

    // Set only now, so that the first unit change succeeds and the refusal has a converted range
    // to leave standing.
    sim_.SetFault(0, 44, sim::Fault{sim::FaultKind::ResponseCode, 12});
    ASSERT_TRUE(uitest::ChooseComboEntry(Control(kRangeUnit), "kg/h"));
    ASSERT_TRUE(WaitFor([&] { return !Boxes().empty(); }));
    Settle();
    EXPECT_EQ(Boxes()[0].caption, "错误");
    EXPECT_EQ(Text(kRangeUnit), "");
    // The range still shows the l/h figures of the last change that succeeded.
    EXPECT_EQ(Text(kUpper), Fixed3(80500.0f));
    EXPECT_TRUE(Enabled(kWrite));
}

// After a write the controls keep what was typed; the instrument has it.
TEST_F(TotalsPageTest, WriteKeepsWhatWasEnteredAndSendsTheBlocksInOrder) {
    OpenAndEnter(kPage09, Configured());
    // Typed without decimals, so the check further down can tell the user's "120" from a value
    // shown again, which would read "120.000".
    ASSERT_TRUE(Type(kUpper, "120"));
    ASSERT_TRUE(uitest::ChooseComboEntry(Control(kLine2), "差分累积流量"));
    ASSERT_TRUE(uitest::ChooseComboEntry(Control(kFault), "输出最小值(3.8mA)"));
    // 20 is the upper limit itself and is accepted; 20.001 below is refused.
    ASSERT_TRUE(Type(kCutValue, "20"));
    ASSERT_TRUE(uitest::Click(Control(kWrite)));
    ASSERT_TRUE(WaitFor([&] { return State().cutOffValue == 20.0f; }));
    Settle();
    const auto frames = Frames();
    std::vector<int> commands;
    for (const Frame& f : frames) commands.push_back(f.command);
    EXPECT_EQ(commands, (std::vector<int>{35, 163, 165, 201}));
    ASSERT_EQ(frames.size(), 4u);
    // The braces make one byte of value 19, the m3/h code, not nineteen bytes. The upper range
    // follows it and the lower comes last.
    Bytes range{19};
    for (auto b : FloatBytes(120.0f)) range.push_back(b);
    for (auto b : FloatBytes(0.0f)) range.push_back(b);
    EXPECT_EQ(frames[0].data, range);
    // Both display lines travel in one command: 2 is the untouched first line from Configured, 6
    // the newly chosen second line.
    EXPECT_EQ(frames[2].data, (Bytes{2, 6, 0, 0}));
    EXPECT_EQ(Text(kUpper), "120") << "the edit keeps what was typed";
    EXPECT_FLOAT_EQ(State().upperRange, 120.0f);
    EXPECT_EQ(State().line2, 6);
    EXPECT_EQ(State().alarmCurrent, 0);
    EXPECT_TRUE(Boxes().empty());

    ASSERT_TRUE(Type(kCutValue, "20.001"));
    ASSERT_TRUE(uitest::Click(Control(kWrite)));
    Settle();
    // The limit is checked before anything is sent, so the refused value costs no frame.
    EXPECT_TRUE(Frames().empty());
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "切除值超出范围，请输入旁边所示范围内的数值。");
}

TEST_F(TotalsPageTest, RejectedRangeStopsTheWriteWithOneMessage) {
    OpenAndEnter(kPage09, Configured());
    // Command 35 writes the range, the first block of a write, so a refusal there shows whether
    // the later blocks are held back.
    sim_.SetFault(0, 35, sim::Fault{sim::FaultKind::ResponseCode, 9});
    ASSERT_TRUE(Type(kLower, "5"));
    ASSERT_TRUE(uitest::ChooseComboEntry(Control(kLine1), "电流值"));
    ASSERT_TRUE(uitest::Click(Control(kWrite)));
    ASSERT_TRUE(WaitFor([&] { return !Boxes().empty(); }));
    Settle();
    EXPECT_EQ(Commands(Frames()), (std::vector<int>{35})) << "the display write after it is not sent";
    // The single box names both range limits although only the lower was typed, since they share
    // command 35. It names both display lines for the same reason.
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text,
              "操作未能完成。\n仪表未写入任何值。未能写入：量程下限、量程上限；第一行显示、第二行显示。\n"
              "仪表拒绝了命令35：施加的过程值过高（响应码9）。");
    EXPECT_EQ(State().line1, 2);
}

TEST_F(TotalsPageTest, Page10OffersAndWritesDryness) {
    OpenAndEnter(kPage10, Configured(), "EN");
    EXPECT_EQ(Count(kLine2), 5);
    ASSERT_TRUE(uitest::ChooseComboEntry(Control(kLine2), "Dryness"));
    ASSERT_TRUE(uitest::Click(Control(kWrite)));
    ASSERT_TRUE(WaitFor([&] { return State().line2 == sim::b712t::kDryness; }));
    Settle();
    // One frame only: blocks the user did not touch are not sent.
    EXPECT_EQ(Frames(), (std::vector<Frame>{{165, {2, sim::b712t::kDryness, 0, 0}}}));
    EXPECT_EQ(Text(kLine2), "Dryness");
    // Its job-done message reaches the page: a unit change is shown.
    ASSERT_TRUE(uitest::ChooseComboEntry(Control(kRangeUnit), "m3/s"));
    // 80.5 m3/h divided by 3600 is about 0.02236 m3/s, awaited as "0.022". The unit and the range
    // are awaited together because the unit text alone changes as soon as it is chosen.
    ASSERT_TRUE(WaitFor([&] { return Text(kRangeUnit) == "m3/s" && Text(kUpper) == Fixed3(80.5f / 3600.0f); }))
        << Text(kUpper);
    Settle();
    // Three right double-clicks bring up one box with a page name; on BasicSetPage10 the name
    // expected is BasicSetPage09.
    for (int i = 0; i < 3; ++i) uitest::RightDoubleClick(Page(), CPoint(5, 400));
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "BasicSetPage09");
}

TEST_F(TotalsPageTest, WriteProtectedPageLeavesOnlyProtectionReadAndWrite) {
    sim::b712t::Settings s = Configured();
    s.writeProtect = 1;
    OpenAndEnter(kPage09, s);
    for (const int id : {kRangeUnit, kLower, kUpper, kDamping, kTransfer, kFault, kLine1, kLine2, kCutValue, kBackup,
                         kRestore})
        EXPECT_FALSE(Enabled(id)) << id;
    for (const int id : {kProtect, kRead, kWrite}) EXPECT_TRUE(Enabled(id)) << id;
    // Protection can be switched off from the protected page itself, and the write then consists
    // of command 169 with 0 alone.
    ASSERT_TRUE(uitest::ChooseComboEntry(Control(kProtect), "关闭"));
    ASSERT_TRUE(uitest::Click(Control(kWrite)));
    ASSERT_TRUE(WaitFor([&] { return State().writeProtect == 0; }));
    Settle();
    EXPECT_EQ(Frames(), (std::vector<Frame>{{169, {0}}}));
}

TEST_F(TotalsPageTest, FailedEnterShowsOnlyTheNoteAndReEnterReadsAgain) {
    Open(kPage09);
    // 204 is the last of the five entry reads, so the four before it succeed and their data is
    // there when the page is entered again.
    sim_.SetFault(0, 204, sim::Fault{sim::FaultKind::NoAnswer});
    Enter();
    // Page() can still be null while the entry runs, so it is tested before the note is looked up.
    ASSERT_TRUE(WaitFor([&] { return Page() != nullptr && uitest::IsShown(Control(kNote)); }));
    Settle();
    EXPECT_FALSE(uitest::IsShown(Control(kUpper)));
    EXPECT_FALSE(uitest::IsShown(Control(kWrite)));
    EXPECT_TRUE(uitest::IsShown(Control(kTitle)));
    EXPECT_TRUE(uitest::IsShown(Control(kReEnter)));
    EXPECT_EQ(Count(kRangeUnit), 0) << "no unit table before a successful entry";
    ASSERT_FALSE(Boxes().empty());
    EXPECT_EQ(Boxes().back().text, "操作未能完成。\n仪表没有应答命令204。");
    ExpectReEnterLayout(kRuleTop, kNote, kReEnter);

    sim_.ClearFaults();
    // Drops the frames of the failed entry, so the check at the end sees only what the re-enter
    // button sends.
    Frames();
    ASSERT_TRUE(uitest::Click(Control(kReEnter)));
    // Both conditions are needed: the edit becoming visible shows the layout is back, the nine
    // units show the table was filled.
    ASSERT_TRUE(WaitFor([&] { return uitest::IsShown(Control(kUpper)) && Count(kRangeUnit) == 9; }));
    Settle();
    EXPECT_FALSE(uitest::IsShown(Control(kNote)));
    EXPECT_EQ(ReadFrames(), (std::vector<Frame>{{204, Guarded({31, 0, 0})}})) << "what was read before stays valid";
}

}  // namespace page09_test
