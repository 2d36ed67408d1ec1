// BasicSetPage14 and 15 as the program runs them against the simulated B712
// flow transmitters: the built-in texts, the tables the flow kind chooses, the
// cut-off enable and its value, the per-step failure messages, the failed
// enter layout and the keys.
#include "page_fixture.h"

#include "platform/implementation_settings.h"
#include "platform/ui/controls.h"
#include "platform/ui/test_tools.h"
#include "sim/b712_profile.h"

namespace page14_test {

using namespace page_test;

// Some numbers shared with page09_test stand for other controls here, such as 12006 and 12007, so
// the two lists must be kept apart.
enum : int {
    kRangeUnit = 12000, kLower = 12001, kUpper = 12002, kDamping = 12003, kProtect = 12005, kDecimals = 12006,
    kDisplayMode = 12007, kThirdLine = 12008, kCutEnable = 12010, kCutValue = 12011, kRead = 12012,
    kWrite = 12013, kRestore = 12016, kBackup = 12017, kTitle = 12019, kLabelUnit = 12027, kAlarmUpperLabel = 12033,
    kCutRange = 12044, kRuleTop = 12049, kAlarmLower = 12058, kAlarmUpper = 12059, kReEnter = 4008, kNote = 4009,
};

// The pages differ in their third-line table: for flow kind 0 BasicSetPage14 offers four entries
// and BasicSetPage15 eight.
const PageSetup kPage14{"BasicSetPage14", "b712", "5C3DB7120414B.men"};
const PageSetup kPage15{"BasicSetPage15", "b712d3", "5C3DB7120415B.men"};

// Known settings for the chosen flow kind. Display mode 1 appears on the page as two lines and
// third-line code 4 as the sensor value, so the codes and the texts must not be confused.
sim::b712::Settings Configured(std::uint8_t flowKind = 0) {
    sim::b712::Settings s;
    s.flowKind = flowKind;
    // Only kind 1 gets the mass unit. Each other kind starts with 19, so a test that needs another
    // pairing must set the unit itself.
    s.rangeUnit = flowKind == 1 ? 75 : 19;   // kg/h or m3/h
    s.lowerRange = 0.0f;
    s.upperRange = 120.5f;
    s.damping = 1.5f;
    s.alarmUpper = 104.0f;
    s.alarmLower = -3.0f;
    s.thirdLine = 4;
    s.decimals = 2;
    s.displayMode = 1;
    // This value leaves kCutOffEnableBit clear, so the page opens with the cut-off value disabled.
    s.configByte2 = 0x02;   // cut-off off
    s.cutOffValue = 2.5f;
    return s;
}

class FlowPageTest : public PageFixture {
protected:
    // Stores the settings in the simulator before the entry and returns once the upper range is
    // shown. It keeps the entry's frames aside, which also empties the record for the checks that
    // follow.
    void OpenAndEnter(const PageSetup& page, const sim::b712::Settings& settings) {
        Open(page, [&](sim::Simulator& sim) {
            sim.ModifyState(0, [&](sim::DeviceState& state) { sim::b712::WriteSettings(state, settings); });
        });
        // The configured 120.5 is awaited as "120.500", a text an unfilled edit would not have.
        ASSERT_TRUE(EnterUntilShown(kUpper, Fixed3(settings.upperRange))) << Text(kUpper);
        enterFrames_ = ReadFrames();
    }
    // Decoded anew at each call, so it can be polled while a write is still on its way.
    sim::b712::Settings State() { return sim::b712::ReadSettings(sim_.StateOf(0)); }
    std::vector<Frame> enterFrames_;
};

TEST_F(FlowPageTest, EnterShowsTheFlowSettingsWithBuiltInTexts) {
    OpenAndEnter(kPage14, Configured());
    // Only the number of frames is held here, not their commands or data.
    EXPECT_EQ(enterFrames_.size(), 7u);
    EXPECT_EQ(Text(kRangeUnit), "m3/h");
    EXPECT_EQ(Text(kUpper), "120.500");
    EXPECT_EQ(Text(kDamping), "1.500");
    EXPECT_EQ(Text(kAlarmLower), "-3.000");
    EXPECT_EQ(Text(kAlarmUpper), "104.000");
    EXPECT_EQ(Text(kDecimals), "2");
    EXPECT_EQ(Text(kDisplayMode), "2行显示");
    EXPECT_EQ(Text(kThirdLine), "传感器值");
    EXPECT_EQ(Text(kCutEnable), "关闭");
    EXPECT_EQ(Text(kCutValue), "2.500");
    // The alarm limits checked next stay editable, so it is the cut-off switch and not write
    // protection that disables this edit.
    EXPECT_FALSE(Enabled(kCutValue)) << "cut-off off: its value is not editable";
    EXPECT_TRUE(Enabled(kAlarmLower));
    // Built-in texts, not dictionary keys.
    EXPECT_EQ(Text(kLabelUnit), "量程单位:");
    EXPECT_EQ(Text(kAlarmUpperLabel), "报警上限:");
    EXPECT_EQ(Text(kCutRange), "% (范围: 0~20%)");
    EXPECT_EQ(Text(kRead), "读取");
    EXPECT_EQ(Text(kNote), "注意: 进入当前界面命令发送失败, 请点击\"重新进入\"按钮.");
    // Volume flow: 24 units and the short third-line table.
    EXPECT_EQ(Count(kRangeUnit), 24);
    EXPECT_EQ(Count(kThirdLine), 4);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_TRUE(uitest::RenderToPng(Page(), uitest::OutputPath("basicset-page14.png")));

    // Nothing changed since the first entry, so the data already held must do.
    Enter();
    Settle();
    EXPECT_TRUE(ReadFrames().empty()) << "current data: nothing sent on a second entry";
}

TEST_F(FlowPageTest, FlowKindChoosesUnitsAndThirdLine) {
    OpenAndEnter(kPage14, Configured(1));
    EXPECT_EQ(Count(kRangeUnit), 12);
    EXPECT_EQ(Text(kRangeUnit), "kg/h");
    EXPECT_EQ(Count(kThirdLine), 4);

    // The instrument becomes one of kind 6: read all refills both tables.
    sim_.ModifyState(0, [](sim::DeviceState& state) {
        // The range unit is left at 75, which is why kg/h must still be found and selected in the
        // larger table.
        auto s = sim::b712::ReadSettings(state);
        s.flowKind = 6;
        s.thirdLine = 21;
        sim::b712::WriteSettings(state, s);
    });
    ASSERT_TRUE(uitest::Click(Control(kRead)));
    // The list held 12 units before, so 36 cannot be met until the read has refilled it.
    ASSERT_TRUE(WaitFor([&] { return Count(kRangeUnit) == 36; }));
    Settle();
    EXPECT_EQ(Count(kThirdLine), 7);
    EXPECT_EQ(Text(kThirdLine), "压力温度值");
    EXPECT_EQ(Text(kRangeUnit), "kg/h");
}

TEST_F(FlowPageTest, Page15OffersTheVelocityLineWhateverTheKind) {
    OpenAndEnter(kPage15, Configured(0));
    // Flow kind 0 has four entries on BasicSetPage14, so the eight here show that this page's
    // table does not follow the kind.
    EXPECT_EQ(Count(kThirdLine), 8);
    EXPECT_EQ(Count(kRangeUnit), 24);
    ASSERT_TRUE(uitest::ChooseComboEntry(Control(kThirdLine), "流速"));
    ASSERT_TRUE(uitest::Click(Control(kWrite)));
    // 25 is the code behind the velocity entry; the text alone would not show what reached the
    // instrument.
    ASSERT_TRUE(WaitFor([&] { return State().thirdLine == 25; }));
    Settle();
    // The second byte equals the decimals from Configured, which the test leaves alone: changing
    // the third line sends it along.
    EXPECT_EQ(Frames(), (std::vector<Frame>{{165, {25, 2}}}));
    EXPECT_EQ(Text(kThirdLine), "流速");
    // The box expected after three right double-clicks on BasicSetPage15 carries the name
    // BasicSetPage14.
    for (int i = 0; i < 3; ++i) uitest::RightDoubleClick(Page(), CPoint(5, 400));
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "BasicSetPage14");
}

TEST_F(FlowPageTest, CutOffEnableGovernsItsValueAndWritesTheRecords) {
    OpenAndEnter(kPage14, Configured());
    // Switched on, off and on again, so the value edit is seen to follow in both directions at
    // once, without a write.
    ASSERT_TRUE(uitest::ChooseComboEntry(Control(kCutEnable), "开启"));
    EXPECT_TRUE(Enabled(kCutValue));
    ASSERT_TRUE(uitest::ChooseComboEntry(Control(kCutEnable), "关闭"));
    EXPECT_FALSE(Enabled(kCutValue));
    ASSERT_TRUE(uitest::ChooseComboEntry(Control(kCutEnable), "开启"));
    EXPECT_TRUE(Frames().empty()) << "a selection alone sends nothing";
    ASSERT_TRUE(uitest::Click(Control(kWrite)));
    // Polls the enable bit in the simulator rather than the control, which already shows the new
    // choice before anything is written.
    ASSERT_TRUE(WaitFor([&] { return (State().configByte2 & sim::b712::kCutOffEnableBit) != 0; }));
    Settle();
    std::vector<int> commands;
    // Frames() is called only once because each call hands over what was recorded and starts
    // afresh.
    for (const Frame& f : Frames()) commands.push_back(f.command);
    // Command 202 goes ahead of the two 201 frames. The order and the count are held here, not the
    // data.
    EXPECT_EQ(commands, (std::vector<int>{202, 201, 201}));
    EXPECT_TRUE(Enabled(kCutValue)) << "shown again after the write";
    EXPECT_EQ(Text(kCutEnable), "开启");
}

TEST_F(FlowPageTest, AFailedStepShowsItsOwnMessageAndLeavesWhatTheUserTyped) {
    OpenAndEnter(kPage14, Configured());
    constexpr std::uint8_t kWriteProtected = 7;
    // Only the alarm limits are refused. Damping goes before them in command 34 and is accepted,
    // so the failure falls in the middle of the write.
    sim_.SetFault(0, 139, sim::Fault{sim::FaultKind::ResponseCode, kWriteProtected});
    ASSERT_TRUE(Type(kDamping, "3"));
    ASSERT_TRUE(Type(kAlarmUpper, "101"));
    ASSERT_TRUE(uitest::ChooseComboEntry(Control(kDisplayMode), "3行显示"));
    ASSERT_TRUE(uitest::Click(Control(kWrite)));
    ASSERT_TRUE(WaitFor([&] { return !Boxes().empty(); }));
    Settle();
    std::vector<int> commands;
    for (const Frame& f : Frames()) commands.push_back(f.command);
    EXPECT_EQ(commands, (std::vector<int>{34, 139})) << "the display mode after it is not sent";
    ASSERT_EQ(Boxes().size(), 1u);
    // The box names the step that failed, here the alarm limits, and adds the instrument's reason
    // below it.
    EXPECT_EQ(Boxes()[0].text, "错误: \"报警上下限\"写入失败!\n仪表拒绝了命令139：设备处于写保护状态（响应码7）。");
    EXPECT_EQ(Boxes()[0].caption, "错误");
    // Had the page been filled again, the edit would show the three-decimal form of the
    // instrument's value instead of the typed "101".
    EXPECT_EQ(Text(kAlarmUpper), "101") << "values are not shown again after a failure";

    // The count of one below must cover only the box of the second write.
    ClearBoxes();
    sim_.ClearFaults();
    // The switch has to come first, because the value edit is disabled while cut-off is off.
    ASSERT_TRUE(uitest::ChooseComboEntry(Control(kCutEnable), "开启"));
    ASSERT_TRUE(Type(kCutValue, "20.001"));
    ASSERT_TRUE(uitest::Click(Control(kWrite)));
    Settle();
    // The alarm limit and display mode from the failed write are still in their controls, yet no
    // frame goes out: the cut-off limit is checked before the first command.
    EXPECT_TRUE(Frames().empty());
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "错误: 小信号切除值范围超限!");
}

TEST_F(FlowPageTest, UnitChangeShowsTheRangeTheInstrumentConverted) {
    OpenAndEnter(kPage14, Configured());
    ASSERT_TRUE(uitest::ChooseComboEntry(Control(kRangeUnit), "m3/min"));
    // 120.5 m3/h divided by 60 is about 2.0083 m3/min, awaited as "2.008".
    ASSERT_TRUE(WaitFor([&] { return Text(kUpper) == Fixed3(120.5f / 60.0f); })) << Text(kUpper);
    Settle();
    // 131 is the code of m3/min. Unlike BasicSetPage09, this page sends no command 128 after the
    // change.
    EXPECT_EQ(Frames(), (std::vector<Frame>{{44, {131}}, {14, {}}, {15, {}}}));
    EXPECT_TRUE(Enabled(kWrite));

    sim_.SetFault(0, 44, sim::Fault{sim::FaultKind::NoAnswer});
    ASSERT_TRUE(uitest::ChooseComboEntry(Control(kRangeUnit), "l/s"));
    ASSERT_TRUE(WaitFor([&] { return !Boxes().empty(); }));
    Settle();
    EXPECT_EQ(Boxes()[0].text, "错误: 命令发送失败\n仪表没有应答命令44。");
    // An unanswered command clears the selection, as the unit now in force is not known to the
    // page.
    EXPECT_EQ(Text(kRangeUnit), "");
}

TEST_F(FlowPageTest, EnterWritesFromTheRangeEditsButNotFromTheAlarmLimits) {
    OpenAndEnter(kPage14, Configured());
    ASSERT_TRUE(Type(kAlarmLower, "-1"));
    // Return in an alarm limit must not start a write; the typed "-1" simply waits in the edit.
    ASSERT_TRUE(uitest::PressKey(Control(kAlarmLower), VK_RETURN));
    Settle();
    EXPECT_TRUE(Frames().empty());
    // The 12001 here is what HoverCursor reports for the cursor, not the control id kLower.
    EXPECT_EQ(uitest::HoverCursor(Control(kAlarmLower), CPoint(3, 3)), 12001u) << "but it has the edit cursor";
    ASSERT_TRUE(Type(kDamping, "4"));
    ASSERT_TRUE(uitest::PressKey(Control(kDamping), VK_RETURN));
    ASSERT_TRUE(WaitFor([&] { return State().damping == 4.0f; }));
    // Damping is the first of the two commands, so the condition above can hold before 139 is out;
    // settling lets the second frame arrive.
    Settle();
    const auto frames = Frames();
    ASSERT_EQ(frames.size(), 2u) << "the alarm limit typed before goes with it";
    EXPECT_EQ(frames[0], (Frame{34, FloatBytes(4.0f)}));
    EXPECT_EQ(frames[1].command, 139);
}

TEST_F(FlowPageTest, WriteProtectedPageLeavesOnlyProtectionReadAndWrite) {
    sim::b712::Settings s = Configured();
    s.writeProtect = 1;
    // With the cut-off switched on in the instrument, a disabled value edit can only be due to
    // write protection. Without this bit the edit would be disabled anyway and the check would
    // prove nothing.
    s.configByte2 |= sim::b712::kCutOffEnableBit;
    OpenAndEnter(kPage14, s);
    for (const int id : {kRangeUnit, kLower, kDamping, kAlarmLower, kDecimals, kThirdLine, kCutEnable, kCutValue,
                         kBackup, kRestore})
        EXPECT_FALSE(Enabled(id)) << id;
    for (const int id : {kProtect, kRead, kWrite}) EXPECT_TRUE(Enabled(id)) << id;
    EXPECT_EQ(Text(kProtect), "开启");
}

TEST_F(FlowPageTest, FailedEnterShowsOnlyTheNoteAndReEnterReadsAgain) {
    // Only the title, its rule, the note and the re-enter button.
    Open(kPage14);
    // Placed between opening and entering, so that the entry itself meets the silence at command
    // 138.
    sim_.SetFault(0, 138, sim::Fault{sim::FaultKind::NoAnswer});
    Enter();
    ASSERT_TRUE(WaitFor([&] { return Page() != nullptr && uitest::IsShown(Control(kNote)); }));
    Settle();
    EXPECT_FALSE(uitest::IsShown(Control(kUpper)));
    EXPECT_FALSE(uitest::IsShown(Control(kWrite)));
    EXPECT_TRUE(uitest::IsShown(Control(kTitle)));
    EXPECT_TRUE(uitest::IsShown(Control(kReEnter)));
    ASSERT_FALSE(Boxes().empty());
    // The last box is compared, since this check does not fix how many came before it.
    EXPECT_EQ(Boxes().back().text, "错误: 读取命令发送失败!\n仪表没有应答命令138。");
    ExpectReEnterLayout(kRuleTop, kNote, kReEnter);
    sim_.ClearFaults();
    ASSERT_TRUE(uitest::Click(Control(kReEnter)));
    // The range edit is hidden in the failed layout, so its return marks the successful entry.
    ASSERT_TRUE(WaitFor([&] { return uitest::IsShown(Control(kUpper)); }));
    Settle();
    EXPECT_FALSE(uitest::IsShown(Control(kNote)));
}

TEST_F(FlowPageTest, BackupAndRestoreAskInTheirOwnWords) {
    OpenAndEnter(kPage14, Configured());
    ASSERT_TRUE(uitest::Click(Control(kBackup)));
    Settle();
    // Backup is command 240 with the guard and no further data.
    EXPECT_EQ(Frames(), (std::vector<Frame>{{240, Guarded({})}}));
    ASSERT_TRUE(uitest::Click(Control(kRestore)));
    Settle();
    // The expected damping is taken from the program's settings, so the test follows when that
    // value is changed. Restoring sends it with command 34.
    const float restore = korvane::GetImplementationSettings().restoreBackupDamping;
    EXPECT_EQ(Frames(), (std::vector<Frame>{{34, FloatBytes(restore)}}));
    // Two questions and one report: restoring ends with a success box, while a backup that
    // succeeds adds none.
    ASSERT_EQ(Boxes().size(), 3u);
    EXPECT_EQ(Boxes()[0].text, "提示: 确定要将组态数据备份到变送器EEPROM中吗?");
    EXPECT_EQ(Boxes()[0].caption, "提示");
    EXPECT_EQ(Boxes()[1].text, "提示: 确定要恢复变送器的备份数据吗?");
    EXPECT_EQ(Boxes()[2].text, "提示: 数据恢复成功!");
}

}  // namespace page14_test
