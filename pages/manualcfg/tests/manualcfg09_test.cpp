// SnsrManuConfigPage09 as the program runs it against the simulated
// differential-pressure transmitter snsrcfg09: the enter read and Read,
// what the page shows, the writes of only what changed, the refusal of a
// current out of range, and the automatic set-up from scripted raw
// readings to the frames and amplification codes it sends.
#include "manualcfg_fixture.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace manualcfg09_test {

using namespace manualcfg_test;

const PageSetup kPage{"SnsrManuConfigPage09", "snsrcfg09", "5C3DA5090109B.men", "EN", 2018};
constexpr int kModeList = 2020, kAutoButton = 2031;
constexpr const char* kSendFailed = "The operation was not completed.";
constexpr const char* kQuestion = "The sensor will be configured as a constant-voltage bridge. Continue?";
constexpr const char* kApplyPressure = "Apply the maximum pressure to the sensor, then press OK.";
constexpr const char* kOutOfRange = "The sensor signal is out of range. (0293)";
constexpr const char* kSucceeded = "The sensor has been configured.";

// The set-up command and the settings read, as the page sends them.
const Frame kSetUp{203, Guarded({0x1F, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})};

class Manual09Test : public ManualFixture {
protected:
    Manual09Test() : ManualFixture(kPage) {}
    // Opens on a constant-voltage sensor with `raw` as the readings of
    // variable 15 (none: the model's count); after `answered` readings
    // (-1: never) command 33 answers without it.
    void OpenScripted(std::vector<float> raw, int answered = -1, sc::SensorSettings settings = {2, 0, 0, 72}) {
        PageSetup setup = page_;
        Open(setup, [&](sim::Simulator& sim) {
            sim.ModifyState(0, [&](sim::DeviceState& s) {
                sc::SetSettings(s, settings);
                sc::ScriptRawCounts(s, raw);
                sc::SetRawVariableMissing(s, answered >= 0, static_cast<std::uint8_t>(std::max(answered, 0)));
            });
        });
        Enter();
        const bool shown = WaitFor([&] { return Page() != nullptr && uitest::IsShown(Control(kReadButton)); });
        Settle();
        ASSERT_TRUE(shown);
        enterFrames_ = SentFrames();
    }
};

TEST_F(Manual09Test, EnterReadsTheThreeSettingsOnceAndReadReadsThemAgain) {
    OpenAndEnter(sc::SensorSettings{3, 2, 0, 50});
    EXPECT_EQ(enterFrames_, (std::vector<Frame>{R('@'), R('A'), R('D')}));
    EXPECT_EQ(Text(kModeList), "Constant Current");
    EXPECT_EQ(Text(kGainList), "8 (±410mV)");
    EXPECT_EQ(Text(kPresetList), "1.4 mA");
    EXPECT_EQ(Text(kCurrentField), "1.400");
    EXPECT_TRUE(Enabled(kPresetList));
    EXPECT_TRUE(Enabled(kCurrentField));
    EXPECT_FALSE(Enabled(kAutoButton));
    EXPECT_TRUE(Enabled(kWriteButton));
    EXPECT_TRUE(Boxes().empty());

    // Every item valid: a second entry sends only the handshake.
    pages_.OnMenuItemChosen(korvane::kSelectRoot);
    Enter();
    Settle();
    EXPECT_TRUE(SentFrames().empty());
    Press(kReadButton);
    EXPECT_EQ(SentFrames(), (std::vector<Frame>{R('@'), R('A'), R('D')}));
}

struct ShowCase {
    const char* what;
    sc::SensorSettings settings;
    const char* mode;
    const char* current;
    const char* preset;
    bool currentRows;
};
const ShowCase kShowCases[] = {
    // The 2.0 mA code shows 2.0 as it stands, not its scale's 1.98.
    {"two milliamps", {0, 2, 0, 72}, "Constant Current", "2.000", "2.0 mA", true},
    // A code between the presets: code x 3300 / 119850.
    {"code 18", {0, 2, 0, 18}, "Constant Current", "0.496", "", true},
    {"constant voltage", {7, 0, 0, 36}, "Constant Voltage", "1.000", "1.0 mA", false},
    // A mode the page does not know: nothing chosen, the current rows off.
    {"unknown mode", {7, 5, 0, 36}, "", "1.000", "1.0 mA", false},
};

class Manual09Shows : public Manual09Test, public ::testing::WithParamInterface<ShowCase> {};

TEST_P(Manual09Shows, TheInstrumentsCodes) {
    const ShowCase& c = GetParam();
    OpenAndEnter(c.settings);
    EXPECT_EQ(Text(kModeList), c.mode);
    EXPECT_EQ(Text(kCurrentField), c.current);
    EXPECT_EQ(Text(kPresetList), c.preset);
    EXPECT_EQ(Enabled(kPresetList), c.currentRows);
    EXPECT_EQ(Enabled(kCurrentField), c.currentRows);
    EXPECT_EQ(Enabled(kAutoButton), !c.currentRows);
}
INSTANTIATE_TEST_SUITE_P(Codes, Manual09Shows, ::testing::ValuesIn(kShowCases), ByWhat{});

struct WriteCase {
    const char* what;
    int mode;            // list index, -1 untouched
    int gain;            // list index, -1 untouched
    int preset;          // list index, -1 untouched
    const char* typed;   // null: not typed
    std::vector<Frame> frames;
    sc::SensorSettings after;
};
const WriteCase kWriteCases[] = {
    {"nothing changed", -1, -1, -1, nullptr, {}, {2, 2, 0, 72}},
    {"mode only", 1, -1, -1, nullptr, {W('A', 0)}, {2, 0, 0, 72}},
    {"gain only", -1, 5, -1, nullptr, {W('@', 5)}, {5, 2, 0, 72}},
    {"preset 1.4 mA", -1, -1, 7, nullptr, {D(50)}, {2, 2, 0, 50}},
    {"typed 0.5 mA", -1, -1, -1, "0.5", {D(18)}, {2, 2, 0, 18}},
    {"all three in order", 1, 7, 0, nullptr, {W('A', 0), W('@', 7), D(3)}, {7, 0, 0, 3}},
};

class Manual09Writes : public Manual09Test, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(Manual09Writes, OnlyTheChangedSettings) {
    const WriteCase& c = GetParam();
    OpenAndEnter(sc::SensorSettings{2, 2, 0, 72});
    // The mode last: constant voltage turns the current rows off.
    if (c.preset >= 0) { ASSERT_TRUE(Choose(kPresetList, c.preset)); }
    if (c.typed != nullptr) { ASSERT_TRUE(Type(kCurrentField, c.typed)); }
    if (c.gain >= 0) { ASSERT_TRUE(Choose(kGainList, c.gain)); }
    if (c.mode >= 0) { ASSERT_TRUE(Choose(kModeList, c.mode)); }
    Write(c.frames.size());
    EXPECT_EQ(Sent(), c.frames);
    EXPECT_TRUE(Boxes().empty());
    const sc::SensorSettings d = Device();
    EXPECT_EQ((std::vector<int>{d.amplification, d.excitationMode, d.excitationCode}),
              (std::vector<int>{c.after.amplification, c.after.excitationMode, c.after.excitationCode}));
}
INSTANTIATE_TEST_SUITE_P(Writes, Manual09Writes, ::testing::ValuesIn(kWriteCases), ByWhat{});

TEST_F(Manual09Test, AWriteSendsZerosAfterTheSetting) {
    OpenAndEnter(sc::SensorSettings{2, 2, 0, 72});
    ASSERT_TRUE(Choose(kPresetList, 7));
    Write(1);
    const std::vector<Frame> sent = SentFrames();
    ASSERT_EQ(sent.size(), 1u);
    Bytes expected = Guarded({'D', 50, 0xCD});
    expected.resize(20, 0);
    EXPECT_EQ(sent[0].data, expected);
}

TEST_F(Manual09Test, ATypedCurrentThatCannotBeWrittenIsRefusedBeforeAnyFrameWithItsReason) {
    OpenAndEnter(sc::SensorSettings{2, 2, 0, 72});
    constexpr const char* kOutside = "Excitation current is out of range. Enter a value from 0.1 to 2.";
    const std::pair<const char*, const char*> cases[] = {
        {"2.5", kOutside},
        {"0.09", kOutside},
        {"abc", "Excitation current is not a number. Enter a number."},
        {"nan", "Excitation current is not a number. Enter a number."},
        {"1e999", kOutside},
        {"", "Excitation current is empty. Enter a value."},
    };
    for (const auto& [typed, box] : cases) {
        ASSERT_TRUE(Type(kCurrentField, typed));
        Write();
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{box}) << typed;
        EXPECT_TRUE(SentFrames().empty()) << typed;
        EXPECT_TRUE(NeverBusy()) << typed;
        EXPECT_EQ(Text(kCurrentField), typed);
    }
}

TEST_F(Manual09Test, AFailedWriteStopsThereAndKeepsWhatTheDeviceConfirmed) {
    OpenAndEnter(sc::SensorSettings{2, 2, 0, 72});
    ASSERT_TRUE(Choose(kModeList, 1));
    ASSERT_TRUE(Choose(kGainList, 6));
    sim_.ModifyState(0, [](sim::DeviceState& s) { sc::SetWriteProtected(s, true); });
    Write(1);
    EXPECT_EQ(Sent(), (std::vector<Frame>{W('A', 0)}));
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{std::string(kSendFailed) + "\nThe instrument refused command 201: Device is write-protected (response code 7)."});
    EXPECT_EQ(Text(kGainList), "64 (±50mV)");   // what the user chose stays on screen
}

TEST_F(Manual09Test, NoToTheQuestionSendsNothing) {
    OpenScripted({0x800000});
    shell_.Clear();
    Press(kAutoButton, IDNO);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{kQuestion});
    EXPECT_TRUE(SentFrames().empty());
    EXPECT_TRUE(NeverBusy());
}

struct AutoCase {
    const char* what;
    std::vector<float> raw;
    int answered;   // readings with variable 15 before it goes (-1: never)
    std::uint8_t excitationCode;   // what the device holds
    std::vector<Frame> after;      // the frames after the gain-2 measurement
    const char* lastBox;
    std::uint8_t gain;             // the device's amplification afterwards
};
const float kNan = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();
const AutoCase kAutoCases[] = {
    // Zero distance: infinite headroom, the highest gain.
    {"centre", {0x800000}, -1, 72, {W('@', 7), V(15), R('D')}, kSucceeded, 7},
    // At the window's edges the quotient is 1.905: below 4 keeps gain 2.
    {"lower edge", {0x100000}, -1, 72, {W('@', 1), V(15), R('D')}, kSucceeded, 1},
    {"upper edge", {0xF00000}, -1, 72, {W('@', 1), V(15), R('D')}, kSucceeded, 1},
    {"a quarter off centre", {0x900000}, -1, 72, {W('@', 3), V(15), R('D')}, kSucceeded, 3},
    // The chosen gain overdrives the converter: one step back.
    {"overdriven after the gain", {0x900000, 0xF80000}, -1, 72, {W('@', 3), V(15), W('@', 2), R('D')}, kSucceeded, 2},
    // The model's own count (9388608 at gain 2): gain 8, in the window after.
    {"model count", {}, -1, 72, {W('@', 3), V(15), R('D')}, kSucceeded, 3},
    // A current at or below code 2 is raised to it; the set-up stands.
    {"excitation floor", {0x800000}, -1, 1, {W('@', 7), V(15), R('D'), D(2)}, kSucceeded, 7},
    {"above the window", {0xF00001}, -1, 72, {}, kOutOfRange, 1},
    {"below the window", {0xFFFFF}, -1, 72, {}, kOutOfRange, 1},
    {"not a number", {kNan}, -1, 72, {}, kOutOfRange, 1},
    {"infinite", {kInf}, -1, 72, {}, kOutOfRange, 1},
    {"beyond 32 bits", {5.0e9f}, -1, 72, {}, kOutOfRange, 1},
    {"negative", {-1.0f}, -1, 72, {}, kOutOfRange, 1},
    // No slot for variable 15: no reading, never the one before.
    {"no variable 15", {0x800000}, 0, 72, {}, kOutOfRange, 1},
    // Gone at the second reading: no reading, so the gain steps back as
    // for a reading out of the window, never keeping the first one.
    {"variable 15 gone after the gain", {0x900000}, 1, 72, {W('@', 3), V(15), W('@', 2), R('D')}, kSucceeded, 2},
};

class Manual09Auto : public Manual09Test, public ::testing::WithParamInterface<AutoCase> {};

TEST_P(Manual09Auto, FromTheRawReadingToTheGainCode) {
    const AutoCase& c = GetParam();
    OpenScripted(c.raw, c.answered, sc::SensorSettings{2, 0, 0, c.excitationCode});
    ClearBoxes();
    answer_ = IDYES;
    std::vector<Frame> expected{kSetUp, W('A', 0), W('@', 1), V(15)};
    expected.insert(expected.end(), c.after.begin(), c.after.end());
    Press(kAutoButton, IDYES, expected.size());
    EXPECT_EQ(Sent(), expected);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{kQuestion, kApplyPressure, c.lastBox}));
    EXPECT_EQ(Device().amplification, c.gain);
    EXPECT_EQ(Device().excitationMode, 0);
    EXPECT_EQ(sc::SetUpReceived(sim_.StateOf(0)), (std::pair<std::uint8_t, std::uint8_t>{0x1F, 1}));
}
INSTANTIATE_TEST_SUITE_P(Readings, Manual09Auto, ::testing::ValuesIn(kAutoCases), ByWhat{});

class Manual09Shots : public Manual09Test, public ::testing::WithParamInterface<const char*> {};

TEST_P(Manual09Shots, Screenshot) {
    OpenAndEnter(sc::SensorSettings{3, 2, 0, 50}, GetParam());
    const std::optional<std::string> mode =
        std::string(GetParam()) == "EN" ? std::optional<std::string>("Constant Current") : std::nullopt;
    // This page has no wiring picture: its values and buttons as shown.
    screen_check::ExpectShot(Page(), std::string(TEST_OUTPUT_DIR) + "/manualcfg09_" + GetParam() + ".png",
                             {{.id = kModeList, .text = mode},
                              {.id = kGainList, .text = "8 (±410mV)"},
                              {.id = kPresetList, .text = "1.4 mA", .enabled = true},
                              {.id = kCurrentField, .text = "1.400", .enabled = true},
                              {.id = kAutoButton, .enabled = false},
                              {.id = kWriteButton, .enabled = true}});
}
INSTANTIATE_TEST_SUITE_P(Languages, Manual09Shots, ::testing::Values("EN", "CN"));

}  // namespace manualcfg09_test
