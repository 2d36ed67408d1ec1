// BasicSetPage01 as the program runs it against the simulated 73K5 level
// transmitter: the service PIN state in place of the write-protection choice
// and the controls it gates, the output-mode record, the unit change that
// reads every float value again, and the captions of saving and loading.
#include "page_fixture.h"

#include "platform/implementation_settings.h"
#include "platform/ui/test_tools.h"
#include "sim/level73k5_profile.h"

namespace page01_test {

using namespace page_test;

// Control ids of this page. The numbers are not portable between pages: 12016 and 12017 load and
// save here, but restore and back up in the BasicSetPage02 tests.
enum : int {
    kRangeUnit = 12000, kLower = 12001, kUpper = 12002, kDamping = 12003, kPinState = 12004, kDisplay1 = 12006,
    kDisplay2 = 12008, kOutputMode = 12010, kLowerLimit = 12011, kRead = 12012, kWrite = 12013,
    kCustomUnit = 12014, kFactor = 12015, kLoad = 12016, kSave = 12017, kFault = 12018, kGroupPin = 12020,
    kLabelPin = 12026, kLowerLimitUnit = 12044, kUpperLimitUnit = 12056, kUpperLimit = 12057,
};

const PageSetup kPage01{"BasicSetPage01", "73k5", "5C3D73C50101B.men"};

// Asked from the settings at each call, so the tests follow the configured value. The test with an
// invalid PIN passes 0 and so relies on this value not being 0.
std::uint8_t Accepted() { return korvane::GetImplementationSettings().servicePinAcceptedState; }

// The lower range has to stay 10, because OpenAndEnter waits for "10.000". Custom unit codes count
// letters from A = 0, with 26 for a space and 33 for the digit 3, so 12, 33, 26, 26, 26 shows as
// "M3" and three spaces.
sim::level73k5::Settings Configured() {
    sim::level73k5::Settings s;
    s.rangeUnit = 48;  // cm
    s.lowerRange = 10.0f;
    s.upperRange = 250.5f;
    s.values = {20.0f, 240.0f, 0.0f, 100.0f, 5.0f, 0.0f};
    s.configFlags1 = 0x40;  // two floats, PV = float 1
    s.outputMode = 0;
    s.customUnit = {12, 33, 26, 26, 26};
    s.customFactor = 2500.0f;
    return s;
}

class Page01Test : public PageFixture {
protected:
    // Puts the settings and the PIN state into device 0, enters the page and waits until the lower
    // range shows. Taking the frames of that first read here leaves later Frames() calls with just
    // what the test itself caused. A failed ASSERT ends this helper but not the calling test.
    void OpenAndEnter(const sim::level73k5::Settings& settings = Configured(), std::uint8_t pin = Accepted(),
                      std::string language = "EN") {
        PageSetup setup = kPage01;
        setup.language = std::move(language);
        Open(setup, [&](sim::Simulator& sim) {
            sim.ModifyState(0, [&](sim::DeviceState& state) {
                sim::level73k5::WriteSettings(state, settings);
                sim::level73k5::SetServicePin(state, pin);
            });
        });
        ASSERT_TRUE(EnterUntilShown(kLower, "10.000")) << Text(kLower);
        enterFrames_ = Frames();
    }
    sim::level73k5::Settings State() { return sim::level73k5::ReadSettings(sim_.StateOf(0)); }
    std::vector<Frame> enterFrames_;
};

TEST_F(Page01Test, EnterReadsThePinStateFirstAndShowsIt) {
    OpenAndEnter();
    // Order counts as well as content: 169 fetches the PIN state ahead of the settings. Of the
    // values behind 144, entering asks for indexes 5 and 6 alone, the two alarm limits.
    EXPECT_EQ(enterFrames_, (std::vector<Frame>{{169, {0, 0}},
                                                {15, {}},
                                                {162, {}},
                                                {164, {}},
                                                {144, {5}},
                                                {144, {6}},
                                                {202, Guarded({0, 0, 0})},
                                                {239, {}}}));
    EXPECT_EQ(Text(kPinState), "Service PIN State: Valid");
    EXPECT_EQ(Text(kLabelPin), "PIN State:");
    EXPECT_EQ(Control(12005), nullptr) << "no write-protection choice on this page";
    EXPECT_EQ(Text(kRangeUnit), "cm");
    EXPECT_EQ(Text(kUpper), "250.500");
    EXPECT_EQ(Text(kLowerLimit), "20.000");
    EXPECT_EQ(Text(kLowerLimitUnit), "cm");
    EXPECT_EQ(Text(kOutputMode), "PV=Float1");
    EXPECT_EQ(Text(kCustomUnit), "M3   ");
    // The instrument holds 2500; the page shows a thousandth of it.
    EXPECT_EQ(Text(kFactor), "2.500");
    EXPECT_EQ(Text(kSave), "Save factory settings");
    EXPECT_EQ(Text(kLoad), "Load factory settings");
    for (const int id : {kCustomUnit, kFactor, kSave, kWrite, kRangeUnit}) EXPECT_TRUE(Enabled(id)) << id;
    EXPECT_TRUE(Boxes().empty());

}

TEST_F(Page01Test, WithoutTheAcceptedPinTheCustomUnitAndSavingAreDisabled) {
    OpenAndEnter(Configured(), 0);
    EXPECT_EQ(Text(kPinState), "Service PIN State: Invalid");
    for (const int id : {kCustomUnit, kFactor, kSave}) EXPECT_FALSE(Enabled(id)) << id;
    for (const int id : {kWrite, kRead, kLoad, kRangeUnit, kLower, kOutputMode}) EXPECT_TRUE(Enabled(id)) << id;

    // The instrument accepts a PIN meanwhile: Read brings the controls back.
    ASSERT_TRUE(sim_.ModifyState(0, [](sim::DeviceState& s) { sim::level73k5::SetServicePin(s, Accepted()); }));
    ASSERT_TRUE(uitest::Click(Control(kRead)));
    // The PIN state is read first, so its text can change while later replies are still due.
    // Settle lets the read finish before the enabled states are judged.
    ASSERT_TRUE(WaitFor([&] { return Text(kPinState) == "Service PIN State: Valid"; }));
    Settle();
    for (const int id : {kCustomUnit, kFactor, kSave}) EXPECT_TRUE(Enabled(id)) << id;
}

// Write protection and the PIN are separate gates. The protected instrument still has an accepted
// PIN here, so the custom unit, its factor and saving stay enabled, while loading, which the PIN
// does not gate, is disabled.
TEST_F(Page01Test, WriteProtectedInstrumentDisablesWriteButNotWhatThePinGates) {
    sim::level73k5::Settings s = Configured();
    s.writeProtect = 1;
    OpenAndEnter(s);
    for (const int id : {kWrite, kRangeUnit, kLower, kDamping, kFault, kDisplay1, kLowerLimit, kUpperLimit,
                         kOutputMode, kLoad})
        EXPECT_FALSE(Enabled(id)) << id;
    for (const int id : {kCustomUnit, kFactor, kSave, kRead}) EXPECT_TRUE(Enabled(id)) << id;
}

TEST_F(Page01Test, OutputModeGoesToItsOwnRecordAndTheDisplayTableFollows) {
    OpenAndEnter();
    ASSERT_TRUE(uitest::ChooseComboEntry(Control(kOutputMode), "PV=Float1-Float2"));
    ClickAndSettle(kWrite);
    const auto frames = Frames();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].command, 201);
    // Two bytes of guard prefix, 92, the mode 1 and 16 zeros make 20. The size is asserted because
    // the iterators below would run past the end of a shorter vector.
    ASSERT_EQ(frames[0].data.size(), 20u);
    EXPECT_EQ(Bytes(frames[0].data.begin(), frames[0].data.begin() + 4), Guarded({92, 1}));
    EXPECT_EQ(Bytes(frames[0].data.begin() + 4, frames[0].data.end()), Bytes(16, 0));
    EXPECT_EQ(frames[1], (Frame{202, Guarded({0, 0, 0})}));
    EXPECT_EQ(State().outputMode, 1);
    EXPECT_EQ(Text(kOutputMode), "PV=Float1-Float2");
    EXPECT_TRUE(uitest::ChooseComboEntry(Control(kDisplay2), "Level (1st-2nd Float)"));
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(Page01Test, RefusedCustomUnitSendsNothing) {
    OpenAndEnter();
    ASSERT_TRUE(Type(kCustomUnit, "M.3"));
    ClickAndSettle(kWrite);
    EXPECT_TRUE(Frames().empty());
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "The custom unit cannot hold the character \".\".");

    ClearBoxes();
    ASSERT_TRUE(Type(kCustomUnit, "kg/m3x"));
    EXPECT_EQ(Text(kCustomUnit), "KG/M3");
    ClickAndSettle(kWrite);
    // K, G, /, M and 3 become 10, 6, 27, 12 and 33. The factor was not edited but travels in the
    // same frame, as 2500 and not as the shown 2.500.
    Bytes unit = Guarded({10, 6, 27, 12, 33});
    for (auto b : FloatBytes(2500.0f)) unit.push_back(b);
    unit.push_back(253);
    EXPECT_EQ(Frames(), (std::vector<Frame>{{238, unit}}));
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(Page01Test, UnitChangeReadsEveryFloatValueAndItsFailureClearsTheChoice) {
    OpenAndEnter();
    ASSERT_TRUE(uitest::ChooseComboEntry(Control(kRangeUnit), "mm"));
    ASSERT_TRUE(WaitFor([&] { return Text(kLowerLimitUnit) == "mm"; }));
    Settle();
    // After the new unit code 49, the range is read again and then all six values, indexes 5 to
    // 10, where entering read two. From cm to mm the numbers grow tenfold: 250.5 becomes 2505 and
    // 240 becomes 2400.
    EXPECT_EQ(Frames(), (std::vector<Frame>{{44, {49}}, {14, {}}, {15, {}}, {144, {5}}, {144, {6}}, {144, {7}},
                                            {144, {8}}, {144, {9}}, {144, {10}}}));
    EXPECT_EQ(Text(kUpper), "2505.000");
    EXPECT_EQ(Text(kUpperLimit), "2400.000");
    EXPECT_EQ(Text(kUpperLimitUnit), "mm");

    sim_.SetFault(0, 144, sim::Fault{sim::FaultKind::ResponseCode, 2, 0});
    ASSERT_TRUE(uitest::ChooseComboEntry(Control(kRangeUnit), "cm"));
    ASSERT_TRUE(WaitFor([&] { return !Boxes().empty(); }));
    Settle();
    // The refused 144 ends the sequence at index 5, so the other five are not asked for: 4 frames
    // against the 9 above.
    EXPECT_EQ(Frames().size(), 4u) << "44, 14, 15 and the first 144";
    EXPECT_EQ(Text(kRangeUnit), "");
    EXPECT_TRUE(Enabled(kWrite));
}

class Page01LanguageTest : public Page01Test, public testing::WithParamInterface<std::string> {};

TEST_P(Page01LanguageTest, PageWithDataInEachLanguage) {
    const std::string language = GetParam();
    OpenAndEnter(Configured(), Accepted(), language);
    EXPECT_EQ(Text(kSave), language == "EN" ? "Save factory settings" : "保存出厂设置");
    EXPECT_EQ(Text(kOutputMode), language == "EN" ? "PV=Float1" : "PV=浮子1");
    // This text stays English in both languages, unlike the captions checked above.
    EXPECT_EQ(Text(kPinState), "Service PIN State: Valid");
    EXPECT_TRUE(uitest::RenderToPng(Page(), uitest::OutputPath("basicset-page01-" + language + ".png")));
}

INSTANTIATE_TEST_SUITE_P(Languages, Page01LanguageTest, testing::Values("CN", "EN"));

}  // namespace page01_test
