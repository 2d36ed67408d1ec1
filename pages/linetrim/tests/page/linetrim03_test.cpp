// LineTrimPage03, the float flow meter's 16-point line trim, as the program
// runs it against the simulated float flow meter: the enter read in its
// order (no handshake, no unit record), the table written under its own
// sub-codes and bits with the calibration values as the medium's base flow
// times the density correction factor, read back in the range unit, the
// refusals before any table frame where the medium's data give no
// conversion, failures, the collection of device variable 4 and
// screenshots in both languages.
#include "linetrim_frames.h"
#include "page_fixture.h"
#include "point_file_cases.h"

#include "linetrim/linetrim.h"
#include "platform/ui/app.h"
#include "platform/ui/controls.h"
#include "platform/ui/test_tools.h"
#include "sim/floatflow_profile.h"
#include "sim/linetrim_table.h"

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>

namespace linetrim_test::linetrim03 {

using namespace page_test;
using namespace linetrim;
namespace ff = sim::floatflow;

const PageSetup kPage03{"LineTrimPage03", "floatflow", "5C3DB7160701B.men", "CN", kTitle};

// A point of the flow table: kPa unit bytes as the instrument has always
// been sent them, and four zero bytes at the end.
Bytes FlowPointWrite(std::uint8_t index, float collected, float calibration) {
    Bytes b = Cat(Guarded({5, index, 0, 12}), FloatBytes(collected));
    b.push_back(12);
    b = Cat(b, FloatBytes(calibration));
    b.push_back(12);
    return Cat(b, Bytes{0, 0, 0, 0});
}

const Frame kGas{144, {1}};
const Frame kLiquid{144, {0}};
const Frame kFlowCount{202, Read(3)};

// The medium as the instrument holds it.
struct Medium {
    std::uint8_t type = ff::kLiquid;
    float liquidDensity = 1.0f;
    float floatDensity = 7.9f;
    float gasDensity = 1.293f;
    float gasPressure = 0.101f;
    float gasTemperature = 293.15f;
};

void SetMedium(sim::Simulator& sim, const Medium& m) {
    sim.ModifyState(0, [&](sim::DeviceState& s) {
        sim::MutableRecord(s, ff::kMediumTypeRecord, 1)[0] = m.type;
        ff::SetMediumPair(s, ff::kLiquid, 0, {1, m.liquidDensity});
        ff::SetMediumPair(s, ff::kLiquid, 1, {1, m.floatDensity});
        ff::SetMediumPair(s, ff::kGas, 0, {2, m.gasDensity});
        ff::SetMediumPair(s, ff::kGas, 1, {3, m.gasPressure});
        ff::SetMediumPair(s, ff::kGas, 2, {4, m.gasTemperature});
    });
}
void SetFlowTable(sim::Simulator& sim, std::uint8_t control, std::uint8_t count,
                  std::vector<sim::linetrim::Point> points) {
    sim::linetrim::LineTrim t;
    t.control = control;
    t.count = count;
    t.points = std::move(points);
    sim.ModifyState(0, [&](sim::DeviceState& s) { sim::linetrim::WriteFlowLineTrim(s, t); });
}

class LineTrim03Test : public LineTrimFixture {
protected:
    // The enter read's frames with the handshake's: this page has none.
    void OpenAndEnter(const std::function<void(sim::Simulator&)>& prepare = {}, std::string language = "CN") {
        EnterPage(trim_page_fixture::InLanguage(kPage03, std::move(language)), prepare);
        enterFrames_ = enterAll_;
    }
    sim::linetrim::LineTrim Device() { return sim::linetrim::ReadFlowLineTrim(sim_.StateOf(0)); }
};

// ------------------------------------------------------------------ enter

TEST_F(LineTrim03Test, EnterReadsTheMediumWithoutHandshakeOrUnitRecord) {
    OpenAndEnter();
    // Only the identity read of the connect precedes the page's own frames.
    EXPECT_EQ(enterFrames_, (std::vector<Frame>{kLimits, kRange, kSensor, kGas, kLiquid, kFlags, kFlowCount}));
    EXPECT_EQ(Count(kPointCountCombo), 14) << "3 to 16 points";
    EXPECT_EQ(Text(kMediumEdit), "液体");
    EXPECT_EQ(Text(kMediumLabel), "介质类型:");
    EXPECT_EQ(Text(kUnitEdit), "m3/h");
    EXPECT_EQ(Text(kCalibrationGroup), "标定值(m3/h):");
    EXPECT_EQ(Text(kCollectedGroup), "传感器值(%):");
    EXPECT_EQ(Text(kCalibratedEdit), "未校准");
    EXPECT_TRUE(Boxes().empty());
    EXPECT_TRUE(uitest::IsShown(Control(Row(15).calibration))) << "a 16th row";
    EXPECT_EQ(Control(Row(16).calibration), nullptr) << "and no 17th";
    // Everything read: a second enter sends nothing at all.
    pages_.OnMenuItemChosen(korvane::kSelectRoot);
    Enter();
    Settle();
    EXPECT_TRUE(Frames().empty());
}

// What the page shows by the instrument's table: after reading it, and
// after entering again with the table read.
struct ShownCase {
    const char* name;
    std::uint8_t control;
    std::uint8_t count;
    std::uint8_t medium;
    const char* calibrated;
    const char* comboAfterRead;      // "": no selection
    const char* comboAfterReEnter;
    bool sixteenthFilled;            // row 16 filled by the read
    bool sixteenthEnabled;           // and enabled
    const char* mediumText;
};

class LineTrim03Shown : public LineTrim03Test, public testing::WithParamInterface<ShownCase> {};

TEST_P(LineTrim03Shown, ByTheControlBitsAndTheStoredCount) {
    const ShownCase& c = GetParam();
    OpenAndEnter([&](sim::Simulator& s) {
        Medium m;
        m.type = c.medium;
        SetMedium(s, m);
        SetRangeUnit(s, c.medium == ff::kGas ? 121 : 19);
        std::vector<sim::linetrim::Point> points;
        for (int i = 0; i < 16; ++i) points.push_back({float(i), float(2 * i)});
        SetFlowTable(s, c.control, c.count, points);
    });
    EXPECT_EQ(Text(kCalibratedEdit), c.calibrated) << c.name;
    EXPECT_EQ(Text(kMediumEdit), c.mediumText) << c.name;
    Press(kReadButton);
    EXPECT_EQ(Text(kCalibratedEdit), c.calibrated) << c.name;
    EXPECT_EQ(Text(kPointCountCombo), c.comboAfterRead) << c.name;
    EXPECT_EQ(Enabled(Row(15).calibration), c.sixteenthEnabled) << c.name;
    EXPECT_EQ(Text(Row(15).collected) == "15.00000", c.sixteenthFilled) << c.name;
    EXPECT_TRUE(Boxes().empty()) << c.name;
    pages_.OnMenuItemChosen(korvane::kSelectRoot);
    Enter();
    Settle();
    EXPECT_EQ(Text(kPointCountCombo), c.comboAfterReEnter) << c.name;
    EXPECT_EQ(Enabled(Row(15).calibration), c.sixteenthEnabled) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Tables, LineTrim03Shown,
    testing::Values(ShownCase{"InEffect", 0x04, 16, ff::kLiquid, "已校准", "16", "16", true, true, "液体"},
                    // A count the page has no rows for: all 16 rows, no selection once entered again.
                    ShownCase{"SeventeenStored", 0x04, 17, ff::kGas, "已校准", "16", "", true, true, "气体"},
                    // Bit 0 is another table's: this one is not in effect (all
                    // rows read, none enabled).
                    ShownCase{"OnlyBitZero", 0x01, 5, ff::kLiquid, "未校准", "", "", true, false, "液体"},
                    // Any medium code but the gas's shows as a liquid.
                    ShownCase{"UnknownMedium", 0x04, 4, 2, "已校准", "4", "4", false, false, "液体"}),
    [](const testing::TestParamInfo<ShownCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------- write and read

struct WriteCase {
    const char* name;
    Medium medium;
    std::uint8_t unit;
    std::vector<const char*> collected;
    std::vector<const char*> typed;   // three calibration values in the range unit
    std::array<float, 3> stored;      // the base flow times the density factor
    std::uint8_t direction;           // bit 1 of the direction byte after the write
    const char* lastShown;            // row 3 after the echo and after reading back
};

class LineTrim03Write : public LineTrim03Test, public testing::WithParamInterface<WriteCase> {};

TEST_P(LineTrim03Write, SendsTheFlowTableInOrderAndReadsItBackAsTyped) {
    const WriteCase& c = GetParam();
    OpenAndEnter([&](sim::Simulator& s) {
        SetMedium(s, c.medium);
        SetRangeUnit(s, c.unit);
        // The instrument's other bits pass through the write.
        s.ModifyState(0, [](sim::DeviceState& st) {
            auto& flags = sim::MutableRecord(st, "config/0", 2);
            flags[0] = 0xC1;
            flags[1] = 0x01;
        });
    });
    ChooseCount(3);
    TypeRows(c.collected, c.typed);
    Press(kWriteButton);
    const std::vector<Frame> expected{
        kRange,
        kGas,
        kLiquid,
        {202, Read(0)},
        {201, Write({0, 0xC0, 0x01})},
        {201, Write({3, 3})},
        {201, FlowPointWrite(0, std::stof(c.collected[0]), c.stored[0])},
        {201, FlowPointWrite(1, std::stof(c.collected[1]), c.stored[1])},
        {201, FlowPointWrite(2, std::stof(c.collected[2]), c.stored[2])},
        {202, Read(0)},
        {201, Write({0, 0xC4, static_cast<std::uint8_t>(0x01 | c.direction)})},
        {201, Write({251})},
        {201, Write({255})},
    };
    EXPECT_EQ(Frames(), expected) << c.name;
    ASSERT_EQ(Boxes().size(), 1u) << "the question only";
    EXPECT_EQ(Text(kCalibratedEdit), "是");
    EXPECT_EQ(Text(kStoredCountEdit), "3");
    EXPECT_EQ(Text(Row(2).calibration), c.lastShown) << "the echo in the range unit";
    const sim::linetrim::LineTrim t = Device();
    EXPECT_EQ(t.count, 3);
    ASSERT_EQ(t.points.size(), 3u);
    EXPECT_EQ(t.points[2].calibration, c.stored[2]);
    EXPECT_EQ(t.control, 0xC4);

    // Read back: the medium first, then the table under its own sub-codes.
    ASSERT_TRUE(Type(Row(2).calibration, "7"));
    Press(kReadButton);
    EXPECT_EQ(Frames(), (std::vector<Frame>{kGas, kLiquid, kFlags, kFlowCount, {202, Read(5, 0)}, {202, Read(5, 1)},
                                            {202, Read(5, 2)}}));
    EXPECT_EQ(Text(Row(2).calibration), c.lastShown) << c.name;
    EXPECT_EQ(Text(kPointCountCombo), "3");
    EXPECT_TRUE(Boxes().empty());
}

Medium Liquid(float density, float floatDensity) {
    Medium m;
    m.liquidDensity = density;
    m.floatDensity = floatDensity;
    return m;
}
Medium Gas() {
    Medium m;
    m.type = ff::kGas;
    m.gasPressure = 0.1013f;   // f = sqrt(1.293 x 0.1013 x T / (P x 1.293 x 293.15)) = 1 at 293.15 K
    return m;
}

INSTANTIATE_TEST_SUITE_P(
    Media, LineTrim03Write,
    testing::Values(
        // Water against a float of 7.9: the factor is 1, m3/h is the base.
        WriteCase{"LiquidAsTyped", Liquid(1.0f, 7.9f), 19, {"10", "20", "30"}, {"0", "12.5", "25"},
                  {0.0f, 12.5f, 25.0f}, 0x00, "25.00000"},
        // (3 - 1) x 2 / (3 - 2) = 4: every value doubled; falling collected values.
        WriteCase{"LiquidFactorTwo", Liquid(2.0f, 3.0f), 19, {"30", "20", "10"}, {"0", "12.5", "25"},
                  {0.0f, 25.0f, 50.0f}, 0x02, "25.00000"},
        // t/h of a liquid of density 2: the base is the mass over the density.
        WriteCase{"LiquidTonnes", Liquid(2.0f, 3.0f), 78, {"10", "20", "30"}, {"0", "1", "4"},
                  {0.0f, 1.0f, 4.0f}, 0x00, "4.000000"}),
    [](const testing::TestParamInfo<WriteCase>& info) { return std::string(info.param.name); });

// A gas at 0.101 MPa and 300 K: its factor is sqrt(0.1013 x 300 / (0.101 x
// 293.15)).  1293 kg/h of a gas of density 1.293 is 1000 Nm3/h; Nm3/h is
// the base itself; 60 l/min is 3.6 m3/h, over the state ratio
// 300 x 0.1013 / (0.101 x 273.15).
struct GasCase {
    std::uint8_t unit;
    const char* typed;
    double base;
    const char* shown;
};

class LineTrim03Gas : public LineTrim03Test, public testing::WithParamInterface<GasCase> {};

TEST_P(LineTrim03Gas, GoesToNormalCubicMetresTimesItsFactor) {
    const GasCase& c = GetParam();
    Medium gas = Gas();
    gas.gasPressure = 0.101f;
    gas.gasTemperature = 300.0f;
    OpenAndEnter([&](sim::Simulator& s) {
        SetMedium(s, gas);
        SetRangeUnit(s, c.unit);
    });
    EXPECT_EQ(Text(kMediumEdit), "气体");
    ChooseCount(3);
    TypeRows({"1", "2", "3"}, {"0", "1", c.typed});
    Press(kWriteButton);
    ASSERT_EQ(Boxes().size(), 1u) << "the question only";
    const double factor = std::sqrt(0.1013 * 300.0 / (0.101 * 293.15));
    const sim::linetrim::LineTrim t = Device();
    ASSERT_EQ(t.points.size(), 3u);
    EXPECT_NEAR(t.points[2].calibration, c.base * factor, 1e-5 * c.base);
    Press(kReadButton);
    EXPECT_EQ(Text(Row(2).calibration), c.shown);
}

INSTANTIATE_TEST_SUITE_P(Units, LineTrim03Gas,
                         testing::Values(GasCase{75, "1293", 1000.0, "1293.000"}, GasCase{121, "250", 250.0, "250.0000"},
                                         GasCase{17, "60", 3.6 * 273.15 * 0.101 / (300.0 * 0.1013), "60.00000"}),
                         [](const testing::TestParamInfo<GasCase>& info) { return "Unit" + std::to_string(info.param.unit); });

// Entering and writing again without editing keeps what the instrument holds.
TEST_F(LineTrim03Test, WritingTheShownTableAgainChangesNothing) {
    OpenAndEnter([](sim::Simulator& s) {
        SetMedium(s, Liquid(0.8f, 7.9f));
        SetFlowTable(s, 0x04, 3, {{10.0f, 1.0f}, {20.0f, 7.25f}, {30.0f, 13.5f}});
    });
    Press(kReadButton);
    const sim::linetrim::LineTrim before = Device();
    Press(kWriteButton);
    ASSERT_EQ(Boxes().size(), 1u);
    const sim::linetrim::LineTrim after = Device();
    ASSERT_EQ(after.points.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(after.points[i].calibration, before.points[i].calibration, 1e-5) << i;
}

// ------------------------------------------------------------- refusals

struct RefusalCase {
    const char* name;
    Medium medium;
    std::uint8_t unit;
};

class LineTrim03Refusals : public LineTrim03Test, public testing::WithParamInterface<RefusalCase> {};

TEST_P(LineTrim03Refusals, NoTableFrameWhereTheMediumGivesNoConversion) {
    const RefusalCase& c = GetParam();
    OpenAndEnter([&](sim::Simulator& s) {
        SetMedium(s, c.medium);
        SetRangeUnit(s, c.unit);
        SetFlowTable(s, 0x04, 3, {{10.0f, 0.0f}, {20.0f, 5.0f}, {30.0f, 9.0f}});
    });
    // The stored table reads with no number to show for its flows.
    Press(kReadButton);
    EXPECT_EQ(Text(Row(1).collected), "20.00000") << c.name;
    EXPECT_EQ(Text(Row(1).calibration), "---") << c.name;
    Frames();
    TypeRows({"1", "2", "3"}, {"0", "1", "2"});
    Press(kWriteButton);
    EXPECT_EQ(Frames(), (std::vector<Frame>{kRange, kGas, kLiquid})) << c.name;
    ASSERT_EQ(Boxes().size(), 1u) << c.name;
    EXPECT_EQ(Boxes()[0].text, "错误: 介质数据无法换算流量(密度、压力或温度为0, 或介质类型未知), 未写入!");
    EXPECT_EQ(Boxes()[0].caption, "错误");
    const sim::linetrim::LineTrim kept = Device();
    ASSERT_EQ(kept.points.size(), 3u);
    EXPECT_EQ(kept.points[1].calibration, 5.0f) << c.name;
    EXPECT_EQ(kept.control, 0x04) << c.name;
}

Medium GasWith(float pressure, float temperature) {
    Medium m = Gas();
    m.gasPressure = pressure;
    m.gasTemperature = temperature;
    return m;
}
Medium OfType(std::uint8_t type) {
    Medium m;
    m.type = type;
    return m;
}

INSTANTIATE_TEST_SUITE_P(
    Media, LineTrim03Refusals,
    testing::Values(RefusalCase{"LiquidDensityZero", Liquid(0.0f, 7.9f), 19},
                    RefusalCase{"FloatAsDenseAsTheLiquid", Liquid(1.0f, 1.0f), 19},
                    // (1.5 - 1) x 2 / (1.5 - 2): no square root.
                    RefusalCase{"FloatBetweenWaterAndTheLiquid", Liquid(2.0f, 1.5f), 19},
                    RefusalCase{"GasPressureZero", GasWith(0.0f, 293.15f), 121},
                    RefusalCase{"GasTemperatureZero", GasWith(0.1013f, 0.0f), 121},
                    RefusalCase{"UnknownMedium", OfType(2), 19}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

TEST_F(LineTrim03Test, AFailedMediumReadBeforeTheWriteRefusesIt) {
    OpenAndEnter();
    ChooseCount(3);
    TypeRows({"1", "2", "3"}, {"0", "1", "2"});
    sim_.SetFault(0, 144, sim::Fault{sim::FaultKind::NoAnswer}, sim::kAlways);
    Press(kWriteButton);
    EXPECT_EQ(Commands(Frames()), (std::vector<int>{15, 144, 144, 144})) << "the gas record, tried three times";
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "错误: 读取量程单位失败!");
    EXPECT_EQ(Device().count, 0);
}

TEST_F(LineTrim03Test, SpecialUnitAndMissingCountRefuseBeforeTheTable) {
    OpenAndEnter([](sim::Simulator& s) { SetRangeUnit(s, 253); });
    Press(kWriteButton);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_TRUE(Frames().empty());
    ChooseCount(3);
    TypeRows({"1", "2", "3"}, {"0", "1", "2"});
    Press(kWriteButton);
    EXPECT_EQ(Frames(), (std::vector<Frame>{kRange, kGas, kLiquid}));
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "量程单位为特殊单位(Special)时不能校准, 也不能写入校准表。请先将量程单位改为kPa等单位。");
}

// ------------------------------------------------------------- failures

TEST_F(LineTrim03Test, AFailedEnterShowsTheNoteAndTheReEnterButton) {
    EnterWithCommandSilent(kPage03, 144, kReEnterButton);
    EXPECT_TRUE(uitest::IsShown(Control(kEnterFailedNote)));
    EXPECT_FALSE(uitest::IsShown(Control(kWriteButton)));
    EXPECT_FALSE(uitest::IsShown(Control(kMediumEdit)));
    ExpectReEnterBringsThePageBack(kTopLine, kEnterFailedNote, kReEnterButton, kWriteButton);
    EXPECT_EQ(Text(kMediumEdit), "液体");
}

TEST_F(LineTrim03Test, AFailingReadSaysSoAndLeavesTheRestEmpty) {
    OpenAndEnter([](sim::Simulator& s) { SetFlowTable(s, 0x04, 3, {{10.0f, 1.0f}, {20.0f, 2.0f}, {30.0f, 3.0f}}); });
    sim_.SetFault(0, 202, sim::Fault{sim::FaultKind::NoAnswer}, sim::kAlways);
    Press(kReadButton);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "操作未能完成。\n仪表没有应答命令202。");
    EXPECT_EQ(Text(Row(0).calibration), "");
    EXPECT_FALSE(Enabled(Row(0).calibration));
}

TEST_F(LineTrim03Test, WriteProtectionLeavesOnlyReading) {
    OpenAndEnter(trim_page_fixture::SetWriteProtect);
    ExpectOnlyReading({kPointCountCombo, kEqualDistributeButton, kLoadButton, kSaveButton, kWriteButton}, kReadButton);
}

// ------------------------------------------------------------ point file

// The 16th row goes into the file and comes back from it; a file with more
// points than rows fills all 16 and selects no count.
TEST_F(LineTrim03Test, PointFilesUseSixteenRows) {
    const trim_page_fixture::ScratchFolder folder("ltf_flow_");
    OpenAndEnter();
    uitest::FileDialogRecorder files;
    const std::string path = (folder.Path() / "sixteen.ltf").string();
    ChooseCount(16);
    ASSERT_TRUE(Type(Row(15).calibration, "160"));
    files.Answer(path);
    Press(kSaveButton);
    ASSERT_TRUE(Type(Row(15).calibration, "7"));
    files.Answer(path);
    Press(kLoadButton);
    EXPECT_EQ(Text(kPointCountCombo), "16");
    EXPECT_EQ(Text(Row(15).calibration), "160");

    // A count past the sixteen rows: refused whole, the table as it was
    // (it once filled the rows and left no count chosen).
    const std::string wide = folder.File("wide.ltf", "[LTRIM_DATA]\r\nPOINTS=17\r\nPRESVAL15=150\r\nPRESVAL16=170\r\n");
    files.Answer(wide);
    Press(kLoadButton);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text,
              point_file_cases::CountBox(point_file_cases::Language::Chinese, wide, "POINTS", "17", 3, 16));
    EXPECT_EQ(Text(kPointCountCombo), "16");
    EXPECT_EQ(Text(Row(15).calibration), "160");
    EXPECT_TRUE(Frames().empty());
}

// ------------------------------------------------------ the collection

TEST_F(LineTrim03Test, CollectionReadsDeviceVariableFourInEverySlot) {
    OpenAndEnter();
    ChooseCount(3);
    Press(Row(1).collect);
    ASSERT_EQ(Boxes().size(), 1u) << "no calibration value yet";
    EXPECT_EQ(Boxes()[0].text, "错误: 请先输入\"标定值\"!");
    EXPECT_TRUE(Frames().empty());

    ASSERT_TRUE(Type(Row(0).calibration, "0"));
    std::string caption;
    std::thread driver([&] {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        CWnd* ok = nullptr;
        while (std::chrono::steady_clock::now() < deadline) {
            // The dialog by its value control (the page has none of that id).
            CWnd* value = uitest::FindControl(&view_, 19090);
            ok = value != nullptr ? uitest::FindControl(value->GetParent(), 19042) : nullptr;
            if (ok != nullptr && uitest::IsEnabled(ok)) break;
            ok = nullptr;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (ok == nullptr) {
            ADD_FAILURE() << "no collection dialog";
            return;
        }
        caption = ok->GetParent()->GetWindowText();
        uitest::RenderToPng(ok->GetParent(), uitest::OutputPath("linetrim/LineTrimPage03_collect_CN.png"));
        uitest::Click(ok);
    });
    uitest::Click(Control(Row(0).collect));
    driver.join();
    Settle();
    EXPECT_EQ(caption, "数据采集");
    EXPECT_EQ(Text(Row(0).collected), "42.50000");
    bool allPolls = true;
    for (const Frame& f : Frames())
        if (f.command == 33) allPolls = allPolls && f.data == Bytes{4, 4, 4, 4};
    EXPECT_TRUE(allPolls);
}

// ------------------------------------------------------------ screenshots

class LineTrim03Languages : public LineTrim03Test, public testing::WithParamInterface<const char*> {};

TEST_P(LineTrim03Languages, Screenshot) {
    const std::string language = GetParam();
    OpenAndEnter(
        [](sim::Simulator& s) {
            SetMedium(s, Liquid(1.0f, 7.9f));
            SetFlowTable(s, 0x04, 3, {{10.0f, 0.0f}, {20.0f, 20.0f}, {30.0f, 40.0f}});
        },
        language);
    Press(kReadButton);
    EXPECT_EQ(Text(kCalibratedEdit), language == "EN" ? "Calibrated" : "已校准");
    EXPECT_EQ(Text(kMediumEdit), language == "EN" ? "Liquid" : "液体");
    EXPECT_EQ(Text(Row(2).calibration), "40.00000");
    EXPECT_TRUE(uitest::RenderToPng(Page(), uitest::OutputPath("linetrim/LineTrimPage03_" + language + ".png")));
}

INSTANTIATE_TEST_SUITE_P(Languages, LineTrim03Languages, testing::Values("CN", "EN"));

}  // namespace linetrim_test::linetrim03
