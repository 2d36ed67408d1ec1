// The vortex parameter plug-ins through the real page host against the
// simulated vortex flowmeters on a pseudo-terminal: what each reads when
// entered (and again), a configuration set applied and written byte for
// byte, inputs refused before any frame, Enter in the value edits, the
// totaliser reset, the sets from the program folder's file, and screenshots.
#include "page_fixture.h"
#include "screen_check.h"

#include "vortex/frame.h"
#include "common/page_settings.h"
#include "common/value_format.h"
#include "sim/vortex_profile.h"

#include "platform/core.h"
#include "platform/ui/controls.h"
#include "platform/ui/test_tools.h"

#include <gtest/gtest.h>

#include <string>

namespace vortex_page_test {

using page_test::Bytes;
using page_test::Cat;
using page_test::Commands;
using page_test::FloatBytes;
using page_test::Frame;
using page_test::Guarded;
using page_test::PageSetup;
using namespace vortex;

// Drives the two page forms as a user would and compares the frames that reach the simulated
// instrument, the control texts and the message boxes with fixed expectations. A test opens a
// form, lets EnterPage wait for the first read, then types or clicks and collects what was sent.
// The collectors hand out what came since the last call, so the frames of the entry must be
// drained before an action whose frames are compared. The small builders produce the expected
// requests, and the parameterised suites run one body over both forms, stop points or typed
// values.
PageSetup Setup(const char* plugin, const char* profile, const char* menu, std::string language = "CN") {
    return page_test::Titled({plugin, profile, menu, std::move(language)}, kTitle);
}

// The two forms differ in plug-in, menu file and simulated profile. Both open in Chinese by
// Setup's default, so the texts the tests expect are Chinese.
const PageSetup kPage01 = Setup("VortexParameterPage01", "vortex", "5C3DB7140101B.men");
const PageSetup kPage02 = Setup("VortexParameterPage02", "vortex-v1", "5C3DB7140103B.men");

// Fills a request up to its fixed length with zero bytes. resize also cuts, so a size below the
// bytes given would silently drop the end of the value.
Bytes Padded(Bytes b, std::size_t size) {
    b.resize(size, 0);
    return b;
}
// Data of a 202 request. The sub-code picks the value to read, for example 36 for the lower flow
// and 37 for the upper flow.
Bytes ConfigRead(std::uint8_t sub) { return Guarded({sub, 0, 0}); }
// Command 149 carries several blocks told apart by their first byte, such as 21, 6 and 23; the
// shorter ones are filled to 14 bytes. The amplifier block, 17, is built by hand in the tests
// because it is longer and has no filling.
Frame BlockWrite(Bytes rest) { return {149, Padded(Guarded(std::move(rest)), 14)}; }
// The float follows the sub-code and three zero bytes, with zeros after it up to 20 bytes.
// ConfigFloat(36, 3.2f) is thus the whole request that writes a lower flow of 3.2.
Frame ConfigFloat(std::uint8_t sub, float value) {
    return {201, Padded(Cat(Guarded({sub, 0, 0, 0}), FloatBytes(value)), 20)};
}

// A float as the page's edits show it with automatic decimals.
std::string Auto(double v) { return page::FormatFloat(page::kAutoDecimals, v); }

// Adds to the common page fixture a program folder per test, so that a set file lying beside the
// real program cannot change the calibers a test sees, and the helpers that act on the page and
// collect its frames.
class VortexPage : public page_test::PageFixture {
protected:
    // The set file lives beside the program: this test's program folder.
    void SetUp() override {
        // The folder must be set before a test opens the page, since the page looks for
        // VortexParameters.ini there.
        page_test::PageFixture::SetUp();
        SetProgramFolderForTesting(folder_.Path());
    }
    void TearDown() override {
        page_test::PageFixture::TearDown();
        SetProgramFolderForTesting("");
    }
    // The enter read is done once the frequencies are shown.
    void EnterPage() {
        Enter();
        // Page() is null until the window exists, so that is tested before a text is read. A
        // timeout here ends EnterPage only; the calling test goes on with its next line.
        ASSERT_TRUE(WaitFor([&] { return Page() != nullptr && !Text(kLowerFrequency).empty(); }));
        Settle();
    }
    // The frames since the last call, whole and repeats included, less the
    // link's own retries as its record tells them: a page that sends one
    // frame twice is seen doing so.
    std::vector<Frame> Frames() { return AllSentFrames(); }
    // As Frames, without the handshake's frames.
    std::vector<Frame> ReadFrames() { return SentFrames(); }
    // Clicks and serves the UI until the instrument has had `expected`
    // requests (a worker may start late under load) and the line is quiet.
    std::vector<Frame> ClickAndCollect(int id, std::size_t expected) {
        // Counted before the click: the worker may send at once, and a later count would wait for
        // requests that have already passed.
        const std::size_t before = sim_.Requests().size();
        EXPECT_TRUE(uitest::Click(Control(id)));
        // The number is a lower bound that says when to stop waiting. All frames are returned, so
        // a surplus one shows in the caller's comparison. With 0 the wait ends at once, and Settle
        // alone gives the page time to send.
        EXPECT_TRUE(WaitFor([&] { return sim_.Requests().size() >= before + expected; }));
        Settle();
        return Frames();
    }
    // Drains earlier frames, types the values in the order given and presses Write, so the result
    // belongs to this one write. The default of 0 suits writes that should send nothing.
    std::vector<Frame> Write(std::initializer_list<std::pair<int, const char*>> typed, std::size_t expected = 0) {
        Frames();
        for (const auto& [id, text] : typed) EXPECT_TRUE(TypeOrClear(id, text));
        return ClickAndCollect(kWrite, expected);
    }
    // An empty text is typed as a user empties a field: a key, then Backspace.
    bool TypeOrClear(int id, std::string_view text) {
        if (!text.empty()) return Type(id, text);
        // Fails unless the field really ends up empty, so a leftover digit cannot pass for the
        // empty case.
        return Type(id, "1") && uitest::PressKey(Control(id), VK_BACK) && Text(id).empty();
    }
    sim::DeviceState State() { return sim_.StateOf(0); }
    // The channel block mark the amplifier block carries after its sub-code.
    static constexpr std::uint8_t Mark() { return 0xBE; }
};

struct EnterCase {
    PageSetup setup;
    std::vector<Frame> reads;
};

class VortexEnter : public VortexPage, public testing::WithParamInterface<EnterCase> {};

// Both forms must show the same values although their requests differ: the first form asks for one
// more, sub-code 52.
TEST_P(VortexEnter, ReadsWhatItShowsThenNothingOnTheSecondEntry) {
    Open(GetParam().setup);
    EnterPage();
    EXPECT_EQ(ReadFrames(), GetParam().reads);
    EXPECT_TRUE(Boxes().empty());
    // The simulator's instrument: 80 mm (set row 7), gas, K 2300, 90..900 m3/h.
    EXPECT_EQ(Text(kCaliber), "80");
    EXPECT_EQ(Text(kMedium), "气体");
    EXPECT_EQ(Text(kMeterFactor), "2300.000");
    EXPECT_EQ(Text(kLowerFlow), Auto(90.0));
    EXPECT_EQ(Text(kUpperFlow), Auto(900.0));
    // A frequency is K times flow over 3600 with the fraction dropped: 2300 * 90 / 3600 = 57.5
    // shows as 57, and 2300 * 900 / 3600 = 575.
    EXPECT_EQ(Text(kLowerFrequency), "57");
    EXPECT_EQ(Text(kUpperFrequency), "575");
    EXPECT_EQ(Text(kPulseCoefficient), "2300.000");
    // The factor is the reciprocal of the coefficient: 1 / 2300 = 0.000434783.
    EXPECT_EQ(Text(kPulseFactor), "0.000434783");
    EXPECT_EQ(Text(kPulseCoefficientNote), "注: 1\"m3\"累积流量输出的脉冲个数.");
    EXPECT_EQ(Text(kModeText), "(Gas QV)");
    EXPECT_TRUE(Enabled(kWrite));
    // Choosing the root leaves the page, so the next EnterPage is a real second entry. The
    // ReadFrames call above has already taken the first entry's frames; whatever is found below
    // was sent by the second.
    pages_.OnMenuItemChosen(korvane::kSelectRoot);
    EnterPage();
    EXPECT_TRUE(ReadFrames().empty()) << "a second entry reads nothing it has";
}

// The order of the reads counts, because the vectors are compared element by element. Command 144
// goes out twice, once with 0 and once with 1 as its data.
INSTANTIATE_TEST_SUITE_P(
    Forms, VortexEnter,
    testing::Values(EnterCase{kPage01,
                              {{15, {}}, {144, {0}}, {144, {1}}, {150, {}}, {202, ConfigRead(11)},
                               {202, ConfigRead(36)}, {202, ConfigRead(37)}, {202, ConfigRead(52)}}},
                    EnterCase{kPage02,
                              {{15, {}}, {144, {0}}, {144, {1}}, {150, {}}, {202, ConfigRead(11)},
                               {202, ConfigRead(36)}, {202, ConfigRead(37)}}}));

// The two forms send the same seven frames except for the last three bytes of the amplifier block,
// so only these are a parameter.
struct SetWriteCase {
    PageSetup setup;
    Bytes amplifierTail;   // request bytes 13..15 of the amplifier block
};

class VortexSetWrite : public VortexPage, public testing::WithParamInterface<SetWriteCase> {};

// Choosing a caliber fills the fields from its set and counts as changing them, so a single write
// sends the caliber, the amplifier block, both flows and the factors in a fixed order.
TEST_P(VortexSetWrite, ChosenCaliberFillsTheGasSetAndTheWriteSendsItByteForByte) {
    Open(GetParam().setup);
    EnterPage();
    ASSERT_TRUE(uitest::ChooseComboEntry(Control(kCaliber), 0));   // 15 mm
    EXPECT_EQ(Text(kMeterFactor), "350000.000");
    EXPECT_EQ(Text(kPulseFactor), "0.000002857");
    EXPECT_EQ(Text(kMaxGain), "500");
    // The expected text starts from 3.2f, not 3.2, because the set holds floats and the widened
    // value differs slightly from the double. 32 is exact either way.
    EXPECT_EQ(Text(kLowerFlow), Auto(3.2f));
    EXPECT_EQ(Text(kUpperFlow), Auto(32.0));
    // 350000 * 3.2 / 3600 = 311.1 and 350000 * 32 / 3600 = 3111.1, both cut to whole hertz.
    EXPECT_EQ(Text(kLowerFrequency), "311");
    EXPECT_EQ(Text(kUpperFrequency), "3111");
    Frames();
    const std::vector<Frame> sent = ClickAndCollect(kWrite, 7);
    // Mask 7 has all three channels on, and 0x01, 0xF4 is the gain 500 with its high byte first.
    const Bytes amplifier = Cat(Guarded({17, Mark(), 0, 7, 0, 0, 0, 0, 0x01, 0xF4, 0}), GetParam().amplifierTail);
    // The lower flow goes before the upper flow, and the upper flow is read back between the two:
    // 201 with 36, 202 with 37, then 201 with 37. K follows as value 11, and block 23 ends the
    // write with the pulse coefficient, which equals K here.
    const std::vector<Frame> expected{BlockWrite({21, 0}),
                                      {149, amplifier},
                                      ConfigFloat(36, 3.2f),
                                      {202, ConfigRead(37)},
                                      ConfigFloat(37, 32.0f),
                                      ConfigFloat(11, 350000.0f),
                                      {149, Padded(Cat(Guarded({23, 0}), FloatBytes(350000.0f)), 14)}};
    EXPECT_EQ(sent, expected);
    EXPECT_TRUE(Boxes().empty());
    // The instrument keeps it: a full read shows it again.
    ClickAndCollect(kRead, 6);   // 144 twice, 150, 202 for each float
    EXPECT_EQ(Text(kCaliber), "15");
    EXPECT_EQ(Text(kUpperFlow), Auto(32.0));
    EXPECT_EQ(Text(kMaxGain), "500");
    EXPECT_EQ(Text(kMeterFactor), "350000.000");
}

INSTANTIATE_TEST_SUITE_P(Forms, VortexSetWrite,
                         testing::Values(SetWriteCase{kPage01, {3, 1, 1}},
                                         // The early firmware sends 0 for start suppression and automatic gain.
                                         SetWriteCase{kPage02, {0, 1, 0}}));

// Channels and gain share one block, so a change of one channel also sends the gain, here the 500
// read from the instrument.
TEST_F(VortexPage, AChannelClickSendsTheBlockWithTheGainAsShownAndStaysChanged) {
    Open(kPage01);
    EnterPage();
    Frames();
    ASSERT_TRUE(uitest::Click(Control(kChannelX3)));
    // X3 is the lowest bit of the mask: 7 with X3 cleared is 6.
    const Frame block{149, Guarded({17, Mark(), 0, 6, 0, 0, 0, 0, 0x01, 0xF4, 0, 3, 1, 1})};
    EXPECT_EQ(ClickAndCollect(kWrite, 1), (std::vector<Frame>{block}));
    // Byte 2 of the stored record is the mask, so this shows that the simulator took the block
    // over and did not merely receive it.
    EXPECT_EQ(sim::Record(State(), sim::vortex::kBlockRecord)[2], 6);
    // A clicked channel stays changed: the next write sends the block again.
    EXPECT_EQ(ClickAndCollect(kWrite, 1), (std::vector<Frame>{block}));
}

// A write sends changed values only. Just after the entry the fields hold what was read, so
// nothing is due, and that is no error to report.
TEST_F(VortexPage, WriteWithNothingChangedSendsNothing) {
    Open(kPage01);
    EnterPage();
    EXPECT_TRUE(Write({}).empty());
    EXPECT_TRUE(Boxes().empty());
}

// Two changes in one write show their order: the pulse block first, then the flow mode with its
// two follow-up requests.
TEST_F(VortexPage, TypedPulseFactorSendsItsReciprocalAndTheFlowModeIsFollowedBy14And15) {
    Open(kPage01);
    EnterPage();
    Frames();
    // Typing in one field of the pair recalculates the other before any write: 1 / 0.5 = 2.
    ASSERT_TRUE(Type(kPulseFactor, "0.5"));
    EXPECT_EQ(Text(kPulseCoefficient), "2.000");
    // Entry 0 is a liquid mode on this form, so the liquid density replaces the standard density
    // as soon as it is chosen.
    ASSERT_TRUE(uitest::ChooseComboEntry(Control(kFlowMode), 0));
    EXPECT_TRUE(uitest::IsShown(Control(kLiquidDensity)));
    EXPECT_FALSE(uitest::IsShown(Control(kStdDensity)));
    // The instrument gets the coefficient 2.0 and not the typed factor 0.5. The second byte of
    // block 6 is the chosen entry, 0.
    const std::vector<Frame> expected{{149, Padded(Cat(Guarded({23, 0}), FloatBytes(2.0f)), 14)},
                                      BlockWrite({6, 0}),
                                      {14, {}},
                                      {15, {}}};
    EXPECT_EQ(ClickAndCollect(kWrite, 4), expected);
    EXPECT_EQ(Text(kModeText), "(Liquid QV)");
}

// Return in this edit must act like the Write button. Only the lower flow was changed, so its
// write and the upper flow's read-back are all that may go out.
TEST_F(VortexPage, EnterInALowerFlowEditWrites) {
    Open(kPage01);
    EnterPage();
    Frames();
    ASSERT_TRUE(Type(kLowerFlow, "12.5"));
    const std::size_t before = sim_.Requests().size();
    ASSERT_TRUE(uitest::PressKey(Control(kLowerFlow), VK_RETURN));
    EXPECT_TRUE(WaitFor([&] { return sim_.Requests().size() >= before + 2; }));
    Settle();
    EXPECT_EQ(Frames(), (std::vector<Frame>{ConfigFloat(36, 12.5f), {202, ConfigRead(37)}}));
    // Enter elsewhere does not write.
    ASSERT_TRUE(uitest::PressKey(Control(kMeterFactor), VK_RETURN));
    Settle();
    EXPECT_TRUE(Frames().empty());
}

// A write that falls silent part way says which values the instrument took
// and names every one it did not; failing at its first value, that it took
// nothing; failing only at the upper flow's read-back after the lower flow,
// that it took the lower flow.
struct StopCase {
    const char* name;
    Frame silentAt;              // the request data's first bytes that go unanswered
    std::vector<std::pair<int, const char*>> typed;
    std::string box;
};
// GoogleTest calls this to print a parameter; without it a failure would list the struct's raw
// bytes.
void PrintTo(const StopCase& c, std::ostream* out) { *out << c.name; }

class VortexWriteStops : public VortexPage, public testing::WithParamInterface<StopCase> {};

// The box tells what was written, what was not and which command stayed unanswered. The middle
// part is left out when no value is missing.
TEST_P(VortexWriteStops, TheBoxSaysWhatTheInstrumentTook) {
    const StopCase& c = GetParam();
    Open(kPage01);
    EnterPage();
    sim::RequestMatch match;
    // Matches by position from the first data byte. Guarded({37}) is thus the start of the longer
    // request for sub-code 37, while requests for 36 are still answered.
    for (std::size_t i = 0; i < c.silentAt.data.size(); ++i) match.bytes.push_back({i, c.silentAt.data[i]});
    // Set only after EnterPage. The entry itself reads sub-code 37 with command 202, so the silent
    // read-back case would otherwise disturb the loading of the page.
    sim_.SetFault(0, c.silentAt.command, match, sim::Fault{sim::FaultKind::NoAnswer});
    for (const auto& [id, text] : c.typed) ASSERT_TRUE(Type(id, text));
    // One request is enough to go on here; the page may need longer to give up on the silent one,
    // so the box is waited for separately.
    ClickAndCollect(kWrite, 1);
    ASSERT_TRUE(WaitFor([&] { return !Boxes().empty(); }));
    Settle();
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, c.box);
}

// The write order is 36, read-back of 37, 37, then 11. With 201 silent on 37 the lower flow is in,
// and the upper flow and the K behind it are both reported as not written. With 202 silent on 37
// only the lower flow was to be written, so nothing is missing.
const StopCase kStops[] = {
    {"AfterTheLowerFlow", {201, Guarded({37})}, {{kLowerFlow, "12.5"}, {kUpperFlow, "80"}, {kMeterFactor, "9000"}},
     "错误: 命令发送失败!\n仪表已写入：下限流量。未能写入：上限流量；仪表系数K。\n仪表没有应答命令201。"},
    {"AtTheReadBack", {202, Guarded({37})}, {{kLowerFlow, "12.5"}},
     "错误: 命令发送失败!\n仪表已写入：下限流量。\n仪表没有应答命令202。"},
    {"AtTheFirstValue", {201, Guarded({36})}, {{kLowerFlow, "12.5"}, {kUpperFlow, "80"}},
     "错误: 命令发送失败!\n仪表未写入任何值。未能写入：下限流量；上限流量。\n仪表没有应答命令201。"},
};
INSTANTIATE_TEST_SUITE_P(Vortex, VortexWriteStops, testing::ValuesIn(kStops),
                         [](const testing::TestParamInfo<StopCase>& info) { return std::string(info.param.name); });

struct RefusalCase {
    const char* name;
    int field;
    const char* typed;
    const char* box;   // nullptr: the write goes
};

class VortexRefusal : public VortexPage, public testing::WithParamInterface<RefusalCase> {};

// One body serves both outcomes: with a box text the whole write must be refused, and with nullptr
// the value lies on its limit and must go.
TEST_P(VortexRefusal, OutOfBoundsOrNonNumbersSendNothing) {
    const RefusalCase& c = GetParam();
    Open(kPage01);
    EnterPage();
    // The custom caliber can be typed only after this entry of the list is chosen.
    if (c.field == kCustomCaliber) {
        ASSERT_TRUE(uitest::ChooseComboEntry(Control(kCaliber), "自定义"));
        ASSERT_TRUE(uitest::IsShown(Control(kCustomCaliber)));
    }
    // An accepted value must cause at least one request. For a refused one there is nothing to
    // wait for, and settling gives an unwanted frame time to appear.
    const std::vector<Frame> sent = Write({{c.field, c.typed}}, c.box == nullptr ? 1 : 0);
    if (c.box == nullptr) {
        EXPECT_FALSE(sent.empty());
        EXPECT_TRUE(Boxes().empty());
        return;
    }
    EXPECT_TRUE(sent.empty());
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, c.box);
    EXPECT_EQ(Boxes()[0].caption, "错误");
    EXPECT_EQ(Text(c.field), c.typed) << "the edit keeps what was typed";
}

// Caliber and coefficient have range texts of their own; the flow and gain cases use the common
// text built from the label and the limits.
constexpr const char* kCaliberPastBounds = "错误: 自定义口径值范围超限! (范围: 3~3000 mm).";
constexpr const char* kCoefficientPastBounds = "错误: 流量系数范围超限!";

// The typed-value rule's texts name the field by its label.
constexpr const char* kLowerFlowNotANumber = "下限流量不是有效的数值，请输入数值。";

// The limits belong to the range: 3, 3000, 0.1, 10.0 and 65535 go, while 2, 3001, 0.09, 10.01 and
// 65536 do not. 1e999 is too large for a double yet counts as a number out of range, whereas nan
// and inf count as no number. 12abc is refused although it starts with digits, and 3.5 is refused
// because a caliber is a whole number.
INSTANTIATE_TEST_SUITE_P(
    Bounds, VortexRefusal,
    testing::Values(RefusalCase{"Caliber2", kCustomCaliber, "2", kCaliberPastBounds},
                    RefusalCase{"Caliber3001", kCustomCaliber, "3001", kCaliberPastBounds},
                    RefusalCase{"CaliberText", kCustomCaliber, "abc", "口径不是有效的数值，请输入数值。"},
                    RefusalCase{"CaliberEmpty", kCustomCaliber, "", "口径为空，请输入数值。"},
                    RefusalCase{"CaliberFraction", kCustomCaliber, "3.5", "口径不是有效的数值，请输入数值。"},
                    RefusalCase{"Caliber3", kCustomCaliber, "3", nullptr},
                    RefusalCase{"Caliber3000", kCustomCaliber, "3000", nullptr},
                    RefusalCase{"Coefficient009", kFlowCoefficient, "0.09", kCoefficientPastBounds},
                    RefusalCase{"Coefficient1001", kFlowCoefficient, "10.01", kCoefficientPastBounds},
                    RefusalCase{"CoefficientHuge", kFlowCoefficient, "1e999", kCoefficientPastBounds},
                    RefusalCase{"CoefficientText", kFlowCoefficient, "x", "流量系数不是有效的数值，请输入数值。"},
                    RefusalCase{"CoefficientNaN", kFlowCoefficient, "nan", "流量系数不是有效的数值，请输入数值。"},
                    RefusalCase{"CoefficientEmpty", kFlowCoefficient, "", "流量系数为空，请输入数值。"},
                    RefusalCase{"Coefficient01", kFlowCoefficient, "0.1", nullptr},
                    RefusalCase{"Coefficient10", kFlowCoefficient, "10.0", nullptr},
                    RefusalCase{"LowerFlowText", kLowerFlow, "abc", kLowerFlowNotANumber},
                    RefusalCase{"LowerFlowNaN", kLowerFlow, "nan", kLowerFlowNotANumber},
                    RefusalCase{"LowerFlowPrefix", kLowerFlow, "12abc", kLowerFlowNotANumber},
                    RefusalCase{"LowerFlowEmpty", kLowerFlow, "", "下限流量为空，请输入数值。"},
                    RefusalCase{"LowerFlowHuge", kLowerFlow, "1e999",
                                "下限流量超出范围，请输入 -3.402823e+38 到 3.402823e+38 之间的数值。"},
                    RefusalCase{"PulseFactorText", kPulseFactor, "abc", "脉冲因子不是有效的数值，请输入数值。"},
                    RefusalCase{"PressureInf", kPressure, "inf", "工况压力不是有效的数值，请输入数值。"},
                    RefusalCase{"GainText", kMaxGain, "-", "最大放大倍数不是有效的数值，请输入数值。"},
                    RefusalCase{"GainPastBound", kMaxGain, "65536", "最大放大倍数超出范围，请输入 0 到 65535 之间的数值。"},
                    RefusalCase{"GainNegative", kMaxGain, "-1", "最大放大倍数超出范围，请输入 0 到 65535 之间的数值。"},
                    RefusalCase{"Gain65535", kMaxGain, "65535", nullptr}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

TEST_F(VortexPage, TotaliserResetAsksThenSends143) {
    Open(kPage01);
    EnterPage();
    Frames();
    // The answer is set before the click, because the click itself brings up the question.
    answer_ = IDNO;
    ClickAndSettle(kResetTotal);
    EXPECT_TRUE(Frames().empty());
    answer_ = IDYES;
    // Drops the box of the declined try, so the two counted below are the question and the success
    // message.
    ClearBoxes();
    EXPECT_EQ(ClickAndCollect(kResetTotal, 1), (std::vector<Frame>{{143, Guarded({})}}));
    ASSERT_TRUE(WaitFor([&] { return Boxes().size() == 2; }));
    ASSERT_EQ(Boxes().size(), 2u);
    EXPECT_EQ(Boxes()[1].text, "\"累积流量清零\"操作成功!");
    // The instrument counts one reset although the button was pressed twice.
    EXPECT_EQ(sim::Record(State(), sim::vortex::kTotalResetsRecord)[0], 1);
}

// On this form entry 1 hides the pressure and moves the buttons up into the free space; entry 2
// brings both back.
TEST_F(VortexPage, EarlyFirmwareLiquidModeLiftsTheButtons) {
    Open(kPage02);
    EnterPage();
    // Screen coordinates will do, because only differences from the first position are compared.
    const auto top = [this] {
        CRect r;
        Control(kWrite)->GetWindowRect(&r);
        return r.top;
    };
    const int before = top();
    ASSERT_TRUE(uitest::ChooseComboEntry(Control(kFlowMode), 1));
    EXPECT_FALSE(uitest::IsShown(Control(kPressure)));
    EXPECT_EQ(top(), before - 75);
    ASSERT_TRUE(uitest::ChooseComboEntry(Control(kFlowMode), 2));
    EXPECT_TRUE(uitest::IsShown(Control(kPressure)));
    // Back at exactly the first position, so the shift does not add up over mode changes.
    EXPECT_EQ(top(), before);
    EXPECT_EQ(Count(kCaliber), kSetCount) << "no custom entry";
}

TEST_F(VortexPage, UserSetsFromTheProgramFolderFillTheCaliberList) {
    std::string file = "[H257_V10配置1]\n涡街口径=17\n气体通道X1=打开\n气体下限流量=2.5\n气体放大倍数=300\n气体K系数=1000\n"
                       "[H257配置信息V10]\n标志=1abc\n";
    // Written before Open, so that the file is there when the page loads it, and in GBK as users'
    // files are.
    folder_.WriteText("VortexParameters.ini", Utf8ToGbk(file));
    Open(kPage01);
    EnterPage();
    // Entry 0 now comes from the section 配置1 and shows 17, where the built-in sets would show 15.
    ASSERT_TRUE(uitest::ChooseComboEntry(Control(kCaliber), 0));
    EXPECT_EQ(Text(kCaliber), "17");
    EXPECT_EQ(Text(kMaxGain), "300");
    EXPECT_EQ(Text(kLowerFlow), Auto(2.5));
    EXPECT_EQ(Text(kMeterFactor), "1000.000");
    EXPECT_EQ(static_cast<CButton*>(Control(kChannelX1))->GetCheck(), BST_CHECKED);
    EXPECT_EQ(static_cast<CButton*>(Control(kChannelX2))->GetCheck(), BST_UNCHECKED) << "a missing key is off";
}

// A set file with a value that is no number: the page says so once, in the
// program's language, and keeps the built-in sets whole.
TEST_F(VortexPage, ASetFileWithAValueThatIsNoNumberIsToldAndNotUsed) {
    // The comma spoils one value only. Caliber 17 and gain 300 are good, which lets the last
    // checks tell a refused file from a half-used one.
    std::string file = "[H257_V10配置1]\n涡街口径=17\n气体下限流量=2,5\n气体放大倍数=300\n"
                       "[H257配置信息V10]\n标志=1\n";
    folder_.WriteText("VortexParameters.ini", Utf8ToGbk(file));
    Open(kPage01);
    EnterPage();
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].caption, "错误");
    // The box gives the file, the value as it stands there, its key and its section, so the user
    // can find the entry.
    EXPECT_EQ(Boxes()[0].text, "配置文件 " + page::GetProgramDir() + "VortexParameters.ini 中的值 \"2,5\"（气体下限流量，[H257_V10配置1]）不是有效的数值，配置未载入。");
    ASSERT_TRUE(uitest::ChooseComboEntry(Control(kCaliber), 0));
    EXPECT_EQ(Text(kCaliber), "15") << "the built-in first set";
    EXPECT_EQ(Text(kMaxGain), "500");
}

class VortexScreens : public VortexPage, public testing::WithParamInterface<PageSetup> {};

TEST_P(VortexScreens, Screenshot) {
    const PageSetup& setup = GetParam();
    Open(setup);
    EnterPage();
    // Plug-in and language are both part of the name, so the four runs do not overwrite each
    // other's image.
    const std::string name = "vortex_" + std::string(setup.plugin) + "_" + setup.language + ".png";
    // The values read, their labels and units drawn as the controls hold
    // them; Read and Write enabled.
    std::vector<screen_check::Shown> shown{{.id = kRead, .enabled = true},
                                           {.id = kWrite, .enabled = true},
                                           {.id = kLowerFrequency},
                                           {.id = kUpperFrequency},
                                           {.id = kMeterFactor}};
    for (screen_check::Shown& s : screen_check::HeldTexts(
             Page(), {kTitle, kMedium, kLabelMedium, kCaliber, kLabelCaliber, kLowerFlow, kLabelLowerFlow,
                      kUnitLowerFlow, kUpperFlow, kLabelUpperFlow, kLabelMeterFactor, kPulseFactor, kPulseCoefficient,
                      kPulseCoefficientNote, kModeText, kGroupWork, kGroupPulse}))
        shown.push_back(std::move(s));
    // Five entries are fixed above, so at least ten of the seventeen controls listed must have
    // added theirs. A page left mostly blank cannot pass.
    EXPECT_GE(shown.size(), 15u) << "the values read are shown";
    screen_check::ExpectShot(Page(), uitest::OutputPath(name), shown);
}

INSTANTIATE_TEST_SUITE_P(Languages, VortexScreens,
                         testing::Values(kPage01, kPage02,
                                         Setup("VortexParameterPage01", "vortex", "5C3DB7140101B.men", "EN"),
                                         Setup("VortexParameterPage02", "vortex-v1", "5C3DB7140103B.men", "EN")));

}  // namespace vortex_page_test
