// BasicSetPage08 as the program runs it against the simulated density meter:
// its built-in Chinese window in either language, the range units chosen by
// what the instrument measures, the dependent cut-off controls, the
// temperature correction, its built-in messages and the restore that reads
// everything again.
#include "page_fixture.h"

#include "platform/implementation_settings.h"
#include "platform/ui/test_tools.h"
#include "sim/density_profile.h"

namespace page08_test {

using namespace page_test;

// Id 12019 is the temperature correction here, while BasicSetPage04 has its title there; this
// page's title is 2002. One of the checks after the enter guards against mixing up the two.
enum : int {
    kRangeUnit = 12000, kLower = 12001, kUpper = 12002, kDamping = 12003, kProtect = 12005,
    kDensityDecimals = 12007, kDisplayVariable = 12008, kConcentrationDecimals = 12009, kCutEnable = 12010,
    kCutValue = 12011, kRead = 12012, kWrite = 12013, kCutMode = 12014, kTemperatureDisplay = 12015,
    kRestore = 12016, kBackup = 12017, kFault = 12018, kCorrection = 12019, kLabelUnit = 12027,
    kTransferText = 12057, kTitle = 2002, kReEnter = 2003, kNote = 2004, kTitleRule = 2006,
};

const PageSetup kPage08{"BasicSetPage08", "density", "009E004B0002B.men"};

// The configuration byte 0x90 is made of 0x80 for the temperature display and 0x10 for the
// cut-off; the test that switches the cut-off off relies on 0x80 being left. Measured quantity 0
// is density, which decides the units offered.
sim::density::Settings Configured() {
    sim::density::Settings s;
    s.rangeUnit = 92;  // kg/m3
    s.lowerRange = 600.0f;
    s.upperRange = 1800.5f;
    s.damping = 2.0f;
    s.transferFunction = 1;
    s.alarmCurrent = 0;
    s.displayVariable = 33;
    s.densityDecimals = 4;
    s.concentrationDecimals = 2;
    s.configByte2 = 0x90;  // cut-off on, sensor temperature on the display
    s.cutOffMode = 6;
    s.cutOffValue = 5.0f;
    s.measuredQuantity = 0;
    return s;
}

class Page08Test : public PageFixture {
protected:
    // EnterUntilShown waits for the lower range as text, 600 as "600.000". The enter's frames are
    // then taken with the strict Frames() below, so a request the page sent twice would show up in
    // enterFrames_.
    void OpenAndEnter(const sim::density::Settings& settings = Configured(), std::string language = "CN") {
        PageSetup setup = kPage08;
        setup.language = std::move(language);
        Open(setup, [&](sim::Simulator& sim) { Configure(sim, settings); });
        ASSERT_TRUE(EnterUntilShown(kLower, Fixed3(settings.lowerRange))) << Text(kLower);
        enterFrames_ = Frames();
    }
    // Static and given the simulator, so it serves both the callback of Open and a test that
    // changes the instrument behind the page's back in mid-run.
    static void Configure(sim::Simulator& sim, const sim::density::Settings& s) {
        sim.ModifyState(0, [&](sim::DeviceState& state) { sim::density::WriteSettings(state, s); });
    }
    sim::density::Settings State() { return sim::density::ReadSettings(sim_.StateOf(0)); }
    // The requests since the last call, repeats included, less the link's
    // own retries (a request whose reply came too late under load) as its
    // record tells them: a page that sends one frame twice is seen doing so.
    std::vector<Frame> Frames() { return AllSentFrames(); }
    std::vector<Frame> enterFrames_;
};

// The full read of this page, seven requests in fixed order. The enter, the Read button and the
// reading after a restore are all held to this one list; the four 202 requests differ in their
// first byte: 0, 10, 56 and 58.
const std::vector<Frame> kReads{{15, {}},
                                {162, {}},
                                {164, {}},
                                {202, Guarded({0, 0, 0})},
                                {202, Guarded({10, 0, 0})},
                                {202, Guarded({56, 0, 0})},
                                {202, Guarded({58, 0, 0})}};

TEST_F(Page08Test, EnterReadsWithoutHandshakeAndShowsTheSettings) {
    OpenAndEnter();
    EXPECT_EQ(enterFrames_, kReads);
    EXPECT_FALSE(Text(kTitle).empty());
    EXPECT_NE(Text(kTitle), "任意点迁移") << "the host's title replaces the template's";
    EXPECT_EQ(Text(kCorrection), "") << "the title never lands in the correction entry";
    EXPECT_EQ(Text(kRangeUnit), "kg/m3");
    EXPECT_EQ(Count(kRangeUnit), 2) << "a density measurement offers the two density units";
    EXPECT_EQ(Text(kUpper), "1800.500");
    EXPECT_EQ(Text(kDamping), "2.000");
    EXPECT_EQ(Text(kTransferText), "开方");
    EXPECT_EQ(Text(kFault), "输出最小值(3.8mA)");
    EXPECT_EQ(Text(kDisplayVariable), "测量单元");
    EXPECT_EQ(Text(kDensityDecimals), "4");
    EXPECT_EQ(Text(kConcentrationDecimals), "2");
    EXPECT_EQ(Text(kTemperatureDisplay), "开启");
    EXPECT_EQ(Text(kCutEnable), "开启");
    EXPECT_EQ(Text(kCutMode), "4mA和20mA切除");
    EXPECT_EQ(Text(kCutValue), "5.000");
    EXPECT_TRUE(Enabled(kCutMode));
    EXPECT_TRUE(Enabled(kCutValue));
    EXPECT_FALSE(uitest::IsShown(Control(kNote)));
    EXPECT_TRUE(Boxes().empty());

    // Entering again with current data sends nothing at all.
    Enter();
    Settle();
    EXPECT_TRUE(Frames().empty());
}

TEST_F(Page08Test, RangeUnitsFollowWhatTheInstrumentMeasures) {
    sim::density::Settings s = Configured();
    // Quantity 1 is concentration, and the kind then picks the unit table: kind 2 offers two
    // units, kind 0 offers nine. The unit code has to belong to the table of its kind, 103 to the
    // first and 55 to the second.
    s.measuredQuantity = 1;
    s.concentrationKind = 2;
    s.rangeUnit = 103;
    OpenAndEnter(s);
    EXPECT_EQ(Count(kRangeUnit), 2);
    EXPECT_EQ(Text(kRangeUnit), "degBaum lt");

    // Another concentration kind, read again: the table is chosen anew.
    s.concentrationKind = 0;
    s.rangeUnit = 55;
    // The page learns of this change only by reading, so the old table stays until Read is
    // clicked.
    Configure(sim_, s);
    ASSERT_TRUE(uitest::Click(Control(kRead)));
    Settle();
    EXPECT_EQ(Frames(), kReads);
    EXPECT_EQ(Count(kRangeUnit), 9);
    EXPECT_EQ(Text(kRangeUnit), "cP");
}

class Page08LanguageTest : public Page08Test, public testing::WithParamInterface<std::string> {};

TEST_P(Page08LanguageTest, BuiltInChineseWindowInEachLanguage) {
    const std::string language = GetParam();
    OpenAndEnter(Configured(), language);
    // The window's own texts stay Chinese when the language is EN. The button for reading again is
    // the exception among those checked, as its text comes from the dictionary.
    EXPECT_EQ(Text(kLabelUnit), "量程单位:");
    EXPECT_EQ(Text(kTransferText), "开方");
    EXPECT_EQ(Text(kRead), "读取");
    EXPECT_EQ(Text(kReEnter), language == "EN" ? "Read again" : "重新读取") << "dictionary key";
    EXPECT_TRUE(uitest::RenderToPng(Page(), uitest::OutputPath("basicset-page08-" + language + ".png")));
}

INSTANTIATE_TEST_SUITE_P(Languages, Page08LanguageTest, testing::Values("CN", "EN"));

TEST_F(Page08Test, CutOffSwitchedOffDisablesModeAndValueAndWritesOnlyTheBytes) {
    OpenAndEnter();
    ASSERT_TRUE(uitest::ChooseComboEntry(Control(kCutEnable), "关闭"));
    EXPECT_FALSE(Enabled(kCutMode));
    EXPECT_FALSE(Enabled(kCutValue));
    EXPECT_EQ(CWnd::GetFocus(), Control(kRead)) << "a setting moves the focus to Read";
    EXPECT_TRUE(Frames().empty()) << "a selection alone sends nothing";
    ClickAndSettle(kWrite);
    const auto frames = Frames();
    ASSERT_EQ(frames.size(), 3u);
    // The write begins by reading the configuration bytes again, then sends them with the cut-off
    // bit cleared: 0x90 without 0x10 leaves 0x80, so the temperature display stays on. A further
    // request with 255 follows.
    EXPECT_EQ(frames[0], (Frame{202, Guarded({0, 0, 0})}));
    // Twenty bytes each, zeros where the write names nothing.
    Bytes flags = Guarded({0, 0x00, 0x80});
    flags.resize(20, 0);
    Bytes takeOver = Guarded({255});
    takeOver.resize(20, 0);
    EXPECT_EQ(frames[1].data, flags);
    EXPECT_EQ(frames[2].data, takeOver);
    EXPECT_EQ(State().configByte2, 0x80);
    EXPECT_FALSE(Enabled(kCutValue)) << "the show after the write keeps them off";
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(Page08Test, CutOffOutOfRangeIsRefusedWithTheBuiltInMessage) {
    OpenAndEnter();
    ASSERT_TRUE(Type(kCutValue, "20.001"));
    ClickAndSettle(kWrite);
    EXPECT_TRUE(Frames().empty());
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "错误: 小信号切除值范围超限!");
    EXPECT_EQ(Boxes()[0].caption, "错误");
    // The mask 0xF0 keeps the icon part of the message box type, so the check does not depend on
    // the buttons.
    EXPECT_EQ(Boxes()[0].type & 0xF0u, unsigned(MB_ICONHAND));

    ClearBoxes();
    ASSERT_TRUE(Type(kCutValue, "20"));
    ClickAndSettle(kWrite);
    const auto frames = Frames();
    ASSERT_EQ(frames.size(), 1u);
    // The first ten bytes are the four listed, two added by Guarded and the four of the float 20.
    // The refused 20.001 and the accepted 20 together make the upper bound inclusive.
    EXPECT_EQ(Bytes(frames[0].data.begin(), frames[0].data.begin() + 10),
              [] {
                  Bytes b = Guarded({10, 6, 0, 57});
                  const Bytes v = FloatBytes(20.0f);
                  b.insert(b.end(), v.begin(), v.end());
                  return b;
              }());
    EXPECT_TRUE(Boxes().empty());
}

// An emptied range or damping edit is told by the typed-value rule, naming
// the field by its label, before anything is sent; the edit keeps its text.
TEST_F(Page08Test, EmptiedValueEditsAreToldAsEmptyBeforeAnyFrame) {
    OpenAndEnter();
    // Each edit is paired with its label, because the message names the field by the label's text.
    const std::pair<int, int> edits[] = {{kLower, 12028}, {kUpper, 12029}, {kDamping, 12030}};
    for (const auto& [edit, label] : edits) {
        // Put back at the end of each round, so that the next round has a single empty field and
        // gets exactly one box.
        const std::string before = Text(edit);
        ASSERT_TRUE(Type(edit, ""));
        ClearBoxes();
        ClickAndSettle(kWrite);
        EXPECT_TRUE(Frames().empty()) << edit;
        // The label ends in a colon, which the message leaves out. The check for an empty name
        // matters: without it a missing label would be compared with a message that names no
        // field.
        std::string name = Text(label);
        while (!name.empty() && (name.back() == ':' || name.back() == ' ')) name.pop_back();
        ASSERT_FALSE(name.empty()) << label;
        ASSERT_EQ(Boxes().size(), 1u) << edit;
        EXPECT_EQ(Boxes()[0].text, name + "为空，请输入数值。") << edit;
        EXPECT_EQ(Text(edit), "") << edit;
        ASSERT_TRUE(Type(edit, before));
    }
}

TEST_F(Page08Test, TemperatureCorrectionIsWrittenOnceAndTheEntryEmptied) {
    OpenAndEnter();
    ASSERT_TRUE(Type(kCorrection, "20.5"));
    ClickAndSettle(kWrite);
    // Five requests make up one correction, and their order is checked by command number alone.
    // The effect is checked on the instrument instead, with the small tolerance of
    // EXPECT_FLOAT_EQ.
    EXPECT_EQ(Commands(Frames()), (std::vector<int>{200, 201, 202, 201, 201}));
    EXPECT_FLOAT_EQ(sim::density::SensorTemperature(sim_.StateOf(0)), 20.5f);
    EXPECT_EQ(Text(kCorrection), "");
    EXPECT_TRUE(Boxes().empty());

    // A later write of something else does not correct again.
    ASSERT_TRUE(Type(kDamping, "3"));
    // Had the entry kept its 20.5, this write would send the correction again; with it emptied,
    // the damping goes out alone.
    ClickAndSettle(kWrite);
    EXPECT_EQ(Frames(), (std::vector<Frame>{{34, FloatBytes(3.0f)}}));

    // Typed and cleared: no entry, nothing sent, nothing refused.
    ASSERT_TRUE(Type(kCorrection, "1"));
    ASSERT_TRUE(Type(kCorrection, ""));
    ClickAndSettle(kWrite);
    EXPECT_TRUE(Frames().empty());
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(Page08Test, EnterNeverWritesAndEscapeNeverClosesThePage) {
    OpenAndEnter();
    ASSERT_TRUE(Type(kDamping, "3"));
    ASSERT_TRUE(uitest::PressKey(Control(kDamping), VK_RETURN));
    // There is no event to wait for when nothing should happen, so Settle gives a request sent by
    // mistake the time to appear in the record.
    Settle();
    EXPECT_TRUE(Frames().empty());
    ASSERT_TRUE(uitest::PressKey(Control(kDamping), VK_ESCAPE));
    Settle();
    ASSERT_NE(Page(), nullptr);
    EXPECT_TRUE(uitest::IsShown(Control(kLower)));
    EXPECT_EQ(State().damping, 2.0f);
}

TEST_F(Page08Test, AFailedWriteReportsAndShowsTheInstrumentsValuesAgain) {
    OpenAndEnter();
    constexpr std::uint8_t kInvalidSelection = 2;
    // Two settings are changed below, and the range goes out first. Its failure stops the write,
    // so 163 for the fault current is never sent.
    sim_.SetFault(0, 35, sim::Fault{sim::FaultKind::ResponseCode, kInvalidSelection});
    ASSERT_TRUE(Type(kUpper, "2500"));
    ASSERT_TRUE(uitest::ChooseComboEntry(Control(kFault), "输出最大值(22.0mA)"));
    ClickAndSettle(kWrite);
    EXPECT_EQ(Commands(Frames()), (std::vector<int>{35})) << "the fault current is not written after the failure";
    ASSERT_EQ(Boxes().size(), 1u);
    // The message says what was written, what was not, and why. Both range limits are listed
    // although only the upper was typed, because command 35 carries the two together.
    EXPECT_EQ(Boxes()[0].text, "操作未能完成。\n仪表未写入任何值。未能写入：量程下限、量程上限；故障电流输出。\n仪表拒绝了命令35：无效的选择（响应码2）。");
    // The typed 2500 gives way to the earlier value. No read followed the failed 35, so the page
    // shows what it already held.
    EXPECT_EQ(Text(kUpper), "1800.500");
    EXPECT_EQ(Text(kFault), "输出最小值(3.8mA)");
}

TEST_F(Page08Test, UnitChangeRefreshesWithTheConfigurationReads) {
    OpenAndEnter();
    ASSERT_TRUE(uitest::ChooseComboEntry(Control(kRangeUnit), "g/cm3"));
    ASSERT_TRUE(WaitFor([&] { return State().rangeUnit == 91; }));
    Settle();
    // The unit goes out without a click on Write. After 44, 14 and 15 this page reads two 202
    // blocks, where BasicSetPage04 sends 128.
    EXPECT_EQ(Frames(), (std::vector<Frame>{{44, {91}},
                                            {14, {}},
                                            {15, {}},
                                            {202, Guarded({70, 0, 0})},
                                            {202, Guarded({70, 1, 0})}}));
    EXPECT_EQ(Text(kRangeUnit), "g/cm3");
    EXPECT_TRUE(Enabled(kWrite));
}

TEST_F(Page08Test, RestoreNotesWithItsOwnTextAndReadsEverythingAgain) {
    OpenAndEnter();
    answer_ = IDYES;
    ASSERT_TRUE(uitest::Click(Control(kBackup)));
    Settle();
    EXPECT_EQ(Frames(), (std::vector<Frame>{{240, Guarded({})}}));
    // The backup was made with damping 2, and the instrument is now set to 7. Unless the two
    // differ, the 2.000 at the end would not show that the restore did anything.
    sim::density::Settings changed = Configured();
    changed.damping = 7.0f;
    Configure(sim_, changed);
    ASSERT_TRUE(uitest::Click(Control(kRead)));
    ASSERT_TRUE(WaitFor([&] { return Text(kDamping) == "7.000"; }));
    Settle();
    // Drops the frames of the backup phase and of Read, so that the first one left is the restore
    // command.
    Frames();
    ClearBoxes();
    ASSERT_TRUE(uitest::Click(Control(kRestore)));
    // The old 7.000 stays on the page until the data has been read again, so the text reaching
    // 2.000 marks the end of the restore and of its reads.
    ASSERT_TRUE(WaitFor([&] { return Text(kDamping) == "2.000"; })) << Text(kDamping);
    Settle();
    const auto frames = Frames();
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames[0], (Frame{34, FloatBytes(korvane::GetImplementationSettings().restoreBackupDamping)}));
    EXPECT_EQ(std::vector<Frame>(frames.begin() + 1, frames.end()), kReads) << "every page's data is read again";
    ASSERT_EQ(Boxes().size(), 2u);
    EXPECT_EQ(Boxes()[0].text, "确定要用仪表中的备份数据恢复组态吗？当前组态将被覆盖。");
    EXPECT_EQ(Boxes()[1].text, "提示: 数据恢复成功!");
    EXPECT_EQ(Boxes()[1].caption, "提示");
    EXPECT_EQ(State().damping, 2.0f);
}

// The meter refuses a restore before any backup was made: the page says why
// and neither claims success nor reads everything again.
TEST_F(Page08Test, RestoreRefusedBeforeAnyBackupShowsTheReason) {
    OpenAndEnter();
    ClearBoxes();
    // The answer is not set here, and the frame below shows that the fixture's initial one lets
    // the question pass. The first box is that question, the second the refusal.
    ClickAndSettle(kRestore);
    EXPECT_EQ(Frames(), (std::vector<Frame>{{34, FloatBytes(korvane::GetImplementationSettings().restoreBackupDamping)}}))
        << "nothing read again";
    ASSERT_EQ(Boxes().size(), 2u);
    EXPECT_EQ(Boxes()[1].text, "该命令已被禁用（命令34）.");
    EXPECT_EQ(Boxes()[1].caption, "错误");
    EXPECT_EQ(Boxes()[1].type, static_cast<UINT>(MB_ICONHAND));
}

TEST_F(Page08Test, WriteProtectedInstrumentDisablesTheSettings) {
    sim::density::Settings s = Configured();
    s.writeProtect = 1;
    OpenAndEnter(s);
    for (const int id : {kRangeUnit, kLower, kUpper, kDamping, kFault, kDisplayVariable, kDensityDecimals,
                         kConcentrationDecimals, kTemperatureDisplay, kCorrection, kCutEnable, kCutMode, kCutValue})
        EXPECT_FALSE(Enabled(id)) << id;
    for (const int id : {kProtect, kRead, kWrite}) EXPECT_TRUE(Enabled(id)) << id;

    ASSERT_TRUE(uitest::ChooseComboEntry(Control(kProtect), "关闭"));
    ClickAndSettle(kWrite);
    EXPECT_EQ(Frames(), (std::vector<Frame>{{169, {0}}}));
    // The 169 is the sole request, so the controls are enabled by the show after the write and not
    // by a new read.
    EXPECT_TRUE(Enabled(kCorrection));
    EXPECT_TRUE(Enabled(kCutValue));
}

TEST_F(Page08Test, FailedEnterShowsTheNoteUnderTheTitleRule) {
    Open(kPage08, [](sim::Simulator& sim) { Configure(sim, Configured()); });
    // Command 164 is the third read of the list, so two answers are already in when the enter
    // fails. The settings must stay hidden all the same, while the title remains above the note.
    sim_.SetFault(0, 164, sim::Fault{sim::FaultKind::NoAnswer});
    Enter();
    ASSERT_TRUE(WaitFor([&] { return Page() != nullptr && uitest::IsShown(Control(kNote)); }));
    Settle();
    EXPECT_FALSE(uitest::IsShown(Control(kLower)));
    EXPECT_FALSE(uitest::IsShown(Control(kCorrection)));
    EXPECT_TRUE(uitest::IsShown(Control(kReEnter)));
    EXPECT_TRUE(uitest::IsShown(Control(kTitle)));
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "操作未能完成。\n仪表没有应答命令164。");
    ExpectReEnterLayout(kTitleRule, kNote, kReEnter);

    sim_.ClearFaults();
    // The faults are cleared first, because the new enter sends 164 again.
    ASSERT_TRUE(uitest::Click(Control(kReEnter)));
    ASSERT_TRUE(WaitFor([&] { return uitest::IsShown(Control(kLower)); }));
    Settle();
    EXPECT_EQ(Text(kLower), "600.000");
}

TEST_F(Page08Test, BuildIdentifierAndCursors) {
    OpenAndEnter();
    // The box comes with the third double click, and its text is not the name the page is opened
    // by.
    for (int i = 0; i < 3; ++i) uitest::RightDoubleClick(Page(), CPoint(5, 700));
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "BasicSetPage13");
    // The transfer text is included because it takes the same cursor as the two edits, although it
    // cannot be chosen from as in BasicSetPage04.
    for (const int id : {kLower, kCorrection, kTransferText})
        EXPECT_EQ(uitest::HoverCursor(Control(id), CPoint(3, 3)), 2005u) << id;
}

}  // namespace page08_test
