// FloatPage01 and RerangePage01 against the simulated 73k5: the enter
// reads and a second entry, the float and range write sequences byte for
// byte, the unit change, the refusals that send nothing, and screenshots.
#include "record_page_fixture.h"
#include "screen_check.h"

#include "sim/level73k5_profile.h"

namespace level_pages_test {

using namespace record_test;
namespace lv = sim::level73k5;

Frame Q169() { return {169, {0, 0}}; }
Frame R144(std::uint8_t sub) { return {144, {sub}}; }
// After the guard come the sub number, the unit code and the float, so W145(10, 49, 1500.0f)
// expects value 10 written as 1500 in unit 49.
Frame W145(std::uint8_t sub, std::uint8_t unit, float v) { return {145, Guarded(Cat({sub, unit}, FloatBytes(v)))}; }

class LevelPage : public RecordPageFixture {
protected:
    // A test that needs other instrument settings changes them in prepare, as the write-protected
    // cases do. Without it the enter meets the simulator's own defaults.
    void OpenLevel(const char* plugin, int title, int shown, std::string language = "EN",
                   const std::function<void(sim::DeviceState&)>& prepare = {}) {
        OpenAndEnter({plugin, "73k5", "5C3D73C50101B.men", std::move(language), title}, shown, prepare);
    }
    // Reads the simulated instrument itself, so a check on it proves what a write stored and not
    // merely what the page shows.
    lv::Settings Device() { return lv::ReadSettings(sim_.StateOf(0)); }
};

// --- float page --------------------------------------------------------------------------

constexpr int kFlRead = 2053, kFlWrite = 2054, kLrv2 = 2048, kHighAlarm = 2051, kOffset = 2052;

// The frames are compared as whole vectors, so an extra, missing or reordered request fails as
// well as a wrong one.
TEST_F(LevelPage, FloatEnterReadsEverythingOnceAndShowsIt) {
    OpenLevel("FloatPage01", 2002, kFlWrite);
    EXPECT_EQ(enterFrames_, (std::vector<Frame>{Q169(), E(15), {202, Guarded({0, 0, 0})}, R144(7), R144(8),
                                                R144(9), R144(10), R144(11)}));
    EXPECT_EQ(Text(kLrv2), "0.000");
    EXPECT_EQ(Text(2049), "1000.000");
    EXPECT_EQ(Text(2070), "mm");
    EXPECT_TRUE(Enabled(kFlWrite));
    ReEnter();
    // ReadFrames gives what was sent since the last look. One 169 here means the second entry took
    // the values from the first read and did not ask for them again.
    EXPECT_EQ(ReadFrames(), (std::vector<Frame>{Q169()}));
    // Read sends 202 and the five values again, 15 only while unread.
    Press(kFlRead);
    EXPECT_EQ(ReadFrames(), (std::vector<Frame>{Q169(), {202, Guarded({0, 0, 0})}, R144(7), R144(8), R144(9),
                                                R144(10), R144(11)}));
}

// Follows one page through three writes: nothing edited, one field edited, then two. Each write
// starts from the values the previous one left, so the high alarm must not be sent again in the
// last step.
TEST_F(LevelPage, FloatWriteSendsOnlyChangedFieldsWithTheRangeUnit) {
    OpenLevel("FloatPage01", 2002, kFlWrite);
    Press(kFlWrite);
    EXPECT_TRUE(ReadFrames().empty());
    Type(kHighAlarm, "1500");
    Press(kFlWrite);
    // Sub 10 is the high alarm and 49 the unit code of mm. The four other values are unchanged and
    // must not appear.
    EXPECT_EQ(ReadFrames(), (std::vector<Frame>{W145(10, 49, 1500.0f)}));
    EXPECT_FLOAT_EQ(Device().values[5], 1500.0f);
    // The typed "1500" comes back with three decimals, so the edit is refilled after the write.
    EXPECT_EQ(Text(kHighAlarm), "1500.000");
    // The offset's ends are allowed; it goes without a unit.
    Type(kLrv2, "10");
    Type(kOffset, "-100");
    Press(kFlWrite);
    // Subs 7 and 11 are the lower range value and the offset. The first carries unit 49, the
    // second 0, and the order is that of the sub numbers.
    EXPECT_EQ(ReadFrames(), (std::vector<Frame>{W145(7, 49, 10.0f), W145(11, 0, -100.0f)}));
    EXPECT_FLOAT_EQ(Device().offset, -100.0f);
}

// One refused entry: the edit, the text typed into it and the complete message expected. The
// message is compared exactly, so a changed wording must be changed here too.
struct FloatRefusal {
    int field;
    const char* text;
    const char* box;
};
// The offset rows lie just past each end of the range. "inf" and "nan" count as no number, while
// "1e39" is a number too large for a float and gets the range message.
const FloatRefusal kFloatRefusals[] = {
    {kOffset, "100.1", "Error: the additional offset must lie between -100.0 and 100.0 mm."},
    {kOffset, "-100.1", "Error: the additional offset must lie between -100.0 and 100.0 mm."},
    {kLrv2, "", "Enter the lower range value."},
    {kHighAlarm, "", "Error: enter the high alarm limit."},
    {kLrv2, "abc", "Lower range value is not a number. Enter a number."},
    {kHighAlarm, "inf", "Upper alarm limit is not a number. Enter a number."},
    {kOffset, "nan", "Additional offset is not a number. Enter a number."},
    {kHighAlarm, "1e39", "Upper alarm limit is out of range. Enter a value from -3.402823e+38 to 3.402823e+38."},
};
class FloatRefusals : public LevelPage, public ::testing::WithParamInterface<FloatRefusal> {};
// All fields have to be checked before the first frame goes out. A page that checked and sent
// field by field could send the good 20 before it came to the refused text.
TEST_P(FloatRefusals, SendNothingNotEvenTheOtherFields) {
    const FloatRefusal& r = GetParam();
    OpenLevel("FloatPage01", 2002, kFlWrite);
    Type(2050, "20");   // a good field beside the refused one
    ASSERT_TRUE(TypeAsUser(r.field, r.text));
    Press(kFlWrite);
    EXPECT_TRUE(ReadFrames().empty()) << r.text;
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{r.box}) << r.text;
    // The refused text stays in its edit, so the user can correct it.
    EXPECT_EQ(Text(r.field), r.text);
}
INSTANTIATE_TEST_SUITE_P(Table, FloatRefusals, ::testing::ValuesIn(kFloatRefusals));

class FloatReadOnly : public LevelPage, public ::testing::WithParamInterface<bool> {};
// Runs once per reason for a read-only page: true sets the write protection, false clears
// configFlags1. Both must end in the same disabled controls.
TEST_P(FloatReadOnly, WithoutSecondFloatOrProtected) {
    const bool protect = GetParam();
    OpenLevel("FloatPage01", 2002, kFlWrite, "EN", [protect](sim::DeviceState& s) {
        // The settings are changed in a local variable, so they reach the simulated state only
        // through the WriteSettings call below.
        lv::Settings settings = lv::ReadSettings(s);
        if (protect) settings.writeProtect = 1;
        else settings.configFlags1 = 0;
        lv::WriteSettings(s, settings);
    });
    // The value is still read and shown although nothing can be edited. Read is disabled here too,
    // unlike on the range page, where it stays usable under write protection.
    EXPECT_EQ(Text(2049), "1000.000");
    EXPECT_FALSE(Enabled(kLrv2));
    EXPECT_FALSE(Enabled(kFlWrite));
    EXPECT_FALSE(Enabled(kFlRead));
}
INSTANTIATE_TEST_SUITE_P(Cases, FloatReadOnly, ::testing::Bool());

// --- range page --------------------------------------------------------------------------

constexpr int kRgSerial = 15004, kRgSensorUnit = 15005, kRgLrv = 15008, kRgUrv = 15009, kRgUnit = 15010,
              kRgRead = 15002, kRgWrite = 15003;

// This page needs only commands 14 and 15 on enter. The 144 reads of the float page must not show
// up here.
TEST_F(LevelPage, RangeEnterReadsAndShows) {
    OpenLevel("RerangePage01", 15011, kRgWrite);
    EXPECT_EQ(enterFrames_, (std::vector<Frame>{Q169(), E(14), E(15)}));
    EXPECT_EQ(Text(kRgSerial), "29637");
    EXPECT_EQ(Text(kRgSensorUnit), "mm");
    EXPECT_EQ(Text(kRgUnit), "mm");
    EXPECT_TRUE(Enabled(kRgSerial));   // the service PIN accepted
    ReEnter();
    EXPECT_EQ(ReadFrames(), (std::vector<Frame>{Q169()}));
}

TEST_F(LevelPage, RangeWriteSendsTheChangedValueWithTheOtherAsShown) {
    OpenLevel("RerangePage01", 15011, kRgWrite);
    Type(kRgLrv, "100");
    Press(kRgWrite);
    // Command 35 carries the unit, the upper value and then the lower one, so the untouched 2000
    // goes along with the new 100. Command 15 then reads the range back.
    EXPECT_EQ(ReadFrames(), (std::vector<Frame>{{35, Cat(Cat({49}, FloatBytes(2000.0f)), FloatBytes(100.0f))}, E(15)}));
    EXPECT_FLOAT_EQ(Device().lowerRange, 100.0f);
    Type(kRgSerial, "16777215");
    Press(kRgWrite);
    // 16777215 is 0xFFFFFF, the largest number three bytes hold. No 35 goes with it, because the
    // range has not changed since the write above.
    EXPECT_EQ(ReadFrames(), (std::vector<Frame>{{49, {0xFF, 0xFF, 0xFF}}}));
}

// Return in a range edit has to act like the Write button. In a plain dialog Return and Escape
// would close the window, so the page must catch both.
TEST_F(LevelPage, RangeEnterInAValueFieldWritesAndEscapeKeepsThePage) {
    OpenLevel("RerangePage01", 15011, kRgWrite);
    ASSERT_TRUE(Type(kRgUrv, "2500"));
    ASSERT_TRUE(uitest::PressKey(Control(kRgUrv), VK_RETURN));
    // Waiting for the stored value shows that the key started the write. Settle then lets the
    // remaining traffic finish, or the closing 15 could be absent from the comparison.
    ASSERT_TRUE(WaitFor([&] { return Device().upperRange == 2500.0f; }));
    Settle();
    EXPECT_EQ(ReadFrames(), (std::vector<Frame>{{35, Cat(Cat({49}, FloatBytes(2500.0f)), FloatBytes(0.0f))}, E(15)}));
    ASSERT_TRUE(uitest::PressKey(Control(kRgUrv), VK_ESCAPE));
    ASSERT_TRUE(uitest::PressKey(Control(kRgUnit), VK_RETURN));   // not a value field
    Settle();
    // The page must still exist after Escape, and after Return in the unit box, which sends
    // nothing.
    ASSERT_NE(Page(), nullptr);
    EXPECT_TRUE(ReadFrames().empty());
}

// Choosing a unit sends it at once, without the Write button. The second half covers a change that
// breaks off midway.
TEST_F(LevelPage, RangeUnitChangeThenAWriteWithNoUnitSelected) {
    OpenLevel("RerangePage01", 15011, kRgWrite);
    ASSERT_TRUE(uitest::ChooseComboEntry(Control(kRgUnit), "cm"));
    Settle();
    // 48 is the code of cm. After the change 14, 15 and the values 5 to 10 are read again, since
    // their numbers depend on the unit.
    EXPECT_EQ(ReadFrames(), (std::vector<Frame>{{44, {48}}, E(14), E(15), R144(5), R144(6), R144(7), R144(8),
                                                R144(9), R144(10)}));
    EXPECT_EQ(Device().rangeUnit, 48);
    // The same upper value in the new unit: 2000 mm is 200 cm, shown with four decimals.
    EXPECT_EQ(Text(kRgUrv), "200.0000");
    EXPECT_TRUE(Enabled(kRgRead));

    // A unit change that fails clears the selection; a range written then
    // goes in the unit the instrument reported, never as code 0.
    sim_.SetFault(0, 14, sim::Fault{sim::FaultKind::ResponseCode, 6});
    ASSERT_TRUE(uitest::ChooseComboEntry(Control(kRgUnit), "m"));
    Settle();
    // The fault hits 14 and not 44, so the unit change itself goes through. The failed 14 ends the
    // sequence, and neither 15 nor any 144 follows.
    EXPECT_EQ(Commands(ReadFrames()), (std::vector<int>{44, 14}));
    EXPECT_EQ(Text(kRgUnit), "");
    sim_.ClearFaults();
    Type(kRgUrv, "3");
    Press(kRgWrite);
    const auto frames = ReadFrames();
    // Stops the test here on an empty list, as frames[0] below would then be out of bounds.
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames[0].command, 35);
    // 45 is the code of m. A 48 would mean that the page still worked with the cm from before the
    // change, and 0 that it took the empty selection.
    EXPECT_EQ(frames[0].data[0], 45);
}

struct RangeRefusal {
    int field;
    const char* text;
    const char* box;
};
// 16777216 is the first serial number that needs a fourth byte. "1e999" is no number for the
// whole-number serial, but for the float URV it is a number out of range.
const RangeRefusal kRangeRefusals[] = {
    {kRgSerial, "16777216", "Error: the sensor serial number must lie between 0 and 16777215."},
    {kRgSerial, "99999999", "Error: the sensor serial number must lie between 0 and 16777215."},
    {kRgSerial, "", "Sensor serial number is empty. Enter a value."},
    {kRgSerial, "abc", "Sensor serial number is not a number. Enter a number."},
    {kRgSerial, "1e999", "Sensor serial number is not a number. Enter a number."},
    {kRgSerial, "-1", "Error: the sensor serial number must lie between 0 and 16777215."},
    {kRgLrv, "", "LRV is empty. Enter a value."},
    {kRgLrv, "abc", "LRV is not a number. Enter a number."},
    {kRgUrv, "nan", "URV is not a number. Enter a number."},
    {kRgUrv, "1e999", "URV is out of range. Enter a value from -3.402823e+38 to 3.402823e+38."},
};
class RangeRefusals : public LevelPage, public ::testing::WithParamInterface<RangeRefusal> {};
TEST_P(RangeRefusals, SendNothing) {
    const RangeRefusal& r = GetParam();
    OpenLevel("RerangePage01", 15011, kRgWrite);
    // The serial edit takes digits only from the keys: a text with other
    // characters gets there whole, and a key in the field makes it the user's.
    if (r.field != kRgSerial || std::string_view(r.text).find_first_not_of("0123456789") == std::string_view::npos) {
        // An empty serial comes this way too, since find_first_not_of finds no foreign character
        // in it and returns npos.
        ASSERT_TRUE(Type(r.field, r.text));
    } else {
        Control(r.field)->SetWindowText(r.text);
        ASSERT_TRUE(uitest::PressKey(Control(r.field), VK_END));
    }
    Press(kRgWrite);
    EXPECT_TRUE(ReadFrames().empty()) << r.text;
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{r.box}) << r.text;
    EXPECT_EQ(Text(r.field), r.text);
}
INSTANTIATE_TEST_SUITE_P(Table, RangeRefusals, ::testing::ValuesIn(kRangeRefusals));

// Protection locks the write and the value fields but leaves Read usable. With the PIN set to 0
// the serial edit, open in the enter test, must be disabled.
TEST_F(LevelPage, RangeProtectedAndPinNotAccepted) {
    OpenLevel("RerangePage01", 15011, kRgWrite, "EN", [](sim::DeviceState& s) {
        lv::Settings settings = lv::ReadSettings(s);
        settings.writeProtect = 1;
        lv::WriteSettings(s, settings);
        lv::SetServicePin(s, 0);
    });
    EXPECT_FALSE(Enabled(kRgWrite));
    EXPECT_FALSE(Enabled(kRgLrv));
    EXPECT_FALSE(Enabled(kRgUnit));
    EXPECT_TRUE(Enabled(kRgRead));
    EXPECT_FALSE(Enabled(kRgSerial));
}

// Each page's screenshot shows the instrument's values in their edits, and
// the buttons drawn and enabled.
struct Shot {
    const char* plugin;
    int title;
    int shown;
    const char* language;
    std::vector<screen_check::Shown> controls;
};
const std::vector<screen_check::Shown> kFloatShown{{.id = kLrv2, .text = "0.000", .enabled = true},
                                                   {.id = 2049, .text = "1000.000", .enabled = true},
                                                   {.id = 2070, .text = "mm"},
                                                   {.id = kFlRead, .enabled = true},
                                                   {.id = kFlWrite, .enabled = true}};
// LRV and URV are checked for being enabled only, as no text is given for them.
const std::vector<screen_check::Shown> kRangeShown{{.id = kRgSerial, .text = "29637", .enabled = true},
                                                   {.id = kRgSensorUnit, .text = "mm"},
                                                   {.id = kRgUnit, .text = "mm", .enabled = true},
                                                   {.id = kRgLrv, .enabled = true},
                                                   {.id = kRgUrv, .enabled = true},
                                                   {.id = kRgRead, .enabled = true},
                                                   {.id = kRgWrite, .enabled = true}};
class LevelShots : public LevelPage, public ::testing::WithParamInterface<Shot> {};
TEST_P(LevelShots, Screenshot) {
    const Shot& s = GetParam();
    // The file name joins plug-in and language, as in FloatPage01-CN.png, so the four runs do not
    // overwrite each other.
    OpenLevel(s.plugin, s.title, s.shown, s.language);
    screen_check::ExpectShot(Page(), uitest::OutputPath(std::string(s.plugin) + "-" + s.language + ".png"), s.controls);
}
// Both languages share one list of controls, because it holds values, units and button states but
// no translated labels.
INSTANTIATE_TEST_SUITE_P(Pages, LevelShots,
                         ::testing::Values(Shot{"FloatPage01", 2002, kFlWrite, "CN", kFloatShown},
                                           Shot{"FloatPage01", 2002, kFlWrite, "EN", kFloatShown},
                                           Shot{"RerangePage01", 15011, kRgWrite, "CN", kRangeShown},
                                           Shot{"RerangePage01", 15011, kRgWrite, "EN", kRangeShown}));

}  // namespace level_pages_test
