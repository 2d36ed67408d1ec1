// BasicSetPage04 as the program runs it against the simulated B711: what the
// page shows after entering, what its buttons, boxes and keys send, and the
// layouts of a write-protected instrument and of a failed enter read.
#include "page_fixture.h"

#include "platform/implementation_settings.h"
#include "platform/ui/test_tools.h"
#include "sim/b711_profile.h"

#include <algorithm>

namespace page04_test {

using namespace page_test;

// The numbers belong to this page's window alone: 12015 is the square-root mode here but the
// temperature display in BasicSetPage08, and 12019 is the title here but the correction entry
// there.
enum : int {
    kRangeUnit = 12000, kLower = 12001, kUpper = 12002, kDamping = 12003, kTransfer = 12004, kProtect = 12005,
    kDisplay1 = 12006, kDisplay2Pos = 12009, kCutEnable = 12010, kCutValue = 12011, kRead = 12012, kWrite = 12013,
    kCutMode = 12014, kSqrtMode = 12015, kRestore = 12016, kBackup = 12017, kFault = 12018, kTitle = 12019,
    kLabelUnit = 12027, kNote = 3016, kReEnter = 3015, kRuleTop = 12048,
};

const PageSetup kPage04{"BasicSetPage04", "b711", "5C3DB7110403B.men"};

// The floats, such as 250.5, are exact in binary, so the tests may compare them with == and the
// three-decimal texts involve no rounding.
sim::b711::Settings Configured() {
    sim::b711::Settings s;
    s.rangeUnit = 12;  // kPa
    s.lowerRange = -10.0f;
    s.upperRange = 250.5f;
    s.damping = 2.0f;
    s.transferFunction = 1;
    s.alarmCurrent = 0;
    s.display = {2, 1, 3, 2};
    s.configByte2 = 0x12;  // cut-off on
    s.cutOffMode = 6;
    s.cutOffValue = 5.0f;
    return s;
}

// Changes the state of device 0 directly, without a command, so the setup leaves nothing among the
// frames a test compares.
void Configure(sim::Simulator& sim, const sim::b711::Settings& s) {
    sim.ModifyState(0, [&](sim::DeviceState& state) { sim::b711::WriteSettings(state, s); });
}

class Page04Test : public PageFixture {
protected:
    // The settings are handed to Open, so they are in place before the first read. EnterUntilShown
    // waits for the lower range as text, -10 as "-10.000". The requests of the enter are then
    // taken off the record, so a later Frames() holds what the test itself caused. The return type
    // is void because a fatal assertion leaves by a plain return; it ends this helper, not the
    // test that called it.
    void OpenAndEnter(const sim::b711::Settings& settings = Configured(), std::string language = "CN") {
        PageSetup setup = kPage04;
        setup.language = std::move(language);
        Open(setup, [&](sim::Simulator& sim) { Configure(sim, settings); });
        ASSERT_TRUE(EnterUntilShown(kLower, Fixed3(settings.lowerRange))) << Text(kLower);
        enterFrames_ = ReadFrames();
    }
    std::vector<Frame> enterFrames_;
    // Decodes what the simulated instrument holds, independently of the page, so a test can tell a
    // stored value from one that merely stands in an edit.
    sim::b711::Settings State() { return sim::b711::ReadSettings(sim_.StateOf(0)); }
};

TEST_F(Page04Test, EnterReadsTheInstrumentAndShowsItsSettings) {
    OpenAndEnter();
    // Order and data both count. The two 202 requests differ in their first byte, 0 and 10, so one
    // cannot stand in for the other.
    const std::vector<Frame> reads{{15, {}},  {162, {}}, {164, {}}, {184, {}},
                                   {202, Guarded({0, 0, 0})}, {202, Guarded({10, 0, 0})}};
    EXPECT_EQ(enterFrames_, reads);
    EXPECT_FALSE(Text(kTitle).empty());
    EXPECT_EQ(Text(kRangeUnit), "kPa");
    EXPECT_EQ(Text(kLower), "-10.000");
    EXPECT_EQ(Text(kUpper), "250.500");
    EXPECT_EQ(Text(kDamping), "2.000");
    EXPECT_EQ(Text(kTransfer), "开方");
    EXPECT_EQ(Text(kFault), "输出最小值(3.6mA)");
    EXPECT_EQ(Text(kDisplay1), "主变量");
    EXPECT_EQ(Text(kDisplay2Pos), "2");
    EXPECT_EQ(Text(kCutEnable), "开启");
    EXPECT_EQ(Text(kCutMode), "4mA和20mA切除");
    EXPECT_EQ(Text(kCutValue), "5.000");
    // Square root and cut-off on: their dependent controls are enabled.
    EXPECT_TRUE(Enabled(kSqrtMode));
    EXPECT_TRUE(Enabled(kCutMode));
    EXPECT_FALSE(uitest::IsShown(Control(kNote)));
    EXPECT_TRUE(Boxes().empty());
}

class Page04LanguageTest : public Page04Test, public testing::WithParamInterface<std::string> {};

TEST_P(Page04LanguageTest, PageWithDataInEachLanguage) {
    const std::string language = GetParam();
    OpenAndEnter(Configured(), language);
    EXPECT_EQ(Text(kTransfer), language == "EN" ? "Square Root" : "开方");
    EXPECT_EQ(Text(kLabelUnit), language == "EN" ? "Range unit:" : "量程单位:");
    // The picture is written but not compared with anything here; the language in its name keeps
    // the second run from overwriting the first.
    EXPECT_TRUE(uitest::RenderToPng(Page(), uitest::OutputPath("basicset-page04-" + language + ".png")));
}

INSTANTIATE_TEST_SUITE_P(Languages, Page04LanguageTest, testing::Values("CN", "EN"));

TEST_F(Page04Test, WrittenRangeAndDampingAreReadBackFromTheInstrument) {
    OpenAndEnter();
    ASSERT_TRUE(Type(kLower, "-20"));
    ASSERT_TRUE(Type(kUpper, "300.25"));
    ASSERT_TRUE(Type(kDamping, "4.5"));
    ASSERT_TRUE(uitest::Click(Control(kWrite)));
    // Damping is the value to wait for because its command 34 goes out after the range's command
    // 35: once it has arrived, the range has too.
    ASSERT_TRUE(WaitFor([&] { return State().damping == 4.5f; }));
    Settle();
    Bytes range{12};
    // Command 35 takes the unit byte, then the upper value before the lower: 12, 300.25, -20, nine
    // bytes in all.
    for (const float f : {300.25f, -20.0f}) {
        const Bytes b = FloatBytes(f);
        range.insert(range.end(), b.begin(), b.end());
    }
    EXPECT_EQ(Frames(), (std::vector<Frame>{{35, range}, {34, FloatBytes(4.5f)}}));
    EXPECT_EQ(State().lowerRange, -20.0f);
    EXPECT_EQ(State().upperRange, 300.25f);

    // Read all brings the instrument's values back to the page.
    ASSERT_TRUE(uitest::Click(Control(kRead)));
    Settle();
    EXPECT_EQ(Text(kUpper), "300.250");
    EXPECT_EQ(Text(kDamping), "4.500");
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(Page04Test, CutOffValueBoundsAreCheckedBeforeAnyFrame) {
    OpenAndEnter();
    struct Case { const char* typed; bool accepted; };
    // The refused values lie a thousandth outside either end, while 20 itself must pass, so the
    // upper bound is inclusive. The accepted case stands last: it leaves a valid cut-off in the
    // edit, so each damping refusal further down gets exactly one box.
    for (const Case c : {Case{"20.001", false}, Case{"-0.001", false}, Case{"20", true}}) {
        SCOPED_TRACE(c.typed);
        ClearBoxes();
        ASSERT_TRUE(Type(kCutValue, c.typed));
        ASSERT_TRUE(uitest::Click(Control(kWrite)));
        Settle();
        const auto frames = Frames();
        if (c.accepted) {
            ASSERT_EQ(frames.size(), 1u);
            EXPECT_EQ(frames[0].command, 201);
            // After the value the request is zero, not what the enter's
            // genuineness challenge left in the host's buffer.
            ASSERT_EQ(frames[0].data.size(), 20u);
            EXPECT_EQ(Bytes(frames[0].data.begin() + 10, frames[0].data.end()), Bytes(10, 0));
            EXPECT_TRUE(Boxes().empty());
        } else {
            EXPECT_TRUE(frames.empty());
            ASSERT_EQ(Boxes().size(), 1u);
            EXPECT_EQ(Boxes()[0].text, "切除值超出范围，请输入旁边所示范围内的数值。");
        }
    }
    // Text that is no number is refused too, naming the field, and nothing
    // is sent; the edit keeps what was typed.
    const std::pair<const char*, const char*> refusals[] = {
        {"abc", "阻尼时间不是有效的数值，请输入数值。"},
        {"nan", "阻尼时间不是有效的数值，请输入数值。"},
        {"1e999", "阻尼时间超出范围，请输入 -3.402823e+38 到 3.402823e+38 之间的数值。"},
    };
    // nan is refused as no number, although strtod would take it. 1e999 is a number but beyond the
    // largest float, so it gets the message about the range instead.
    for (const auto& [typed, box] : refusals) {
        ClearBoxes();
        ASSERT_TRUE(Type(kDamping, typed));
        ASSERT_TRUE(uitest::Click(Control(kWrite)));
        Settle();
        EXPECT_TRUE(Frames().empty()) << typed;
        ASSERT_EQ(Boxes().size(), 1u) << typed;
        EXPECT_EQ(Boxes()[0].text, box);
        EXPECT_EQ(Text(kDamping), typed);
    }
}

TEST_F(Page04Test, WriteProtectedInstrumentLeavesOnlyProtectionReadAndWrite) {
    sim::b711::Settings s = Configured();
    s.writeProtect = 1;
    OpenAndEnter(s);
    for (const int id : {kRangeUnit, kLower, kDamping, kTransfer, kSqrtMode, kCutMode, kCutValue, kBackup, kRestore})
        EXPECT_FALSE(Enabled(id)) << id;
    // Protection has to stay selectable, with Write to send it, or the page could not lift it
    // again.
    for (const int id : {kProtect, kRead, kWrite}) EXPECT_TRUE(Enabled(id)) << id;
    EXPECT_EQ(Text(kProtect), "开启");

    // Switching protection off: 169 with 0 goes out, and the show after the
    // write enables the rest.
    ASSERT_TRUE(uitest::ChooseComboEntry(Control(kProtect), "关闭"));
    ASSERT_TRUE(uitest::Click(Control(kWrite)));
    // The lower range becoming enabled marks the show that follows the write. The settings that
    // were not touched are not sent along with 169.
    ASSERT_TRUE(WaitFor([&] { return Enabled(kLower); }));
    Settle();
    EXPECT_EQ(Frames(), (std::vector<Frame>{{169, {0}}}));
    EXPECT_EQ(State().writeProtect, 0);
    EXPECT_TRUE(Enabled(kRangeUnit));
    EXPECT_TRUE(Enabled(kBackup));
}

TEST_F(Page04Test, DependentControlsFollowTheirSelections) {
    OpenAndEnter();
    // The controls follow within the selection itself, so no wait stands between a choice and its
    // check.
    ASSERT_TRUE(uitest::ChooseComboEntry(Control(kTransfer), "线性"));
    EXPECT_FALSE(Enabled(kSqrtMode));
    ASSERT_TRUE(uitest::ChooseComboEntry(Control(kTransfer), "开方"));
    EXPECT_TRUE(Enabled(kSqrtMode));
    ASSERT_TRUE(uitest::ChooseComboEntry(Control(kCutEnable), "关闭"));
    EXPECT_FALSE(Enabled(kCutMode));
    EXPECT_FALSE(Enabled(kCutValue));
    ASSERT_TRUE(uitest::ChooseComboEntry(Control(kCutEnable), "开启"));
    EXPECT_TRUE(Enabled(kCutValue));
    EXPECT_TRUE(Frames().empty()) << "a selection alone sends nothing";
}

TEST_F(Page04Test, EnterInANumericEditWritesAndEscapeNeverClosesThePage) {
    OpenAndEnter();
    ASSERT_TRUE(Type(kDamping, "3"));
    // Return in this edit acts like the Write button; in BasicSetPage08 the same key sends
    // nothing.
    ASSERT_TRUE(uitest::PressKey(Control(kDamping), VK_RETURN));
    ASSERT_TRUE(WaitFor([&] { return State().damping == 3.0f; }));
    Settle();
    EXPECT_EQ(Frames(), (std::vector<Frame>{{34, FloatBytes(3.0f)}}));
    // A dialog by default takes Escape as Cancel and closes, so the page must keep the key from
    // getting that far.
    ASSERT_TRUE(uitest::PressKey(Control(kDamping), VK_ESCAPE));
    Settle();
    ASSERT_NE(Page(), nullptr);
    EXPECT_TRUE(uitest::IsShown(Control(kLower)));
}

TEST_F(Page04Test, UnitChangeWritesAndRefreshesOrClearsTheSelectionOnFailure) {
    OpenAndEnter();
    // Unlike the transfer function or the cut-off, a new unit is sent at once, without Write, and
    // the reads after 44 refresh the page.
    ASSERT_TRUE(uitest::ChooseComboEntry(Control(kRangeUnit), "bar"));
    ASSERT_TRUE(WaitFor([&] { return State().rangeUnit == 7; }));
    Settle();
    EXPECT_EQ(Frames(), (std::vector<Frame>{{44, {7}}, {14, {}}, {15, {}}, {128, {}}}));
    EXPECT_EQ(Text(kRangeUnit), "bar");
    EXPECT_TRUE(Enabled(kRead));
    EXPECT_TRUE(Enabled(kWrite));

    constexpr std::uint8_t kInvalidSelection = 2;
    sim_.SetFault(0, 44, sim::Fault{sim::FaultKind::ResponseCode, kInvalidSelection});
    ASSERT_TRUE(uitest::ChooseComboEntry(Control(kRangeUnit), "psi"));
    ASSERT_TRUE(WaitFor([&] { return !Boxes().empty(); }));
    Settle();
    // The refused command stands alone: no refresh reads follow it, and the code 2 set above comes
    // back in the message.
    EXPECT_EQ(Frames(), (std::vector<Frame>{{44, {6}}}));
    EXPECT_EQ(Boxes()[0].text, "操作未能完成。\n仪表拒绝了命令44：无效的选择（响应码2）。");
    EXPECT_EQ(Text(kRangeUnit), "") << "a refused unit is not left selected";
    EXPECT_TRUE(Enabled(kWrite));
}

TEST_F(Page04Test, BackupAndRestoreAskFirstAndSendTheirCommands) {
    OpenAndEnter();
    // The answer the page's questions will get. With No first, the empty frame record shows that
    // the question comes before the command.
    answer_ = IDNO;
    ASSERT_TRUE(uitest::Click(Control(kBackup)));
    Settle();
    EXPECT_TRUE(Frames().empty());
    answer_ = IDYES;
    ASSERT_TRUE(uitest::Click(Control(kBackup)));
    Settle();
    EXPECT_EQ(Frames(), (std::vector<Frame>{{240, Guarded({})}}));
    ClearBoxes();
    ASSERT_TRUE(uitest::Click(Control(kRestore)));
    Settle();
    // A restore goes out as command 34, the same as a damping write, and is told apart by its
    // value. Taking that value from the settings keeps the test in step with them.
    const float restore = korvane::GetImplementationSettings().restoreBackupDamping;
    EXPECT_EQ(Frames(), (std::vector<Frame>{{34, FloatBytes(restore)}}));
    ASSERT_EQ(Boxes().size(), 2u);  // the question and the done note
}

TEST_F(Page04Test, FailedEnterShowsOnlyTheNoteAndReEnterReadsAgain) {
    Open(kPage04, [](sim::Simulator& sim) { Configure(sim, Configured()); });
    // The fault has to be set between Open and Enter, so OpenAndEnter cannot be used here. Command
    // 162 is the second read: the enter fails after one answer has already come in.
    sim_.SetFault(0, 162, sim::Fault{sim::FaultKind::NoAnswer});
    Enter();
    ASSERT_TRUE(WaitFor([&] { return Page() != nullptr && uitest::IsShown(Control(kNote)); }));
    Settle();
    EXPECT_FALSE(uitest::IsShown(Control(kLower)));
    EXPECT_FALSE(uitest::IsShown(Control(kWrite)));
    EXPECT_TRUE(uitest::IsShown(Control(kReEnter)));
    EXPECT_EQ(Boxes().size(), 1u);
    // The note sits 30 pixels under the reference rule, the button 70.
    ExpectReEnterLayout(kRuleTop, kNote, kReEnter);
    CRect rule, note;
    Control(kRuleTop)->GetWindowRect(&rule);
    Control(kNote)->GetWindowRect(&note);
    EXPECT_EQ(note.left, rule.left);

    // Cleared before the click, because the new enter sends 162 again.
    sim_.ClearFaults();
    Frames();
    ASSERT_TRUE(uitest::Click(Control(kReEnter)));
    ASSERT_TRUE(WaitFor([&] { return uitest::IsShown(Control(kLower)); }));
    Settle();
    EXPECT_FALSE(uitest::IsShown(Control(kNote)));
    EXPECT_EQ(Text(kLower), "-10.000");
}

TEST_F(Page04Test, ThirdRightDoubleClickShowsTheBuildAndNumericEditsHaveTheirCursor) {
    OpenAndEnter();
    // Three double clicks give one box and the fourth adds none, so the count restarts once the
    // box has been shown.
    for (int i = 0; i < 3; ++i) uitest::RightDoubleClick(Page(), CPoint(5, 400));
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "BasicSetPage07");
    EXPECT_EQ(Boxes()[0].caption, "Note");
    uitest::RightDoubleClick(Page(), CPoint(5, 400));
    EXPECT_EQ(Boxes().size(), 1u) << "the count starts again";
    EXPECT_EQ(uitest::HoverCursor(Control(kLower), CPoint(3, 3)), 12001u);
}

}  // namespace page04_test
