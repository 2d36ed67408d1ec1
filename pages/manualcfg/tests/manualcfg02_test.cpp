// SnsrManuConfigPage02 as the program runs it against the simulated
// snsrcfg03: the enter read and Read, what the page shows for the
// instrument's codes, each write sequence's requests and progress range,
// the refusals before any frame, and a write that fails part way.
#include "manualcfg_fixture.h"

namespace manualcfg02_test {

using namespace manualcfg_test;

const PageSetup kPage{"SnsrManuConfigPage02", "snsrcfg03", "5C3DA5030103B.men", "EN", 2018};
// This is the first line of the box for a failed exchange; the tests append a newline and the
// reason, which names the command.
constexpr const char* kSendFailed = "The operation was not completed.";

class Manual02Test : public ManualFixture {
protected:
    Manual02Test() : ManualFixture(kPage) {}
};

// Entering sends E(15) and the four setting reads, while Read repeats just the four.
// OpenAndEnter() takes the enter frames out of the record, so the later checks see what came
// after.
TEST_F(Manual02Test, EnterReadsTheSettingsOnceAndReadReadsThemAgain) {
    OpenAndEnter();
    EXPECT_EQ(enterFrames_, (std::vector<Frame>{E(15), R('@'), R('A'), R('B'), R('D')}));
    EXPECT_EQ(CheckedRadios(), (std::vector<int>{2000, 2003}));
    EXPECT_EQ(Text(kCurrentField), "2.000");
    EXPECT_EQ(Text(kPresetList), "2.0 mA");
    EXPECT_EQ(Text(kGainList), "4 (±410mV)");
    EXPECT_TRUE(Enabled(kWriteButton));
    EXPECT_TRUE(Boxes().empty());

    // Every item valid: a second entry sends only the handshake.
    pages_.OnMenuItemChosen(korvane::kSelectRoot);
    Enter();
    Settle();
    EXPECT_TRUE(SentFrames().empty());
    EXPECT_TRUE(uitest::IsShown(Control(kWriteButton)));
    Press(kReadButton);
    EXPECT_EQ(SentFrames(), (std::vector<Frame>{R('@'), R('A'), R('B'), R('D')}));
}

// The settings are listed as amplification, excitation mode, work mode and excitation code. So {1,
// 2, 3, 65} is amplification 1, mode 2, work mode 3 and code 65, which checks 2002 for the work
// mode and 2008 for the kind.
struct ShowCase {
    const char* what;
    sc::SensorSettings settings;
    std::vector<int> checked;
    const char* current;
    const char* preset;   // the preset list's text
    const char* gain;
    // currentRows covers both the current field and the preset list, gainRows the amplification
    // list. They are on or off by kind: both on for the flap, only the gain for a voltage bridge
    // or ceramic, neither for Pt1000.
    bool currentRows, gainRows;
};
// A current comes from code x 3300 / 119850 unless the page shows the preset's round value. Code
// 30 gives 0.826 and code 65 gives 1.790, both as scaled, but code 36 shows 1.000 where the scale
// gives 0.991, and code 14 shows 0.400 instead of 0.385.
const ShowCase kShowCases[] = {
    {"voltage bridge", {0, 0, 0, 36}, {2000, 2004}, "1.000", "1.0 mA", "1 (±5000mV)", false, true},
    // The 1.8 mA preset's code shows its own current, as the scale gives it.
    {"flap at 1.8 mA", {1, 2, 3, 65}, {2002, 2008}, "1.790", "1.8 mA", "2 (±825mV)", true, true},
    {"ceramic", {2, 0, 4, 14}, {2000, 2005}, "0.400", "0.4 mA", "4 (±1250mV)", false, true},
    {"Pt1000", {3, 2, 2, 72}, {2001, 2007}, "2.000", "2.0 mA", "", false, false},
    // An excitation mode the page does not know selects no kind.
    {"unknown mode", {7, 1, 0, 30}, {}, "0.826", "", "", false, false},
};

class Manual02Shows : public Manual02Test, public ::testing::WithParamInterface<ShowCase> {};

TEST_P(Manual02Shows, TheInstrumentsCodes) {
    const ShowCase& c = GetParam();
    OpenAndEnter(c.settings);
    EXPECT_EQ(CheckedRadios(), c.checked);
    EXPECT_EQ(Text(kCurrentField), c.current);
    EXPECT_EQ(Text(kPresetList), c.preset);
    // An empty gain in the case means the list's text is not compared, not that it must be empty.
    // The preset text has no such exception: an empty string there requires an empty list.
    if (*c.gain != '\0') { EXPECT_EQ(Text(kGainList), c.gain); }
    EXPECT_EQ(Enabled(kCurrentField), c.currentRows);
    EXPECT_EQ(Enabled(kPresetList), c.currentRows);
    EXPECT_EQ(Enabled(kGainList), c.gainRows);
    if (c.checked.empty()) { EXPECT_FALSE(Enabled(2003)); }
}
INSTANTIATE_TEST_SUITE_P(Codes, Manual02Shows, ::testing::ValuesIn(kShowCases), ByWhat{});

TEST_F(Manual02Test, RadiosChangeOnlyTheScreenAndReadOverwritesThem) {
    OpenAndEnter(sc::SensorSettings{0, 2, 2, 72});   // Pt1000
    // The click lands on the work mode that is already checked, yet the kind still moves from
    // Pt1000 (2007) to Pt100 (2006), because a work mode click selects its first kind.
    ClickAndSettle(2001);   // the temperature work mode shows Pt100
    EXPECT_EQ(CheckedRadios(), (std::vector<int>{2001, 2006}));
    // The bridge types are not offered for a temperature sensor.
    EXPECT_FALSE(Enabled(2004));
    // The pressure work mode has to come first, since 2004 is disabled while a temperature kind is
    // checked.
    ClickAndSettle(2000);
    ClickAndSettle(2004);
    EXPECT_EQ(CheckedRadios(), (std::vector<int>{2000, 2004}));
    EXPECT_EQ(Count(kGainList), 8);
    EXPECT_EQ(Text(kGainList), "");   // refilled for the kind, nothing chosen
    EXPECT_TRUE(SentFrames().empty());
    // The clicks sent nothing, so the instrument still holds work mode 2 and Read brings back
    // Pt1000.
    Press(kReadButton);
    EXPECT_EQ(CheckedRadios(), (std::vector<int>{2001, 2007}));
}

// One write from a known start: the settings before, the user's steps, the exact frames, the
// progress range and the settings after. Null in typed leaves the field alone, and -1 leaves a
// list alone.
struct WriteCase {
    const char* what;
    sc::SensorSettings before;
    std::vector<int> clicks;
    int preset;          // -1: the edit as shown
    const char* typed;   // null: not typed
    int gain;            // -1: as shown
    std::vector<Frame> frames;
    int range;
    sc::SensorSettings after;
};
// The order is work mode 'B', excitation mode 'A', current D, amplification '@'. D is sent for the
// current bridge and the flap alone, and the Pt kinds send no '@' either, so their old values stay
// in the instrument. Command 44 and the refresh reads follow only when the write crosses between
// pressure, temperature and flap: ceramic to current bridge ends after four frames, while Pt100 to
// current bridge goes on to nine. The typed 1.25 becomes code 45, as 1.25 x 119850 / 3300 is 45.4.
const WriteCase kWriteCases[] = {
    {"current bridge stays a pressure kind", {2, 2, 4, 72}, {2003}, 5, nullptr, 3,
     {W('B', 0), W('A', 2), D(36), W('@', 3)}, 4, {3, 2, 0, 36}},
    {"current bridge from Pt100 sets kPa and refreshes", {2, 2, 1, 72}, {2000}, -1, "0.5", 7,
     {W('B', 0), W('A', 2), D(18), W('@', 7), {44, {12}}, E(14), E(15), E(128), V(4)}, 9, {7, 2, 0, 18}},
    {"voltage bridge", {2, 2, 0, 72}, {2004}, -1, nullptr, 1, {W('B', 0), W('A', 0), W('@', 1)}, 3, {1, 0, 0, 72}},
    {"ceramic from flap", {0, 2, 3, 72}, {2000, 2005}, -1, nullptr, 2,
     {W('B', 4), W('A', 0), W('@', 2), {44, {12}}, E(14), E(15), E(128), V(4)}, 8, {2, 0, 4, 72}},
    {"flap with a typed current", {2, 2, 0, 72}, {2002}, -1, "1.25", 0,
     {W('B', 3), W('A', 2), D(45), W('@', 0), {44, {49}}, E(14), E(15), E(128), V(4)}, 9, {0, 2, 3, 45}},
    {"Pt1000 from Pt100", {2, 2, 1, 72}, {2007}, -1, nullptr, -1, {W('B', 2), W('A', 2)}, 2, {2, 2, 2, 72}},
    {"Pt100 from a bridge", {2, 2, 0, 72}, {2001}, -1, nullptr, -1,
     {W('B', 1), W('A', 2), {165, {2, 2, 1, 1}}, {44, {32}}, E(1), E(14), E(15), E(128), V(4)}, 9, {2, 2, 1, 72}},
};

class Manual02Writes : public Manual02Test, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(Manual02Writes, SendTheSequenceOfTheCheckedKind) {
    const WriteCase& c = GetParam();
    OpenAndEnter(c.before);
    // The radios go first because a change of kind refills the amplification list and drops its
    // choice; a gain chosen earlier would be lost.
    for (int id : c.clicks) ClickAndSettle(id);
    if (c.preset >= 0) { ASSERT_TRUE(Choose(kPresetList, c.preset)); }
    if (c.typed != nullptr) { ASSERT_TRUE(Type(kCurrentField, c.typed)); }
    if (c.gain >= 0) { ASSERT_TRUE(Choose(kGainList, c.gain)); }
    Write(c.frames.size());
    EXPECT_EQ(Sent(), c.frames);
    // The range equals the number of requests in the whole sequence, refresh included: 4 writes,
    // command 44 and 4 reads make 9.
    EXPECT_EQ(shell_.Progress().Range(), c.range);
    EXPECT_TRUE(Boxes().empty());
    const sc::SensorSettings now = Device();
    EXPECT_EQ(std::vector<int>({now.amplification, now.excitationMode, now.workMode, now.excitationCode}),
              std::vector<int>({c.after.amplification, c.after.excitationMode, c.after.workMode, c.after.excitationCode}));
    // What the instrument confirmed is on the screen.
    EXPECT_FALSE(CheckedRadios().empty());
}
INSTANTIATE_TEST_SUITE_P(Kinds, Manual02Writes, ::testing::ValuesIn(kWriteCases), ByWhat{});

TEST_F(Manual02Test, SettingWritesSendZerosAfterTheirOperands) {
    OpenAndEnter();
    // An earlier request leaves bytes in the host's buffer.
    Press(kReadButton);
    // Taking the frames here empties the record, so the count below covers the write's four frames
    // alone.
    SentFrames();
    ASSERT_TRUE(Choose(kPresetList, 1));
    Write(4);
    const std::vector<Frame> frames = SentFrames();
    ASSERT_EQ(frames.size(), 4u);
    for (const Frame& f : frames) {
        ASSERT_EQ(f.data.size(), 20u);
        // Bytes 0 to 4 carry the guard, the setting's letter (at index 2) and its operands. The
        // other 15 must be zero, or leftovers of the earlier request would go out with the
        // setting.
        EXPECT_EQ(Bytes(f.data.begin() + 5, f.data.end()), Bytes(15, 0));
    }
}

struct RefusalCase {
    const char* what;
    sc::SensorSettings settings;
    std::vector<int> clicks;
    // Null leaves the field as the page filled it, while an empty string clears it, which is the
    // case for the empty current.
    const char* typed;
    const char* box;
};
// Text that reads as a number but is too large, such as 1e999, counts as out of range, while inf
// and nan count as no number. Blanks are treated like an empty field. In the last case excitation
// mode 1 with work mode 0 matches no kind, so the work mode is asked for.
const RefusalCase kRefusals[] = {
    {"empty current", {2, 2, 0, 72}, {}, "", "Error: please enter or choose the excitation current."},
    {"current above 2 mA", {2, 2, 0, 72}, {}, "5", "Error: the excitation current is outside the range this front end allows."},
    {"current below 0.1 mA", {2, 2, 3, 72}, {}, "0.05", "Error: the excitation current is outside the range this front end allows."},
    // A text that is no number is told as such, naming the field, not as a
    // current out of range.
    {"current no number", {2, 2, 0, 72}, {}, "abc", "Excitation current is not a number. Enter a number."},
    {"current not finite", {2, 2, 0, 72}, {}, "inf", "Excitation current is not a number. Enter a number."},
    {"current nan", {2, 2, 0, 72}, {}, "nan", "Excitation current is not a number. Enter a number."},
    {"current past the single range", {2, 2, 0, 72}, {}, "1e999",
     "Error: the excitation current is outside the range this front end allows."},
    {"current only blanks", {2, 2, 0, 72}, {}, "  ", "Error: please enter or choose the excitation current."},
    {"no amplification after a kind change", {2, 2, 0, 72}, {2004}, nullptr, "Error: please choose the amplification."},
    {"no kind", {2, 1, 0, 72}, {}, nullptr, "Error: please select the work mode."},
};

class Manual02Refusals : public Manual02Test, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(Manual02Refusals, SendNothingAndNeverSetTheHostBusy) {
    const RefusalCase& c = GetParam();
    OpenAndEnter(c.settings);
    for (int id : c.clicks) ClickAndSettle(id);
    if (c.typed != nullptr) { ASSERT_TRUE(Type(kCurrentField, c.typed)); }
    Write();
    EXPECT_TRUE(SentFrames().empty());
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{c.box});
    // Write() clears the shell's messages before pressing, so a busy message from the enter read
    // cannot fail this check.
    EXPECT_TRUE(NeverBusy());
    EXPECT_EQ(Device().excitationCode, c.settings.excitationCode);
    if (c.typed != nullptr) { EXPECT_EQ(Text(kCurrentField), c.typed); }
}
INSTANTIATE_TEST_SUITE_P(Checks, Manual02Refusals, ::testing::ValuesIn(kRefusals), ByWhat{});

TEST_F(Manual02Test, AFailedRefreshKeepsTheWritesAndShowsOneBox) {
    OpenAndEnter(sc::SensorSettings{2, 2, 1, 72});   // Pt100
    ClickAndSettle(2000);
    ASSERT_TRUE(Choose(kPresetList, 5));
    ASSERT_TRUE(Choose(kGainList, 4));
    // The fault is on command 44, which comes after the four setting writes, so those are
    // confirmed before the sequence stops.
    sim_.SetFault(0, 44, sim::Fault{sim::FaultKind::ResponseCode, 7});
    Write(5);
    EXPECT_EQ(Sent(), (std::vector<Frame>{W('B', 0), W('A', 2), D(36), W('@', 4), {44, {12}}}));
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{std::string(kSendFailed) + "\nThe instrument refused command 44: Device is write-protected (response code 7)."});
    // The instrument keeps what it confirmed; the page does not refresh.
    EXPECT_EQ(Device().workMode, 0);
    EXPECT_EQ(Device().excitationCode, 36);
    sim_.ClearFaults();
    EXPECT_EQ(CheckedRadios(), (std::vector<int>{2000, 2003}));
}

// The second write refused: the rest and the refresh are skipped, one box,
// and the sensor type already written stays written.
TEST_F(Manual02Test, ARefusedSecondWriteStopsTheSequence) {
    OpenAndEnter(sc::SensorSettings{2, 0, 1, 72});   // Pt100, voltage excitation
    ClickAndSettle(2000);
    ASSERT_TRUE(Choose(kPresetList, 5));
    ASSERT_TRUE(Choose(kGainList, 4));
    // All setting writes share command 201, so a fault set beforehand would hit the first one. The
    // observer sets it when the 'B' request is seen, and the refusal falls on the 'A' request that
    // follows.
    sim_.SetObserver([this](const sim::RecordedRequest& r) {
        if (r.frame.command == 201 && r.frame.data.size() > 2 && r.frame.data[2] == 'B')
            sim_.SetFault(0, 201, sim::Fault{sim::FaultKind::ResponseCode, 7}, 1);
    });
    Write(2);
    sim_.SetObserver(nullptr);
    EXPECT_EQ(Sent(), (std::vector<Frame>{W('B', 0), W('A', 2)}));
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{std::string(kSendFailed) + "\nThe instrument refused command 201: Device is write-protected (response code 7)."});
    EXPECT_EQ(Device().workMode, 0);
    EXPECT_EQ(Device().excitationCode, 72);   // the current was never sent
    // The range still counts the full planned sequence of nine, though only two requests went out.
    EXPECT_EQ(shell_.Progress().Range(), 9);
}

// OpenAndEnter() cannot be used here: it asserts that the Read button appears, and after a failed
// enter read the page shows the note 2031 and the button 2030 instead.
TEST_F(Manual02Test, FailedEnterShowsTheNoteAndReEnterReadsAgain) {
    Open(kPage);
    sim_.SetFault(0, 202, sim::Fault{sim::FaultKind::NoAnswer});
    Enter();
    ASSERT_TRUE(WaitFor([&] { return Page() != nullptr && uitest::IsShown(Control(2031)); }));
    Settle();
    EXPECT_FALSE(uitest::IsShown(Control(kReadButton)));
    EXPECT_FALSE(uitest::IsShown(Control(2000)));
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{std::string(kSendFailed) + "\nThe instrument did not answer command 202."});
    ExpectReEnterLayout(2019, 2031, 2030);
    // The fault must be gone before 2030 is pressed, because that press runs the enter read again.
    sim_.ClearFaults();
    Press(2030);
    EXPECT_TRUE(uitest::IsShown(Control(kReadButton)));
    EXPECT_FALSE(uitest::IsShown(Control(2031)));
    EXPECT_EQ(Text(kCurrentField), "2.000");
}

TEST_F(Manual02Test, WriteProtectionDisablesWrite) {
    // The protection is set in the simulator before the page is entered, so the button's state
    // comes from what the enter finds.
    OpenAndEnter({}, "EN", true);
    EXPECT_FALSE(Enabled(kWriteButton));
}

class Manual02Shots : public Manual02Test, public ::testing::WithParamInterface<const char*> {};

TEST_P(Manual02Shots, Screenshot) {
    OpenAndEnter({}, GetParam());
    // The same values are expected in both languages. The buttons are checked for their state
    // without a text, and the wiring picture must show at least three colours.
    ExpectWiringShot("manualcfg02_" + std::string(GetParam()) + ".png",
                     {{.id = kCurrentField, .text = "2.000", .enabled = true},
                      {.id = kPresetList, .text = "2.0 mA", .enabled = true},
                      {.id = kGainList, .text = "4 (±410mV)", .enabled = true},
                      {.id = kReadButton, .enabled = true},
                      {.id = kWriteButton, .enabled = true}});
}
INSTANTIATE_TEST_SUITE_P(Languages, Manual02Shots, ::testing::Values("EN", "CN"));

}  // namespace manualcfg02_test
