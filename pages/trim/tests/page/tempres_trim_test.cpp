// The pressure and temperature sensor trim page as the program runs it
// against the simulated multi-parameter transmitter: the enter read, the
// frames of every task with their exact bytes, the refusals that send
// nothing, the failure boxes, write protection, the enter-failure layout,
// and the two collection dialogs (a silent instrument, OK while a reading
// is in flight, a failed reading after good ones).
#include "collect_buttons.h"
#include "dialog_driver.h"
#include "page_fixture.h"

#include "platform/ui/test_tools.h"
#include "sim/linetrim_table.h"
#include "sim/monitor_variables.h"
#include "sim/multivar_profile.h"
#include "trim/tempres_trim.h"

#include <chrono>
#include <limits>
#include <thread>
#include <utility>

namespace trim_test::tempres_trim {

using dialog_driver::DialogScript;
using namespace page_test;
using namespace trim;
namespace lt = sim::linetrim;

// Both ids belong to the collection dialog, not to the page. The page has a control 15042 of its
// own, which the silent-instrument test looks up by its bare number.
constexpr int kReading = 15042;
constexpr int kUnit = 15039;

// Written the way BoxesShown() joins a box: caption, slash, text. When the page adds a reason, it
// follows after a line break, so the tests append "\n" and that line.
constexpr const char* kFailedBox = "错误/错误: 命令发送失败!";

// The sub-command picks the value that is read: 33 the cut-off, 53 the atmospheric pressure, 26
// and 27 the pressure points, 28 and 29 the temperature points.
Frame Read202(std::uint8_t sub) { return {202, Guarded({sub, 0, 0})}; }
// A point goes out as the sub-command with three zero bytes, the collected value, a zero, the
// calibration value, a zero and a float 0. That is 4+4+1+4+1+4 = 18 bytes, and Guarded() adds two
// more. The single-value writes have the same 20 bytes in all, but only their first ten have known
// contents.
Frame WritePoint(std::uint8_t sub, float collected, float calibration) {
    return {201, Guarded(Cat(Cat(Cat(Cat(Bytes{sub, 0, 0, 0}, FloatBytes(collected)), Bytes{0}), FloatBytes(calibration)),
                             Cat(Bytes{0}, FloatBytes(0.0f))))};
}
// The single-value writes and the mode write set only their first bytes;
// the rest is whatever the host's buffer held, so only those are compared.
Bytes ValueHead(std::uint8_t sub, float value) { return Guarded(Cat(Bytes{sub, 0, 0, 0}, FloatBytes(value))); }

// Drives the page through its controls and checks both ends: the frames and boxes it produced, and
// the values the simulated instrument holds afterwards. Modes(), Point() and Value() read the
// simulator's state directly, so they prove a write arrived even when the page shows something
// else.
class TempPresTest : public PageFixture {
protected:
    // The prepare function goes to Open(), before the enter read, so whatever it changes in the
    // instrument is what the page sees first. An ASSERT in here ends only this helper; the calling
    // test runs on.
    void OpenAndEnter(std::string language = "CN", const std::function<void(sim::Simulator&)>& prepare = {}) {
        PageSetup setup{"TempPresSnsrTrimPage01", "multivar", "5C3DB7150101B.men", std::move(language), kTPTitle};
        Open(setup, prepare);
        Enter();
        // The read button is shown only after a good enter read. Tests that make the enter read
        // fail therefore can't use this helper and wait for the note instead.
        ASSERT_TRUE(WaitFor([&] { return Page() != nullptr && uitest::IsShown(Control(kTPReadSettings)); }));
        Settle();
    }
    // Earlier boxes are dropped first, so what BoxesShown() returns afterwards came from this
    // press alone. Frames are not dropped here; a test drains them with a bare Frames() call.
    void Press(int id) {
        ClearBoxes();
        ClickAndSettle(id);
    }
    bool Choose(int combo, const char* text) { return uitest::ChooseComboEntry(Control(combo), text); }
    // As the user types it: an empty text by erasing what was typed, so
    // that the edit counts as changed.
    bool Fill(int id, std::string_view text) {
        if (!text.empty()) return Type(id, text);
        // The final check that the edit is empty makes a lost keystroke fail the ASSERT around
        // Fill() instead of testing the text "0".
        return Type(id, "0") && uitest::PressKey(Control(id), VK_BACK) && Text(id).empty();
    }
    // Joins each box into one string in the order shown, so one comparison covers captions, texts,
    // count and order.
    std::vector<std::string> BoxesShown() const {
        std::vector<std::string> out;
        for (const Box& b : Boxes()) out.push_back(b.caption + "/" + b.text);
        return out;
    }
    // One byte holds both collection modes: the pressure mode in the high nibble, the temperature
    // mode in the low one. 0x01 means pressure typed in by hand and temperature collected
    // automatically.
    std::uint8_t Modes() {
        const auto s = sim_.StateOf(0);
        const auto it = s.records.find(std::string(sim::multivar::kSensorBlockRecord));
        return it->second.at(sim::multivar::kCollectionModesAt);
    }
    lt::Point Point(std::uint8_t sub) { return lt::ReadSensorTrimPoint(sim_.StateOf(0), sub); }
    float Value(std::uint8_t sub) { return lt::ReadSensorValue(sim_.StateOf(0), sub); }
};

// The enter read asks for the cut-off (33) before the atmospheric pressure (53), while the read
// button asks for them the other way round. The frames are compared in order, so the two sequences
// can't share one list.
TEST_F(TempPresTest, EnterReadsWhatIsMissingAndShowsIt) {
    OpenAndEnter();
    EXPECT_EQ(ReadFrames(), (std::vector<Frame>{{15, {}}, {150, {}}, Read202(33), Read202(53), Read202(26),
                                                Read202(27), Read202(28), Read202(29)}));
    // The numbers appear with three decimals, so 0.5 in the instrument reads "0.500". The two
    // modes come from the answer to command 150, the rest from the six 202 reads.
    const std::pair<int, const char*> shown[] = {
        {kTPAtmosphereEdit, "101.325"}, {kTPCutOffEdit, "0.500"},      {kTPZeroCollected, "1.250"},
        {kTPZeroCalibration, "0.000"},  {kTPFullCollected, "48.500"},  {kTPFullCalibration, "1000.000"},
        {kTPLowCollected, "100.020"},   {kTPLowCalibration, "100.000"}, {kTPHighCollected, "175.860"},
        {kTPHighCalibration, "175.840"}, {kTPPressureMode, "自动采集"}, {kTPTemperatureMode, "手动输入"},
    };
    for (const auto& [id, text] : shown) EXPECT_EQ(Text(id), text) << id;
    EXPECT_EQ(Count(kTPPressureMode), 2);
    EXPECT_TRUE(Enabled(kTPWriteSettings));
    EXPECT_TRUE(Enabled(kTPCollectHigh));

    // Entered again without the items marked unread: nothing to read.
    pages_.OnMenuItemChosen(korvane::kSelectRoot);
    // The second enter finds the values of the first one still held, and so sends nothing.
    Enter();
    Settle();
    EXPECT_TRUE(ReadFrames().empty());
}

TEST_F(TempPresTest, ReadsSendTheirFramesAndShowTheAnswers) {
    OpenAndEnter();
    Frames();
    // The instrument's values are changed behind the page's back. An edit that shows a new value
    // must then have got it from the read under test, not from the enter read.
    sim_.ModifyState(0, [](sim::DeviceState& s) {
        lt::WriteSensorTrimPoint(s, lt::kPressureFullSub, {50.25f, 990.0f});
        lt::WriteSensorTrimPoint(s, lt::kTemperatureLowSub, {99.5f, 99.75f});
        lt::WriteSensorValue(s, lt::kAtmosphereSub, 95.5f);
        // Turns both modes round from what the page showed on entering: pressure from automatic to
        // typed in, temperature from typed in to automatic.
        s.records[std::string(sim::multivar::kSensorBlockRecord)][sim::multivar::kCollectionModesAt] = 0x01;
    });
    // An empty frame list means the frames are not compared for that case, not that none are
    // expected. The second case uses this to look at another control after the same button.
    struct Case {
        int button;
        std::vector<Frame> frames;
        int edit;
        const char* text;
    };
    const Case cases[] = {
        {kTPReadSettings, {{150, {}}, Read202(53), Read202(33)}, kTPAtmosphereEdit, "95.500"},
        {kTPReadSettings, {}, kTPPressureMode, "手动输入"},
        {kTPReadTempMode, {{150, {}}}, kTPTemperatureMode, "自动采集"},
        {kTPReadPressurePoints, {Read202(26), Read202(27)}, kTPFullCalibration, "990.000"},
        {kTPReadTemperaturePoints, {Read202(28), Read202(29)}, kTPLowCollected, "99.500"},
    };
    // The cases run in order on one page, and Frames() is called after each press even when
    // nothing is compared, so the next case starts with none left over.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        Press(c.button);
        const std::vector<Frame> f = Frames();
        if (!c.frames.empty()) {
            EXPECT_EQ(f, c.frames);
        }
        EXPECT_EQ(Text(c.edit), c.text);
        EXPECT_TRUE(Boxes().empty());
    }
}

TEST_F(TempPresTest, WritesSendTheirFramesAndTheInstrumentKeepsThem) {
    OpenAndEnter();
    Frames();
    // A point written as shown, one typed.
    ASSERT_TRUE(Type(kTPZeroCalibration, "0.5"));
    // The zero collected value and the full point were not touched, yet both points go out with
    // all their values. Unlike the settings, the points are not filtered by what changed.
    Press(kTPWritePressurePoints);
    EXPECT_EQ(BoxesShown(), (std::vector<std::string>{"错误/提示: 确定要写入压力传感器校准值吗?"}));
    EXPECT_EQ(Frames(), (std::vector<Frame>{WritePoint(26, 1.25f, 0.5f), WritePoint(27, 48.5f, 1000.0f)}));
    EXPECT_EQ(Point(lt::kPressureZeroSub).calibration, 0.5f);
    // A successful write does not format the edit again: it would read "0.500" if the page showed
    // the value back after writing.
    EXPECT_EQ(Text(kTPZeroCalibration), "0.5");   // the typed text stays

    // The calibration points have no lower bound at zero, so a negative value is sent as typed.
    ASSERT_TRUE(Type(kTPHighCollected, "-3"));
    Press(kTPWriteTemperaturePoints);
    EXPECT_EQ(Frames(), (std::vector<Frame>{WritePoint(28, 100.02f, 100.0f), WritePoint(29, -3.0f, 175.84f)}));
    EXPECT_EQ(Point(lt::kTemperatureHighSub).collected, -3.0f);

    // Only what was changed goes out: the atmospheric pressure at its upper
    // bound, the pressure mode typed in (the temperature nibble kept), the
    // cut-off.
    ASSERT_TRUE(Type(kTPAtmosphereEdit, "200"));
    ASSERT_TRUE(Choose(kTPPressureMode, "手动输入"));
    ASSERT_TRUE(Type(kTPCutOffEdit, "0"));
    Press(kTPWriteSettings);
    std::vector<Frame> f = Frames();
    // The order is fixed: atmospheric pressure, mode, cut-off. The two values travel in command
    // 201 and the mode in command 149.
    ASSERT_EQ(Commands(f), (std::vector<int>{201, 149, 201}));
    EXPECT_EQ(Head(f[0], 10), ValueHead(53, 200.0f));
    EXPECT_EQ(f[0].data.size(), 20u);
    // The second payload byte is the mode byte for both sensors. Choosing the typed-in pressure
    // mode clears the high nibble, and the temperature nibble was 0 already, which makes 0x00.
    EXPECT_EQ(Head(f[1], 4), Guarded({24, 0x00}));
    EXPECT_EQ(f[1].data.size(), 14u);
    EXPECT_EQ(Head(f[2], 10), ValueHead(33, 0.0f));
    // The settings are written without a question, while the point writes ask first.
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(Value(lt::kAtmosphereSub), 200.0f);
    EXPECT_EQ(Value(lt::kCutOffSub), 0.0f);
    EXPECT_EQ(Modes(), 0x00);

    // The temperature mode on top of the byte the last write answered.
    ASSERT_TRUE(Choose(kTPTemperatureMode, "自动采集"));
    Press(kTPWriteTempMode);
    f = Frames();
    ASSERT_EQ(f.size(), 1u);
    // The new low nibble 1 is joined to the high nibble 0 written a moment ago. A page still
    // building on the byte from the enter read would switch the pressure mode back to automatic
    // here.
    EXPECT_EQ(Head(f[0], 4), Guarded({24, 0x01}));
    EXPECT_EQ(Modes(), 0x01);

    // Nothing changed since the values were shown: nothing to send.
    Press(kTPReadSettings);
    Press(kTPReadTempMode);
    Frames();
    Press(kTPWriteSettings);
    Press(kTPWriteTempMode);
    EXPECT_TRUE(Frames().empty());
    EXPECT_TRUE(Boxes().empty());
}

// What is refused before anything is sent, and the answer No.  Every field
// a write sends, with each kind of text the typed-value rule refuses: the
// page's own texts where it has one for the case (the atmospheric pressure
// past its bounds, an empty calibration point), else the rule's text naming
// the field; the edit keeps what was typed.
TEST_F(TempPresTest, RefusalsSendNothing) {
    OpenAndEnter();
    Frames();
    // One refused text: the edit it is typed into, the button that must refuse it, and the one box
    // expected.
    struct Case {
        int edit;
        const char* text;
        int button;
        const char* box;
    };
    const char* range = "错误/错误: \"大气压力\"范围超限! (范围: 0.0~200.0 kPa).";
    const char* pressureEmpty = "错误/错误: 压力传感器校准数据不能为空!";
    const char* temperatureEmpty = "错误/错误: 温度传感器校准数据不能为空!";
    // These are the limits of a single-precision float. 3.5e38 is a valid double but lies past
    // 3.402823e+38, so it gets the range text. 1e999 is too large even for a double and counts as
    // out of range as well, while "nan" and "inf" count as no number at all.
    const char* single = "-3.402823e+38 到 3.402823e+38";
    const std::string cutOffRange = std::string("错误/小压力切除值超出范围，请输入 ") + single + " 之间的数值。";
    const std::string fullRange = std::string("错误/满点 采集值(mV)超出范围，请输入 ") + single + " 之间的数值。";
    const std::string highRange = std::string("错误/高点 标定值(ohm)超出范围，请输入 ") + single + " 之间的数值。";
    // The atmospheric pressure is tried just past each end of 0 to 200, with 200.001 and -0.001.
    // The last two cases press a collect button whose calibration value is empty: the box comes
    // instead of the dialog, and nothing is polled.
    const Case cases[] = {
        {kTPAtmosphereEdit, "", kTPWriteSettings, "错误/大气压力为空，请输入数值。"},
        {kTPAtmosphereEdit, "abc", kTPWriteSettings, "错误/大气压力不是有效的数值，请输入数值。"},
        {kTPAtmosphereEdit, "nan", kTPWriteSettings, "错误/大气压力不是有效的数值，请输入数值。"},
        {kTPAtmosphereEdit, "1e999", kTPWriteSettings, range},
        {kTPAtmosphereEdit, "200.001", kTPWriteSettings, range},
        {kTPAtmosphereEdit, "-0.001", kTPWriteSettings, range},
        {kTPCutOffEdit, "", kTPWriteSettings, "错误/小压力切除值为空，请输入数值。"},
        {kTPCutOffEdit, "abc", kTPWriteSettings, "错误/小压力切除值不是有效的数值，请输入数值。"},
        {kTPCutOffEdit, "nan", kTPWriteSettings, "错误/小压力切除值不是有效的数值，请输入数值。"},
        {kTPCutOffEdit, "1e999", kTPWriteSettings, cutOffRange.c_str()},
        {kTPCutOffEdit, "3.5e38", kTPWriteSettings, cutOffRange.c_str()},
        {kTPFullCollected, "", kTPWritePressurePoints, pressureEmpty},
        {kTPFullCollected, "abc", kTPWritePressurePoints, "错误/满点 采集值(mV)不是有效的数值，请输入数值。"},
        {kTPFullCollected, "nan", kTPWritePressurePoints, "错误/满点 采集值(mV)不是有效的数值，请输入数值。"},
        {kTPFullCollected, "1e999", kTPWritePressurePoints, fullRange.c_str()},
        {kTPFullCollected, "-3.5e38", kTPWritePressurePoints, fullRange.c_str()},
        {kTPZeroCalibration, "x", kTPWritePressurePoints, "错误/零点 标定值(kPa)不是有效的数值，请输入数值。"},
        {kTPLowCalibration, "", kTPWriteTemperaturePoints, temperatureEmpty},
        {kTPHighCalibration, "abc", kTPWriteTemperaturePoints, "错误/高点 标定值(ohm)不是有效的数值，请输入数值。"},
        {kTPHighCalibration, "inf", kTPWriteTemperaturePoints, "错误/高点 标定值(ohm)不是有效的数值，请输入数值。"},
        {kTPHighCalibration, "1e999", kTPWriteTemperaturePoints, highRange.c_str()},
        {kTPHighCollected, "nan", kTPWriteTemperaturePoints, "错误/高点 采集值(ohm)不是有效的数值，请输入数值。"},
        {kTPLowCalibration, "", kTPCollectLow, "错误/错误: 请先输入标定值!"},
        {kTPZeroCalibration, "", kTPCollectZero, "错误/错误: 请先输入标定值!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.edit) + " \"" + c.text + "\"");
        ASSERT_TRUE(Fill(c.edit, c.text));
        Press(c.button);
        // Checked before the values are read back, because that read sends frames of its own.
        EXPECT_TRUE(Frames().empty());
        EXPECT_EQ(BoxesShown(), (std::vector<std::string>{c.box}));
        EXPECT_EQ(Text(c.edit), c.text);
        // Back to the instrument's values.
        Press(c.edit == kTPAtmosphereEdit || c.edit == kTPCutOffEdit ? kTPReadSettings
              : c.edit == kTPLowCalibration || c.edit == kTPHighCollected || c.edit == kTPHighCalibration
                  ? kTPReadTemperaturePoints
                  : kTPReadPressurePoints);
        // Drops the frames of the read just made, so the next case's check for no frames sees only
        // its own button.
        Frames();
    }
    // Nothing of the refused settings reached the instrument.
    EXPECT_EQ(Value(lt::kAtmosphereSub), 101.325f);
    EXPECT_EQ(Value(lt::kCutOffSub), 0.5f);
    // Questions are answered No from here to the end of the test. The settings write at the end
    // still goes through because it asks nothing.
    answer_ = IDNO;
    const std::pair<int, const char*> questions[] = {
        {kTPWritePressurePoints, "错误/提示: 确定要写入压力传感器校准值吗?"},
        {kTPWriteTemperaturePoints, "错误/提示: 确定要写入温度传感器校准值吗?"},
    };
    for (const auto& [button, question] : questions) {
        Press(button);
        EXPECT_TRUE(Frames().empty()) << button;
        EXPECT_EQ(BoxesShown(), (std::vector<std::string>{question})) << button;
    }
    // The lower bound is allowed.
    ASSERT_TRUE(Type(kTPAtmosphereEdit, "0"));
    Press(kTPWriteSettings);
    EXPECT_EQ(Commands(Frames()), (std::vector<int>{201}));
    EXPECT_EQ(Value(lt::kAtmosphereSub), 0.0f);
}

// The page's texts are Chinese; the refusals of the typed-value rule come
// in the program's language.
TEST_F(TempPresTest, RefusalInEnglish) {
    OpenAndEnter("EN");
    Frames();
    ASSERT_TRUE(Fill(kTPCutOffEdit, ""));
    Press(kTPWriteSettings);
    EXPECT_TRUE(Frames().empty());
    EXPECT_EQ(BoxesShown(), (std::vector<std::string>{"错误/小压力切除值 is empty. Enter a value."}));
}

TEST_F(TempPresTest, FailuresShowTheBoxAndEveryChangedSettingIsStillWritten) {
    OpenAndEnter();
    Frames();
    // The atmospheric pressure write fails, the mode write after it does
    // not: still a failure.
    sim_.SetFault(0, 201, sim::Fault{sim::FaultKind::NoAnswer});
    ASSERT_TRUE(Type(kTPAtmosphereEdit, "99"));
    ASSERT_TRUE(Choose(kTPPressureMode, "手动输入"));
    Press(kTPWriteSettings);
    // One box for the whole press, here without a line giving the reason, although the mode write
    // went through.
    EXPECT_EQ(BoxesShown(), (std::vector<std::string>{kFailedBox}));
    EXPECT_EQ(Modes(), 0x00);
    EXPECT_EQ(Value(lt::kAtmosphereSub), 101.325f);

    // A refusal by the instrument (write protected) is a failure too.
    sim_.ClearFaults();
    // The protection is switched on after the page has entered. Its write buttons are therefore
    // still enabled, and the refusal has to come from the instrument.
    sim_.ModifyState(0, [](sim::DeviceState& s) { s.records["pv"][15] = 1; });
    Press(kTPWritePressurePoints);
    EXPECT_EQ(BoxesShown(), (std::vector<std::string>{"错误/提示: 确定要写入压力传感器校准值吗?", std::string(kFailedBox) + "\n仪表拒绝了命令201：设备处于写保护状态（响应码7）。"}));
    // Had the page gone on after the refusal, the second point would have been sent to a protected
    // instrument as well.
    EXPECT_EQ(Commands(Frames()).back(), 201);   // the first point only

    // A failed read leaves the edits as they were.
    sim_.SetFault(0, 202, sim::Fault{sim::FaultKind::NoAnswer});
    // A text that differs from the instrument's value, so the check below can tell an edit left
    // alone from one filled again.
    ASSERT_TRUE(Type(kTPLowCollected, "1"));
    Press(kTPReadTemperaturePoints);
    EXPECT_EQ(BoxesShown(), (std::vector<std::string>{std::string(kFailedBox) + "\n仪表没有应答命令202。"}));
    EXPECT_EQ(Text(kTPLowCollected), "1");
}

TEST_F(TempPresTest, WriteProtectedInstrumentDisablesTheWriteControls) {
    // Protected before the enter read, so the page learns of it while entering and disables the
    // controls itself. Reading stays possible, as the second list checks.
    OpenAndEnter("CN", [](sim::Simulator& sim) {
        sim.ModifyState(0, [](sim::DeviceState& s) { s.records["pv"][15] = 1; });
    });
    for (const int id : {kTPWriteSettings, kTPPressureMode, kTPAtmosphereEdit, kTPCutOffEdit, kTPZeroCollected,
                         kTPHighCalibration, kTPCollectZero, kTPCollectHigh, kTPWritePressurePoints, kTPWriteTempMode})
        EXPECT_FALSE(Enabled(id)) << id;
    for (const int id : {kTPReadSettings, kTPReadTempMode, kTPReadPressurePoints, kTPReadTemperaturePoints})
        EXPECT_TRUE(Enabled(id)) << id;
}

TEST_F(TempPresTest, SilentInstrumentHidesThePageUntilReEnter) {
    PageSetup setup{"TempPresSnsrTrimPage01", "multivar", "5C3DB7150101B.men", "CN", kTPTitle};
    // Opened and entered by hand, so that the fault can be set between the two steps: Open()
    // succeeds and the read of block 150 then fails.
    Open(setup);
    sim_.SetFault(0, 150, sim::Fault{sim::FaultKind::NoAnswer});
    Enter();
    ASSERT_TRUE(WaitFor([&] { return Page() != nullptr && uitest::IsShown(Control(kTPNote)); }));
    Settle();
    EXPECT_EQ(BoxesShown(), (std::vector<std::string>{std::string(kFailedBox) + "\n仪表没有应答命令150。"}));
    // One failed read ends the whole enter read, so none of the 202 reads follow.
    EXPECT_EQ(Commands(ReadFrames()).back(), 150);   // nothing after the failed read
    // The int casts give the list one element type next to the bare 15042, which a braced list in
    // a range-for needs.
    for (const int id : {int{kTPReadSettings}, int{kTPCutOffEdit}, 15042, int{kTPWriteTemperaturePoints}})
        EXPECT_FALSE(uitest::IsShown(Control(id))) << id;
    EXPECT_TRUE(uitest::IsShown(Control(kTPTitle)));
    ExpectReEnterLayout(kTPTopLine, kTPNote, kTPReEnter);
    sim_.ClearFaults();
    // The button repeats the enter read with the fault gone, and the controls take the place of
    // the note again.
    ClickAndSettle(kTPReEnter);
    EXPECT_TRUE(uitest::IsShown(Control(kTPReadSettings)));
    EXPECT_FALSE(uitest::IsShown(Control(kTPNote)));
    // The write protection was read before: from the block on.
    EXPECT_EQ(Commands(ReadFrames()), (std::vector<int>{150, 202, 202, 202, 202, 202, 202}));
}

// The page's re-enter button reads "重新进入" in both languages: the note
// after a refused read asks for that button by its text.
TEST_F(TempPresTest, RefusedEnterReadNamesTheButtonShown) {
    PageSetup setup{"TempPresSnsrTrimPage01", "multivar", "5C3DB7150101B.men", "EN", kTPTitle};
    Open(setup);
    // The instrument answers this time, but with response code 64. The note can then name the
    // reason, which for this code is "Command not implemented".
    sim_.SetFault(0, 150, sim::Fault{sim::FaultKind::ResponseCode, 64});
    Enter();
    ASSERT_TRUE(WaitFor([&] { return Page() != nullptr && uitest::IsShown(Control(kTPNote)); }));
    Settle();
    EXPECT_EQ(Text(kTPReEnter), "重新进入");
    // The note quotes the button's caption, so the two texts have to change together.
    EXPECT_EQ(Text(kTPNote),
              "The instrument refused the read: Command not implemented. Remove the cause, then click \"重新进入\".");
}

TEST_F(TempPresTest, IdentificationBox) {
    OpenAndEnter();
    ClearBoxes();
    // Three right double-clicks bring up a single box; a box for each click would put three in the
    // list.
    for (int k = 0; k < 3; ++k) uitest::RightDoubleClick(Page(), CPoint(5, 5));
    EXPECT_EQ(BoxesShown(), (std::vector<std::string>{"提示/TempPresSnsrTrimPage01"}));
}

// ------------------------------------------------------ the collection dialogs

class TempPresCollect : public TempPresTest {
protected:
    // Counts the command 33 requests in the simulator's log, which is how the dialog asks for
    // readings. It is a running total, so tests compare it with a count taken earlier.
    std::size_t Polls() {
        std::size_t n = 0;
        for (const auto& r : sim_.Requests())
            if (r.frame.command == 33) ++n;
        return n;
    }
    bool OkEnabled(CWnd* dialog) { return uitest::IsEnabled(uitest::FindControl(dialog, kCollectOkButton)); }
    std::string Reading(CWnd* dialog) { return uitest::ReadText(uitest::FindControl(dialog, kReading)); }
};

// Runs the dialog once for a pressure point and once for a temperature point. The polled code and
// the unit differ, and the reading taken with OK must be the one that is later written.
TEST_F(TempPresCollect, OkTakesTheReadingOfEachSensorAndTheWriteSendsIt) {
    OpenAndEnter();
    struct Case {
        int button;
        int edit;
        std::uint8_t code;
        const char* unit;
        const char* shown;
        const char* png;
    };
    const Case cases[] = {
        {kTPCollectFull, kTPFullCollected, 16, "mV", "12.345", "trim-tempres-collect-pressure-CN.png"},
        {kTPCollectLow, kTPLowCollected, 17, "ohm", "108.500", "trim-tempres-collect-temperature-CN.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unit);
        Frames();
        std::string unit, shown;
        // Starts out as the failing value, so a script that never reaches the dialog can't pass.
        // The other dialog tests preset their results the same way.
        bool okAtFirst = true;
        {
            CWnd* page = Page();
            // The script has to exist before the click, since that click opens the dialog it
            // drives. The extra scope ends the script before its captured results are checked.
            DialogScript script([&, page](DialogScript& d) {
                CWnd* dialog = d.Dialog(&view_, page, kUnit);
                // The first answer may already have arrived at this point. OK being enabled is
                // therefore held against the dialog only while the reading is still empty.
                okAtFirst = OkEnabled(dialog) && Reading(dialog).empty();
                d.Until([&] { return OkEnabled(dialog); });
                shown = Reading(dialog);
                unit = uitest::ReadText(uitest::FindControl(dialog, kUnit));
                uitest::RenderToPng(dialog, uitest::OutputPath(c.png));
                uitest::Click(uitest::FindControl(dialog, kCollectOkButton));
            });
            ASSERT_TRUE(uitest::Click(Control(c.button)));
        }
        Settle();
        EXPECT_FALSE(okAtFirst);
        EXPECT_EQ(unit, c.unit);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(Text(c.edit), c.shown);
        bool allPolls = true;
        // Each poll carries the variable's code four times, so the full pressure point sends 16,
        // 16, 16, 16. Other commands among the frames are passed over.
        for (const Frame& f : Frames())
            if (f.command == 33) allPolls = allPolls && f.data == Bytes(4, c.code);
        EXPECT_TRUE(allPolls);
        EXPECT_FALSE(busy_.IsBusy());
    }
    // The collected values go out as shown.
    Press(kTPWritePressurePoints);
    // The full point is the second frame of its write and the low point the first of its own,
    // hence at(1) here and at(0) below. The calibration values are still those of the enter read.
    EXPECT_EQ(Frames().at(1), WritePoint(27, 12.345f, 1000.0f));
    Press(kTPWriteTemperaturePoints);
    EXPECT_EQ(Frames().at(0), WritePoint(28, 108.5f, 100.0f));
}

TEST_F(TempPresCollect, SilentInstrumentKeepsOkOffAndCancelLeavesTheField) {
    OpenAndEnter();
    sim_.SetFault(0, 33, sim::Fault{sim::FaultKind::NoAnswer}, sim::kAlways);
    const std::size_t before = Polls();
    bool okEnabled = true;
    std::string shown = "x";
    {
        CWnd* page = Page();
        DialogScript script([&, page](DialogScript& d) {
            CWnd* dialog = d.Dialog(&view_, page, kUnit);
            // Waits until at least two polls have gone out. This also shows that the dialog keeps
            // asking after a failed reading.
            d.Until([&] { return Polls() > before + 1; });
            okEnabled = OkEnabled(dialog);
            shown = Reading(dialog);
            uitest::Click(uitest::FindControl(dialog, kCollectCancelButton));
        });
        ASSERT_TRUE(uitest::Click(Control(kTPCollectZero)));
    }
    Settle();
    EXPECT_FALSE(okEnabled);
    EXPECT_EQ(shown, "");
    // Cancel leaves the value the enter read put there.
    EXPECT_EQ(Text(kTPZeroCollected), "1.250");
    EXPECT_FALSE(busy_.IsBusy());
}

TEST_F(TempPresCollect, OkDuringAReadingTakesThatReading) {
    OpenAndEnter();
    const std::size_t before = Polls();
    {
        CWnd* page = Page();
        DialogScript script([&, page](DialogScript& d) {
            CWnd* dialog = d.Dialog(&view_, page, kUnit);
            d.Until([&] { return OkEnabled(dialog); });
            // The signal moves and every answer comes late: OK lands while
            // the reading of the new value is in flight.
            sim_.ModifyState(0, [](sim::DeviceState& s) { s.records["monitor/step"] = {3}; });
            sim_.SetFault(0, 33, sim::Fault{sim::FaultKind::Late, 0, 60}, sim::kAlways);
            // Counted only after the signal has moved and the delay is set. The next poll seen is
            // then sure to ask for the new value and to be still waiting for its answer when OK is
            // clicked.
            const std::size_t seen = Polls();
            d.Until([&] { return Polls() > seen; });
            uitest::Click(uitest::FindControl(dialog, kCollectOkButton));
        });
        ASSERT_TRUE(uitest::Click(Control(kTPCollectHigh)));
    }
    Settle();
    // Works out the expected value with the simulator's own formula at step 3. The next line makes
    // sure it differs from the resting 108.5, or a dialog that took the old reading would pass as
    // well.
    const float moved = sim::monitor::ValueAt({sim::multivar::kRawTemperatureVariable, 37, 108.5f, 0.2f}, 3);
    ASSERT_NE(moved, 108.5f);
    EXPECT_EQ(Text(kTPHighCollected), PageFixture::Fixed3(moved));
    const std::size_t after = Polls();
    EXPECT_GT(after, before);
    // A second wait gives a leftover timer or job the chance to poll once more, which the next
    // line would catch.
    Settle();
    EXPECT_EQ(Polls(), after);   // nothing polls once the dialog has ended
    EXPECT_FALSE(busy_.IsBusy());
}

TEST_F(TempPresCollect, FailedReadingAfterGoodOnesEmptiesTheFieldAndDisablesOk) {
    OpenAndEnter();
    bool okAfterFailure = true;
    std::string shownAfterFailure = "x";
    {
        CWnd* page = Page();
        DialogScript script([&, page](DialogScript& d) {
            CWnd* dialog = d.Dialog(&view_, page, kUnit);
            d.Until([&] { return OkEnabled(dialog); });
            sim_.SetFault(0, 33, sim::Fault{sim::FaultKind::NoAnswer}, sim::kAlways);
            // OK was enabled by a good reading, so it has to go off again; keeping the last good
            // value on offer would let an outdated reading into the field.
            d.Until([&] { return !OkEnabled(dialog); });
            okAfterFailure = OkEnabled(dialog);
            shownAfterFailure = Reading(dialog);
            // Readings come back: OK again, and it takes the new reading.
            sim_.ClearFaults();
            d.Until([&] { return OkEnabled(dialog); });
            uitest::Click(uitest::FindControl(dialog, kCollectOkButton));
        });
        ASSERT_TRUE(uitest::Click(Control(kTPCollectZero)));
    }
    Settle();
    EXPECT_FALSE(okAfterFailure);
    EXPECT_EQ(shownAfterFailure, "");
    // The field held 1.250 before, so 12.345 shows that OK works again once readings return.
    EXPECT_EQ(Text(kTPZeroCollected), "12.345");
}

// A reading the instrument gives as NaN or infinity is no reading: OK goes
// off, and neither OK nor Enter can take it into the field.
TEST_F(TempPresCollect, NonFiniteReadingNeverEnablesOkNorReplacesTheField) {
    OpenAndEnter();
    for (const float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        SCOPED_TRACE(bad);
        bool okWhileBad = true;
        std::string shownWhileBad = "x";
        {
            CWnd* page = Page();
            DialogScript script([&, page](DialogScript& d) {
                CWnd* dialog = d.Dialog(&view_, page, kUnit);
                d.Until([&] { return OkEnabled(dialog); });
                // The dialog has shown a good reading by now. Pinning the bad value makes every
                // later answer carry it, though the instrument still replies normally.
                sim_.ModifyState(0, [&](sim::DeviceState& s) {
                    sim::monitor::PinValue(s, sim::multivar::kRawPressureVariable, bad);
                });
                d.Until([&] { return !OkEnabled(dialog); });
                const std::size_t seen = Polls();
                // Two more polls must go out after OK went off, so the check covers OK staying off
                // under repeated bad readings and not just the moment it changed.
                d.Until([&] { return Polls() > seen + 1; });
                okWhileBad = OkEnabled(dialog);
                shownWhileBad = Reading(dialog);
                // Enter would press a dialog's default button. With OK disabled it must not put
                // the reading into the field, and Cancel then closes the dialog.
                uitest::PressKey(dialog, VK_RETURN);
                uitest::Click(uitest::FindControl(dialog, kCollectCancelButton));
            });
            ASSERT_TRUE(uitest::Click(Control(kTPCollectZero)));
        }
        Settle();
        EXPECT_FALSE(okWhileBad);
        EXPECT_EQ(shownWhileBad, "");
        EXPECT_EQ(Text(kTPZeroCollected), "1.250");
        EXPECT_FALSE(busy_.IsBusy());
        // Removes the pinned value, because the pass with infinity again waits for a good reading
        // before it pins its own.
        sim_.ModifyState(0, [](sim::DeviceState& s) {
            s.records.erase(sim::monitor::PinnedValueRecord(sim::multivar::kRawPressureVariable));
        });
    }
}

// A collect button pressed while a job talks to the instrument does nothing.
TEST_F(TempPresCollect, CollectDuringAJobDoesNothing) {
    OpenAndEnter();
    const std::size_t before = Polls();
    // Every 202 answer is delayed, which keeps the read job running while the second button is
    // clicked.
    sim_.SetFault(0, 202, sim::Fault{sim::FaultKind::Late, 0, 200}, sim::kAlways);
    // Clicked directly and not through Press(), which would wait for the job to finish before the
    // collect button could be tried.
    ASSERT_TRUE(uitest::Click(Control(kTPReadPressurePoints)));
    ASSERT_TRUE(uitest::Click(Control(kTPCollectFull)));
    Settle();
    // No poll means no collection dialog started. The read job itself goes on undisturbed, as its
    // 202 frames show.
    EXPECT_EQ(Polls(), before);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(Commands(ReadFrames()).back(), 202);
}

// The page's texts are Chinese in either language.
class TempPresLanguages : public TempPresTest, public testing::WithParamInterface<std::string> {};

// The same Chinese captions are expected for both parameters. The language goes into the picture's
// name, so one run doesn't overwrite the other's.
TEST_P(TempPresLanguages, PageInEachLanguage) {
    OpenAndEnter(GetParam());
    EXPECT_EQ(Text(kTPReadSettings), "读取");
    EXPECT_EQ(Text(15017), "零点:");
    EXPECT_TRUE(uitest::RenderToPng(Page(), uitest::OutputPath("trim-tempres-" + GetParam() + ".png")));
}

INSTANTIATE_TEST_SUITE_P(Languages, TempPresLanguages, testing::Values("CN", "EN"));

}  // namespace trim_test::tempres_trim
