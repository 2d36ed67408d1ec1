// The other seven manual configuration pages against the simulated
// transmitters whose boards they serve, as a table of where each differs
// from SnsrManuConfigPage02: the enter read, what the page shows and where
// its rows stand, one write (or refusal) with its requests, progress range
// and boxes.
#include "manualcfg_fixture.h"

namespace manualcfg_variants_test {

using namespace manualcfg_test;

// A user's step: a click, a combo entry chosen, a text typed.
struct Step {
    // kind decides which other members the test loop reads: Click needs id alone, Choose reads
    // index and Type reads text, so the helpers below leave the rest at their defaults.
    enum { Click, Choose, Type } kind;
    int id;
    int index = 0;
    const char* text = "";
};
Step Click(int id) { return {Step::Click, id}; }
Step Pick(int id, int index) { return {Step::Choose, id, index}; }
Step Enter(int id, const char* text) { return {Step::Type, id, 0, text}; }

struct VariantCase {
    const char* what;
    PageSetup page;
    // The settings the case opens with, in the order @, A, B, current code. A write without steps
    // sends them back in a different order: {1, 2, 0, 51} becomes W('B', 0), W('A', 2), D(51),
    // W('@', 1).
    sc::SensorSettings settings;
    // Only the 01 rows read this with R('C') and can write it back: 90 shows as "Fast" and goes
    // out as W('C', 90). The rows of the other pages open with 85 and neither read nor write it.
    std::uint8_t rate;
    std::vector<Frame> enter;
    // Two radio ids in each row, one of 2000 or 2001 and one from 2003 to 2007. The vectors
    // compare element by element, so the lower id stands first.
    std::vector<int> checked;
    std::vector<std::pair<int, std::string>> shown;   // control texts after the enter read
    std::vector<std::pair<int, CRect>> placed;        // pixel rectangles (empty: hidden)
    std::vector<Step> steps;
    std::vector<Frame> frames;   // what the write sends (none: refused)
    // Given apart from the frames because the two can differ: "06 failing write" sends one frame
    // against a range of 9, and "05 flap without a current" sends seven against 9. Refused rows
    // put 0 here, which is not compared.
    int range;                   // its progress range
    std::vector<std::string> boxes;
    // 0 means no fault, so a row cannot ask for command 0 to fail. A row that sets it lists in
    // frames just what goes out up to and including the failing command.
    int failing = 0;             // a command answered with an error
};

PageSetup Page(const char* plugin, const char* profile, const char* menu, const char* language = "EN") {
    return {plugin, profile, menu, language, 2018};
}
// Objects in one source file are initialised in the order of their definition, and kCases copies
// these setups and the frame lists below, so they must stay above it.
const PageSetup k05 = Page("SnsrManuConfigPage05", "snsrcfg05", "5C3DA5050105B.men");
const PageSetup k08 = Page("SnsrManuConfigPage08", "snsrcfg06", "5C3DA5060106B.men");
const PageSetup k01 = Page("SnsrManuConfigPage01", "snsrcfg02", "5C3DA5020102B.men");
const PageSetup k03 = Page("SnsrManuConfigPage03", "snsrcfg01", "5C3DA5010101B.men");
const PageSetup k04 = Page("SnsrManuConfigPage04", "snsrcfg04", "5C3DA5040104B.men");
const PageSetup k06 = Page("SnsrManuConfigPage06", "snsrcfg08", "5C3DA5080108B.men", "CN");
const PageSetup k06InEnglish = Page("SnsrManuConfigPage06", "snsrcfg08", "5C3DA5080108B.men", "EN");
const PageSetup k07 = Page("SnsrManuConfigPage07", "snsrcfg07", "5C3DA5070107B.men", "CN");

const std::vector<Frame> kEnter{E(15), R('@'), R('A'), R('B'), R('D')};
const std::vector<Frame> kNoProtectEnter{R('@'), R('A'), R('B'), R('D')};
// The first frame carries a unit byte that depends on the sensor being configured, so rows for
// other sensors spell out their own list: the flap rows send 49 there and "07 Pt100 from a bridge"
// sends 32.
const std::vector<Frame> kPressureRefresh{{44, {12}}, E(14), E(15), E(128), V(4)};
// Takes a by value and appends to that copy, so the shared lists stay as they are. The write's
// frames go first and the refresh second, because Sent() is compared in sequence.
std::vector<Frame> Then(std::vector<Frame> a, const std::vector<Frame>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
constexpr const char* kNoGain = "Error: please choose the amplification.";
constexpr const char* kNotANumber = "Excitation current is not a number. Enter a number.";
constexpr const char* kOutOfRange = "Error: the excitation current is outside the range this front end allows.";

// The current code follows each page's scale. On page 04 the code 51 shows as 0.660 mA, about 77
// counts per mA, so a typed 0.25 mA comes to about 19.3 and goes out as D(19). On page 06 the code
// 72 shows as 2.000 mA, which is 36 per mA. The flap, Pt100, Pt1000 and ceramic writes carry no D
// frame, which is why the flap rows can empty the current first and still be accepted.
const VariantCase kCases[] = {
    {"05 second scale", k05, {2, 2, 0, 154}, 85, kEnter, {2000, 2003},
     {{kCurrentField, "2.000"}, {kPresetList, "2.0 mA"}, {kGainList, "4 (±400mV)"}}, {},
     {Pick(kPresetList, 8), Pick(kGainList, 3)}, {W('B', 0), W('A', 2), D(139), W('@', 3)}, 4, {}},
    // The flap writes no current and a fixed gain: nothing to check.
    {"05 flap without a current", k05, {2, 2, 0, 154}, 85, kEnter, {2000, 2003}, {}, {},
     {Enter(kCurrentField, ""), Click(2002)}, Then({W('B', 3), W('@', 0)}, {{44, {49}}, E(14), E(15), E(128), V(4)}), 9,
     {}},
    {"08 computed ranges", k08, {1, 2, 0, 77}, 85, kEnter, {2000, 2003},
     {{kPresetList, "1.0 mA"}, {kGainList, "2 (±1000.0mV)"}}, {},
     {Pick(kPresetList, 2), Pick(kGainList, 4)}, {W('B', 0), W('A', 2), D(54), W('@', 4)}, 4, {}},
    {"08 new current leaves no gain", k08, {1, 2, 0, 77}, 85, kEnter, {2000, 2003}, {}, {},
     {Pick(kPresetList, 0)}, {}, 0, {kNoGain}},
    {"01 fast at half a milliamp", k01, {2, 2, 0, 18}, 90,
     {E(15), R('@'), R('A'), R('B'), R('C'), R('D')}, {2000, 2003},
     {{2026, "0.5 mA"}, {2033, "Fast"}, {kGainList, "4 (±200mV)"}, {2034, "Fast: a quicker response."}},
     {{2028, {155, 492, 290, 512}}, {2016, {309, 492, 435, 514}}, {2015, {194, 538, 281, 569}}},
     {}, {W('C', 90), W('B', 0), W('A', 2), D(18), W('@', 2), R('D')}, 6, {}},
    {"01 one milliamp empties the gain", k01, {2, 2, 0, 18}, 90,
     {E(15), R('@'), R('A'), R('B'), R('C'), R('D')}, {2000, 2003}, {}, {},
     {Pick(2026, 1)}, {}, 0, {kNoGain}},
    // A rate the list does not hold is not written as 0.
    {"01 voltage bridge without a rate", k01, {2, 0, 0, 36}, 0, {E(15), R('@'), R('A'), R('B'), R('C'), R('D')},
     {2000, 2004}, {{kGainList, "4 (±1250mV)"}}, {}, {}, {}, 0, {"Error: please choose the output rate."}},
    {"01 Pt1000 hides the rows", k01, {2, 2, 2, 36}, 85, {E(15), R('@'), R('A'), R('B'), R('C'), R('D')},
     {2001, 2007}, {}, {{2022, {}}, {2026, {}}, {2016, {}}, {2015, {194, 400, 281, 430}}, {2017, {423, 400, 510, 430}}},
     {}, {W('B', 2), W('A', 2), W('C', 85)}, 3, {}},
    {"03 current bridge from Pt100", k03, {2, 2, 1, 72}, 85, kEnter, {2001, 2006},
     {{kCurrentField, "2.000"}}, {{2022, {}}, {2014, {}}, {2015, {194, 400, 281, 430}}},
     {Click(2000), Pick(kGainList, 5)}, Then({W('B', 0), W('A', 2), W('@', 5), R('D')}, kPressureRefresh), 9, {}},
    {"04 resends the device's own code", k04, {1, 2, 0, 51}, 85, kEnter, {2000, 2003},
     {{kCurrentField, "0.660"}, {kGainList, "2"}, {2030, "(range: -165.0 mV to +165.0 mV)"}}, {},
     {}, {W('B', 0), W('A', 2), D(51), W('@', 1), R('D')}, 5, {}},
    {"04 typed current", k04, {1, 2, 0, 51}, 85, kEnter, {2000, 2003}, {}, {},
     {Enter(kCurrentField, "0.25")}, {W('B', 0), W('A', 2), D(19), W('@', 1), R('D')}, 5, {}},
    {"04 current above 0.7 mA", k04, {1, 2, 0, 51}, 85, kEnter, {2000, 2003}, {}, {},
     {Enter(kCurrentField, "0.8")}, {}, 0, {kOutOfRange}},
    {"04 current no number", k04, {1, 2, 0, 51}, 85, kEnter, {2000, 2003}, {}, {},
     {Enter(kCurrentField, "abc")}, {}, 0, {kNotANumber}},
    {"04 flap reads back", k04, {1, 2, 0, 51}, 85, kEnter, {2000, 2003}, {}, {},
     {Enter(kCurrentField, ""), Click(2002)}, Then({W('B', 3), R('@'), R('D')}, {{44, {49}}, E(14), E(15), E(128), V(4)}),
     8, {}},
    // The six-kind Chinese page refreshes after every write.
    {"06 same kind refreshes", k06, {2, 2, 0, 72}, 85, kNoProtectEnter, {2000, 2003},
     {{kCurrentField, "2.000"}},
     {{2022, {36, 377, 666, 525}}, {2028, {179, 484, 314, 505}}, {2015, {198, 544, 285, 573}}},
     {}, Then({W('B', 0), W('A', 2), D(72), W('@', 2)}, kPressureRefresh), 9, {}},
    {"06 failing write", k06, {2, 2, 0, 72}, 85, kNoProtectEnter, {2000, 2003}, {}, {},
     {}, {W('B', 0)}, 9, {"错误: 写入恒流模式失败!\n仪表拒绝了命令201：设备处于写保护状态（响应码7）。"}, 201},
    // The ceramic sensor's refresh also reads the primary variable (command 1).
    {"06 ceramic refreshes with command 1", k06, {2, 2, 0, 72}, 85, kNoProtectEnter, {2000, 2003}, {}, {},
     {Click(2005), Pick(kGainList, 1)},
     {W('B', 4), W('A', 0), W('@', 1), {44, {12}}, E(1), E(14), E(15), E(128), V(4)}, 9, {}},
    // Its texts stand in Chinese whatever the program's language.
    {"06 empty current in an English program", k06InEnglish, {2, 2, 0, 72}, 85, kNoProtectEnter, {2000, 2003},
     {{2025, "恒流传感器接线示意图"}}, {},
     {Enter(kCurrentField, "")}, {}, 0, {"错误: 激励电流值不能为空!"}},
    // A text that is no number has no text of the page's own: the
    // program's language tells it, naming the field as labelled.
    {"06 current no number in an English program", k06InEnglish, {2, 2, 0, 72}, 85, kNoProtectEnter, {2000, 2003},
     {}, {}, {Enter(kCurrentField, "abc")}, {}, 0, {"激励电流 is not a number. Enter a number."}},
    {"07 Pt100 from a bridge", k07, {2, 2, 0, 72}, 85, kNoProtectEnter, {2000, 2003}, {}, {},
     {Click(2001)},
     {W('B', 1), W('A', 2), {44, {32}}, E(1), E(14), E(15), {165, {2, 2, 1, 1}}, E(128), V(4)}, 9, {}},
    {"07 four presets", k07, {2, 2, 0, 72}, 85, kNoProtectEnter, {2000, 2003}, {}, {},
     {Pick(kPresetList, 3), Pick(kGainList, 0)}, {W('B', 0), W('A', 2), D(21), W('@', 0)}, 4, {}},
};

class ManualVariants : public ManualFixture, public ::testing::WithParamInterface<VariantCase> {
protected:
    // GetParam() is static and googletest sets the parameter before it constructs the fixture, so
    // it can be read here although the WithParamInterface base is constructed after ManualFixture.
    ManualVariants() : ManualFixture(GetParam().page) {}
};

TEST_P(ManualVariants, DifferFromTheBasePageAsTabled) {
    const VariantCase& c = GetParam();
    OpenAndEnter(c.settings, c.page.language, false, c.rate);
    // Compared apart from Sent() below, so a row's frames list holds the write alone and a change
    // in the enter read shows up as a failure of its own.
    EXPECT_EQ(enterFrames_, c.enter);
    EXPECT_EQ(CheckedRadios(), c.checked);
    for (const auto& [id, text] : c.shown) EXPECT_EQ(Text(id), text) << id;
    for (const auto& [id, rect] : c.placed) EXPECT_EQ(Where(id), rect) << id;
    // The steps run in table order because one can change what an earlier one means: the flap rows
    // empty the current and then click 2002, after which the empty text no longer leads to a
    // refusal.
    for (const Step& s : c.steps) {
        if (s.kind == Step::Click) ClickAndSettle(s.id);
        // The braces keep the if/else inside the ASSERT macro from pairing with this if. A step
        // that cannot be carried out ends the test here, before anything is written.
        if (s.kind == Step::Choose) { ASSERT_TRUE(Choose(s.id, s.index)) << s.id; }
        if (s.kind == Step::Type) { ASSERT_TRUE(Type(s.id, s.text)) << s.id; }
    }
    // Set after the enter read and the steps, so that only the write meets the fault. The response
    // code 7 given here is the one the expected box text names.
    if (c.failing != 0) sim_.SetFault(0, c.failing, sim::Fault{sim::FaultKind::ResponseCode, 7});
    Write(c.frames.size());
    EXPECT_EQ(Sent(), c.frames);
    EXPECT_EQ(BoxTexts(), c.boxes);
    // A refused write must not even make the page busy, so there is no progress range to compare.
    if (c.frames.empty()) {
        EXPECT_TRUE(NeverBusy());
    } else {
        EXPECT_EQ(shell_.Progress().Range(), c.range);
    }
    // Only EXPECT checks stand between SetFault and this line, and they do not return, so the
    // faults are cleared after a failed comparison too.
    sim_.ClearFaults();
}
INSTANTIATE_TEST_SUITE_P(Pages, ManualVariants, ::testing::ValuesIn(kCases), ByWhat{});

}  // namespace manualcfg_variants_test
