// DensitySnsrConfigPage01 as the program runs it against the simulated
// density meter: the read order, what the page shows, the sensor limits'
// unit conversion over command 132, the output-limit pair by output type,
// the range checks before any frame and the records each write sends.
#include "manualcfg_fixture.h"
#include "screen_check.h"

#include "sim/density_profile.h"

#include "pagehost/host_shell.h"

#include <functional>

namespace densitysnsr01_test {

using namespace manualcfg_test;
namespace dn = sim::density;

const PageSetup kPage{"DensitySnsrConfigPage01", "density", "009E004B0002B.men", "CN", 2002};
// Control ids through which the tests type, choose and read. kUnit and kOutputType are only looked
// at here: the tests change the unit and the output type in the simulated device, before the page
// opens.
constexpr int kMedium = 2045, kDryOre = 2046, kUnit = 2047, kLower = 2048, kUpper = 2049, kType = 2050,
              kOutLow = 2051, kOutHigh = 2052, kMedian = 2053, kAverage = 2054, kRate = 2055, kTime = 2056,
              kRead = 2057, kWriteButton = 2058, kOutputType = 2059;

// A record write as the page sends it: every byte set.
Frame Record(std::uint8_t selector, std::uint8_t value, float a = 0.0f, float b = 0.0f) {
    // Selector and value lead, followed by two zero bytes and three floats with a zero byte
    // between them. The third float is always 0, so a record that carries only a value, such as
    // Record('3', 20), still goes out at full length.
    return {201, Guarded(Cat(Cat(Cat(Cat(Cat(Bytes{selector, value, 0, 0}, FloatBytes(a)), Bytes{0}), FloatBytes(b)),
                                 Bytes{0}),
                             FloatBytes(0.0f)))};
}
// The upper limit goes first on the line, while LimitCase lists the typed lower limit first. Both
// are floats, so the compiler would not notice swapped arguments.
Frame Limits(float upper, float lower) { return {132, Guarded(Cat(Cat(Bytes{0, 0, 0}, FloatBytes(upper)), FloatBytes(lower)))}; }

class DensitySnsr01Test : public ManualFixture {
protected:
    DensitySnsr01Test() : ManualFixture(kPage) {}
    // Opens and enters the page with device 0 already changed by prepare, so the first read sees
    // the prepared state. The language is set on a copy of page_, which leaves the fixture's own
    // setup as it was.
    void OpenWith(const std::function<void(sim::DeviceState&)>& prepare = {}, std::string language = "CN") {
        PageSetup setup = page_;
        setup.language = std::move(language);
        Open(setup, [&](sim::Simulator& sim) {
            if (prepare) sim.ModifyState(0, prepare);
        });
        Enter();
        // Page() may still be null while the page is being built, so it is tested before Control
        // looks for the Read button.
        const bool shown = WaitFor([&] { return Page() != nullptr && uitest::IsShown(Control(kRead)); });
        Settle();
        // A failed ASSERT leaves only this helper, not the test that called it; enterFrames_ then
        // stays unfilled and the test's own checks still run.
        ASSERT_TRUE(shown);
        // Taking the frames also empties the list, so a later SentFrames() in a test holds only
        // what that test caused after entry.
        enterFrames_ = SentFrames();
    }
    // Presses Write and answers a message box with IDOK. The argument is the number of frames the
    // write should send, refresh reads included; the default 0 suits a write refused before any
    // frame. Earlier shell messages are cleared so that checks on them cover this write alone.
    void WriteNow(std::size_t expected = 0) {
        shell_.Clear();
        Press(kWriteButton, IDOK, expected);
    }
    // Takes the device's own code, not the position in the list: the fourth-from-last test step of
    // choosing entry 9 corresponds to code 10 here. The settings are read first and written back
    // whole, so the other fields keep their values.
    static void Medium(sim::DeviceState& s, std::uint8_t code) {
        dn::Settings settings = dn::ReadSettings(s);
        settings.concentrationKind = code;
        dn::WriteSettings(s, settings);
    }
};

TEST_F(DensitySnsr01Test, EnterReadsInOrderShowsTheRecordsAndReadReadsAllThirteen) {
    OpenWith();
    // Selector 'A' comes last because it gives the output type, which decides whether another pair
    // must be read. With frequency the pair from '0' is already there and no further read follows.
    EXPECT_EQ(enterFrames_, (std::vector<Frame>{E(14), E(15), R('8'), R('0'), R('1'), R('2'), R('3'), R('4'), R('7'),
                                                R('9'), R(':'), R('A')}));
    EXPECT_EQ(Text(kType), "密度");
    EXPECT_EQ(Text(kUnit), "g/cm3");
    EXPECT_EQ(Text(kLower), "0.000");
    EXPECT_EQ(Text(kUpper), "3.000");
    EXPECT_EQ(Text(kOutputType), "频率");
    EXPECT_EQ(Text(kOutLow), "500.000");
    EXPECT_EQ(Text(kOutHigh), "1500.000");
    EXPECT_EQ(Text(kMedian), "5");
    EXPECT_EQ(Text(kAverage), "8");
    EXPECT_EQ(Text(kTime), "3");
    EXPECT_EQ(Text(kRate), "10.000");
    EXPECT_FALSE(Enabled(kDryOre));   // not a slurry
    EXPECT_TRUE(Enabled(kWriteButton));
    EXPECT_TRUE(Boxes().empty());

    // Leaving for the root and coming back sends nothing: the page is not read again on a second
    // entry, only when Read is pressed.
    pages_.OnMenuItemChosen(korvane::kSelectRoot);
    Enter();
    Settle();
    EXPECT_TRUE(SentFrames().empty());
    Press(kRead);
    // Read asks for '8' twice, once after the two E reads and again after '7'. That makes thirteen
    // frames against twelve on entry.
    EXPECT_EQ(SentFrames(), (std::vector<Frame>{E(14), E(15), R('8'), R('0'), R('1'), R('2'), R('3'),
                                                                R('4'), R('7'), R('8'), R('9'), R(':'), R('A')}));
}

// One edit of the sensor limits. sent holds the values as they go on the line, while deviceUpper
// and deviceLower are what the device then holds in its own unit; under unit 92 the two differ by
// a factor of 1000.
struct LimitCase {
    const char* what;
    std::uint8_t unit;
    const char* lower;   // null: not typed
    const char* upper;
    Frame sent;
    float deviceUpper, deviceLower;
};
const LimitCase kLimitCases[] = {
    // kg/m3 on the screen, g/cm3 on the line.
    {"kg per cubic metre", 92, "1000", "2000", Limits(2.0f, 1.0f), 2000.0f, 1000.0f},
    {"g per cubic centimetre", 91, "1000", "2000", Limits(2000.0f, 1000.0f), 2000.0f, 1000.0f},
    // One limit edited: the other goes as shown, never 0.
    {"lower only", 91, "0.5", nullptr, Limits(3.0f, 0.5f), 3.0f, 0.5f},
    {"upper only in kg per cubic metre", 92, nullptr, "2500", Limits(2.5f, 0.0f), 2500.0f, 0.0f},
};

class DensitySnsr01Limits : public DensitySnsr01Test, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(DensitySnsr01Limits, ConvertedForCommand132AndRefreshed) {
    const LimitCase& c = GetParam();
    OpenWith([&](sim::DeviceState& s) {
        // Either unit starts from the same range, 3000 kg/m3 or 3 g/cm3 down to 0. In the last
        // case only 2500 is typed, so 2.5 is sent as the upper limit with the shown lower limit 0.
        dn::WriteSensorLimits(s, {c.unit, c.unit == 92 ? 3000.0f : 3.0f, 0.0f});
    });
    if (c.lower != nullptr) { ASSERT_TRUE(Type(kLower, c.lower)); }
    if (c.upper != nullptr) { ASSERT_TRUE(Type(kUpper, c.upper)); }
    // Three frames: the write itself, then E(14) and E(15), which bring the page up to date.
    WriteNow(3);
    EXPECT_EQ(SentFrames(), (std::vector<Frame>{c.sent, E(14), E(15)}));
    EXPECT_TRUE(Boxes().empty());
    const dn::SensorLimits d = dn::ReadSensorLimits(sim_.StateOf(0));
    EXPECT_FLOAT_EQ(d.upper, c.deviceUpper);
    EXPECT_FLOAT_EQ(d.lower, c.deviceLower);
    // The field must show the value in the device's unit after the refresh, with three decimals,
    // not the converted number that was sent.
    EXPECT_EQ(Text(kUpper), Fixed3(c.deviceUpper));
}
INSTANTIATE_TEST_SUITE_P(Units, DensitySnsr01Limits, ::testing::ValuesIn(kLimitCases), ByWhat{});

TEST_F(DensitySnsr01Test, AnOutputOtherThanFrequencyReadsShowsAndWritesItsOwnPair) {
    OpenWith([](sim::DeviceState& s) {
        // Value 1 in record 'A' selects voltage, whose limits live in record '6' instead of '0'.
        // The page learns this only from 'A', so '6' is the last frame of the entry read.
        dn::WriteSelector(s, 'A', {1});
        dn::WriteSelector(s, '6', {0, 1.0f, 4.0f, 0.0f});
    });
    EXPECT_EQ(enterFrames_.back(), R('6'));
    EXPECT_EQ(Text(kOutputType), "电压");
    EXPECT_EQ(Text(kOutLow), "1.000");
    EXPECT_EQ(Text(kOutHigh), "4.000");
    ASSERT_TRUE(Type(kOutHigh, "4.5"));
    WriteNow(1);
    // One record carries both limits, so the untouched lower limit 1.0 goes along with the edited
    // 4.5.
    EXPECT_EQ(SentFrames(), (std::vector<Frame>{Record('6', 0, 1.0f, 4.5f)}));
    const dn::SelectorRecord six = dn::ReadSelector(sim_.StateOf(0), '6');
    EXPECT_FLOAT_EQ(six.a, 1.0f);
    EXPECT_FLOAT_EQ(six.b, 4.5f);
    EXPECT_FLOAT_EQ(dn::ReadSelector(sim_.StateOf(0), '0').b, 1500.0f);   // the frequency pair untouched
}

TEST_F(DensitySnsr01Test, AFullReadWithTheOutputsOwnPairStepsTheBarNoFurtherThanItsRange) {
    OpenWith([](sim::DeviceState& s) {
        dn::WriteSelector(s, 'A', {1});
        dn::WriteSelector(s, '6', {0, 1.0f, 4.0f, 0.0f});
    });
    shell_.Clear();
    Press(kRead);
    EXPECT_EQ(SentFrames(), (std::vector<Frame>{E(14), E(15), R('8'), R('0'), R('1'), R('2'), R('3'),
                                                                R('4'), R('7'), R('8'), R('9'), R(':'), R('A'), R('6')}));
    // Starting at -1 makes the test fail if no range message arrives. The thirteen usual reads
    // plus '6' give 14 steps, so a range fixed at 13 would be overrun.
    int range = -1, steps = 0;
    for (const auto& m : shell_.Only('F')) {
        if (m.message == korvane::kMsgSetProgressRange) range = static_cast<int>(m.wParam);
        if (m.message == korvane::kMsgStepProgress) ++steps;
    }
    EXPECT_EQ(steps, 14);
    EXPECT_EQ(range, 14) << "the range counts every step the read takes";
}

TEST_F(DensitySnsr01Test, EachEditWritesItsRecordInOrderAndTheDeviceKeepsIt) {
    OpenWith([](sim::DeviceState& s) { Medium(s, 3); });
    // List positions start at 0 and the codes here are one higher: entry 1 is sent as 2, and entry
    // 9 below as 10.
    ASSERT_TRUE(Choose(kType, 1));     // 密度浓度, code 2
    ASSERT_TRUE(Choose(kMedium, 9));   // 矿浆密度浓度, code 10: the dry ore density counts
    EXPECT_TRUE(Enabled(kDryOre));
    ASSERT_TRUE(Type(kDryOre, "3.2"));
    ASSERT_TRUE(Type(kOutLow, "400"));
    ASSERT_TRUE(Type(kMedian, "20"));
    ASSERT_TRUE(Type(kAverage, "1"));
    ASSERT_TRUE(Type(kRate, "12.5"));
    ASSERT_TRUE(Type(kTime, "0"));
    WriteNow(12);
    // The two choices go first, each followed by a refresh through E(14) and E(15), and the typed
    // values must survive those refreshes to be sent afterwards. The order is the page's own, not
    // that of typing. Record '0' carries the edited 400 together with the untouched 1500.
    EXPECT_EQ(SentFrames(),
              (std::vector<Frame>{Record(':', 2), E(14), E(15), Record('8', 10), E(14), E(15), Record('9', 0, 3.2f),
                                  Record('0', 0, 400.0f, 1500.0f), Record('3', 20), Record('4', 1),
                                  Record('1', 0, 12.5f), Record('2', 0)}));
    EXPECT_TRUE(Boxes().empty());
    const sim::DeviceState& s = sim_.StateOf(0);
    EXPECT_EQ(dn::ReadSettings(s).measuredQuantity, 2);
    EXPECT_EQ(dn::ReadSettings(s).concentrationKind, 10);
    EXPECT_FLOAT_EQ(dn::ReadSelector(s, '9').a, 3.2f);
    EXPECT_EQ(dn::ReadSelector(s, '3').value, 20);
    EXPECT_EQ(dn::ReadSelector(s, '2').value, 0);
    // Read shows what the instrument now holds.
    Press(kRead);
    EXPECT_EQ(Text(kMedium), "矿浆密度浓度");
    EXPECT_EQ(Text(kOutLow), "400.000");
    EXPECT_EQ(Text(kRate), "12.500");
}

// typed is the text left in the field when Write is pressed, with an empty string meaning an
// emptied field; box is the exact message expected.
struct RefusalCase {
    const char* what;
    int edit;
    const char* typed;
    const char* box;
};
// Median and average accept 1 to 20, the time 0 to 10, whole numbers only. Text with a trailing
// letter, such as 5s, is refused as a whole instead of being read as 5, and 1e999 is refused
// because it exceeds the largest float.
const RefusalCase kRefusals[] = {
    // The box names the field by its label.
    {"median 0", kMedian, "0", "错误: \"输入取中\"范围超限!"},
    {"median 21", kMedian, "21", "错误: \"输入取中\"范围超限!"},
    {"average 0", kAverage, "0", "错误: \"输出平均\"范围超限!"},
    {"average 21", kAverage, "21", "错误: \"输出平均\"范围超限!"},
    {"time 11", kTime, "11", "错误: \"时间限制值\"范围超限!"},
    {"time negative", kTime, "-1", "错误: \"时间限制值\"范围超限!"},
    {"time past the byte", kTime, "300", "错误: \"时间限制值\"范围超限!"},
    // Empty or no number: told as such, naming the field as labelled.
    {"time not a number", kTime, "5s", "时间限制值不是有效的数值，请输入数值。"},
    {"median empty", kMedian, "", "输入取中为空，请输入数值。"},
    {"median a word", kMedian, "abc", "输入取中不是有效的数值，请输入数值。"},
    {"average a fraction", kAverage, "2.5", "输出平均不是有效的数值，请输入数值。"},
    {"rate empty", kRate, "", "变化量限制值为空，请输入数值。"},
    {"rate a word", kRate, "abc", "变化量限制值不是有效的数值，请输入数值。"},
    {"rate nan", kRate, "nan", "变化量限制值不是有效的数值，请输入数值。"},
    {"rate past the single range", kRate, "1e999",
     "变化量限制值超出范围，请输入 -3.402823e+38 到 3.402823e+38 之间的数值。"},
    {"lower limit a word", kLower, "x1", "传感器量程下限不是有效的数值，请输入数值。"},
    {"upper limit empty", kUpper, "", "传感器量程上限为空，请输入数值。"},
    {"output high nan", kOutHigh, "nan", "输出上限不是有效的数值，请输入数值。"},
};

class DensitySnsr01Refuses : public DensitySnsr01Test, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(DensitySnsr01Refuses, BeforeAnyFrame) {
    const RefusalCase& c = GetParam();
    OpenWith();
    // Emptied as a user does: a digit typed and taken back.
    ASSERT_TRUE(Type(c.edit, *c.typed != '\0' ? c.typed : "1"));
    // Deletes the placeholder digit typed above, so the page sees real edits that end in an empty
    // field.
    if (*c.typed == '\0') { ASSERT_TRUE(uitest::PressKey(Control(c.edit), VK_BACK)); }
    WriteNow();
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{c.box});
    EXPECT_TRUE(SentFrames().empty());
    EXPECT_TRUE(NeverBusy());
    // The refused text stays in the field, so the user can correct it.
    EXPECT_EQ(Text(c.edit), c.typed);
}
INSTANTIATE_TEST_SUITE_P(Ranges, DensitySnsr01Refuses, ::testing::ValuesIn(kRefusals), ByWhat{});

// The other ends of the ranges the refusals above try from outside.
TEST_F(DensitySnsr01Test, TheRangesBoundsAreWritten) {
    // Covers the lower bound of the median and the upper bounds of average and time; the opposite
    // bounds, 20, 1 and 0, are written by the test that edits every record.
    OpenWith();
    ASSERT_TRUE(Type(kMedian, "1"));
    ASSERT_TRUE(Type(kAverage, "20"));
    ASSERT_TRUE(Type(kTime, "10"));
    WriteNow(3);
    EXPECT_EQ(SentFrames(), (std::vector<Frame>{Record('3', 1), Record('4', 20), Record('2', 10)}));
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(dn::ReadSelector(sim_.StateOf(0), '2').value, 10);
}

// The check covers the page's current state, not just edited fields: with medium code 10 a dry ore
// density of 0 refuses the write even though only the rate was changed.
TEST_F(DensitySnsr01Test, ASlurryWithoutDryOreDensityBlocksEveryWrite) {
    OpenWith([](sim::DeviceState& s) {
        Medium(s, 10);
        dn::WriteSelector(s, '9', {0, 0.0f, 0.0f, 0.0f});
    });
    EXPECT_TRUE(Enabled(kDryOre));
    ASSERT_TRUE(Type(kRate, "5"));   // an unrelated field
    WriteNow();
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"错误: \"干矿密度\"范围超限!"});
    EXPECT_TRUE(SentFrames().empty());
    EXPECT_TRUE(NeverBusy());
}

TEST_F(DensitySnsr01Test, AFailedWriteStopsThereAndKeepsWhatWasWritten) {
    OpenWith();
    ASSERT_TRUE(Type(kMedian, "9"));
    ASSERT_TRUE(Type(kAverage, "3"));
    WriteNow(2);
    ASSERT_EQ(dn::ReadSelector(sim_.StateOf(0), '3').value, 9);
    // Drops the two frames of the successful write, so the comparison below sees only the rejected
    // one.
    SentFrames();
    // Locked before the next write: it fails at its first record.
    sim_.ModifyState(0, [](sim::DeviceState& s) {
        dn::Settings settings = dn::ReadSettings(s);
        settings.writeProtect = 1;
        dn::WriteSettings(s, settings);
    });
    ASSERT_TRUE(Type(kMedian, "10"));
    WriteNow(1);
    EXPECT_EQ(SentFrames(), (std::vector<Frame>{Record('3', 10)}));
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"操作未能完成。\n仪表拒绝了命令201：设备处于写保护状态（响应码7）。"});
    EXPECT_EQ(dn::ReadSelector(sim_.StateOf(0), '3').value, 9);
    EXPECT_EQ(dn::ReadSelector(sim_.StateOf(0), '4').value, 3);
}

TEST_F(DensitySnsr01Test, AWriteProtectedMeterDisablesEveryInput) {
    OpenWith([](sim::DeviceState& s) {
        dn::Settings settings = dn::ReadSettings(s);
        settings.writeProtect = 1;
        dn::WriteSettings(s, settings);
    });
    // Read, the unit and the output type are left out of the list. The id is added to the message
    // so a failure tells which control was still enabled.
    for (int id : {kWriteButton, kMedium, kType, kDryOre, kLower, kUpper, kOutLow, kOutHigh, kMedian, kAverage, kRate, kTime})
        EXPECT_FALSE(Enabled(id)) << id;
}

class DensitySnsr01Shots : public DensitySnsr01Test, public ::testing::WithParamInterface<const char*> {};

TEST_P(DensitySnsr01Shots, Screenshot) {
    // Medium code 10 enables the dry ore field, so the picture shows it in use. The parameter sets
    // the page's language and also goes into the file name, which keeps the two pictures apart.
    OpenWith([](sim::DeviceState& s) { Medium(s, 10); }, GetParam());
    // The page's texts are its own, the same in both languages.
    screen_check::ExpectShot(Page(), std::string(TEST_OUTPUT_DIR) + "/densitysnsr01_" + GetParam() + ".png",
                             {{.id = kMedium, .text = "矿浆密度浓度", .enabled = true},
                              {.id = kDryOre, .enabled = true},
                              {.id = kUnit, .text = "g/cm3"},
                              {.id = kOutputType, .text = "频率"},
                              {.id = kOutLow, .text = "500.000"},
                              {.id = kOutHigh, .text = "1500.000"},
                              {.id = kMedian, .text = "5"},
                              {.id = kAverage, .text = "8"},
                              {.id = kRate, .text = "10.000"},
                              {.id = kWriteButton, .enabled = true}});
}
INSTANTIATE_TEST_SUITE_P(Languages, DensitySnsr01Shots, ::testing::Values("EN", "CN"));

}  // namespace densitysnsr01_test
