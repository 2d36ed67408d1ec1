// The medium properties page against the simulated float-type flowmeter:
// the enter reads, each medium's record written byte for byte and held by
// the instrument, the totals reset behind its question, write protection,
// a failed enter, and screenshots in both languages.
#include "record_page_fixture.h"

#include "sim/floatflow_profile.h"
#include "sim/simulator.h"

namespace properties_page_test {

using namespace record_test;
namespace ff = sim::floatflow;

// The ids are repeated as plain numbers, so they have to follow any change to the dialog's own
// constants.
constexpr int kMedium = 26059, kGasDensity = 26011, kGasPress = 26018, kGasTemp = 26019, kLiquidDensity = 26020,
              kFloatDensity = 26021, kReset = 26010, kRead = 26008, kWrite = 26017, kNote = 3016, kReEnter = 3015;

// The single data byte selects the medium whose record is read: 1 for gas, 0 for liquid.
Frame Read144(std::uint8_t medium) { return {144, {medium}}; }
// Builds the expected write: the medium byte, then three pairs of a unit byte and a float. The
// resize fills up a shorter list, so the liquid's two pairs are followed by unit 0 and value 0.
Frame Write145(std::uint8_t medium, std::vector<std::pair<std::uint8_t, float>> pairs) {
    Bytes d{medium};
    pairs.resize(3, {0, 0.0f});
    for (const auto& [unit, value] : pairs) {
        d.push_back(unit);
        d = Cat(d, FloatBytes(value));
    }
    return {145, Guarded(d)};
}

class PropertiesPage : public RecordPageFixture {
protected:
    void OpenProperties(std::string language = "EN", const std::function<void(sim::DeviceState&)>& prepare = {}) {
        // The float density edit gets its text when the values are shown after a good enter, so a
        // non-empty text tells that the page is ready.
        OpenAndEnter({"FloatPropertiesPage01", "floatflow", "5C3DB7160701B.men", std::move(language), 26025},
                     kRead, prepare, [this] { return !Text(kFloatDensity).empty(); });
    }
    sim::DeviceState Device() { return sim_.StateOf(0); }
};

// Only the first enter and the read button cause traffic. A second enter is satisfied with the
// data already held, and a write without changes starts a job that sends nothing, so neither may
// add a frame.
TEST_F(PropertiesPage, EnterReadsProtectionAndBothRecordsOnceWithTheLiquidGroupEditable) {
    OpenProperties();
    EXPECT_EQ(enterFrames_, (std::vector<Frame>{E(15), Read144(1), Read144(0)}));
    EXPECT_EQ(Text(kMedium), "Liquid");
    EXPECT_EQ(Text(kGasTemp), "293.1500");
    EXPECT_EQ(Text(kFloatDensity), "7.930000");
    EXPECT_TRUE(Enabled(kLiquidDensity));
    EXPECT_FALSE(Enabled(kGasDensity));
    ReEnter();
    EXPECT_TRUE(ReadFrames().empty());
    Press(kWrite);   // nothing changed
    EXPECT_TRUE(ReadFrames().empty());
    EXPECT_TRUE(Boxes().empty());
    Press(kRead);
    EXPECT_EQ(ReadFrames(), (std::vector<Frame>{E(15), Read144(1), Read144(0)}));
}

// The chosen medium's record with the units last read; the liquid's third
// pair zero; the instrument then computes for that medium.
TEST_F(PropertiesPage, WriteSendsTheChosenMediumsRecordAndItReadsBack) {
    OpenProperties();
    Type(kLiquidDensity, "1.05");
    Press(kWrite);
    // Only the density was typed, yet the unchanged 7.93 goes along, because a write carries the
    // medium's whole record.
    EXPECT_EQ(ReadFrames(), (std::vector<Frame>{Write145(0, {{1, 1.05f}, {1, 7.93f}})}));
    EXPECT_FLOAT_EQ(ff::MediumPair(Device(), ff::kLiquid, 0).value, 1.05f);

    // Choosing an entry both swaps the enabled group and marks the medium as changed.
    ASSERT_TRUE(uitest::ChooseComboEntry(Control(kMedium), "Gas"));
    Settle();
    EXPECT_TRUE(Enabled(kGasPress));
    EXPECT_FALSE(Enabled(kFloatDensity));
    Type(kGasPress, "0.4");
    Press(kWrite);
    // The density and temperature come from the edits as last shown, and the units 2, 3 and 4 from
    // the earlier read; only the pressure is new.
    EXPECT_EQ(ReadFrames(), (std::vector<Frame>{Write145(1, {{2, 1.293f}, {3, 0.4f}, {4, 293.15f}})}));
    EXPECT_EQ(ff::MediumType(Device()), ff::kGas);
    EXPECT_FLOAT_EQ(ff::MediumPair(Device(), ff::kGas, 1).value, 0.4f);
    EXPECT_EQ(Text(kMedium), "Gas");
    Press(kRead);
    // Takes the read's frames out of the log, so the refusal loop below sees only frames of its
    // own presses.
    ReadFrames();
    EXPECT_EQ(Text(kGasPress), "0.400000");
    // The liquid record written earlier must survive the switch to gas.
    EXPECT_EQ(Text(kLiquidDensity), "1.050000");

    // Refused before any frame, each with its own text naming the field;
    // the edit keeps what was typed.
    const std::pair<const char*, const char*> refusals[] = {
        {"", "Gas temperature is empty. Enter a value."},
        {"abc", "Gas temperature is not a number. Enter a number."},
        {"nan", "Gas temperature is not a number. Enter a number."},
        {"1e999", "Gas temperature is out of range. Enter a value from -3.402823e+38 to 3.402823e+38."},
    };
    // Gas is still the chosen medium, so the temperature is among the checked values, and the two
    // before it are valid. 1e999 exceeds even a double, yet has to be reported as out of range and
    // not as text that is no number.
    for (const auto& [typed, box] : refusals) {
        ASSERT_TRUE(TypeAsUser(kGasTemp, typed));
        Press(kWrite);
        EXPECT_TRUE(ReadFrames().empty()) << typed;
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{box}) << typed;
        EXPECT_EQ(Text(kGasTemp), typed);
    }
}

// Answering no must send nothing. The total is checked to be above zero at that point, so the zero
// after the second press shows that command 143 did the clearing.
TEST_F(PropertiesPage, TotalsResetAsksFirstAndClearsTheTotals) {
    OpenProperties("CN");
    Press(kReset, IDNO);
    EXPECT_TRUE(ReadFrames().empty());
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"累积流量将被清零, 是否继续?"});
    EXPECT_GT(ff::Total(Device()), 0.0f);
    Press(kReset);
    EXPECT_EQ(ReadFrames(), (std::vector<Frame>{{143, Guarded({})}}));
    EXPECT_EQ(ff::Total(Device()), 0.0f);
}

TEST_F(PropertiesPage, AWriteProtectedInstrumentLeavesOnlyReadEnabled) {
    // Set before the page opens, so the first enter already finds the instrument protected. All
    // five edits must then be disabled, including the liquid group that would otherwise be
    // editable.
    OpenProperties("EN", [](sim::DeviceState& s) { sim::MutableRecord(s, "pv", 17)[15] = 1; });
    for (const int id : {kMedium, kGasDensity, kGasPress, kGasTemp, kLiquidDensity, kFloatDensity, kWrite, kReset})
        EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_TRUE(Enabled(kRead));
}

TEST_F(PropertiesPage, FailedEnterShowsTheNoteAndAFailedWriteTheBox) {
    // OpenProperties cannot be used here: it waits for a value in the float density edit, which a
    // failed enter does not fill. The fault on command 144 makes the medium reads fail.
    Open({"FloatPropertiesPage01", "floatflow", "5C3DB7160701B.men", "EN", 26025},
         [](sim::Simulator& sim) { sim.SetFault(0, 144, sim::Fault{sim::FaultKind::ResponseCode, 6}); });
    Enter();
    ASSERT_TRUE(WaitFor([&] { return Page() != nullptr && uitest::IsShown(Control(kNote)); }));
    Settle();
    EXPECT_FALSE(uitest::IsShown(Control(kRead)));
    sim_.ClearFaults();
    // Drops the failed enter's box, so the count of one further down belongs to the failed write
    // alone.
    ClearBoxes();
    ClickAndSettle(kReEnter);
    ASSERT_TRUE(uitest::IsShown(Control(kRead)));
    ReadFrames();
    sim_.SetFault(0, 145, sim::Fault{sim::FaultKind::ResponseCode, 6});
    Type(kFloatDensity, "8");
    Press(kWrite);
    EXPECT_EQ(Commands(ReadFrames()), std::vector<int>{145});
    EXPECT_EQ(Boxes().size(), 1u);
    // A failed write must leave the typed text alone instead of showing the stored value again.
    EXPECT_EQ(Text(kFloatDensity), "8");
}

class PropertiesShots : public PropertiesPage, public ::testing::WithParamInterface<std::string> {};
// Runs once per language, with the language in the file name so the two pictures do not overwrite
// each other. The combo's text is compared only in English.
TEST_P(PropertiesShots, Screenshot) {
    OpenProperties(GetParam());
    // The liquid the instrument holds: its group editable, the gas group's
    // values shown but disabled.
    screen_check::ExpectShot(
        Page(), uitest::OutputPath("floatproperties-" + GetParam() + ".png"),
        {{.id = kMedium, .text = GetParam() == "EN" ? std::optional<std::string>("Liquid") : std::nullopt},
         {.id = kGasTemp, .text = "293.1500", .enabled = false},
         {.id = kGasDensity, .enabled = false},
         {.id = kLiquidDensity, .enabled = true},
         {.id = kFloatDensity, .text = "7.930000", .enabled = true},
         {.id = kRead, .enabled = true},
         {.id = kWrite, .enabled = true}});
}
INSTANTIATE_TEST_SUITE_P(Languages, PropertiesShots, ::testing::Values("CN", "EN"));

}  // namespace properties_page_test
