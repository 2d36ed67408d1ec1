// The step-class pages (SnsrAutoConfigPage01 on snsrcfg01, SnsrAutoConfigPage02
// on snsrcfg02, the front end with the response-time setting) as the
// program runs them: the rows each view shows, hides and moves, the
// amplification texts, and every sequence driven by a sensor model, checked
// by the frames on the line, the boxes and what the instrument then holds.
#include "snsrauto_fixture.h"

namespace snsrauto_stepclass_test {

using namespace snsrauto_test;

const PageSetup kFirst{"SnsrAutoConfigPage01", "snsrcfg01", "5C3DA5010101B.men", "EN", 3006};
const PageSetup kSecond{"SnsrAutoConfigPage02", "snsrcfg02", "5C3DA5020102B.men", "EN", 3006};

// The question comes before the first frame: a declined run sends nothing, and in the flap cases
// the resistance check runs earlier still, so a refused resistance never brings up its question.
const std::string kCurrentAsk = "The sensor will be configured as a constant-current bridge. Continue?";
const std::string kVoltageAsk = "The sensor will be configured as a constant-voltage bridge. Continue?";
const std::string kCeramicAsk = "The sensor will be configured as a ceramic capacitance sensor. Continue?";
// Constant-current, constant-voltage and ceramic runs show this box between the question and the
// result. Pt100, Pt1000 and flap runs go without it, so their box lists hold one text less.
const std::string kPressure = "Apply the maximum pressure to the sensor, then press OK.";
const std::string kFlapAsk = "The sensor will be configured as a magnetic-flap resistor chain. Continue?";
const std::string kPt100Ask = "The sensor will be configured as a four-wire Pt100. Continue?";
const std::string kPt1000Ask = "The sensor will be configured as a four-wire Pt1000. Continue?";
const std::string kDone = "The sensor has been configured.";
const std::string kFailed = "Configuring the sensor failed.";
const std::string kWindow = "The sensor signal is out of range. (0293)";
// The bounds the step-class pages check the total resistance against, named
// as the check uses them.
const std::string kChainRange = "The total resistance must lie between 150 and 10000 ohm.";

class StepClassTest : public SnsrAutoFixture {
protected:
    // The default page gives TEST_F the argument-free constructor it needs, so a plain
    // StepClassTest runs on kFirst. Fixtures for the second page or for a table pass their own
    // setup.
    explicit StepClassTest(PageSetup page = kFirst) : SnsrAutoFixture(std::move(page)) {}
    // GetWindowRect answers in screen coordinates. Converting to the page's client area makes the
    // result comparable with the layout table wherever the window stands on the screen.
    CRect ClientRect(int id) {
        CRect r;
        Control(id)->GetWindowRect(&r);
        Page()->ScreenToClient(&r);
        return r;
    }
    // Reads the simulated instrument's state directly rather than over the line, so checking it
    // adds no frame to those a test compares.
    std::uint8_t ResponseTime() { return sc::ResponseTime(sim_.StateOf(0)); }
};

// The rows of a view: where each parameter control sits (empty: hidden).
struct Row {
    int id;
    CRect at;
};
struct LayoutCase {
    const char* what;
    PageSetup page;
    // Radio ids clicked in this order; the rows are compared once, after the last click. A kind
    // inside a group is reached through its group radio, for example 2000 and then 2003.
    std::vector<int> clicks;
    const char* caption;
    std::vector<Row> rows;
};
// A zero rectangle is empty, and IsRectEmpty is what tells a hidden row from a placed one. It
// stands before the table because the table copies it during initialisation, which runs in order
// of definition.
const CRect kHidden;
const CRect kLowRead{194, 538, 281, 569}, kLowConfigure{423, 538, 510, 569};
// Rows name just the controls worth checking in a view; a control left out is not tested there.
// The rectangles are exact client pixels, so a change to the page template or to the row offsets
// must be matched here.
const LayoutCase kLayoutCases[] = {
    {"01 constant current", kFirst, {2000, 2003}, "Constant-current sensor wiring",
     {{3010, {170, 426, 316, 449}}, {2014, {331, 426, 433, 449}}, {3012, {445, 426, 498, 449}},
      {3011, {200, 471, 316, 492}}, {2016, {331, 470, 433, 493}}, {3013, kHidden}, {2017, kHidden}, {3014, kHidden},
      {3001, kLowRead}, {2015, kLowConfigure}}},
    {"01 ceramic: amplification only", kFirst, {2000, 2005}, "Ceramic capacitance sensor wiring",
     {{3010, kHidden}, {2014, kHidden}, {3012, kHidden}, {3011, {200, 445, 316, 466}}, {2016, {331, 444, 433, 467}},
      {2017, kHidden}, {3001, kLowRead}, {2015, kLowConfigure}}},
    {"01 Pt1000: no parameters, buttons up", kFirst, {2001, 2007}, "Pt100/Pt1000 sensor wiring",
     {{3004, kHidden}, {3010, kHidden}, {2014, kHidden}, {3011, kHidden}, {2016, kHidden}, {2017, kHidden},
      {3001, {194, 400, 281, 430}}, {2015, {423, 400, 510, 430}}}},
    {"01 flap: three rows", kFirst, {2000, 2002}, "Magnetic flap wiring",
     {{3010, {170, 414, 317, 437}}, {2014, {332, 414, 434, 437}}, {3012, {446, 414, 499, 437}},
      {3011, {201, 452, 317, 473}}, {2016, {332, 450, 434, 473}}, {3013, {201, 486, 317, 507}},
      {2017, {332, 486, 434, 509}}, {3014, {446, 486, 499, 509}}, {3001, kLowRead}}},
    {"02 constant current: the wider current label", kSecond, {2000}, "Constant-current sensor wiring",
     {{3010, {150, 426, 316, 449}}, {2014, {331, 426, 433, 449}}, {2016, {331, 470, 433, 493}}, {2017, kHidden}}},
    {"02 flap: no current row", kSecond, {2000, 2002, 2008}, "Magnetic flap wiring",
     {{3010, kHidden}, {2014, kHidden}, {3012, kHidden}, {3011, {201, 429, 317, 450}}, {2016, {332, 427, 434, 450}},
      {3013, {201, 473, 317, 494}}, {2017, {332, 473, 434, 496}}, {3014, {446, 473, 499, 496}},
      {2015, kLowConfigure}}},
    {"02 voltage: amplification only", kSecond, {2000, 2004}, "Constant-voltage sensor wiring",
     {{3010, kHidden}, {3011, {200, 445, 316, 466}}, {2016, {331, 444, 433, 467}}, {2017, kHidden}}},
};

class StepClassLayouts : public StepClassTest, public ::testing::WithParamInterface<LayoutCase> {
protected:
    // GetParam is static in GoogleTest and already set when the fixture is built, so it can choose
    // the page in the initialiser list, before the WithParamInterface base has been constructed.
    StepClassLayouts() : StepClassTest(GetParam().page) {}
};

TEST_P(StepClassLayouts, ViewShowsHidesAndMovesItsRows) {
    const LayoutCase& c = GetParam();
    // Entered on a flap so that every pick below changes the view.
    OpenAndEnter({}, sc::SensorSettings{0, 2, 3, 0x48});
    for (int radio : c.clicks) ClickAndSettle(radio);
    EXPECT_EQ(Text(3009), c.caption) << c.what;
    for (const Row& row : c.rows) {
        // Visibility is compared for every listed row, in both directions: a control that should
        // be hidden but shows fails just as a missing one does. The position is compared for shown
        // rows alone.
        EXPECT_EQ(uitest::IsShown(Control(row.id)), !row.at.IsRectEmpty()) << c.what << " " << row.id;
        if (!row.at.IsRectEmpty()) {
            EXPECT_EQ(ClientRect(row.id), row.at) << c.what << " " << row.id;
        }
    }
    // Shown rows stay usable: the page hides rows instead of disabling them.
    EXPECT_TRUE(Enabled(kAmpEdit)) << c.what;
    EXPECT_TRUE(Enabled(kConfigure)) << c.what;
}
INSTANTIATE_TEST_SUITE_P(Views, StepClassLayouts, ::testing::ValuesIn(kLayoutCases), ByWhat());

// The codes as each page shows them.
struct CodeCase {
    const char* what;
    PageSetup page;
    // The order is amplification code, excitation mode, work mode, excitation current code. {5, 2,
    // 0, 0x48} is thus amplification code 5 in excitation mode 2 and work mode 0 with current code
    // 0x48.
    sc::SensorSettings settings;
    int typeRadio;   // 0: no view
    const char* current;
    const char* amplification;
};
// The same code reads differently by page and kind, so the texts are compared whole, spacing
// included. Amplification code 5 shows as 32 and code 7 as 128 on a bridge, while code 3 on a
// ceramic sensor or on the first page's flap lies beyond the table and shows as Error(3). Code 0
// on the second page is ±1650mV for a bridge but ±825mV for a Pt100.
const CodeCase kCodeCases[] = {
    {"01 current-fed bridge", kFirst, {5, 2, 0, 0x48}, 2003, "2.000", "32 (±25mV)"},
    {"01 ceramic keeps its range texts", kFirst, {1, 0, 4, 36}, 2005, "1.000", "2 (0~250 0mV)"},
    {"01 chain code 3 is beyond its table", kFirst, {3, 2, 3, 7}, 2008, "0.200", "Error(3)"},
    {"01 excitation mode 1: no view", kFirst, {0, 1, 0, 0x48}, 0, "2.000", "1 (±3300mV)"},
    {"02 bridge at 1 mA", kSecond, {0, 2, 0, 36}, 2003, "1.000", "1 (±1650mV)"},
    {"02 bridge at another current", kSecond, {7, 2, 0, 18}, 2003, "0.496", "128 (±6mV)"},
    {"02 ceramic codes 0..2", kSecond, {3, 0, 4, 36}, 2005, "1.000", "Error(3)"},
    {"02 Pt100", kSecond, {0, 2, 1, 0x48}, 2006, "2.000", "1 (±825mV)"},
};
class StepClassCodes : public StepClassTest, public ::testing::WithParamInterface<CodeCase> {
protected:
    StepClassCodes() : StepClassTest(GetParam().page) {}
};
TEST_P(StepClassCodes, FollowTheInstrument) {
    const CodeCase& c = GetParam();
    OpenAndEnter({}, c.settings);
    // Entering asks for output information once and then for the four settings '@', 'A', 'B' and
    // 'D'. The response time, letter 'C', is not read here even on the second page; its sequences
    // read or write it themselves.
    EXPECT_EQ(enterFrames_, (std::vector<Frame>{E(15), R('@'), R('A'), R('B'), R('D')})) << c.what;
    // All six kind radios are compared, so a second checked one fails too. With typeRadio 0 no id
    // matches and every one of them must be unchecked.
    for (int id : {2003, 2004, 2005, 2006, 2007, 2008}) EXPECT_EQ(Checked(id), id == c.typeRadio) << c.what << " " << id;
    EXPECT_EQ(Text(kCurrentEdit), c.current) << c.what;
    EXPECT_EQ(Text(kAmpEdit), c.amplification) << c.what;
    // Without a recognised kind the page picks no view and leaves all the parameter rows showing,
    // instead of hiding those that a view would not use.
    if (c.typeRadio == 0) {
        for (int id : {3004, 3010, 2014, 3011, 2016, 3013, 2017, 3014})
            EXPECT_TRUE(uitest::IsShown(Control(id))) << c.what << " " << id;
    }
}
INSTANTIATE_TEST_SUITE_P(Codes, StepClassCodes, ::testing::ValuesIn(kCodeCases), ByWhat());

TEST_F(StepClassTest, RadiosEmptyTheEditsAndTheIdBoxNamesThePage) {
    OpenAndEnter();
    ClickAndSettle(2002);
    ASSERT_TRUE(Type(kOhmEdit, "2400"));
    // 2001 leaves the flap view, while 2008 is the kind already checked within it: picking either
    // empties the edits. The flap is picked and the resistance typed again in each pass, because
    // the previous pass has cleared it.
    for (int radio : {2001, 2008}) {
        ClickAndSettle(2002);
        ASSERT_TRUE(Type(kOhmEdit, "2400"));
        ClickAndSettle(radio);
        EXPECT_EQ(Text(kOhmEdit), "") << radio;
        EXPECT_EQ(Text(kCurrentEdit), "") << radio;
        EXPECT_EQ(Text(kAmpEdit), "") << radio;
    }
    // The three double-clicks together must bring up exactly one box, carrying the page's class
    // name.
    for (int i = 0; i < 3; ++i) uitest::RightDoubleClick(Page(), CPoint(5, 5));
    Settle();
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "SnsrAutoConfigPage01");
    EXPECT_EQ(Boxes()[0].caption, "Note");
}

// A run from a view against a sensor model: the frames, every box, and
// what the instrument then holds (-1: not checked).
struct RunCase {
    const char* what;
    PageSetup page;
    // The last number is the signal measured as resistance and the third the bridge signal:
    // raising the third from 100 to 5000 drives the run out of the window, while changing the last
    // moves the computed bridge resistance.
    sc::SensorModel model;
    sc::SensorSettings before;
    // The response time the instrument holds before the run. It decides whether the second page's
    // bridge sequence has to write 'C': 0x55 is left alone after the read, 0 is replaced by 0x55.
    std::uint8_t responseBefore;
    std::vector<int> clicks;
    const char* ohms;   // typed into the resistance edit, or null
    // The complete traffic of the run in order; an empty list means the page must refuse before
    // sending. The number of entries is also handed to Press.
    std::vector<Frame> frames;
    std::vector<std::string> boxes;
    // These are the instrument's contents after the run, also when it ends in a warning. The
    // bridge beyond the window ends with amplification 0, since the run stops after writing 0 and
    // never reaches the final gain.
    int workMode, amplification, excitationCode, responseTime;
};
const sc::SensorSettings kBridge{2, 2, 0, 0x48};
// Resistance 1500: a bridge of 3000 ohm measured as half on the first
// front end, of 1500 ohm on the second.
const sc::SensorModel kHalf3000{1000, 5, 100, 1500};
// 'B' writes the work mode, 'A' the excitation mode and '@' the amplification code. The run
// switches to mode 3 and measures the resistance with V(4), then returns to bridge mode 0 at
// amplification 0, measures again, writes the chosen code 5 (gain 32) and reads once more. The
// order matters: the gain is chosen from values taken at amplification 0.
const std::vector<Frame> kFirstBridgeFrames{W('B', 3), W('A', 2), W('@', 0), V(4), W('B', 0),
                                            W('A', 2), W('@', 0), V(5), V(4), W('@', 5), V(5)};
// The head is taken by value, so appending leaves the shared frame lists unchanged and calls can
// be nested to splice a block into the middle of a sequence.
std::vector<Frame> Then(std::vector<Frame> head, const std::vector<Frame>& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}
// HART command 44 writes the unit, here kPa, and the three reads after it fetch what the page
// shows again. This block appears when a run starts from a non-pressure kind; a sensor already set
// up as a bridge skips it.
const std::vector<Frame> kUnitKpa{{44, {12}}, E(14), E(15), E(128)};
// The second front end: 0.5 mA (code 18) in its resistance mode 5, gain 128 from the headroom.
const std::vector<Frame> kSecondBridgeFrames{D(18), W('B', 5), W('A', 2), W('@', 0), V(4), W('B', 0),
                                             W('A', 2), W('@', 0), V(5), V(4), W('@', 7), V(5)};
// On the first page the model's 1500 doubles to 3000 ohm and ends with the final box. 3000 becomes
// 6000, above 5500 but not 6500, and gives note 33; 3500 becomes 7000 and gives 32; 500 becomes
// 1000 and gives 34. Those three send the same frames and still store gain code 5: the warning
// just replaces the final box. The second page takes the resistance undoubled, so 1500 falls under
// its 2000 ohm limit and the current code goes from 18 to 36. For flaps the gain falls as the
// resistance rises: 1500 ohm gives code 2, 3000 code 1, 10000 code 0.
const RunCase kRunCases[] = {
    // The first front end: bridge resistance twice the measured signal.
    {"01 bridge of 3000 ohm: the headroom's gain", kFirst, kHalf3000, kBridge, 0, {2003}, nullptr, kFirstBridgeFrames,
     {kCurrentAsk, kPressure, kDone}, 0, 5, 0x48, -1},
    {"01 bridge of 2000 ohm: the voltage headroom's smaller gain", kFirst, {1000, 5, 100, 1000}, kBridge, 0, {2003},
     nullptr, Then(kFirstBridgeFrames, {W('@', 2)}), {kCurrentAsk, kPressure, kDone}, 0, 2, 0x48, -1},
    {"01 bridge from a flap: kPa before measuring", kFirst, kHalf3000, {2, 2, 3, 0x48}, 0, {2000}, nullptr,
     Then(Then({W('B', 3), W('A', 2), W('@', 0)}, kUnitKpa),
          {V(4), W('B', 0), W('A', 2), W('@', 0), V(5), V(4), W('@', 5), V(5)}),
     {kCurrentAsk, kPressure, kDone}, 0, 5, 0x48, -1},
    {"01 bridge of 6000 ohm: its note only", kFirst, {1000, 5, 100, 3000}, kBridge, 0, {2003}, nullptr,
     kFirstBridgeFrames, {kCurrentAsk, kPressure, "The bridge resistance is above 5500 ohm. Check the sensor. (33)"}, 0, 5,
     0x48, -1},
    {"01 bridge of 7000 ohm", kFirst, {1000, 5, 100, 3500}, kBridge, 0, {2003}, nullptr, kFirstBridgeFrames,
     {kCurrentAsk, kPressure, "The bridge resistance is above 6500 ohm. Check the sensor. (32)"}, 0, 5, 0x48, -1},
    {"01 bridge of 1000 ohm", kFirst, {1000, 5, 100, 500}, kBridge, 0, {2003}, nullptr, kFirstBridgeFrames,
     {kCurrentAsk, kPressure, "The bridge resistance is 1000 ohm or less. Check the sensor. (34)"}, 0, 5, 0x48, -1},
    {"01 bridge signal beyond the window", kFirst, {1000, 5, 5000, 1500}, kBridge, 0, {2003}, nullptr,
     {W('B', 3), W('A', 2), W('@', 0), V(4), W('B', 0), W('A', 2), W('@', 0), V(5), V(4)},
     {kCurrentAsk, kPressure, kWindow}, 0, 0, 0x48, -1},
    {"01 constant voltage", kFirst, {}, kBridge, 0, {2004}, nullptr,
     {W('B', 0), W('A', 0), W('@', 1), V(5), W('@', 3), V(5), R('D')}, {kVoltageAsk, kPressure, kDone}, 0, 3, 0x48, -1},
    {"01 constant voltage lifts a low code to 29 and sets kPa", kFirst, {}, {2, 2, 1, 2}, 0, {2000, 2004}, nullptr,
     Then({W('B', 0), W('A', 0), W('@', 1), V(5), W('@', 3), V(5), R('D'), D(29)}, Then(kUnitKpa, {V(4)})),
     {kVoltageAsk, kPressure, kDone}, 0, 3, 29, -1},
    {"01 ceramic lifts a low code to 2", kFirst, {}, {2, 2, 0, 1}, 0, {2005}, nullptr,
     {W('B', 4), W('A', 0), W('@', 0), V(5), W('@', 2), V(5), R('D'), D(2)}, {kCeramicAsk, kPressure, kDone}, 4, 2, 2, -1},
    {"01 Pt100 without the display set-up", kFirst, {}, kBridge, 0, {2001}, nullptr,
     Then({W('B', 1), W('A', 2)}, {{44, {32}}, E(14), E(15), E(128), V(4)}), {kPt100Ask, kDone}, 1, 2, 0x48, -1},
    {"01 flap of 3000 ohm", kFirst, {}, kBridge, 0, {2002}, "3000",
     {W('B', 3), W('A', 2), W('@', 0), W('@', 1), D(7), {44, {49}}, E(14), E(15), E(128), V(4)}, {kFlapAsk, kDone}, 3, 1,
     7, -1},
    {"01 flap of 12000 ohm: refused before anything is sent", kFirst, {}, kBridge, 0, {2002}, "12000", {},
     {kChainRange}, 0, 2, 0x48, -1},
    {"01 flap of 100 ohm: the page's own refusal", kFirst, {}, kBridge, 0, {2002}, "100", {},
     {kChainRange}, 0, 2, 0x48, -1},
    {"01 flap of 10000 ohm: the highest the chain takes", kFirst, {}, kBridge, 0, {2002}, "10000",
     {W('B', 3), W('A', 2), W('@', 0), W('@', 0), D(7), {44, {49}}, E(14), E(15), E(128), V(4)}, {kFlapAsk, kDone}, 3,
     0, 7, -1},
    // The second front end: the bridge measured in work mode 5, its resistance as read.
    {"02 bridge of 1500 ohm at normal response: 1 mA without a note", kSecond, kHalf3000, kBridge, 0x55, {2003},
     nullptr, Then(kSecondBridgeFrames, {R('C'), D(36)}), {kCurrentAsk, kPressure, kDone}, 0, 7, 36, 0x55},
    {"02 bridge of 1500 ohm: response time normal and 1 mA, the note instead of the final box", kSecond, kHalf3000,
     kBridge, 0, {2003}, nullptr, Then(kSecondBridgeFrames, {R('C'), W('C', 0x55), D(36)}),
     {kCurrentAsk, kPressure,
      "The bridge resistance is 2000 ohm or less: the excitation current has been set to 1 mA."},
     0, 7, 36, 0x55},
    {"02 bridge of 3000 ohm", kSecond, {1000, 5, 100, 3000}, kBridge, 0, {2003}, nullptr, kSecondBridgeFrames,
     {kCurrentAsk, kPressure, kDone}, 0, 7, 18, 0},
    {"02 bridge of 5800 ohm: the range note goes on without a final box", kSecond, {1000, 5, 100, 5800}, kBridge, 0,
     {2003}, nullptr, kSecondBridgeFrames,
     {kCurrentAsk, kPressure,
      "The bridge resistance lies between 5500 and 6000 ohm: the measuring range is up to 15 percent smaller."},
     0, 7, 18, 0},
    {"02 bridge of 6500 ohm", kSecond, {1000, 5, 100, 6500}, kBridge, 0, {2003}, nullptr, kSecondBridgeFrames,
     {kCurrentAsk, kPressure, "The bridge resistance is above 6000 ohm. Check the sensor."}, 0, 7, 18, 0},
    {"02 constant voltage: no 'D' read", kSecond, {}, {2, 2, 0, 2}, 0, {2004}, nullptr,
     {W('B', 0), W('A', 0), W('@', 1), V(5), W('@', 3), V(5)}, {kVoltageAsk, kPressure, kDone}, 0, 3, 2, 0},
    {"02 ceramic: normal response first", kSecond, {}, {2, 2, 0, 2}, 0, {2005}, nullptr,
     {W('C', 0x55), W('B', 4), W('A', 0), W('@', 0), V(5), W('@', 2), V(5)}, {kCeramicAsk, kPressure, kDone}, 4, 2, 2,
     0x55},
    {"02 Pt1000: response time and kind only", kSecond, {}, kBridge, 0, {2001, 2007}, nullptr,
     {W('C', 0x55), W('B', 2), {44, {32}}, E(14), E(15), E(128), V(4)}, {kPt1000Ask, kDone}, 2, 2, 0x48, 0x55},
    {"02 flap again: no current, no unit", kSecond, {}, {2, 2, 3, 0x48}, 0, {2008}, "1500",
     {W('C', 0x55), W('B', 3), W('A', 2), W('@', 0), W('@', 2)}, {kFlapAsk, kDone}, 3, 2, 0x48, 0x55},
};

class StepClassRuns : public StepClassTest, public ::testing::WithParamInterface<RunCase> {
protected:
    StepClassRuns() : StepClassTest(GetParam().page) {}
};

TEST_P(StepClassRuns, SequenceBySensorModel) {
    const RunCase& c = GetParam();
    OpenAndEnter(c.model, c.before);
    // Set straight in the simulator once the page is open, so the value is in place before the run
    // and no frame for it appears in the comparison.
    sim_.ModifyState(0, [&](sim::DeviceState& s) { sc::SetResponseTime(s, c.responseBefore); });
    for (int radio : c.clicks) ClickAndSettle(radio);
    // Typing has to follow the clicks, because picking a radio empties the resistance edit. Cases
    // with a null text leave the edit untouched.
    if (c.ohms) {
        ASSERT_TRUE(Type(kOhmEdit, c.ohms));
    }
    // IDYES answers the question, so the run goes on to the instrument. In the refused flap cases
    // no question is asked and zero frames are expected.
    Press(kConfigure, IDYES, c.frames.size());
    EXPECT_EQ(Sent(), c.frames) << c.what;
    EXPECT_EQ(BoxTexts(), c.boxes) << c.what;
    const sc::SensorSettings now = Device();
    EXPECT_EQ(now.workMode, c.workMode) << c.what;
    EXPECT_EQ(now.amplification, c.amplification) << c.what;
    EXPECT_EQ(now.excitationCode, c.excitationCode) << c.what;
    // The first page's cases carry -1 here, as their sequences do not touch the response time; the
    // second page's cases all state a value.
    if (c.responseTime >= 0) {
        EXPECT_EQ(ResponseTime(), c.responseTime) << c.what;
    }
}
INSTANTIATE_TEST_SUITE_P(Models, StepClassRuns, ::testing::ValuesIn(kRunCases), ByWhat());

// A write refused while the bridge is switched back from resistance
// measurement ends the run as a failure: the transmitter would stay on the
// resistance mode.
TEST_F(StepClassTest, RefusedBridgeWriteIsAFailure) {
    OpenAndEnter(kHalf3000, kBridge);
    // Protection has to start in mid-run: on an instrument protected from the outset the configure
    // button stays disabled. Command 33 is the measuring read, so the three writes before it
    // succeed and the W('B', 0) after it is the first to be refused.
    sim_.SetObserver([this](const sim::RecordedRequest& r) {
        // The instrument turns write-protected once the resistance is measured.
        if (r.frame.command == 33) sim_.ModifyState(0, [](sim::DeviceState& s) { sc::SetWriteProtected(s, true); });
    });
    ClickAndSettle(2003);
    Press(kConfigure);
    // The lambda captures this test object, so it is taken off the simulator as soon as the run is
    // over and cannot act on later traffic.
    sim_.SetObserver(nullptr);
    const std::vector<Frame> sent = Sent();
    // Stops the test when fewer than five frames were sent; the iterators at begin() + 5 below
    // would otherwise run past the end.
    ASSERT_GE(sent.size(), 5u);
    EXPECT_EQ(std::vector<Frame>(sent.begin(), sent.begin() + 5),
              (std::vector<Frame>{W('B', 3), W('A', 2), W('@', 0), V(4), W('B', 0)}));
    // The number of repeats is left open, but each later frame must be the refused write again.
    // Any other frame would mean that the sequence went on without the bridge mode restored.
    for (const Frame& f : std::vector<Frame>(sent.begin() + 5, sent.end())) {
        EXPECT_EQ(f, W('B', 0));
    }
    EXPECT_EQ(BoxTexts().back(), kFailed);
    // The instrument still holds mode 3 from the first write, which is why the run must report
    // failure and not the final box.
    EXPECT_EQ(Device().workMode, 3);
}

// A refused resistance leaves the user's choice and text on the page, to be
// corrected: the next run configures the flap the user chose.
TEST_F(StepClassTest, ARefusedFlapKeepsTheChoiceAndTheTypedResistance) {
    OpenAndEnter({}, kBridge);
    ClickAndSettle(2002);
    ASSERT_TRUE(Type(kOhmEdit, "12000"));
    Press(kConfigure);
    EXPECT_TRUE(SentFrames().empty());
    // The range text is the sole box, which shows that the question was not asked either.
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{kChainRange});
    // The instrument still holds the bridge of kBridge, so these checks also prove that the page
    // was not refreshed from it after the refusal. Had it been, 2000 would be checked and the
    // resistance row hidden.
    EXPECT_TRUE(Checked(2002));
    EXPECT_TRUE(Checked(2008));
    EXPECT_FALSE(Checked(2000));
    EXPECT_TRUE(uitest::IsShown(Control(kOhmEdit)));
    EXPECT_EQ(Text(kOhmEdit), "12000");

    // Only the text is replaced and no radio is clicked, so the second run depends on the choice
    // that survived the refusal.
    ASSERT_TRUE(Type(kOhmEdit, "3000"));
    // Ten is the length of the frame list below: five writes, the unit write, three reads and the
    // closing measurement.
    Press(kConfigure, IDYES, 10);
    EXPECT_EQ(Sent(), (std::vector<Frame>{W('B', 3), W('A', 2), W('@', 0), W('@', 1), D(7), {44, {49}}, E(14), E(15),
                                          E(128), V(4)}));
    // The list holds this run's boxes alone; the earlier range text is no longer in it.
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{kFlapAsk, kDone}));
    EXPECT_TRUE(Checked(2002));   // what the instrument now holds
}

// What the resistance edit holds is refused before anything is sent, each
// case with its own text; the range text names the bounds the page checks.
struct ResistanceRefusal {
    const char* what;
    PageSetup page;
    const char* typed;
    std::string box;
};
const std::string kNoResistance = "Please enter the total resistance.";
const std::string kResistanceNoNumber = "Total resistance is not a number. Enter a number.";
// Two kinds of bad text are told apart: "nan" counts as no number, while "1e999" is a number too
// large for single precision and gets the range text. 10000.5 and 149.9 sit just outside the
// bounds, so rounding to whole ohms before the check would let them through. 10000 itself is
// accepted, as a run case shows.
const ResistanceRefusal kResistanceRefusals[] = {
    {"02 empty", kSecond, "", kNoResistance},
    {"02 a word", kSecond, "abc", kResistanceNoNumber},
    {"02 nan", kSecond, "nan", kResistanceNoNumber},
    {"02 past the single range", kSecond, "1e999", kChainRange},
    {"02 just above 10000", kSecond, "10000.5", kChainRange},
    {"02 inside the old page bound", kSecond, "15000", kChainRange},
    {"02 just below 150", kSecond, "149.9", kChainRange},
    {"01 a word", kFirst, "x1", kResistanceNoNumber},
    {"01 just above 10000", kFirst, "10000.5", kChainRange},
};

class ResistanceRefusals : public StepClassTest, public ::testing::WithParamInterface<ResistanceRefusal> {
protected:
    ResistanceRefusals() : StepClassTest(GetParam().page) {}
};

TEST_P(ResistanceRefusals, SendNothingAndKeepTheText) {
    const ResistanceRefusal& c = GetParam();
    OpenAndEnter({}, kBridge);
    // The instrument starts as a bridge, so the flap has to be picked first to bring up the
    // resistance edit.
    ClickAndSettle(2002);
    ASSERT_TRUE(Type(kOhmEdit, c.typed));
    Press(kConfigure);
    EXPECT_TRUE(SentFrames().empty());
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{c.box});
    EXPECT_EQ(Text(kOhmEdit), c.typed);
    // Compared with the settings the instrument started from: a refusal must leave it a bridge
    // although the page now shows a flap.
    EXPECT_EQ(Device().workMode, kBridge.workMode);
}
INSTANTIATE_TEST_SUITE_P(Typed, ResistanceRefusals, ::testing::ValuesIn(kResistanceRefusals), ByWhat());

TEST_F(StepClassTest, DecliningAnyKindSendsNothing) {
    OpenAndEnter();
    for (int radio : {2003, 2004, 2005, 2006, 2007, 2008}) {
        // Picks the group that holds the kind before the kind itself: 2001 for 2006 and 2007, 2002
        // for 2008, and 2000 for the other three.
        ClickAndSettle(radio == 2006 || radio == 2007 ? 2001 : radio == 2008 ? 2002 : 2000);
        ClickAndSettle(radio);
        // The flap needs a resistance within its range here. With an empty edit the page would
        // stop at its own refusal, and the question this test declines would never appear.
        if (radio == 2008) {
            ASSERT_TRUE(Type(kOhmEdit, "2400"));
        }
        Press(kConfigure, IDNO);
        EXPECT_TRUE(SentFrames().empty()) << radio;
        // One box means the question alone: declining brings up neither the pressure prompt nor a
        // result.
        EXPECT_EQ(Boxes().size(), 1u) << radio;
    }
}

// The read of the second page takes each setting from the byte after the
// letter its 202 reply echoes: a reply of the letter alone fails the read,
// which says so and leaves the values shown; the letter and its byte are a
// whole reply.
class SecondPageTest : public StepClassTest {
protected:
    SecondPageTest() : StepClassTest(kSecond) {}
};

TEST_F(SecondPageTest, AReadReplyWithoutItsValueFailsTheRead) {
    OpenAndEnter({}, sc::SensorSettings{0, 2, 0, 36});
    ASSERT_EQ(Text(kCurrentEdit), "1.000");
    ASSERT_EQ(Text(kAmpEdit), "1 (±1650mV)");
    // The instrument is changed behind the page's back, so the values on show and those a read
    // would fetch differ. Without this, a failed read that kept the old texts could not be told
    // from a good one.
    sim_.ModifyState(0, [](sim::DeviceState& s) { sc::SetSettings(s, sc::SensorSettings{7, 2, 0, 18}); });
    ReadFrames();
    // One data byte is the echoed letter without its value.
    sim_.SetFault(0, 202, sim::ShortDataFault(1));
    Press(kRead, IDYES, 1);
    // The read gives up at the first bad reply: 'A', 'B' and 'D' are not asked for, and neither
    // edit takes a new value.
    EXPECT_EQ(Sent(), std::vector<Frame>{R('@')});
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"The operation was not completed.\nThe reply to command 202 was too short for what the page reads."});
    EXPECT_EQ(Text(kCurrentEdit), "1.000");
    EXPECT_EQ(Text(kAmpEdit), "1 (±1650mV)");

    // With two bytes, letter and value, the same read goes through. Its four frames lack the
    // output information read that entering the page sends first.
    sim_.SetFault(0, 202, sim::ShortDataFault(2));
    Press(kRead, IDYES, 4);
    EXPECT_EQ(Sent(), (std::vector<Frame>{R('@'), R('A'), R('B'), R('D')}));
    EXPECT_TRUE(BoxTexts().empty());
    // Code 18 is shown as 0.496, not as a rounded 0.5.
    EXPECT_EQ(Text(kCurrentEdit), "0.496");
    EXPECT_EQ(Text(kAmpEdit), "128 (±6mV)");
    sim_.ClearFaults();
}

TEST_F(StepClassTest, WriteProtectionKeepsAutoConfigureOffWhateverViewIsPicked) {
    OpenAndEnter({}, std::nullopt, true);
    // Each pick changes the view and could enable its buttons anew, so the configure button is
    // checked after every click and not just once after entering.
    for (int radio : {2004, 2001, 2002, 2000}) {
        ClickAndSettle(radio);
        EXPECT_FALSE(Enabled(kConfigure)) << radio;
    }
}

struct ShotCase {
    PageSetup page;
    const char* language;
};
class StepClassShots : public StepClassTest, public ::testing::WithParamInterface<ShotCase> {
protected:
    StepClassShots() : StepClassTest(GetParam().page) {}
};

TEST_P(StepClassShots, Screenshot) {
    const ShotCase& c = GetParam();
    OpenAndEnter({}, std::nullopt, false, c.language);
    // Page profile, radio and language all go into the file name, so the four parameter sets and
    // their views do not overwrite each other's pictures.
    const std::string stem = std::string(TEST_OUTPUT_DIR) + "/snsrauto_" + c.page.profile + "_";
    // The first picture is the view as entered, before any click, and so has no radio id in its
    // name.
    ExpectViewShot(stem + c.language + ".png");
    for (int radio : {2005, 2001, 2002}) {
        ClickAndSettle(radio);
        ExpectViewShot(stem + std::to_string(radio) + "_" + c.language + ".png", radio);
    }
}
INSTANTIATE_TEST_SUITE_P(Languages, StepClassShots,
                         ::testing::Values(ShotCase{kFirst, "EN"}, ShotCase{kFirst, "CN"}, ShotCase{kSecond, "EN"},
                                           ShotCase{kSecond, "CN"}));

}  // namespace snsrauto_stepclass_test
