// The temperature sensor trim page as the program runs it against the
// simulated temperature transmitter: the enter read, the frames of every
// task with their exact bytes, the refusals that send nothing, the failure
// boxes, write protection, the enter-failure layout, and the read-temperature
// dialog (a silent instrument, OK while a reading is in flight, a failed
// reading after good ones).
#include "collect_buttons.h"
#include "dialog_driver.h"
#include "page_fixture.h"

#include "platform/ui/test_tools.h"
#include "sim/monitor_variables.h"
#include "sim/parameter_records.h"
#include "sim/temp_profile.h"
#include "trim/gptemp_trim.h"

#include <chrono>
#include <utility>
#include <cstdio>
#include <thread>

namespace trim_test::gptemp_trim {

using dialog_driver::DialogScript;
using namespace page_test;
using namespace trim;
namespace prm = sim::parameters;

// The control that shows the reading inside the read-temperature dialog. It is looked up in the
// dialog, not in the page.
constexpr int kReading = 15004;

// The operand picks the point for sub-code '0': 0 is the lower point and 1 the upper. The other
// reads leave it at 0.
Frame Read204(std::uint8_t sub, std::uint8_t operand = 0) { return {204, Guarded({sub, operand, 0})}; }
// Before Guarded the body is 18 bytes: four leading bytes, a, a zero, b, a zero and a third float
// that stays 0. So a starts at 4 and b at 4 + 4 + 1 = 9. Guarded puts two more bytes in front,
// which moves them to 6 and 11, the positions the tests use when they read the floats back from
// the instrument.
Frame Write203(std::uint8_t sub, std::uint8_t operand, float a, float b = 0.0f) {
    return {203, Guarded(Cat(Cat(Cat(Cat(Bytes{sub, operand, 0, 0}, FloatBytes(a)), Bytes{0}), FloatBytes(b)),
                             Cat(Bytes{0}, FloatBytes(0.0f))))};
}
// The flags write and the closing request set only the sub-code and byte
// 3; what follows is whatever the host's buffer held, so only their first
// four bytes are compared.

class GPTempTest : public PageFixture {
protected:
    // Changes made by prepare are in the simulator before the page is entered, so the enter read
    // already sees them. The wait for the read button means the page came up normally; a test that
    // expects the enter to fail has to open the page itself. The frames of the enter stay in the
    // record for the test to check or drop. The return type must stay void because of the ASSERT.
    void OpenAndEnter(std::string language = "CN", const std::function<void(sim::Simulator&)>& prepare = {}) {
        PageSetup setup{"GPTempTrimPage01", "temp", "5C3DB7210101B.men", std::move(language), kGPTitle};
        Open(setup, prepare);
        Enter();
        ASSERT_TRUE(WaitFor([&] { return Page() != nullptr && uitest::IsShown(Control(kGPReadPoints)); }));
        Settle();
    }
    // Boxes are cleared first, so what a test finds afterwards belongs to this press alone. Frames
    // are not cleared: a test that compares them must have taken the earlier ones.
    void Press(int id) {
        ClearBoxes();
        ClickAndSettle(id);
    }
    // Caption and text are joined as "caption/text", so one comparison covers the wording, the
    // number and the order of the boxes.
    std::vector<std::string> BoxesShown() const {
        std::vector<std::string> out;
        for (const Box& b : Boxes()) out.push_back(b.caption + "/" + b.text);
        return out;
    }
    // Reads what the instrument stored, not what the page shows. Row 0 is the lower point and row
    // 1 the upper; at is the byte position, 11 for the calibration value.
    float PointFloat(std::uint8_t row, std::size_t at) {
        return prm::ParameterFloat(sim_.StateOf(0), sim::temp::kTrimPointSub, row, at);
    }
    std::uint8_t Flags() { return prm::ParameterIndex(sim_.StateOf(0), sim::temp::kTrimFlagsSub); }
    // Counts the closing requests the instrument has taken. An absent or empty record counts as 0,
    // which is the case before the first close. The state is held in a local so that the iterator
    // stays valid until the return.
    std::uint8_t Closes() {
        const auto s = sim_.StateOf(0);
        const auto it = s.records.find(std::string(sim::temp::kFlagsClosesRecord));
        return it == s.records.end() || it->second.empty() ? 0 : it->second[0];
    }
};

// One long session: the steps build on the fields and the instrument state left by the steps
// before, so their order matters.
TEST_F(GPTempTest, EnterAndEveryTaskSendTheirFramesAndTheInstrumentKeepsThem) {
    OpenAndEnter();
    // The enter reads neither the points nor the offset; those wait for their buttons.
    EXPECT_EQ(ReadFrames(), (std::vector<Frame>{{14, {}}, {15, {}}}));
    EXPECT_TRUE(Enabled(kGPWriteShift));

    Press(kGPReadPoints);
    EXPECT_EQ(Frames(), (std::vector<Frame>{Read204('0', 0), Read204('0', 1)}));
    EXPECT_EQ(Text(kGPLowerCollected), "100.000");
    EXPECT_EQ(Text(kGPUpperCollected), "175.840");
    EXPECT_EQ(Text(kGPUpperCalibration), "175.860");

    // Written as shown: a value read back and one typed.
    ASSERT_TRUE(Type(kGPUpperCalibration, "176.5"));
    Press(kGPWritePoints);
    // The question is the single box, so the write ended without a failure box.
    EXPECT_EQ(BoxesShown(), (std::vector<std::string>{"提示/提示: 确定要进行温度校准吗?"}));
    // Both points go out although just one field was edited, lower row first. The first float is
    // the collected value, the second the calibration value.
    EXPECT_EQ(Frames(), (std::vector<Frame>{Write203('0', 0, 100.0f, 100.0f), Write203('0', 1, 175.84f, 176.5f)}));
    // Row 1 at 11 is the upper calibration value, which shows that the typed 176.5 reached the
    // instrument.
    EXPECT_EQ(PointFloat(1, 11), 176.5f);

    // The offset: read with automatic decimals, written back, then the
    // flags read, the shift flag set and the closing request.
    sim_.ModifyState(0, [](sim::DeviceState& s) { prm::SetParameterFloats(s, sim::temp::kOffsetSub, 0, 0.25f, 0.0f); });
    Press(kGPReadOffset);
    EXPECT_EQ(Frames(), (std::vector<Frame>{Read204('2')}));
    // Compared as a number because the count of decimals in the text is not fixed.
    EXPECT_DOUBLE_EQ(std::stod(Text(kGPOffsetEdit)), 0.25);
    // Written back untouched: the value read.
    Press(kGPSetOffset);
    std::vector<Frame> f = Frames();
    // Fatal, because the lines below index f up to 3.
    ASSERT_EQ(f.size(), 4u);
    EXPECT_EQ(f[0], Write203('2', 0, 0.25f));
    EXPECT_EQ(f[1], Read204('('));
    EXPECT_EQ(Head(f[2], 4), Guarded({'(', kGPShiftedFlag}));
    // The length is still checked, even though the bytes past the fourth are not.
    EXPECT_EQ(f[2].data.size(), 20u);
    EXPECT_EQ(Head(f[3], 4), Guarded({'7', 0}));
    // The frames show what was sent; these two show that the instrument took it.
    EXPECT_EQ(Flags(), kGPShiftedFlag);
    EXPECT_EQ(Closes(), 1);

    // The shift to a present temperature, then cleared.
    ASSERT_TRUE(Type(kGPPresentTemp, "25.5"));
    Press(kGPWriteShift);
    f = Frames();
    ASSERT_EQ(f.size(), 4u);
    // The shift sends the present temperature itself under sub-code '1', while setting the offset
    // uses '2'. The flags write that follows is the same for both.
    EXPECT_EQ(f[0], Write203('1', 0, 25.5f));
    EXPECT_EQ(Head(f[2], 4), Guarded({'(', kGPShiftedFlag}));
    Press(kGPClearShift);
    EXPECT_EQ(BoxesShown(), (std::vector<std::string>{"提示/提示: 确定要取消当前温度迁移吗?"}));
    f = Frames();
    ASSERT_EQ(f.size(), 4u);
    // Clearing is an offset write of 0 under the same sub-code '2', followed by a flags write with
    // the shift flag taken out.
    EXPECT_EQ(f[0], Write203('2', 0, 0.0f));
    EXPECT_EQ(f[1], Read204('('));
    EXPECT_EQ(Head(f[2], 4), Guarded({'(', 0}));
    EXPECT_EQ(Head(f[3], 4), Guarded({'7', 0}));
    EXPECT_EQ(Flags(), 0);
    // One close for each of the three writes: the offset set, the shift and the clear.
    EXPECT_EQ(Closes(), 3);
    EXPECT_EQ(prm::ParameterFloat(sim_.StateOf(0), sim::temp::kOffsetSub, 0, 6), 0.0f);

    // Entered again without the items marked unread: nothing to read.
    pages_.OnMenuItemChosen(korvane::kSelectRoot);
    Enter();
    Settle();
    // Commands 14 and 15 were answered at the first enter and nothing has invalidated the page
    // since.
    EXPECT_TRUE(ReadFrames().empty());
}

// What is refused before anything is sent, and the answer No: every field
// a write sends, with each kind of text the typed-value rule refuses.  An
// empty field keeps the page's own text; the rest name the field.
TEST_F(GPTempTest, RefusalsSendNothing) {
    OpenAndEnter();
    // Gives the point fields valid values, so a refused point write can be blamed on the one field
    // a case spoils.
    Press(kGPReadPoints);
    Frames();
    // One typed text, the button that would send it, and the box expected instead, written as
    // BoxesShown() gives it.
    struct Case {
        int edit;
        const char* text;
        int button;
        const char* box;
    };
    const char* pointEmpty = "错误/请输入有效的数值, 数据不能为空。";
    const char* single = "-3.402823e+38 到 3.402823e+38";
    // These are named strings because the table below keeps their c_str() pointers, which must
    // stay valid through the loop.
    const std::string upperRange = std::string("错误/高点 采集值(ohm)超出范围，请输入 ") + single + " 之间的数值。";
    const std::string presentRange = std::string("错误/当前温度超出范围，请输入 ") + single + " 之间的数值。";
    const std::string offsetRange = std::string("错误/温度偏移量超出范围，请输入 ") + single + " 之间的数值。";
    // Texts that are not numbers, "nan" among them, get the not-a-number wording. Numbers too
    // large for single precision get the range wording: 3.5e38 fits a double but lies past
    // 3.402823e+38, and 1e999 overflows a double as well.
    const Case cases[] = {
        {kGPLowerCalibration, "", kGPWritePoints, pointEmpty},
        {kGPUpperCollected, "abc", kGPWritePoints, "错误/高点 采集值(ohm)不是有效的数值，请输入数值。"},
        {kGPUpperCollected, "nan", kGPWritePoints, "错误/高点 采集值(ohm)不是有效的数值，请输入数值。"},
        {kGPUpperCollected, "1e999", kGPWritePoints, upperRange.c_str()},
        {kGPUpperCollected, "3.5e38", kGPWritePoints, upperRange.c_str()},
        {kGPLowerCalibration, "x", kGPWritePoints, "错误/低点 校准值(ohm)不是有效的数值，请输入数值。"},
        {kGPPresentTemp, "", kGPWriteShift, "错误/错误: 请输入当前温度值!"},
        {kGPPresentTemp, "x1", kGPWriteShift, "错误/当前温度不是有效的数值，请输入数值。"},
        {kGPPresentTemp, "nan", kGPWriteShift, "错误/当前温度不是有效的数值，请输入数值。"},
        {kGPPresentTemp, "1e999", kGPWriteShift, presentRange.c_str()},
        {kGPPresentTemp, "-3.5e38", kGPWriteShift, presentRange.c_str()},
        // The offset had no refusal of its own: an emptied field once went out as 0.
        {kGPOffsetEdit, "", kGPSetOffset, "错误/温度偏移量为空，请输入数值。"},
        {kGPOffsetEdit, "abc", kGPSetOffset, "错误/温度偏移量不是有效的数值，请输入数值。"},
        {kGPOffsetEdit, "nan", kGPSetOffset, "错误/温度偏移量不是有效的数值，请输入数值。"},
        {kGPOffsetEdit, "1e999", kGPSetOffset, offsetRange.c_str()},
        {kGPOffsetEdit, "3.5e38", kGPSetOffset, offsetRange.c_str()},
    };
    for (const Case& c : cases) {
        // Names the field and the text in a failure message, since all cases share the same
        // checks.
        SCOPED_TRACE(std::to_string(c.edit) + " \"" + c.text + "\"");
        ASSERT_TRUE(Type(c.edit, c.text));
        Press(c.button);
        EXPECT_TRUE(Frames().empty());
        // Exactly one box: the refusal comes in place of the confirmation question, not after it.
        EXPECT_EQ(BoxesShown(), (std::vector<std::string>{c.box}));
        // The refused text stays in the field, so the user can correct it.
        EXPECT_EQ(Text(c.edit), c.text);
        // Reads the points again to replace the spoiled text; otherwise a later case could be
        // refused for this field instead of its own. The frames of that read are then dropped.
        Press(kGPReadPoints);
        Frames();
    }
    // From here on questions are answered No. The two fields get valid values first, so the writes
    // get past the text checks and as far as their question.
    answer_ = IDNO;
    ASSERT_TRUE(Type(kGPPresentTemp, "20"));
    ASSERT_TRUE(Type(kGPOffsetEdit, "0.5"));
    // Each write asks first; answered No, its question is the one box and
    // nothing goes out.
    const std::pair<int, const char*> questions[] = {
        {kGPWritePoints, "提示/提示: 确定要进行温度校准吗?"},
        {kGPWriteShift, "提示/提示: 确定要写入当前温度吗?"},
        {kGPClearShift, "提示/提示: 确定要取消当前温度迁移吗?"},
        {kGPSetOffset, "提示/提示: 确定要写入当前偏移量吗?"},
    };
    for (const auto& [button, question] : questions) {
        Press(button);
        EXPECT_TRUE(Frames().empty()) << button;
        EXPECT_EQ(BoxesShown(), (std::vector<std::string>{question})) << button;
    }
}

TEST_F(GPTempTest, FailedStepsShowTheBoxAndKeepWhatWasDone) {
    OpenAndEnter();
    // This fault stays in force for the offset write below, until ClearFaults().
    sim_.SetFault(0, 204, sim::Fault{sim::FaultKind::NoAnswer});
    Press(kGPReadPoints);
    EXPECT_EQ(BoxesShown(), (std::vector<std::string>{"错误/操作未能完成。\n仪表没有应答命令204。"}));
    // Nothing had been read before, so the field stays empty after the failed read.
    EXPECT_EQ(Text(kGPLowerCollected), "");

    // The flags read fails: the offset is written, the flags stay.
    Frames();
    ASSERT_TRUE(Type(kGPOffsetEdit, "2"));
    Press(kGPSetOffset);
    // The offset write goes out ahead of the flags read that fails, which is why the offset is
    // kept although the task fails.
    EXPECT_EQ(Commands(ReadFrames()).front(), 203);
    EXPECT_EQ(prm::ParameterFloat(sim_.StateOf(0), sim::temp::kOffsetSub, 0, 6), 2.0f);
    EXPECT_EQ(Flags(), 0);
    // The closing request comes last in the sequence, so a failure at the flags read means it is
    // not sent.
    EXPECT_EQ(Closes(), 0);
    EXPECT_EQ(Boxes().size(), 2u);   // the confirmation, then the failure
    EXPECT_EQ(Boxes()[1].caption, "错误");

    // A refusal by the instrument counts as a failure too.
    sim_.ClearFaults();
    // Write protection is switched on after the enter. The page still has the shift button
    // enabled, so the refusal comes from the instrument and not from the page.
    sim_.ModifyState(0, [](sim::DeviceState& s) { s.records["pv"][15] = 1; });
    ASSERT_TRUE(Type(kGPPresentTemp, "20"));
    Press(kGPWriteShift);
    ASSERT_EQ(Boxes().size(), 2u);
    EXPECT_EQ(Boxes()[1].caption, "错误");
}

TEST_F(GPTempTest, WriteProtectedInstrumentDisablesTheWriteFields) {
    // Protection is set before the enter, so the page finds it while reading and disables its
    // controls at once.
    OpenAndEnter("CN", [](sim::Simulator& sim) {
        sim.ModifyState(0, [](sim::DeviceState& s) { s.records["pv"][15] = 1; });
    });
    for (const int id : {kGPWriteShift, kGPLowerCollected, kGPLowerCalibration, kGPPresentTemp, kGPOffsetEdit})
        EXPECT_FALSE(Enabled(id)) << id;
    // The other half of the split: these controls stay enabled under write protection, and a
    // change to either list should be deliberate.
    for (const int id : {kGPUpperCollected, kGPUpperCalibration, kGPWritePoints, kGPSetOffset, kGPCollectLower})
        EXPECT_TRUE(Enabled(id)) << id;
}

TEST_F(GPTempTest, SilentInstrumentHidesThePageUntilReEnter) {
    PageSetup setup{"GPTempTrimPage01", "temp", "5C3DB7210101B.men", "CN", kGPTitle};
    // OpenAndEnter() cannot be used, as it waits for the read button, which stays hidden when the
    // enter fails. The fault is set between opening and entering.
    Open(setup);
    sim_.SetFault(0, 14, sim::Fault{sim::FaultKind::NoAnswer});
    Enter();
    ASSERT_TRUE(WaitFor([&] { return Page() != nullptr && uitest::IsShown(Control(kGPNote)); }));
    Settle();
    EXPECT_FALSE(uitest::IsShown(Control(kGPReadPoints)));
    EXPECT_TRUE(uitest::IsShown(Control(kGPTitle)));
    // The failed enter is reported once.
    EXPECT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Commands(ReadFrames()).back(), 14);   // 15 is not sent after a failed 14
    ExpectReEnterLayout(kGPTopLine, kGPNote, kGPReEnter);
    // The fault must be lifted before the click, or the new enter would fail the same way.
    sim_.ClearFaults();
    ClickAndSettle(kGPReEnter);
    EXPECT_TRUE(uitest::IsShown(Control(kGPReadPoints)));
    EXPECT_FALSE(uitest::IsShown(Control(kGPNote)));
    // Both reads go out: 14 had failed and 15 had not been sent.
    EXPECT_EQ(ReadFrames(), (std::vector<Frame>{{14, {}}, {15, {}}}));
}

TEST_F(GPTempTest, IdentificationBox) {
    OpenAndEnter();
    ClearBoxes();
    // Three right double clicks bring up one box, not one box per click.
    for (int k = 0; k < 3; ++k) uitest::RightDoubleClick(Page(), CPoint(5, 5));
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "GPTempTrimPage01");
}

// ------------------------------------------------- the read-temperature dialog

class ReadTemperatureDialog : public GPTempTest {
protected:
    // Counts over the whole request record and takes nothing out of it, unlike Frames(). Tests
    // therefore compare against a count taken earlier.
    std::size_t Polls() {
        std::size_t n = 0;
        for (const auto& r : sim_.Requests())
            if (r.frame.command == 33) ++n;
        return n;
    }
};

TEST_F(ReadTemperatureDialog, OkTakesTheReadingAndTheWriteSendsItAsShown) {
    OpenAndEnter();
    std::string shown;
    // Starts at the value that fails the check below, so a script that never got this far cannot
    // pass.
    bool okAtFirst = true;
    {
        CWnd* page = Page();
        // The script has to exist before the click that opens the dialog, since it is what
        // operates the dialog. The results it fills are declared outside the block and checked
        // after it has ended.
        DialogScript script([&, page](DialogScript& d) {
            CWnd* dialog = d.Dialog(&view_, page, 15019);
            // True if OK is enabled while no reading is shown. Testing both together keeps the
            // check valid even if the first reading arrives before this line runs.
            okAtFirst = uitest::IsEnabled(uitest::FindControl(dialog, kCollectOkButton)) &&
                        uitest::ReadText(uitest::FindControl(dialog, kReading)).empty();
            d.Until([&] { return uitest::IsEnabled(uitest::FindControl(dialog, kCollectOkButton)); });
            shown = uitest::ReadText(uitest::FindControl(dialog, kReading));
            uitest::RenderToPng(dialog, uitest::OutputPath("trim-gptemp-collect-CN.png"));
            uitest::Click(uitest::FindControl(dialog, kCollectOkButton));
        });
        ASSERT_TRUE(uitest::Click(Control(kGPCollectLower)));
    }
    Settle();
    EXPECT_FALSE(okAtFirst);
    // The dialog shows three decimals, while the page field below receives six.
    EXPECT_EQ(shown, "100.123");
    // "%f", whole: the lower field's eight characters hold for typing only.
    EXPECT_EQ(Text(kGPLowerCollected), "100.123451");
    // Looks at each command 33 frame and skips the others. That polls went out at all is already
    // shown by the reading taken above.
    bool allPolls = true;
    for (const Frame& f : Frames())
        if (f.command == 33) allPolls = allPolls && f.data == Bytes{33, 33, 33, 33};
    EXPECT_TRUE(allPolls);
    EXPECT_FALSE(busy_.IsBusy());

    // No read before: the collected value goes out as shown.
    for (const int id : {kGPLowerCalibration, kGPUpperCollected, kGPUpperCalibration}) ASSERT_TRUE(Type(id, "100"));
    Press(kGPWritePoints);
    const std::vector<Frame> f = Frames();
    ASSERT_EQ(f.size(), 2u);
    EXPECT_EQ(f[0], Write203('0', 0, 100.123451f, 100.0f));
}

TEST_F(ReadTemperatureDialog, SilentInstrumentKeepsOkOffAndCancelLeavesTheField) {
    OpenAndEnter();
    // A value of its own, so that Cancel can be seen to leave it alone.
    ASSERT_TRUE(Type(kGPUpperCollected, "7"));
    sim_.SetFault(0, 33, sim::Fault{sim::FaultKind::NoAnswer}, sim::kAlways);
    const std::size_t before = Polls();
    bool okEnabled = true;
    std::string shown = "x";
    {
        CWnd* page = Page();
        DialogScript script([&, page](DialogScript& d) {
            CWnd* dialog = d.Dialog(&view_, page, 15019);
            // Waits for two requests beyond the earlier count: from 0, until Polls() is 2. The
            // dialog is then judged after it has polled into the silence, not just as it opened.
            d.Until([&] { return Polls() > before + 1; });
            okEnabled = uitest::IsEnabled(uitest::FindControl(dialog, kCollectOkButton));
            shown = uitest::ReadText(uitest::FindControl(dialog, kReading));
            uitest::Click(uitest::FindControl(dialog, kCollectCancelButton));
        });
        ASSERT_TRUE(uitest::Click(Control(kGPCollectUpper)));
    }
    Settle();
    EXPECT_FALSE(okEnabled);
    EXPECT_EQ(shown, "");
    EXPECT_EQ(Text(kGPUpperCollected), "7");
    EXPECT_FALSE(busy_.IsBusy());
}

TEST_F(ReadTemperatureDialog, OkDuringAReadingTakesThatReading) {
    OpenAndEnter();
    const std::size_t before = Polls();
    {
        CWnd* page = Page();
        DialogScript script([&, page](DialogScript& d) {
            CWnd* dialog = d.Dialog(&view_, page, 15019);
            d.Until([&] { return uitest::IsEnabled(uitest::FindControl(dialog, kCollectOkButton)); });
            // The resistance moves and every answer comes late: OK lands
            // while the reading of the new value is in flight.
            sim_.ModifyState(0, [](sim::DeviceState& s) { s.records["monitor/step"] = {3}; });
            sim_.SetFault(0, 33, sim::Fault{sim::FaultKind::Late, 0, 60}, sim::kAlways);
            // Counted after the change and the fault are in place, so the request waited for next
            // is one whose answer is delayed. OK is clicked as soon as that request is recorded.
            const std::size_t seen = Polls();
            d.Until([&] { return Polls() > seen; });
            uitest::Click(uitest::FindControl(dialog, kCollectOkButton));
        });
        ASSERT_TRUE(uitest::Click(Control(kGPCollectUpper)));
    }
    Settle();
    // The expected value comes from the simulator's own function at step 3, the step set in the
    // script, so it follows the profile if that changes.
    const float moved = sim::monitor::ValueAt({sim::temp::kTrimResistanceVariable, sim::temp::kOhm,
                                               sim::temp::kRestingResistance, 19.0f}, 3);
    // If the value had not moved, taking the old reading would look the same as taking the new
    // one.
    ASSERT_NE(moved, sim::temp::kRestingResistance);
    char expected[32];
    std::snprintf(expected, sizeof expected, "%f", static_cast<double>(moved));
    EXPECT_EQ(Text(kGPUpperCollected), expected);
    const std::size_t after = Polls();
    EXPECT_GT(after, before);
    Settle();
    // Polls() was taken after the dialog closed; a further Settle() gives a leftover poll time to
    // show itself.
    EXPECT_EQ(Polls(), after);   // nothing polls once the dialog has ended
    EXPECT_FALSE(busy_.IsBusy());
}

TEST_F(ReadTemperatureDialog, FailedReadingAfterGoodOnesEmptiesTheFieldAndDisablesOk) {
    OpenAndEnter();
    bool okAfterFailure = true;
    std::string shownAfterFailure = "x";
    {
        CWnd* page = Page();
        DialogScript script([&, page](DialogScript& d) {
            CWnd* dialog = d.Dialog(&view_, page, 15019);
            // A good reading must come first. The fault set next then has something to clear,
            // unlike in the test of an instrument silent from the start.
            d.Until([&] { return uitest::IsEnabled(uitest::FindControl(dialog, kCollectOkButton)); });
            sim_.SetFault(0, 33, sim::Fault{sim::FaultKind::NoAnswer}, sim::kAlways);
            d.Until([&] { return !uitest::IsEnabled(uitest::FindControl(dialog, kCollectOkButton)); });
            okAfterFailure = uitest::IsEnabled(uitest::FindControl(dialog, kCollectOkButton));
            shownAfterFailure = uitest::ReadText(uitest::FindControl(dialog, kReading));
            // Readings come back: OK again, and it takes the new reading.
            sim_.ClearFaults();
            d.Until([&] { return uitest::IsEnabled(uitest::FindControl(dialog, kCollectOkButton)); });
            uitest::Click(uitest::FindControl(dialog, kCollectOkButton));
        });
        ASSERT_TRUE(uitest::Click(Control(kGPCollectUpper)));
    }
    Settle();
    EXPECT_FALSE(okAfterFailure);
    // The old reading is removed rather than left standing beside a disabled OK.
    EXPECT_EQ(shownAfterFailure, "");
    EXPECT_EQ(Text(kGPUpperCollected), "100.123451");
}

// The parameter is the language code handed to the page setup.
class GPTempLanguages : public GPTempTest, public testing::WithParamInterface<std::string> {};

TEST_P(GPTempLanguages, PageInEachLanguage) {
    OpenAndEnter(GetParam());
    EXPECT_EQ(Text(kGPReadOffset), GetParam() == "EN" ? "Read offset" : "读取偏移量");
    EXPECT_EQ(Text(15017), GetParam() == "EN" ? "Lower point:" : "低点:");
    // Fills the point fields, so the rendered image shows them with values.
    Press(kGPReadPoints);
    // The language is part of the file name, so the runs do not overwrite each other's image.
    EXPECT_TRUE(uitest::RenderToPng(Page(), uitest::OutputPath("trim-gptemp-" + GetParam() + ".png")));
}

INSTANTIATE_TEST_SUITE_P(Languages, GPTempLanguages, testing::Values("CN", "EN"));

}  // namespace trim_test::gptemp_trim
