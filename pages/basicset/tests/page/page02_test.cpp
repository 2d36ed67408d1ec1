// BasicSetPage02 as the program runs it against the simulated B713 float-type
// level transmitter: what it shows (display variables that follow the
// instrument's flags, the custom unit, the unit beside the alarm limits), its
// input checks with their messages, and what its writes send.
#include "page_fixture.h"

#include "platform/ui/test_tools.h"
#include "sim/b713_profile.h"

namespace page02_test {

using namespace page_test;

// Control ids of this page. Here 12005 is the write-protection choice, a control that
// BasicSetPage01 does not have.
enum : int {
    kRangeUnit = 12000, kLower = 12001, kUpper = 12002, kDamping = 12003, kProtect = 12005, kDisplay1 = 12006,
    kDisplay2 = 12008, kOutputMode = 12010, kLowerLimit = 12011, kRead = 12012, kWrite = 12013,
    kCustomUnit = 12014, kFactor = 12015, kRestore = 12016, kBackup = 12017, kFault = 12018, kTitle = 12019,
    kLowerLimitUnit = 12044, kUpperLimitUnit = 12056, kUpperLimit = 12057, kLabelLowerLimit = 12040,
    kHint = 12059,
};

const PageSetup kPage02{"BasicSetPage02", "b713", "5C3DB7130601B.men"};

// The expected texts below derive from these values. The lower range has to stay 10 for
// OpenAndEnter, and configFlags1 decides both the output mode shown and the entries that the
// display lists offer.
sim::b713::Settings Configured() {
    sim::b713::Settings s;
    s.rangeUnit = 48;  // cm
    s.lowerRange = 10.0f;
    s.upperRange = 250.5f;
    s.damping = 2.0f;
    s.alarmCurrent = 0;
    s.display = {9, 1, 2, 0};
    s.lowerAlarmLimit = 20.0f;
    s.upperAlarmLimit = 240.0f;
    s.configFlags0 = 0x12;
    s.configFlags1 = 0x40;  // two floats, PV = float 1
    s.customUnit = {12, 33, 26, 26, 26};
    s.customFactor = 2500.0f;
    return s;
}

class Page02Test : public PageFixture {
protected:
    // Loads the settings into device 0 and enters the page. The lower range showing "10.000" marks
    // the data as arrived, so settings with another lower range would fail here. The entry frames
    // are set aside, which lets later checks count from zero.
    void OpenAndEnter(const sim::b713::Settings& settings = Configured(), std::string language = "EN") {
        PageSetup setup = kPage02;
        setup.language = std::move(language);
        Open(setup, [&](sim::Simulator& sim) {
            sim.ModifyState(0, [&](sim::DeviceState& state) { sim::b713::WriteSettings(state, settings); });
        });
        ASSERT_TRUE(EnterUntilShown(kLower, "10.000")) << Text(kLower);
        enterFrames_ = Frames();
    }
    // Decodes the simulated instrument's own state, so a check on it proves that a write arrived
    // and not merely that the page shows the value.
    sim::b713::Settings State() { return sim::b713::ReadSettings(sim_.StateOf(0)); }
    std::vector<Frame> enterFrames_;
};

TEST_F(Page02Test, EnterShowsTheLevelSettings) {
    OpenAndEnter();
    EXPECT_EQ(enterFrames_, (std::vector<Frame>{{15, {}},
                                                {162, {}},
                                                {164, {}},
                                                {144, {5}},
                                                {144, {6}},
                                                {202, Guarded({0, 0, 0})},
                                                {239, {}}}))
        << "no handshake on this page";
    EXPECT_FALSE(Text(kTitle).empty());
    EXPECT_EQ(Text(kRangeUnit), "cm");
    EXPECT_EQ(Text(kUpper), "250.500");
    EXPECT_EQ(Text(kDamping), "2.000");
    EXPECT_EQ(Text(kFault), "Low: 3.8mA");
    EXPECT_EQ(Text(kDisplay1), "Level (2nd Float)");
    EXPECT_EQ(Text(kDisplay2), "Percent");
    EXPECT_EQ(Text(kLowerLimit), "20.000");
    EXPECT_EQ(Text(kUpperLimit), "240.000");
    EXPECT_EQ(Text(kLowerLimitUnit), "cm");
    EXPECT_EQ(Text(kUpperLimitUnit), "cm");
    EXPECT_EQ(Text(kOutputMode), "PV=Float1");
    EXPECT_EQ(Text(kCustomUnit), "M3   ");
    EXPECT_EQ(Text(kFactor), "2.500");
    EXPECT_EQ(Text(kLabelLowerLimit), "Float 1 lower alarm limit:");
    EXPECT_TRUE(Boxes().empty());
    // The display table of two floats; the level entry names float 1.
    EXPECT_TRUE(uitest::ChooseComboEntry(Control(kDisplay2), "Level (1st Float)"));
    // With two floats each level entry names its float, so the plain "Level" must not be offered.
    // A failed choice is the expected result here.
    EXPECT_FALSE(uitest::ChooseComboEntry(Control(kDisplay2), "Level"));
    EXPECT_FALSE(uitest::ChooseComboEntry(Control(kDisplay2), "Temperature"));
    // The display choice made above is still unwritten. Entering again must neither send it nor
    // repeat the reads.
    Enter();
    Settle();
    EXPECT_TRUE(Frames().empty()) << "every variable current: nothing to send";
}

class Page02LanguageTest : public Page02Test, public testing::WithParamInterface<std::string> {};

TEST_P(Page02LanguageTest, PageWithDataInEachLanguage) {
    const std::string language = GetParam();
    OpenAndEnter(Configured(), language);
    EXPECT_EQ(Text(kDisplay1), language == "EN" ? "Level (2nd Float)" : "第2浮子液位值");
    EXPECT_EQ(Text(kOutputMode), language == "EN" ? "PV=Float1" : "PV=浮子1");
    EXPECT_EQ(Text(kHint), language == "EN" ? "Allowed characters: 0 to 9, A to Z, '/', '-' and space."
                                            : "提示: 可以输入字符0~9,A~Z,'/','-',空格.");
    EXPECT_TRUE(uitest::RenderToPng(Page(), uitest::OutputPath("basicset-page02-" + language + ".png")));
}

INSTANTIATE_TEST_SUITE_P(Languages, Page02LanguageTest, testing::Values("CN", "EN"));

// Custom unit and factor are checked before anything is sent, so one bad field stops the whole
// write. The cases share one open page, and what one leaves in the edits is still there for the
// next.
TEST_F(Page02Test, CustomUnitIsUpperCaseFiveCharactersAndItsChecksSendNothing) {
    OpenAndEnter();
    // Refused input: the message and no frame.
    struct Case {
        const char* unit;
        // Null leaves the factor as it stands, whereas an empty string clears the edit, which is
        // what the third case needs.
        const char* factor;
        const char* message;
    } cases[] = {
        {"M.3", nullptr, "The custom unit cannot hold the character \".\"."},
        {"", "3", "Enter the custom unit."},
        {"KG", "", "Enter the custom unit factor."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unit);
        // Without this the box of the previous case would still be counted and the size check of 1
        // would fail.
        ClearBoxes();
        ASSERT_TRUE(Type(kCustomUnit, c.unit));
        if (c.factor != nullptr) {
            ASSERT_TRUE(Type(kFactor, c.factor));
        }
        ClickAndSettle(kWrite);
        EXPECT_TRUE(Frames().empty());
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_EQ(Boxes()[0].text, c.message);
        EXPECT_EQ(Boxes()[0].caption, "Error");
    }

    // Typed in lower case and too long: the edit keeps five upper-case characters.
    ClearBoxes();
    ASSERT_TRUE(Type(kCustomUnit, "kg/m3x"));
    EXPECT_EQ(Text(kCustomUnit), "KG/M3");
    // The last refused case left the factor empty, so it has to be typed again. The page sends a
    // thousand times the typed number: 0.5 goes out as 500.
    ASSERT_TRUE(Type(kFactor, "0.5"));
    ClickAndSettle(kWrite);
    EXPECT_EQ(Frames(), (std::vector<Frame>{{238, [] {
                                                 Bytes b = Guarded({10, 6, 27, 12, 33});
                                                 for (auto x : FloatBytes(500.0f)) b.push_back(x);
                                                 // The same frame ends in 0 here and in 253 on
                                                 // BasicSetPage01, so the expected bytes cannot be
                                                 // shared between the two tests.
                                                 b.push_back(0);
                                                 return b;
                                             }()}}));
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(State().customUnit, (std::array<std::uint8_t, 5>{10, 6, 27, 12, 33}));
}

TEST_F(Page02Test, OutputModeWritesTheFlagsAndTheDisplayTableFollows) {
    OpenAndEnter();
    ASSERT_TRUE(uitest::ChooseComboEntry(Control(kOutputMode), "PV=Float1-Float2"));
    ClickAndSettle(kWrite);
    const auto frames = Frames();
    // Three frames, where BasicSetPage01 needs two: the display record 202 goes out both before
    // and after the flags. The count is asserted because the frames are indexed below.
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0], (Frame{202, Guarded({0, 0, 0})}));
    EXPECT_EQ(frames[1].command, 201);
    // After the two guard bytes and a 0 come both flag bytes. The first keeps its 0x12, and the
    // new mode adds 0x20 to the second: 0x40 becomes 0x60. Just these five bytes of the frame are
    // compared.
    EXPECT_EQ(Bytes(frames[1].data.begin(), frames[1].data.begin() + 5), Guarded({0, 0x12, 0x60}));
    EXPECT_EQ(frames[2], (Frame{202, Guarded({255, 0, 0})}));
    EXPECT_EQ(State().configFlags1, 0x60);
    EXPECT_EQ(Text(kOutputMode), "PV=Float1-Float2");
    EXPECT_TRUE(uitest::ChooseComboEntry(Control(kDisplay2), "Level (1st-2nd Float)"));
    // This entry could be chosen before the mode change, so its absence shows that the list was
    // replaced and not just extended.
    EXPECT_FALSE(uitest::ChooseComboEntry(Control(kDisplay2), "Level (1st Float)"));
}

TEST_F(Page02Test, AlarmLimitsGoWithTheInstrumentsUnit) {
    OpenAndEnter();
    ASSERT_TRUE(Type(kLowerLimit, "15"));
    ClickAndSettle(kWrite);
    // Index 5 is the one that 144 reads the lower limit from, and 48 is the instrument's unit, cm.
    // The value 15 follows as the big-endian float 65, 112, 0, 0. The unchanged upper limit is not
    // sent.
    Bytes limit = Guarded({5, 48});
    for (auto b : FloatBytes(15.0f)) limit.push_back(b);
    EXPECT_EQ(Frames(), (std::vector<Frame>{{145, limit}}));
    EXPECT_EQ(State().lowerAlarmLimit, 15.0f);

    // A unit change refreshes the range and the unit texts beside the limits.
    ASSERT_TRUE(uitest::ChooseComboEntry(Control(kRangeUnit), "inch"));
    // The instrument holds the new unit as soon as 44 is handled, before 14 and 15 have been
    // answered, so Settle has to follow before the frames are compared.
    ASSERT_TRUE(WaitFor([&] { return State().rangeUnit == 47; }));
    Settle();
    // No 144 follows on this page: the unit texts beside the limits change without the limits
    // being read again.
    EXPECT_EQ(Frames(), (std::vector<Frame>{{44, {47}}, {14, {}}, {15, {}}}));
    EXPECT_EQ(Text(kLowerLimitUnit), "inch");
    EXPECT_EQ(Text(kUpperLimitUnit), "inch");
}

// Unlike on BasicSetPage01, Write stays enabled beside the protection choice, so that a changed
// choice can still be sent. The custom unit and its factor are locked too, as no PIN gates them
// here.
TEST_F(Page02Test, WriteProtectedInstrumentLeavesOnlyProtectionReadAndWrite) {
    sim::b713::Settings s = Configured();
    s.writeProtect = 1;
    OpenAndEnter(s);
    for (const int id : {kRangeUnit, kLower, kDamping, kFault, kDisplay1, kLowerLimit, kUpperLimit, kOutputMode,
                         kCustomUnit, kFactor, kBackup, kRestore})
        EXPECT_FALSE(Enabled(id)) << id;
    for (const int id : {kProtect, kRead, kWrite}) EXPECT_TRUE(Enabled(id)) << id;
    EXPECT_EQ(Text(kProtect), "On");
}

}  // namespace page02_test
