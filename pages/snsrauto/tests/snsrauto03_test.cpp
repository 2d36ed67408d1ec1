// SnsrAutoConfigPage03 as the program runs it against the simulated
// snsrcfg03: the enter read, the views, and each configuration sequence
// driven by a sensor model, checked by the frames on the line (the first
// five bytes of each 201 request: the rest is what the host buffer held),
// the boxes and what the instrument and the page hold afterwards.
#include "snsrauto_fixture.h"

namespace snsrauto03_test {

using namespace snsrauto_test;

// Names the page under test and its language; the fixture's constructor and the failed-enter test
// both start from it.
const PageSetup kPage{"SnsrAutoConfigPage03", "snsrcfg03", "5C3DA5030103B.men", "EN", 3006};

// Binds the shared fixture to this page. The parameterised suites below derive from it, so they
// get the same page and the same defaults.
class SnsrAuto03Test : public SnsrAutoFixture {
protected:
    SnsrAuto03Test() : SnsrAutoFixture(kPage) {}
    // The defaults describe a constant-current bridge showing 2.000 mA and gain 4, without write
    // protection; many expectations below rest on that.
    void OpenAndEnter(const sc::SensorModel& model = {}, const sc::SensorSettings& settings = {}, bool protect = false,
                      std::string language = "EN") {
        // The base class name is needed: without it the call would find this function again and
        // recurse without end.
        SnsrAutoFixture::OpenAndEnter(model, settings, protect, std::move(language));
    }
};

// The four reads must come in this order and once each, because whole frame lists are compared.
TEST_F(SnsrAuto03Test, EnterReadsTheFourSettingsOnceAndShowsThem) {
    OpenAndEnter();
    EXPECT_EQ(enterFrames_, (std::vector<Frame>{E(15), R('@'), R('A'), R('B'), R('D')}));
    EXPECT_TRUE(Checked(2000));
    EXPECT_TRUE(Checked(2003));
    // Radio 2005 belongs to the checked work mode and can be picked; 2006 belongs to another one
    // and must stay disabled.
    EXPECT_TRUE(Enabled(2005));
    EXPECT_FALSE(Enabled(2006));
    EXPECT_EQ(Text(kCurrentEdit), "2.000");
    EXPECT_EQ(Text(kAmpEdit), "4 (±410mV)");
    EXPECT_TRUE(Enabled(kConfigure));
    EXPECT_TRUE(Boxes().empty());

    // A second entry without invalidation reads nothing but the handshake.
    pages_.OnMenuItemChosen(korvane::kSelectRoot);
    Enter();
    Settle();
    EXPECT_TRUE(SentFrames().empty());
    // The read button reads all four again.
    Press(kRead);
    // Unlike the first enter, the button's read is not preceded by E(15).
    EXPECT_EQ(SentFrames(), (std::vector<Frame>{R('@'), R('A'), R('B'), R('D')}));
}

// The settings stand in the order amplification, excitation mode, work mode, excitation code, the
// same order in which the page reads '@', 'A', 'B' and 'D'.
struct ViewCase {
    sc::SensorSettings settings;
    int workRadio, typeRadio;   // 0: none checked
    const char* current;
    const char* amplification;
};
// Gain is two to the power of its code, so 3 gives 8 and 7 gives 128. Code 5 has no text in the
// flap mode and shows as Error(5). Currents step by about 0.0275 mA, so 30 gives 0.826 and 71
// gives 1.955, but 36 and 72 show as 1.000 and 2.000 rather than 0.991 and 1.982.
const ViewCase kViewCases[] = {
    {{0, 0, 0, 36}, 2000, 2004, "1.000", "1 (±5000mV)"},
    {{5, 2, 3, 71}, 2002, 2008, "1.955", "Error(5)"},
    {{7, 1, 0, 30}, 0, 0, "0.826", "128 (±12mV)"},
    {{3, 2, 2, 0x48}, 2001, 2007, "2.000", "8 (±200mV)"},
};

class SnsrAuto03Views : public SnsrAuto03Test, public ::testing::WithParamInterface<ViewCase> {};

TEST_P(SnsrAuto03Views, FollowTheInstrumentsCodes) {
    const ViewCase& c = GetParam();
    OpenAndEnter({}, c.settings);
    // Goes through all nine radios, so a stray extra check fails too. In the case with 0 and 0 no
    // id matches, and every radio must be unchecked.
    for (int id = 2000; id <= 2008; ++id) EXPECT_EQ(Checked(id), id == c.workRadio || id == c.typeRadio) << id;
    EXPECT_EQ(Text(kCurrentEdit), c.current);
    EXPECT_EQ(Text(kAmpEdit), c.amplification);
}
INSTANTIATE_TEST_SUITE_P(Codes, SnsrAuto03Views, ::testing::ValuesIn(kViewCases));

// Opens and enters in separate steps, since the fault has to be in place before the first read
// goes out.
TEST_F(SnsrAuto03Test, FailedEnterShowsTheNoteAndReEnterReadsAgain) {
    Open(kPage);
    sim_.SetFault(0, 202, sim::Fault{sim::FaultKind::NoAnswer});
    Enter();
    // An ASSERT, because the lines after it look up controls and make sense only once the page
    // exists.
    ASSERT_TRUE(WaitFor([&] { return Page() != nullptr && uitest::IsShown(Control(3016)); }));
    Settle();
    EXPECT_FALSE(uitest::IsShown(Control(kRead)));
    EXPECT_FALSE(uitest::IsShown(Control(2000)));
    EXPECT_TRUE(uitest::IsShown(Control(3006)));
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"The operation was not completed.\nThe instrument did not answer command 202."});
    ExpectReEnterLayout(3005, 3016, 3015);
    // The fault must be gone before re-enter is pressed, or the new read would fail the same way.
    sim_.ClearFaults();
    Press(3015);
    EXPECT_TRUE(uitest::IsShown(Control(kRead)));
    EXPECT_FALSE(uitest::IsShown(Control(3016)));
    EXPECT_EQ(Text(kCurrentEdit), "2.000");
}

TEST_F(SnsrAuto03Test, WriteProtectionKeepsAutoConfigureOff) {
    OpenAndEnter({}, {}, true);
    EXPECT_FALSE(Enabled(kConfigure));
    ClickAndSettle(2004);   // the constant-voltage view would enable it
    // Shows that the click did change the view, so the disabled button below is not just the
    // result of an ignored click.
    EXPECT_TRUE(Checked(2004));
    EXPECT_FALSE(Enabled(kConfigure));
}

// 80 percent of the first trial code 71 is 56.8, cut to 56. Each 'D' write carries the code and
// its bitwise complement, so the pair adds up to 255: 71 with 0xB8 (184), 56 with 199.
TEST_F(SnsrAuto03Test, ConstantCurrentOnALinearBridgeWritesEightyPercentAndTheGain) {
    OpenAndEnter();
    Press(kConfigure);
    EXPECT_EQ(Sent(), (std::vector<Frame>{W('B', 0), W('A', 2), W('@', 2), W('D', 71, 0xB8), V(4), W('D', 30, 0xE1),
                                          V(4), W('D', 56, 199), V(5), W('@', 4), V(5)}));
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{
                              "The sensor will be configured as a constant-current bridge. Continue?",
                              "Apply the maximum pressure to the sensor, then press OK.", "The sensor has been configured."}));
    EXPECT_EQ(Device().excitationCode, 56);
    EXPECT_EQ(Device().amplification, 4);
    // Code 56 shows as 1.542 mA and gain code 4 as 16, without the test pressing the read button.
    EXPECT_EQ(Text(kCurrentEdit), "1.542");
    EXPECT_EQ(Text(kAmpEdit), "16 (±100mV)");
}

struct SearchCase {
    // Printed with a failed expectation to tell the cases apart.
    const char* what;
    sc::SensorModel model;
    sc::SensorSettings settings;
    std::vector<Frame> frames;
    std::string lastBox;
};
// The dead bridge ends after the second trial current: no gain is written and the last box carries
// the error. The kind-changed case equals the linear run except for the four frames between the
// '@' write and the first 'D' write.
const SearchCase kSearchCases[] = {
    // Saturated at both pass-1 currents, partly at pass 2: 80 % of where
    // the signal would reach the first one.
    {"saturating", {1000, 0.5f, 100, 110}, {},
     {W('B', 0), W('A', 2), W('@', 2), W('D', 71, 0xB8), V(4), W('D', 30, 0xE1), V(4), W('D', 15, 0xF0), V(4),
      W('D', 14, 0xF1), V(5), W('@', 6), V(5)},
     "The sensor has been configured."},
    {"dead", {0, 5, 100, 110}, {},
     {W('B', 0), W('A', 2), W('@', 2), W('D', 71, 0xB8), V(4), W('D', 30, 0xE1), V(4)},
     "The sensor gives no signal. (0151)"},
    // From a resistive kind the pressure unit is set first.
    {"kind changed", {}, {0, 2, 3, 36},
     {W('B', 0), W('A', 2), W('@', 2), {44, {12}}, E(14), E(15), E(128), W('D', 71, 0xB8), V(4),
      W('D', 30, 0xE1), V(4), W('D', 56, 199), V(5), W('@', 4), V(5)},
     "The sensor has been configured."},
};

class SnsrAuto03Search : public SnsrAuto03Test, public ::testing::WithParamInterface<SearchCase> {};

TEST_P(SnsrAuto03Search, ConstantCurrentByBridgeModel) {
    const SearchCase& c = GetParam();
    OpenAndEnter(c.model, c.settings);
    // Needed for the case that starts in work mode 3, where the page opens on the flap view and
    // the button would run that sequence instead.
    ClickAndSettle(2000);   // the work mode picks the constant-current view
    Press(kConfigure);
    EXPECT_EQ(Sent(), c.frames) << c.what;
    // Must stay an ASSERT: back() on an empty list is undefined.
    ASSERT_FALSE(Boxes().empty()) << c.what;
    EXPECT_EQ(Boxes().back().text, c.lastBox) << c.what;
}
INSTANTIATE_TEST_SUITE_P(Models, SnsrAuto03Search, ::testing::ValuesIn(kSearchCases));

TEST_F(SnsrAuto03Test, DecliningSendsNothing) {
    OpenAndEnter();
    // IDNO answers the confirmation. That box is the only one, so the pressure prompt must not
    // follow a refusal.
    Press(kConfigure, IDNO);
    EXPECT_TRUE(SentFrames().empty());
    EXPECT_EQ(Boxes().size(), 1u);
}

TEST_F(SnsrAuto03Test, MagneticFlapTakesTheTypedResistance) {
    OpenAndEnter();
    ClickAndSettle(2002);
    EXPECT_TRUE(Enabled(kOhmEdit));
    // A typed nan counts as no number, while 1e999, too large to represent, counts as out of
    // range. 149.9 and 15000.1 lie just outside the two limits.
    for (const auto& [typed, key] : std::vector<std::pair<const char*, const char*>>{
             {"", "Please enter the total resistance."},
             {"abc", "Total resistance is not a number. Enter a number."},
             {"nan", "Total resistance is not a number. Enter a number."},
             {"1e999", "The total resistance must lie between 150 and 15000 ohm."},
             {"149.9", "The total resistance must lie between 150 and 15000 ohm."},
             {"15000.1", "The total resistance must lie between 150 and 15000 ohm."}}) {
        ASSERT_TRUE(Type(kOhmEdit, typed));
        Press(kConfigure);
        EXPECT_TRUE(SentFrames().empty()) << typed;
        // The error is the only box, so the entry is checked before the user is asked to confirm.
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{key}) << typed;
        // The rejected text stays in the edit for the user to correct.
        EXPECT_EQ(Text(kOhmEdit), typed);
    }
    ASSERT_TRUE(Type(kOhmEdit, "2400"));
    Press(kConfigure);
    EXPECT_EQ(Sent(), (std::vector<Frame>{W('B', 3), W('A', 2), W('@', 0), W('D', 18, 0xED), {44, {49}}, E(14),
                                          E(15), E(128), V(4)}));
    EXPECT_EQ(Boxes().back().text, "The sensor has been configured.");
    EXPECT_EQ(Device().workMode, 3);
    EXPECT_TRUE(Checked(2008));
    // Gain code 0 reads ±3300mV here but ±5000mV for the constant-voltage bridge in kViewCases:
    // the range depends on the kind of sensor as well as on the gain.
    EXPECT_EQ(Text(kAmpEdit), "1 (±3300mV)");
}

// The three runs share one instrument, so their order matters: each starts from the settings the
// one before it left.
TEST_F(SnsrAuto03Test, FourWireRtdAndVoltageSensors) {
    OpenAndEnter();
    ClickAndSettle(2001);
    Press(kConfigure);
    EXPECT_EQ(Sent(), (std::vector<Frame>{W('B', 1), W('A', 2), {165, {2, 2, 1, 1}}, {44, {32}}, E(14), E(15),
                                          E(128), V(4)}));
    ClickAndSettle(2007);
    Press(kConfigure);
    // The instrument already holds a four-wire setup from the run above, and only the mode writes
    // are expected.
    EXPECT_EQ(Sent(), (std::vector<Frame>{W('B', 2), W('A', 2)}));
    // Back to a constant-voltage bridge: gain from the headroom, 'D' checked.
    ClickAndSettle(2000);
    ClickAndSettle(2004);
    Press(kConfigure);
    const std::vector<Frame> sent = Sent();
    // Guards the iterator range below, which needs at least four frames. The frames between the
    // first four and the last are left open.
    ASSERT_GE(sent.size(), 7u);
    EXPECT_EQ(std::vector<Frame>(sent.begin(), sent.begin() + 4), (std::vector<Frame>{W('B', 0), W('A', 0), W('@', 1), V(5)}));
    EXPECT_EQ(sent.back(), V(4));
    EXPECT_EQ(Boxes().back().text, "The sensor has been configured.");
    EXPECT_EQ(Device().workMode, 0);
    EXPECT_EQ(Device().excitationMode, 0);
}

class SnsrAuto03Shots : public SnsrAuto03Test, public ::testing::WithParamInterface<const char*> {};

TEST_P(SnsrAuto03Shots, Screenshot) {
    OpenAndEnter({}, {}, false, GetParam());
    // The language is part of the file name, so the two runs do not overwrite each other's
    // picture.
    ExpectViewShot(std::string(TEST_OUTPUT_DIR) + "/snsrauto03_" + GetParam() + ".png");
}
INSTANTIATE_TEST_SUITE_P(Languages, SnsrAuto03Shots, ::testing::Values("EN", "CN"));

}  // namespace snsrauto03_test
