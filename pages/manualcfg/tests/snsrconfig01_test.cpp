// SnsrConfigPage01 as the program runs it against the simulated temperature
// transmitter: the enter read and Read, the two layouts, a table of sensor
// types to the 145 record and the requests after it, the refusals before
// any frame and a write that fails at its first command.
#include "manualcfg_fixture.h"
#include "screen_check.h"

#include "sim/temp_profile.h"

namespace snsrconfig01_test {

using namespace manualcfg_test;
namespace tp = sim::temp;

const PageSetup kPage{"SnsrConfigPage01", "temp", "5C3DB7210101B.men", "EN", 2018};
constexpr int kTypeList = 2009, kLower = 2010, kUpper = 2011, kLead = 2012, kColdList = 2014, kRead = 2015,
              kWrite = 2017, kLowerUnit = 2039, kConnectionList = 2033, kSeparator = 2020;
constexpr const char* kSendFailed = "The operation was not completed.";

Frame ConfigStep(std::uint8_t sub) {
    // The braces make one element holding sub, where parentheses would make sub elements. After
    // the resize, ConfigStep(0xFF) is FF followed by 17 zeros.
    Bytes rest{sub};
    rest.resize(18, 0);
    return {201, Guarded(rest)};
}
// The upper limit goes before the lower one, in the arguments as in the record. Both are floats,
// so a swapped pair still compiles and shows only as a failed comparison: thermocouple B is given
// as 1820.0f, 100.0f.
Frame SetupRecord(std::uint8_t type, std::uint8_t connection, std::uint8_t cold, float lead, float upper, float lower) {
    return {145, Guarded(Cat(Cat(Cat(Bytes{type, connection, cold}, FloatBytes(lead)), FloatBytes(upper)), FloatBytes(lower)))};
}

class SnsrConfig01Test : public ManualFixture {
protected:
    SnsrConfig01Test() : ManualFixture(kPage) {}
    void OpenWith(tp::SensorSetup setup, bool protect = false, std::string language = "EN") {
        // Works on a copy, so that opening in another language leaves page_ as it was.
        PageSetup setup_ = page_;
        setup_.language = std::move(language);
        Open(setup_, [&](sim::Simulator& sim) {
            sim.ModifyState(0, [&](sim::DeviceState& s) {
                tp::SetSetup(s, setup);
                sc::SetWriteProtected(s, protect);
            });
        });
        Enter();
        const bool shown = WaitFor([&] { return Page() != nullptr && uitest::IsShown(Control(kRead)); });
        Settle();
        // A failure here leaves OpenWith only: enterFrames_ is not filled and the calling test
        // goes on with its next line. ASSERT macros also require this helper to return void.
        ASSERT_TRUE(shown);
        enterFrames_ = SentFrames();
    }
    // Taken from the simulator and not from the page, so a check tells what the device has stored.
    tp::SensorSetup Device() { return tp::Setup(sim_.StateOf(0)); }
};

TEST_F(SnsrConfig01Test, EnterReadsWhatIsUnreadAndReadReadsAll) {
    OpenWith({1, 2, 0, 1.25f});
    EXPECT_EQ(enterFrames_, (std::vector<Frame>{E(15), E(14), E(144)}));
    EXPECT_EQ(Text(kTypeList), "PT100, a=385");
    EXPECT_EQ(Text(kLower), "-200.0");
    EXPECT_EQ(Text(kUpper), "850.0");
    EXPECT_EQ(Text(kLowerUnit), "degC");
    EXPECT_EQ(Text(kConnectionList), "2线制");
    EXPECT_EQ(Text(kLead), "1.250");
    EXPECT_TRUE(Enabled(kLead));   // two wires
    EXPECT_TRUE(uitest::IsShown(Control(kConnectionList)));
    EXPECT_FALSE(uitest::IsShown(Control(kColdList)));
    EXPECT_EQ(Count(kTypeList), 30);
    EXPECT_TRUE(Enabled(kWrite));
    EXPECT_TRUE(Boxes().empty());

    // Leaves the page and comes back. The data of the first enter is still held, so the second
    // sends no frame, whereas Read asks for all three commands again.
    pages_.OnMenuItemChosen(korvane::kSelectRoot);
    Enter();
    Settle();
    EXPECT_TRUE(SentFrames().empty());
    Press(kRead);
    EXPECT_EQ(SentFrames(), (std::vector<Frame>{E(15), E(14), E(144)}));
}

TEST_F(SnsrConfig01Test, AThermocoupleShowsTheColdJunctionRowInTheConnectionsPlace) {
    OpenWith({1, 3, 0, 0.0f});
    EXPECT_FALSE(Enabled(kLead));   // three wires: no lead resistance
    // Noted while the resistance rows are shown, because the checks below are relative to them:
    // the cold-junction list stands 5 pixels lower than the connection list did, and the separator
    // moves up by 35.
    const CRect connection = Where(kConnectionList);
    const CRect separator = Where(kSeparator);
    ASSERT_TRUE(Choose(kTypeList, 18));   // T/C typ B
    EXPECT_EQ(Text(kLower), "100.0");
    EXPECT_EQ(Text(kUpper), "1820.0");
    EXPECT_FALSE(uitest::IsShown(Control(kConnectionList)));
    EXPECT_FALSE(uitest::IsShown(Control(kLead)));
    ASSERT_TRUE(uitest::IsShown(Control(kColdList)));
    EXPECT_EQ(Where(kColdList).left, connection.left);
    EXPECT_EQ(Where(kColdList).top, connection.top + 5);
    EXPECT_EQ(Where(kSeparator).top, separator.top - 35);
    ASSERT_TRUE(Choose(kTypeList, 15));   // ohms 5000: back to the resistance rows
    EXPECT_EQ(Text(kUpper), "5000.0");
    EXPECT_EQ(Text(kLowerUnit), "ohm");
    // The whole rectangle must match, so going to a thermocouple and back undoes the shift of 35
    // exactly.
    EXPECT_EQ(Where(kSeparator), separator);
    EXPECT_TRUE(uitest::IsShown(Control(kConnectionList)));
    ASSERT_TRUE(Choose(kConnectionList, 0));   // two wires enable the lead resistance
    EXPECT_TRUE(Enabled(kLead));
    // The choices above change the page alone and must not reach the instrument before Write.
    EXPECT_TRUE(SentFrames().empty());
}

struct WriteCase {
    const char* what;
    // A row of the list, not the code that is written: row 18 goes out as type 130, row 15 as type
    // 5 and row 8 as type 15.
    int type;           // row, -1 untouched
    // Index 0 is two wires and goes out as connection code 2.
    int connection;     // index, -1 untouched
    int cold;           // index, -1 untouched
    const char* lead;   // null: not typed
    Frame record;
    // Follows the sensor type: 32 where the limits are in degC, 37 for ohms and 36 for millivolts.
    // It goes out in command 44, after both 201 steps.
    std::uint8_t unit;
    tp::SensorSetup after;
    const char* shown;
};
// Each case starts from type 1 with connection 3, cold junction 0 and no lead resistance. What a
// case does not touch goes out as it was read, even when its row is hidden: thermocouple B still
// carries connection 3. The limits come with the chosen type, so row 8 brings 260 and -79.
const WriteCase kWriteCases[] = {
    {"thermocouple B", 18, -1, 2, nullptr, SetupRecord(130, 3, 2, 0.0f, 1820.0f, 100.0f), 32, {130, 3, 2, 0.0f}, "T/C typ B"},
    {"ohms 5000", 15, -1, -1, nullptr, SetupRecord(5, 3, 0, 0.0f, 5000.0f, 0.0f), 37, {5, 3, 0, 0.0f}, "ohms 5000"},
    {"millivolts", 28, -1, 1, nullptr, SetupRecord(136, 3, 1, 0.0f, 120.0f, -120.0f), 36, {136, 3, 1, 0.0f}, "-120 ~ 120 (mV)"},
    {"Ni120", 8, -1, -1, nullptr, SetupRecord(15, 3, 0, 0.0f, 260.0f, -79.0f), 32, {15, 3, 0, 0.0f}, "Ni120"},
    // The type as read, two wires and a typed lead: the limits as read.
    {"two wires and a lead", -1, 0, -1, "1.5", SetupRecord(1, 2, 0, 1.5f, 850.0f, -200.0f), 32, {1, 2, 0, 1.5f}, "PT100, a=385"},
};

class SnsrConfig01Writes : public SnsrConfig01Test, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(SnsrConfig01Writes, TheRecordTheStepsTheUnitAndTheRefresh) {
    const WriteCase& c = GetParam();
    OpenWith({1, 3, 0, 0.0f});
    // The type goes first because it decides whether the connection or the cold-junction list is
    // shown. The connection goes before the lead because the device starts with three wires, which
    // disables the lead edit until index 0 is chosen.
    if (c.type >= 0) { ASSERT_TRUE(Choose(kTypeList, c.type)); }
    if (c.connection >= 0) { ASSERT_TRUE(Choose(kConnectionList, c.connection)); }
    if (c.lead != nullptr) { ASSERT_TRUE(Type(kLead, c.lead)); }
    if (c.cold >= 0) { ASSERT_TRUE(Choose(kColdList, c.cold)); }
    // Six is the length of the list below: the record, two 201 steps, the unit and two reads.
    Write(6);
    EXPECT_EQ(SentFrames(),
              (std::vector<Frame>{c.record, ConfigStep(0x00), ConfigStep(0xFF), {44, {c.unit}}, E(14), E(15)}));
    EXPECT_TRUE(Boxes().empty());
    const tp::SensorSetup d = Device();
    // The codes are turned into floats so that all four members compare in one vector and a
    // mismatch prints them as numbers.
    EXPECT_EQ((std::vector<float>{float(d.type), float(d.connection), float(d.coldJunction), d.leadResistance}),
              (std::vector<float>{float(c.after.type), float(c.after.connection), float(c.after.coldJunction),
                                  c.after.leadResistance}));
    // What the device confirmed shows again.
    EXPECT_EQ(Text(kTypeList), c.shown);
}
INSTANTIATE_TEST_SUITE_P(Types, SnsrConfig01Writes, ::testing::ValuesIn(kWriteCases), ByWhat{});

struct RefusalCase {
    const char* what;
    tp::SensorSetup setup;
    int type;
    // Null leaves the edit alone, an empty string stands for an edit the user has emptied, and
    // other text is typed. The rows that give a lead all use connection 2, since the edit is
    // enabled only for two wires.
    const char* lead;
    const char* box;   // none: nothing said
};
// Connection 7 works like type 99 and cold-junction mode 9: the list has no entry for it, so
// nothing is selected there when Write is pressed.
const RefusalCase kRefusals[] = {
    {"nothing changed", {1, 3, 0, 0.0f}, -1, nullptr, nullptr},
    // A type the table lacks leaves no row: nothing to take the unit from.
    {"no sensor type", {99, 2, 0, 0.0f}, -1, "2", "Error: please select the sensor type."},
    // A cold-junction mode the table lacks leaves that list empty.
    {"thermocouple without cold junction", {1, 3, 9, 0.0f}, 17, nullptr, "错误: 请选择冷端补偿!"},
    {"resistance without connection", {1, 7, 0, 0.0f}, 3, nullptr, "错误: 请选择连接方式!"},
    {"resistance without lead", {1, 2, 0, 0.0f}, -1, "", "错误: 请输入导线电阻!"},
    {"resistance with blanks for a lead", {1, 2, 0, 0.0f}, -1, "  ", "错误: 请输入导线电阻!"},
    // A lead that is no number is told as such, naming the field.
    {"lead a word", {1, 2, 0, 0.0f}, -1, "abc", "导线电阻 is not a number. Enter a number."},
    {"lead nan", {1, 2, 0, 0.0f}, -1, "nan", "导线电阻 is not a number. Enter a number."},
    {"lead past the single range", {1, 2, 0, 0.0f}, -1, "1e999",
     "导线电阻 is out of range. Enter a value from -3.402823e+38 to 3.402823e+38."},
};

class SnsrConfig01Refuses : public SnsrConfig01Test, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(SnsrConfig01Refuses, BeforeAnyFrame) {
    const RefusalCase& c = GetParam();
    OpenWith(c.setup);
    if (c.type >= 0) { ASSERT_TRUE(Choose(kTypeList, c.type)); }
    if (c.lead != nullptr && *c.lead != '\0') { ASSERT_TRUE(Type(kLead, c.lead)); }
    if (c.lead != nullptr && *c.lead == '\0') {
        // Emptied by the user: a digit typed, then taken back.
        ASSERT_TRUE(Type(kLead, "1"));
        ASSERT_TRUE(uitest::PressKey(Control(kLead), VK_BACK));
        // Makes sure a single backspace left the edit empty, since any remaining text would not
        // reach the refusal this row is about.
        ASSERT_EQ(Text(kLead), "");
    }
    Write();
    // A std::string cannot be built from a null pointer, so a row without a box has to yield the
    // empty list here.
    EXPECT_EQ(BoxTexts(), c.box ? std::vector<std::string>{c.box} : std::vector<std::string>{});
    EXPECT_TRUE(SentFrames().empty());
    EXPECT_TRUE(NeverBusy());
    // The refused text stays in the edit as it was typed, blanks included.
    if (c.lead != nullptr) { EXPECT_EQ(Text(kLead), c.lead); }
}
INSTANTIATE_TEST_SUITE_P(Checks, SnsrConfig01Refuses, ::testing::ValuesIn(kRefusals), ByWhat{});

TEST_F(SnsrConfig01Test, AFailedRecordStopsTheWriteBeforeTheSteps) {
    OpenWith({1, 3, 0, 0.0f});
    // The write needs a change to send: as the "nothing changed" row shows, an untouched page
    // sends no frame.
    ASSERT_TRUE(Choose(kTypeList, 15));
    // Protection comes on after the enter read, so the page has read an unprotected device and the
    // refusal comes from the device's answer to the record.
    sim_.ModifyState(0, [](sim::DeviceState& s) { sc::SetWriteProtected(s, true); });
    Write(1);
    const std::vector<Frame> sent = SentFrames();
    // One 145 and nothing more: the refused record is not repeated, and the 201 steps, the unit
    // and the reads do not follow.
    EXPECT_EQ(Commands(sent), std::vector<int>{145});
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{std::string(kSendFailed) + "\nThe instrument refused command 145: Device is write-protected (response code 7)."});
    // Still the type from before the write, not the 5 that row 15 stands for.
    EXPECT_EQ(Device().type, 1);
}

class SnsrConfig01Shots : public SnsrConfig01Test, public ::testing::WithParamInterface<const char*> {};

TEST_P(SnsrConfig01Shots, Screenshot) {
    OpenWith({131, 3, 2, 0.0f}, false, GetParam());   // a thermocouple: the cold-junction layout
    // The language is part of the file name so that the EN and CN runs do not overwrite each
    // other's picture. The expected texts are the same for both, the Chinese cold-junction entry
    // included.
    screen_check::ExpectShot(Page(), std::string(TEST_OUTPUT_DIR) + "/snsrconfig01_" + GetParam() + ".png",
                             {{.id = kTypeList, .text = "T/C typ K", .enabled = true},
                              {.id = kLower, .text = "-200.0"},
                              {.id = kUpper, .text = "850.0"},
                              {.id = kLowerUnit, .text = "degC"},
                              {.id = kColdList, .text = "开启内部冷补", .enabled = true},
                              {.id = kRead, .enabled = true},
                              {.id = kWrite, .enabled = true}});
    // The list above names only controls that are shown, so the hidden connection row is checked
    // on its own.
    EXPECT_FALSE(uitest::IsShown(Control(kConnectionList)));
    EXPECT_FALSE(uitest::IsShown(Control(kLead)));
}
// Without a name generator googletest numbers the instances, 0 for EN and 1 for CN.
INSTANTIATE_TEST_SUITE_P(Languages, SnsrConfig01Shots, ::testing::Values("EN", "CN"));

}  // namespace snsrconfig01_test
