// The loop current pages as the program runs them against the simulated
// density meter (maker's commands) and an instrument of another maker
// (universal commands): the frames of every task for both command sets,
// the meter readings and conversions, the refusals that send nothing, the
// failure boxes, the enter-failure layout, write protection, and the output
// released when the page is left or closed while it is fixed.
#include "page_fixture.h"

#include <atomic>

#include "platform/implementation_settings.h"
#include "platform/ui/test_tools.h"
#include "sim/trim_commands.h"
#include "trim/loop_current.h"

namespace trim_test::current_trim {

using namespace page_test;
using namespace trim;

// One plug-in together with the simulated instrument it runs against and the three command numbers
// its frames must carry: fixing the output, then trimming at 4 mA and at 20 mA. Keeping the
// numbers here lets one test body check both command sets.
struct Build {
    const char* plugin;
    const char* profile;
    const char* menuFile;
    std::uint8_t fixed, at4, at20;
};
// The maker's command set against the density meter; kUniversal below has the universal commands
// 40, 45 and 46 for the same three tasks. Tests of page behaviour that does not depend on the set
// mostly use kMaker.
const Build kMaker{"CurrentTrimPage01", "density", "009E004B0002B.men", 140, 145, 146};
const Build kUniversal{"CurrentTrimPage02", "generic", "000000000000B.men", 40, 45, 46};

// The expected frame for fixing the output at mA. A current of 0 is the release: Fixed(b, 0.0f) is
// what leaving the trim, the loop test or the page must send.
Frame Fixed(const Build& b, float mA) { return {b.fixed, FloatBytes(mA)}; }

class CurrentTrimTest : public PageFixture {
protected:
    // Brings the page to the state the tests start from: connected, chosen, read and idle. The
    // prepare callback is handed to Open, so changes it makes to the simulated instrument are
    // there before the page reads it. A failed ASSERT ends this helper but not the test that
    // called it.
    void OpenAndEnter(const Build& b, std::string language = "CN", std::uint8_t polling = 0,
                      const std::function<void(sim::Simulator&)>& prepare = {}) {
        build_ = b;
        PageSetup setup{b.plugin, b.profile, b.menuFile, std::move(language), kLoopTitle};
        setup.polling = polling;
        Open(setup, prepare);
        Enter();
        // The enter button is hidden when the page's read fails, so seeing it means the read went
        // through. A test that expects a failed read must wait for kLoopNote instead.
        ASSERT_TRUE(WaitFor([&] { return Page() != nullptr && uitest::IsShown(Control(kLoopEnterTrim)); }));
        Settle();
    }
    // Drops the boxes of earlier steps, so Boxes() afterwards holds those of this click alone. The
    // recorded frames are not dropped: they pile up until Frames() or ReadFrames() takes them, and
    // a test that wants one click's frames must empty the list first.
    void Press(int id) {
        ClearBoxes();
        ClickAndSettle(id);
    }
    // Changing the point is itself a command: entry 1 fixes the output at 20 mA at once, without a
    // press of another button.
    void ChoosePoint(int index) {
        ClearBoxes();
        ASSERT_TRUE(uitest::ChooseComboEntry(Control(kLoopPoint), index));
        Settle();
    }
    // Joins caption and text into one string per box, so a single comparison checks the number of
    // boxes, their order and their wording.
    std::vector<std::string> BoxKeysShown() const {
        std::vector<std::string> out;
        for (const Box& b : Boxes()) out.push_back(b.caption + "/" + b.text);
        return out;
    }
    // The loop as the simulated instrument holds it. Checked next to the frames, it shows that a
    // command was accepted and not merely sent.
    sim::trim::LoopState Loop() { return sim::trim::ReadLoop(sim_.StateOf(0)); }
    Build build_ = kMaker;
};

class BothBuilds : public CurrentTrimTest, public testing::WithParamInterface<Build> {};

// Walks one page through a whole trim at both points and then a whole loop test, so it also checks
// that each mode hands the controls back to the other on leaving.
TEST_P(BothBuilds, TrimAndLoopTestSendTheirCommandsWithTheCurrentAsAFloat) {
    const Build& b = GetParam();
    OpenAndEnter(b);
    EXPECT_EQ(ReadFrames(), (std::vector<Frame>{{15, {}}}));
    EXPECT_FALSE(Enabled(kLoopPoint));
    EXPECT_FALSE(Enabled(kLoopTest38));

    Press(kLoopEnterTrim);
    // Entering already fixes the output at 4 mA and fills the reading with the nominal value, so
    // the user only has to correct it by the meter.
    EXPECT_EQ(Frames(), (std::vector<Frame>{Fixed(b, 4.0f)}));
    EXPECT_EQ(Text(kLoopMeasured), "4.000");
    EXPECT_EQ(Text(kLoopPoint), "4.000 mA");
    for (const int id : {kLoopSendMeasured, kLoopExitTrim, kLoopPoint, kLoopMeasured}) EXPECT_TRUE(Enabled(id)) << id;
    // The meter choice and the loop test are locked during the trim. Changing the meter would
    // change how the typed reading is converted.
    for (const int id : {kLoopEnterTrim, kLoopEnterTest, kLoop250Ohm, kLoopTest38}) EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_EQ(Loop().fixed, 4.0f);

    ASSERT_TRUE(Type(kLoopMeasured, "4.012"));
    Press(kLoopSendMeasured);
    EXPECT_EQ(Frames(), (std::vector<Frame>{{b.at4, FloatBytes(4.012f)}}));
    // With the ammeter the reading is already the current and passes without conversion, so exact
    // equality holds here. MeterReadingsAndConversions needs a tolerance for voltages.
    EXPECT_EQ(Loop().measuredAt4, 4.012f);

    ChoosePoint(1);
    EXPECT_EQ(Frames(), (std::vector<Frame>{Fixed(b, 20.0f)}));
    EXPECT_EQ(Text(kLoopMeasured), "20.000");
    ASSERT_TRUE(Type(kLoopMeasured, "19.95"));
    Press(kLoopSendMeasured);
    // The same button now sends the 20 mA command: the chosen point decides which of the two trims
    // goes out.
    EXPECT_EQ(Frames(), (std::vector<Frame>{{b.at20, FloatBytes(19.95f)}}));
    EXPECT_EQ(Loop().measuredAt20, 19.95f);

    Press(kLoopExitTrim);
    EXPECT_EQ(Frames(), (std::vector<Frame>{Fixed(b, 0.0f)}));
    EXPECT_TRUE(Enabled(kLoopEnterTrim));
    EXPECT_TRUE(Enabled(kLoopEnterTest));
    EXPECT_FALSE(Enabled(kLoopExitTrim));
    EXPECT_TRUE(Boxes().empty());

    // The loop test: entering sends nothing; each send fixes the output.
    Press(kLoopEnterTest);
    EXPECT_TRUE(Frames().empty());
    EXPECT_TRUE(Enabled(kLoopSendTest));
    EXPECT_FALSE(Enabled(kLoopManualValue));
    // The 12 mA choice. The manual field shows the chosen current although it stays disabled until
    // kLoopManual is picked.
    ASSERT_TRUE(uitest::Click(Control(25012)));
    EXPECT_EQ(Text(kLoopManualValue), "12.000");
    Press(kLoopSendTest);
    ASSERT_TRUE(uitest::Click(Control(kLoopManual)));
    EXPECT_TRUE(Enabled(kLoopManualValue));
    ASSERT_TRUE(Type(kLoopManualValue, "22.8"));
    Press(kLoopSendTest);
    ASSERT_TRUE(Type(kLoopManualValue, "3.8"));
    Press(kLoopSendTest);
    // Three sends, collected in one go because nothing emptied the list in between. 22.8 and 3.8
    // are the limits themselves and are accepted; RefusalsSendNoFrame has 22.81 and 3.79 refused.
    EXPECT_EQ(Frames(), (std::vector<Frame>{Fixed(b, 12.0f), Fixed(b, 22.8f), Fixed(b, 3.8f)}));
    EXPECT_EQ(Loop().fixed, 3.8f);
    Press(kLoopExitTest);
    EXPECT_EQ(Frames(), (std::vector<Frame>{Fixed(b, 0.0f)}));
    EXPECT_TRUE(Enabled(kLoopEnterTest));
    EXPECT_TRUE(Enabled(kLoopEnterTrim));
    EXPECT_FALSE(Enabled(kLoopSendTest));
    EXPECT_TRUE(Boxes().empty());
}

// Leaving the page while the output is fixed releases it before the host
// goes on: the frame is on the line when the leave returns.
TEST_P(BothBuilds, LeavingOrClosingWhileFixedReleasesTheLoopFirst) {
    const Build& b = GetParam();
    OpenAndEnter(b);
    Press(kLoopEnterTrim);
    Frames();
    // There is no Settle between this call and the checks, on purpose: the release must be
    // finished when the call returns. Waiting here would let a late release pass.
    pages_.OnMenuItemChosen(korvane::kSelectRoot);
    EXPECT_EQ(Loop().fixed, 0.0f);
    EXPECT_EQ(Frames(), (std::vector<Frame>{Fixed(b, 0.0f)}));

    Enter();
    ASSERT_TRUE(WaitFor([&] { return Page() != nullptr && uitest::IsShown(Control(kLoopEnterTest)); }));
    Settle();
    Press(kLoopEnterTest);
    // The 20 mA choice. This half fixes the output from the loop test and closes the driver, where
    // the first half fixed it from the trim and left through the menu.
    ASSERT_TRUE(uitest::Click(Control(25014)));
    Press(kLoopSendTest);
    EXPECT_EQ(Loop().fixed, 20.0f);
    Frames();
    pages_.UnloadDriver();
    EXPECT_EQ(Loop().fixed, 0.0f);
    EXPECT_EQ(Frames(), (std::vector<Frame>{Fixed(b, 0.0f)}));
}

// Names each run after its plug-in, so a failure tells which command set broke.
INSTANTIATE_TEST_SUITE_P(Builds, BothBuilds, testing::Values(kMaker, kUniversal),
                         [](const auto& info) { return std::string(info.param.plugin); });

// Reading shown at each point and the current sent for a typed reading.
struct MeterCase {
    int radio;
    const char* resistance;
    const char* unit;
    const char* at4;
    const char* at20;
    const char* typed;
    float sent;
};

// A voltage across the resistor becomes a current in mA as volts / ohms * 1000. For 0.41 V on 100
// ohms that is 4.1 mA, and the nominal readings go the other way: 20 mA on 500 ohms shows as
// 10.000 V.
TEST_F(CurrentTrimTest, MeterReadingsAndConversions) {
    OpenAndEnter(kMaker);
    const MeterCase cases[] = {
        {kLoopAmmeter, "", "mA", "4.000", "20.000", "4.02", 4.02f},
        {kLoop250Ohm, "", "V", "1.000", "5.000", "1.0", 4.0f},
        {kLoopResistor, "500", "V", "2.000", "10.000", "2.0", 4.0f},
        {kLoopResistor, "100", "V", "0.400", "2.000", "0.41", 4.1f},
    };
    for (const MeterCase& c : cases) {
        SCOPED_TRACE(c.radio);
        ASSERT_TRUE(uitest::Click(Control(c.radio)));
        EXPECT_EQ(Text(kLoopMeasuredUnit), c.unit);
        EXPECT_EQ(Enabled(kLoopResistance), c.radio == kLoopResistor);
        if (c.radio == kLoopResistor) {
            ASSERT_TRUE(Type(kLoopResistance, c.resistance));
        }
        Press(kLoopEnterTrim);
        EXPECT_EQ(Text(kLoopMeasured), c.at4);
        ASSERT_TRUE(Type(kLoopMeasured, c.typed));
        // Takes away the frame that fixed 4 mA on entering, so the list below holds the trim
        // command alone.
        Frames();
        Press(kLoopSendMeasured);
        const std::vector<Frame> f = Frames();
        ASSERT_EQ(f.size(), 1u);
        EXPECT_EQ(f[0].command, 145);
        // Dividing and scaling a voltage rounds, hence the tolerance instead of exact equality.
        EXPECT_NEAR(sim::trim::ReadLoop(sim_.StateOf(0)).measuredAt4, c.sent, 1e-5f);
        ChoosePoint(1);
        EXPECT_EQ(Text(kLoopMeasured), c.at20);
        Press(kLoopExitTrim);
        // The next case has to pick its meter, which is possible only outside the trim, so going
        // on makes sense only if this one really ended.
        ASSERT_TRUE(Enabled(kLoopEnterTrim));
    }
}

TEST_F(CurrentTrimTest, RefusalsSendNoFrame) {
    OpenAndEnter(kMaker);
    // The resistor meter: an empty or zero resistance has the page's own
    // text; a text that is no finite number the typed-value rule's.
    ASSERT_TRUE(uitest::Click(Control(kLoopResistor)));
    // A valid resistance is needed to get into the trim. The bad ones are typed afterwards, and
    // the refusals below are those of the send button.
    ASSERT_TRUE(Type(kLoopResistance, "250"));
    Press(kLoopEnterTrim);
    Frames();
    const char* resistance = "错误/请输入有效的标准电阻阻值(大于0)。";
    const char* resistanceNaN = "错误/使用其他标准电阻, 阻值不是有效的数值，请输入数值。";
    const std::string single = "-3.402823e+38 到 3.402823e+38";
    struct Case {
        const char* resistance;
        const char* measured;
        std::string box;
    };
    // The texts tell apart what looks alike: 1e999 and 3.5e38 are numbers too large for a float
    // and get the range text, while inf and nan count as no number. In the last row both inputs
    // fit a float, but 1e30 V / 1e-30 ohms is about 1e60 A, which does not.
    const Case cases[] = {
        {"", "1.0", resistance},
        {"0", "1.0", resistance},
        {"-5", "1.0", resistance},
        {"abc", "1.0", resistanceNaN},
        {"nan", "1.0", resistanceNaN},
        {"1e999", "1.0", "错误/使用其他标准电阻, 阻值超出范围，请输入 " + single + " 之间的数值。"},
        {"250", "x", "错误/调整值不是有效的数值，请输入数值。"},
        {"250", "inf", "错误/调整值不是有效的数值，请输入数值。"},
        {"250", "", "错误/调整值为空，请输入数值。"},
        {"250", "3.5e38", "错误/调整值超出范围，请输入 " + single + " 之间的数值。"},
        // A reading that is finite but whose current is not.
        {"1e-30", "1e30", "错误/调整值超出范围，请输入 " + single + " 之间的数值。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.resistance) + " / " + c.measured);
        ASSERT_TRUE(Type(kLoopResistance, c.resistance));
        ASSERT_TRUE(Type(kLoopMeasured, c.measured));
        Press(kLoopSendMeasured);
        EXPECT_TRUE(Frames().empty());
        EXPECT_EQ(BoxKeysShown(), (std::vector<std::string>{c.box}));
    }
    ASSERT_TRUE(Type(kLoopResistance, "250"));
    Press(kLoopExitTrim);

    // The manual test current: outside 3.8 .. 22.8 mA the page's own text;
    // empty or no finite number the typed-value rule's.
    Press(kLoopEnterTest);
    ASSERT_TRUE(uitest::Click(Control(kLoopManual)));
    // Drops the release sent on leaving the trim. Entering the loop test adds no frame, so the
    // loop below starts from an empty list.
    Frames();
    const char* range = "错误/测试电流应在3.8mA到22.8mA之间。";
    // Here 1e999 gets the page's own limit text rather than the typed-value range text: a current
    // too large to hold is simply above 22.8 mA.
    const std::pair<const char*, const char*> manual[] = {
        {"3.79", range},
        {"22.81", range},
        {"1e999", range},
        {"abc", "错误/手动测试电流不是有效的数值，请输入数值。"},
        {"nan", "错误/手动测试电流不是有效的数值，请输入数值。"},
        {"", "错误/手动测试电流为空，请输入数值。"},
    };
    for (const auto& [typed, box] : manual) {
        ASSERT_TRUE(Type(kLoopManualValue, typed));
        Press(kLoopSendTest);
        EXPECT_TRUE(Frames().empty()) << typed;
        EXPECT_EQ(BoxKeysShown(), (std::vector<std::string>{box})) << typed;
    }
}

TEST_F(CurrentTrimTest, MinimumPowerCodeSkipsTheLowerLimitAndAlwaysNotes) {
    OpenAndEnter(kUniversal);
    Press(kLoopEnterTest);
    ASSERT_TRUE(uitest::Click(Control(kLoopManual)));
    // Taken from the settings, so the test follows a changed code. The text must read as a number,
    // since std::stof below throws otherwise.
    const std::string code = korvane::GetImplementationSettings().minimumPowerCurrentCode;
    ASSERT_TRUE(Type(kLoopManualValue, code));
    Frames();
    Press(kLoopSendTest);
    EXPECT_EQ(Frames(), (std::vector<Frame>{Fixed(kUniversal, std::stof(code))}));
    // The command was answered, yet a box appears: the note belongs to the code itself and does
    // not report an error.
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].type, static_cast<unsigned>(MB_ICONWARNING));
    EXPECT_EQ(Boxes()[0].caption, "提示");

    // A silent instrument: one try only, and the note rather than a failure.
    sim_.SetFault(0, 40, sim::Fault{sim::FaultKind::NoAnswer});
    Press(kLoopSendTest);
    EXPECT_EQ(Frames().size(), 1u);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].caption, "提示");
}

TEST_F(CurrentTrimTest, PollingAddressOtherThanZeroRefusesTrimAndTest) {
    OpenAndEnter(kMaker, "CN", 2);
    Frames();
    for (const int button : {kLoopEnterTrim, kLoopEnterTest}) {
        Press(button);
        EXPECT_TRUE(Frames().empty());
        EXPECT_EQ(BoxKeysShown(), (std::vector<std::string>{"错误/仪表轮询地址不为0, 不能进行电流校准或回路测试。"}));
        // A refusal leaves the page idle: the trim can still be entered and the loop test has not
        // begun.
        EXPECT_TRUE(Enabled(kLoopEnterTrim));
        EXPECT_FALSE(Enabled(kLoopSendTest));
    }
}

TEST_F(CurrentTrimTest, FailedStepsShowTheirBoxAndKeepTheMode) {
    OpenAndEnter(kMaker);
    Press(kLoopEnterTrim);
    // A trim the instrument refuses: the page stays in the trim.
    sim_.ModifyState(0, [](sim::DeviceState& s) { s.records["pv"][15] = 1; });
    Press(kLoopSendMeasured);
    EXPECT_EQ(BoxKeysShown(), (std::vector<std::string>{"错误/4mA点校准失败。\n仪表拒绝了命令145：设备处于写保护状态（响应码7）。"}));
    EXPECT_TRUE(Enabled(kLoopSendMeasured));

    // A failed point change: no point, an empty reading, and sending does nothing.
    sim_.SetFault(0, 140, sim::Fault{sim::FaultKind::NoAnswer});
    ChoosePoint(1);
    EXPECT_EQ(BoxKeysShown(), (std::vector<std::string>{"错误/输出固定20mA电流失败。\n仪表没有应答命令140。"}));
    // With no point chosen the page cannot tell which trim command a reading belongs to, so the
    // one typed below is not sent.
    EXPECT_EQ(Text(kLoopPoint), "");
    EXPECT_EQ(Text(kLoopMeasured), "");
    Frames();
    ASSERT_TRUE(Type(kLoopMeasured, "20.0"));
    Press(kLoopSendMeasured);
    EXPECT_TRUE(Frames().empty());

    // Leaving fails: the trim stays.
    Press(kLoopExitTrim);
    EXPECT_EQ(BoxKeysShown(), (std::vector<std::string>{"错误/退出电流校准失败。\n仪表没有应答命令140。"}));
    EXPECT_TRUE(Enabled(kLoopExitTrim));
    // Only the silence is lifted; the write protection set above stays on. It blocks command 145
    // but not 140, so the release goes through and the trim can end.
    sim_.ClearFaults();
    Press(kLoopExitTrim);
    EXPECT_FALSE(Enabled(kLoopExitTrim));
}

// The loop test is refused while a job runs: the job's busy frame holds to
// its end, and the page goes into the trim the job was entering.
TEST_F(CurrentTrimTest, LoopTestIsRefusedWhileAJobRuns) {
    OpenAndEnter(kMaker);
    // Looked up before the job starts, so the observer has nothing to do but click.
    CWnd* enterTest = Control(kLoopEnterTest);
    ASSERT_NE(enterTest, nullptr);
    // The first try goes unanswered, so the job is still waiting when the click lands.
    sim_.SetFault(0, kMaker.fixed, sim::Fault{sim::FaultKind::NoAnswer}, 1);
    ReadFrames();
    std::atomic<bool> clicked{false};
    std::atomic<bool> busyAfterClick{false};
    sim_.SetObserver([&](const sim::RecordedRequest& r) {
        // The repeated try brings the same command here again. The exchange lets only the first
        // one click.
        if (r.frame.command != kMaker.fixed || clicked.exchange(true)) return;
        uitest::Click(enterTest);
        busyAfterClick = busy_.IsBusy();
    });
    Press(kLoopEnterTrim);
    // The observer holds references to this test's local variables, so it must be gone before they
    // are.
    sim_.SetObserver(nullptr);
    ASSERT_TRUE(clicked.load());
    EXPECT_TRUE(busyAfterClick.load());
    EXPECT_TRUE(Boxes().empty());
    EXPECT_TRUE(Enabled(kLoopExitTrim));
    for (const int id : {kLoopSendTest, kLoopExitTest, kLoopTest38}) EXPECT_FALSE(Enabled(id)) << id;
    // The unanswered try and its repeat. A loop test that had slipped in, or a second start of the
    // job, would show up as a further frame or a different mode.
    EXPECT_EQ(Frames(), (std::vector<Frame>{Fixed(kMaker, 4.0f), Fixed(kMaker, 4.0f)}));
}

TEST_F(CurrentTrimTest, FailedTrimEntryStaysIdleWithTheLinkTextAndTheKey) {
    OpenAndEnter(kMaker);
    sim_.SetFault(0, 140, sim::Fault{sim::FaultKind::NoAnswer});
    Press(kLoopEnterTrim);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_NE(Boxes()[0].text.find("进入电流校准失败。"), std::string::npos);
    EXPECT_TRUE(Enabled(kLoopEnterTrim));
    EXPECT_FALSE(Enabled(kLoopExitTrim));
    // Nothing fixed: leaving sends nothing.
    sim_.ClearFaults();
    // Discards the unanswered tries of command 140, so the final check sees only what leaving the
    // page sends.
    Frames();
    pages_.OnMenuItemChosen(korvane::kSelectRoot);
    EXPECT_TRUE(ReadFrames().empty());
}

TEST_F(CurrentTrimTest, WriteProtectedInstrumentKeepsOnlyTheLoopTest) {
    // Unlike in FailedStepsShowTheirBoxAndKeepTheMode, the protection is there before the page
    // reads, so the page itself disables the trim.
    OpenAndEnter(kMaker, "CN", 0, [](sim::Simulator& sim) {
        sim.ModifyState(0, [](sim::DeviceState& s) { s.records["pv"][15] = 1; });
    });
    for (const int id : {kLoopAmmeter, kLoopEnterTrim, kLoopSendMeasured, kLoopTest38, kLoopManual, kLoopManualValue})
        EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_TRUE(Enabled(kLoopEnterTest));
    Press(kLoopEnterTest);
    Frames();
    // No current was picked: the loop test starts on 3.8 mA, and that is what goes out.
    Press(kLoopSendTest);
    EXPECT_EQ(Frames(), (std::vector<Frame>{Fixed(kMaker, 3.8f)}));
    Press(kLoopExitTest);
    // Protected: the trim section stays off after the test.
    EXPECT_FALSE(Enabled(kLoopEnterTrim));
    EXPECT_TRUE(Enabled(kLoopEnterTest));
}

TEST_F(CurrentTrimTest, SilentInstrumentHidesThePageUntilReEnter) {
    // Opened step by step because OpenAndEnter would wait for a button that stays hidden here. The
    // fault is set between Open and Enter, so connecting is not disturbed and the page's own read
    // of command 15 fails.
    PageSetup setup{kMaker.plugin, kMaker.profile, kMaker.menuFile, "CN", kLoopTitle};
    Open(setup);
    sim_.SetFault(0, 15, sim::Fault{sim::FaultKind::NoAnswer});
    Enter();
    ASSERT_TRUE(WaitFor([&] { return Page() != nullptr && uitest::IsShown(Control(kLoopNote)); }));
    Settle();
    EXPECT_FALSE(uitest::IsShown(Control(kLoopEnterTrim)));
    EXPECT_TRUE(uitest::IsShown(Control(kLoopTitle)));
    EXPECT_EQ(Boxes().size(), 1u);
    ExpectReEnterLayout(kLoopTopLine, kLoopNote, kLoopReEnter);
    sim_.ClearFaults();
    ClickAndSettle(kLoopReEnter);
    EXPECT_TRUE(uitest::IsShown(Control(kLoopEnterTrim)));
    EXPECT_FALSE(uitest::IsShown(Control(kLoopNote)));
}

TEST_F(CurrentTrimTest, IdentificationBoxNamesTheCommonBuild) {
    OpenAndEnter(kMaker);
    ClearBoxes();
    // The identification takes three right double-clicks and gives one box. kMaker loads
    // CurrentTrimPage01, but the box names CurrentTrimPage02.
    for (int k = 0; k < 3; ++k) uitest::RightDoubleClick(Page(), CPoint(5, 5));
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "CurrentTrimPage02");
}

class CurrentTrimLanguages : public CurrentTrimTest, public testing::WithParamInterface<std::string> {};

TEST_P(CurrentTrimLanguages, PageInEachLanguage) {
    OpenAndEnter(kMaker, GetParam());
    EXPECT_EQ(Text(kLoopEnterTrim), GetParam() == "EN" ? "Enter trim" : "进入校准");
    // Picks the resistor so that the picture shows the resistance field enabled.
    ASSERT_TRUE(uitest::Click(Control(kLoopResistor)));
    EXPECT_TRUE(uitest::RenderToPng(Page(), uitest::OutputPath("trim-currenttrim-" + GetParam() + ".png")));
}

INSTANTIATE_TEST_SUITE_P(Languages, CurrentTrimLanguages, testing::Values("CN", "EN"));

}  // namespace trim_test::current_trim
