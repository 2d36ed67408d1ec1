// UserTrimPage02 as the program runs it against the simulated vortex
// flowmeter: the enter read, the table read, write and cancel with every
// request byte in order, the checks that refuse before any frame, the paired
// columns in both modes, the frequency multiple, the point file through the
// file dialogs, the collection dialog and screenshots in both languages.
#include "dialog_driver.h"
#include "page_fixture.h"
#include "point_file_cases.h"
#include "trim_page_fixture.h"

#include "common/page_settings.h"
#include "common/value_format.h"
#include "platform/core.h"
#include "platform/ui/app.h"
#include "platform/ui/controls.h"
#include "platform/ui/test_tools.h"
#include "sim/linetrim_table.h"
#include "vortexut/vortexut.h"

#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>

namespace {

using dialog_driver::DialogScript;
using dialog_driver::kDialogNeverCame;

using namespace page_test;
using namespace vortexut;

const PageSetup kPage02{"UserTrimPage02", "vortex", "5C3DB7140101B.men", "CN", kTitle};
constexpr float kMeterK = 2300.0f;   // the simulated instrument's meter factor

Bytes Read(std::uint8_t sub, std::uint8_t operand = 0) { return trim_page_fixture::MakerRead(sub, operand); }
Bytes Write(Bytes afterPrefix) { return trim_page_fixture::TableWrite(std::move(afterPrefix)); }
// A point of the table: the frequency and its correction factor, and a zero.
Bytes PointWrite(std::uint8_t index, float frequency, float factor) {
    return trim_page_fixture::PointWrite(5, index, frequency, factor, FloatBytes(0.0f));
}

std::string Auto(double v) { return page::FormatFloat(-1, v); }
// What a computed cell's text gives back when it is written.
float Shown(double v) { return static_cast<float>(std::stod(Auto(v))); }

struct Table {
    std::uint8_t control = 0x04;
    std::uint8_t direction = 0;
    std::uint8_t count = 0;
    std::vector<sim::linetrim::Point> points;   // frequency, correction factor
};

// The vortex page's controls for the trim page fixture: the first columns
// typed are the frequency and the correction factor.
struct VortexIds {
    static constexpr int kReady = kMeterFactorEdit;
    static constexpr int kCount = kPointCountCombo;
    static int Collected(int r) { return Row(r).frequency; }
    static int Calibration(int r) { return Row(r).factor; }
};

using trim_page_fixture::SetRangeUnit;

class UserTrim02Test : public trim_page_fixture::TrimPageFixture<VortexIds> {
protected:
    // config.ini (the two modes) lives beside the program: this test's own folder.
    void SetUp() override {
        PageFixture::SetUp();
        static int serial = 0;
        folder_ = std::filesystem::temp_directory_path() /
                  ("usertrim02_" + std::to_string(::getpid()) + "_" + std::to_string(++serial));
        std::filesystem::create_directories(folder_);
        SetProgramFolderForTesting(folder_.string());
    }
    void TearDown() override {
        PageFixture::TearDown();
        SetProgramFolderForTesting("");
        std::filesystem::remove_all(folder_);
    }
    void OpenAndEnter(const std::function<void(sim::Simulator&)>& prepare = {}, std::string language = "CN") {
        EnterPage(trim_page_fixture::InLanguage(kPage02, std::move(language)), prepare);
    }
    // The meter factor shows once the enter read has been shown.
    bool Entered() override { return !Text(VortexIds::kReady).empty(); }
    static void SetTable(sim::Simulator& sim, const Table& t) {
        sim.ModifyState(0, [&](sim::DeviceState& s) {
            Bytes& flags = sim::MutableRecord(s, "config/0", 2);
            flags[0] = t.control;
            flags[1] = t.direction;
            sim::MutableRecord(s, "config/3", 1)[0] = t.count;
            for (std::size_t i = 0; i < t.points.size(); ++i) sim::linetrim::WriteUserTrimPoint(s, i, t.points[i]);
        });
    }
    static void SetFloatRecord(sim::Simulator& sim, const char* record, float value) {
        sim.ModifyState(0, [&](sim::DeviceState& s) {
            Bytes& r = sim::MutableRecord(s, record, 7);
            const Bytes b = FloatBytes(value);
            std::copy(b.begin(), b.end(), r.begin() + 3);
        });
    }
    Bytes Record(const char* name) {
        const sim::DeviceState state = sim_.StateOf(0);
        const auto r = sim::Record(state, name);
        return Bytes(r.begin(), r.end());
    }
    void TypeRows(const std::vector<const char*>& first, const std::vector<const char*>& second, bool flowMode = false,
                  bool kMode = false) {
        for (std::size_t i = 0; i < first.size(); ++i)
            ASSERT_TRUE(Type(flowMode ? Row(int(i)).flow : Row(int(i)).frequency, first[i]));
        for (std::size_t i = 0; i < second.size(); ++i)
            ASSERT_TRUE(Type(kMode ? Row(int(i)).kFactor : Row(int(i)).factor, second[i]));
        Settle();
    }
    bool ReadOnly(int id) { return (Control(id)->GetStyle() & ES_READONLY) != 0; }
    std::string Ini(const char* key) {
        return page::ReadIniString("VortexUT", key, page::GetProgramDir() + "config.ini", "");
    }
    std::filesystem::path folder_;
};

TEST_F(UserTrim02Test, EnterReadsWhatIsNotReadAndShowsTheSettings) {
    OpenAndEnter();
    EXPECT_EQ(enterFrames_, (std::vector<Frame>{{15, {}}, {202, Read(48)}, {150, {}}, {202, Read(11)}}));
    EXPECT_EQ(Text(kMultipleEdit), "1.000");
    EXPECT_EQ(Text(kMediumEdit), "气体");
    EXPECT_EQ(Text(kMeterFactorEdit), "2300.000");
    EXPECT_EQ(Text(kCalibratedEdit), "");   // the table's state is not read on entering
    EXPECT_EQ(Text(kPointCountCombo), "");
    EXPECT_EQ(Count(kPointCountCombo), 4);
    // Without a count there is no column to choose.
    EXPECT_FALSE(Enabled(kFrequencyRadio));
    EXPECT_FALSE(Enabled(kKFactorRadio));
    EXPECT_TRUE(Enabled(kWriteButton));
    EXPECT_FALSE(Enabled(Row(0).collect));
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(Ini("COLType"), "");   // nothing chosen, nothing kept

    // Again: everything is read, nothing goes out.
    pages_.OnMenuItemChosen(korvane::kSelectRoot);
    Enter();
    Settle();
    EXPECT_TRUE(ReadFrames().empty());
}

TEST_F(UserTrim02Test, ReadShowsTheStoredTableWithBothComputedColumns) {
    OpenAndEnter([](sim::Simulator& sim) { SetTable(sim, {0x04, 0, 3, {{100, 1.02f}, {200, 1.0f}, {300, 0.98f}}}); });
    Press(kReadButton);
    EXPECT_EQ(Frames(), (std::vector<Frame>{{202, Read(0)}, {202, Read(3)}, {202, Read(5, 0)}, {202, Read(5, 1)},
                                           {202, Read(5, 2)}}));
    EXPECT_EQ(Text(kCalibratedEdit), "是");
    EXPECT_EQ(Text(kPointCountCombo), "3");
    EXPECT_EQ(Text(Row(0).frequency), "100.000");
    EXPECT_EQ(Text(Row(0).flow), Auto(100.0 * 3600.0 / kMeterK));
    EXPECT_EQ(Text(Row(2).factor), Auto(0.98f));
    EXPECT_EQ(Text(Row(2).kFactor), Auto(kMeterK / double(0.98f)));
    EXPECT_FALSE(ReadOnly(Row(0).frequency));
    EXPECT_TRUE(ReadOnly(Row(0).flow));
    EXPECT_TRUE(Enabled(Row(2).collect));
    EXPECT_FALSE(Enabled(Row(3).collect));
    EXPECT_TRUE(Enabled(kFlowRadio));

    // Not in effect: all five points are read and shown, nothing editable.
    SetTable(sim_, {0x00, 0, 3, {}});
    Press(kReadButton);
    EXPECT_EQ(Commands(Frames()), (std::vector<int>{202, 202, 202, 202, 202, 202, 202}));
    EXPECT_EQ(Text(kCalibratedEdit), "否");
    EXPECT_EQ(Text(kPointCountCombo), "");
    EXPECT_EQ(Text(Row(4).frequency), "0.000");
    EXPECT_TRUE(ReadOnly(Row(0).frequency));
    EXPECT_TRUE(ReadOnly(Row(0).factor));
    EXPECT_FALSE(Enabled(Row(0).collect));

    // A stored count of 7 in effect reads five points.
    SetTable(sim_, {0x04, 0, 7, {}});
    Press(kReadButton);
    EXPECT_EQ(Frames().size(), 7u);
    EXPECT_EQ(Text(kPointCountCombo), "5");
}

TEST_F(UserTrim02Test, WriteSendsTheTableInOrderAndTheInstrumentKeepsIt) {
    OpenAndEnter([](sim::Simulator& sim) { SetTable(sim, {0xFB, 0x02, 0, {}}); });
    ChooseCount(3);
    TypeRows({"100", "200", "300.5"}, {"1.02", "1", "0.98"});
    EXPECT_EQ(Text(Row(2).flow), Auto(300.5 * 3600.0 / kMeterK));
    Press(kWriteButton);
    const std::vector<Frame> expected{
        {15, {}},
        {202, Read(0)},
        {201, Write({0, 0xC3, 0x02})},   // bits 2 to 5 cleared, direction as read
        {201, Write({3, 3})},
        {201, PointWrite(0, 100.0f, 1.02f)},
        {201, PointWrite(1, 200.0f, 1.0f)},
        {201, PointWrite(2, 300.5f, 0.98f)},
        {202, Read(0)},
        {201, Write({0, 0xC7, 0x00})},   // in effect, rising frequencies
        {201, Write({251})},
        {201, Write({255})},
    };
    EXPECT_EQ(Frames(), expected);
    ASSERT_EQ(Boxes().size(), 1u);   // the question only
    EXPECT_EQ(Boxes()[0].caption, "提示");
    EXPECT_EQ(Boxes()[0].type, static_cast<unsigned>(MB_YESNO | MB_ICONWARNING));
    EXPECT_EQ(Text(kCalibratedEdit), "是");
    EXPECT_EQ(Record("config/0"), (Bytes{0xC7, 0x00}));
    EXPECT_EQ(Record("config/3"), (Bytes{3}));
    EXPECT_EQ(sim::linetrim::ReadUserTrimPoint(sim_.StateOf(0), 2).collected, 300.5f);
    EXPECT_EQ(sim::linetrim::ReadUserTrimPoint(sim_.StateOf(0), 2).calibration, 0.98f);

    // Read back, the instrument gives the same table.
    Press(kReadButton);
    EXPECT_EQ(Text(Row(2).frequency), "300.500");
    EXPECT_EQ(Text(kPointCountCombo), "3");
    Frames();

    // Falling frequencies set the direction bit.
    TypeRows({"300", "200", "100"}, {});
    Press(kWriteButton);
    const std::vector<Frame> f = Frames();
    ASSERT_EQ(f.size(), 11u);
    EXPECT_EQ(f[8], (Frame{201, Write({0, 0xC7, 0x02})}));
}

struct Refusal {
    const char* what;
    int count;   // 0: none chosen
    std::vector<const char*> first;
    std::vector<const char*> factors;
    bool flowMode;
    std::uint8_t unit;
    int answer;
    const char* box;   // empty: the question only
    bool reads;        // the range unit was read first (what was typed is refused before it)
};

class UserTrim02Refusals : public UserTrim02Test, public testing::WithParamInterface<Refusal> {};

TEST_P(UserTrim02Refusals, SendNoTableFrame) {
    const Refusal& r = GetParam();
    OpenAndEnter([&](sim::Simulator& sim) { SetRangeUnit(sim, r.unit); });
    if (r.count != 0) ChooseCount(r.count);
    if (r.flowMode) Press(kFlowRadio);
    TypeRows(r.first, r.factors, r.flowMode);
    Press(kWriteButton, r.answer);
    const std::vector<Frame> expected = r.reads ? std::vector<Frame>{{15, {}}} : std::vector<Frame>{};
    EXPECT_EQ(Frames(), expected) << r.what;
    ASSERT_FALSE(Boxes().empty()) << r.what;
    if (r.box[0] != '\0') {
        EXPECT_EQ(Boxes().back().text, r.box) << r.what;
        EXPECT_EQ(Boxes().back().caption, "错误") << r.what;
    }
    EXPECT_EQ(Record("config/3"), Bytes{}) << r.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UserTrim02Refusals,
    testing::Values(
        Refusal{"no count", 0, {}, {}, false, 19, IDYES, "错误: 请选择用户标定点数!", false},
        Refusal{"special unit", 2, {"1", "2"}, {"1", "1"}, false, 253, IDYES,
                "错误: 校准时量程单位不能是Secl, 建议将量程单位更改为其他单位!", true},
        Refusal{"a frequency missing", 3, {"1", "", "3"}, {"1", "1", "1"}, false, 19, IDYES,
                "错误: 线性修正2点, 频率值不能为空!", false},
        Refusal{"a factor missing", 2, {"1", "2"}, {"", "1"}, false, 19, IDYES,
                "错误: 线性修正1点, 修正系数不能为空!", false},
        Refusal{"a factor that is no number", 2, {"1", "2"}, {"1", "x"}, false, 19, IDYES,
                "线性修正2点 修正系数不是有效的数值，请输入数值。", false},
        Refusal{"a factor nan", 2, {"1", "2"}, {"1", "nan"}, false, 19, IDYES,
                "线性修正2点 修正系数不是有效的数值，请输入数值。", false},
        Refusal{"a factor past single precision", 2, {"1", "2"}, {"1e999", "1"}, false, 19, IDYES,
                "线性修正1点 修正系数超出范围，请输入 -3.402823e+38 到 3.402823e+38 之间的数值。", false},
        Refusal{"a frequency that is no number", 2, {"abc", "2"}, {"1", "1"}, false, 19, IDYES,
                "线性修正1点 频率值不是有效的数值，请输入数值。", false},
        Refusal{"a frequency infinite", 2, {"1", "inf"}, {"1", "1"}, false, 19, IDYES,
                "线性修正2点 频率值不是有效的数值，请输入数值。", false},
        Refusal{"a frequency just past single precision", 2, {"1", "3.5e38"}, {"1", "1"}, false, 19, IDYES,
                "线性修正2点 频率值超出范围，请输入 -3.402823e+38 到 3.402823e+38 之间的数值。", false},
        Refusal{"equal neighbours", 3, {"1", "2", "2"}, {"1", "1", "1"}, false, 19, IDYES, "错误: 频率值升降序错误!",
                true},
        // 0.5 m3/h at K 2300 is 0.32 Hz; 20000 m3/h is 12778 Hz: neither is written as 1 Hz.
        Refusal{"a flow below 1 Hz", 2, {"0.5", "100"}, {"1", "1"}, true, 19, IDYES,
                "错误: 线性修正1点, 流量对应的频率值超出1~10000Hz!", false},
        Refusal{"a flow above 10000 Hz", 2, {"100", "20000"}, {"1", "1"}, true, 19, IDYES,
                "错误: 线性修正2点, 流量对应的频率值超出1~10000Hz!", false},
        Refusal{"the user says no", 2, {"1", "2"}, {"1", "1"}, false, 19, IDNO, "", true}),
    [](const testing::TestParamInfo<Refusal>& info) { return "case" + std::to_string(info.index); });

TEST_F(UserTrim02Test, TheRadiosChooseTheTypedColumnAndConfigIniKeepsThem) {
    OpenAndEnter();
    ChooseCount(2);
    Press(kFlowRadio);
    EXPECT_TRUE(ReadOnly(Row(0).frequency));
    EXPECT_FALSE(ReadOnly(Row(0).flow));
    EXPECT_TRUE(ReadOnly(Row(2).flow));   // beyond the count
    EXPECT_EQ(Ini("COLType"), "1");
    // The frequency is computed from the flow as typed: no truncation.
    TypeRows({"200", "400"}, {}, true);
    EXPECT_EQ(Text(Row(0).frequency), Auto(200.0 * kMeterK / 3600.0));
    TypeRows({"1"}, {}, true);   // 0.64 Hz: no frequency, shown as such
    EXPECT_EQ(Text(Row(0).frequency), "---");

    Press(kKFactorRadio);
    EXPECT_EQ(Ini("TrimType"), "1");
    EXPECT_TRUE(ReadOnly(Row(1).factor));
    TypeRows({}, {"2000"}, true, true);
    EXPECT_EQ(Text(Row(0).factor), Auto(kMeterK / 2000.0));
    // Written as the instrument takes it: frequency and correction factor.
    TypeRows({"200", "400"}, {"2000", "2500"}, true, true);
    Press(kWriteButton);
    const std::vector<Frame> f = Frames();
    ASSERT_EQ(f.size(), 10u);
    EXPECT_EQ(f[4], (Frame{201, PointWrite(0, Shown(200.0 * kMeterK / 3600.0), Shown(kMeterK / 2000.0))}));

    // The next entry takes the modes from config.ini.
    pages_.OnMenuItemChosen(korvane::kSelectRoot);
    Enter();
    Settle();
    EXPECT_EQ(Text(kPointCountCombo), "2");
    EXPECT_EQ(dynamic_cast<CButton*>(Control(kFlowRadio))->GetCheck(), BST_CHECKED);
    EXPECT_EQ(dynamic_cast<CButton*>(Control(kKFactorRadio))->GetCheck(), BST_CHECKED);
    EXPECT_FALSE(ReadOnly(Row(1).kFactor));
}

TEST_F(UserTrim02Test, WriteProtectionLeavesOnlyReading) {
    OpenAndEnter(trim_page_fixture::SetWriteProtect);
    ExpectOnlyReading(
        {kPointCountCombo, kLoadButton, kSaveButton, kWriteButton, kCancelTrimButton, kMultipleEdit, kWriteMultipleButton},
        kReadButton);
    EXPECT_TRUE(Enabled(kReadMultipleButton));
}

TEST_F(UserTrim02Test, AZeroMeterFactorDividesByOne) {
    OpenAndEnter([](sim::Simulator& sim) { SetFloatRecord(sim, "config/11", 0.0f); });
    EXPECT_EQ(Text(kMeterFactorEdit), "0.000");
    ChooseCount(2);
    TypeRows({"12.7", "70000"}, {"0"});
    // No truncation of the typed frequency, no wrap above 65535.
    EXPECT_EQ(Text(Row(0).flow), Auto(12.7 * 3600.0));
    EXPECT_EQ(Text(Row(1).flow), Auto(70000.0 * 3600.0));
    EXPECT_EQ(Text(Row(0).kFactor), Auto(0.0));   // K 0 over a factor 0 taken as 1
}

TEST_F(UserTrim02Test, CancelTakesTheTableOutOfEffect) {
    OpenAndEnter([](sim::Simulator& sim) { SetTable(sim, {0xFE, 0x02, 2, {{100, 1}, {200, 1}}}); });
    Press(kCancelTrimButton, IDNO);
    EXPECT_TRUE(Frames().empty());
    Press(kCancelTrimButton);
    EXPECT_EQ(Frames(), (std::vector<Frame>{{202, Read(0)}, {201, Write({0, 0xC2, 0x02})}, {201, Write({255})}}));
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "提示: 是否确定要取消线性修正?");
    EXPECT_EQ(Text(kCalibratedEdit), "否");
    EXPECT_EQ(Record("config/0"), (Bytes{0xC2, 0x02}));
}

TEST_F(UserTrim02Test, FailuresSaySoAndLeaveTheStateEmpty) {
    OpenAndEnter();
    ChooseCount(2);
    TypeRows({"1", "2"}, {"1", "1"});
    sim_.SetFault(0, 201, sim::Fault{sim::FaultKind::ResponseCode, 7}, sim::kAlways);
    Press(kWriteButton);
    EXPECT_EQ(Commands(Frames()), (std::vector<int>{15, 202, 201}));
    ASSERT_EQ(Boxes().size(), 2u);
    EXPECT_EQ(Boxes()[1].text, "错误: 用户标定数据写入失败!\n仪表拒绝了命令201：设备处于写保护状态（响应码7）。");
    EXPECT_EQ(Text(kCalibratedEdit), "");
    sim_.ClearFaults();
    sim_.SetFault(0, 202, sim::Fault{sim::FaultKind::NoAnswer}, sim::kAlways);
    Press(kReadMultipleButton);
    ASSERT_FALSE(Boxes().empty());
    EXPECT_EQ(Boxes().back().text, "错误: 命令发送失败!\n仪表没有应答命令202。");
}

TEST_F(UserTrim02Test, TheFrequencyMultipleIsWrittenWithinItsRangeAndReadBack) {
    OpenAndEnter();
    ASSERT_TRUE(Type(kMultipleEdit, "20"));
    Press(kWriteMultipleButton);
    Bytes request = Write({48});
    const Bytes twenty = FloatBytes(20.0f);
    std::copy(twenty.begin(), twenty.end(), request.begin() + 6);
    EXPECT_EQ(Frames(), (std::vector<Frame>{{201, request}}));
    EXPECT_EQ(Text(kMultipleEdit), "20.000");
    EXPECT_TRUE(Boxes().empty());
    const Bytes kept = Record("config/48");
    ASSERT_EQ(kept.size(), 7u);
    EXPECT_EQ(Bytes(kept.begin() + 3, kept.end()), twenty);

    // Past its bounds the page's own text; empty or no finite number the
    // typed-value rule's, naming the field.
    for (const auto& [typed, box] : {std::pair{"20.001", "错误: 频率倍数范围超限!"}, std::pair{"-1", "错误: 频率倍数范围超限!"},
                                     std::pair{"1e999", "错误: 频率倍数范围超限!"},
                                     std::pair{"1x", "频率倍数不是有效的数值，请输入数值。"},
                                     std::pair{"nan", "频率倍数不是有效的数值，请输入数值。"},
                                     std::pair{"", "频率倍数为空，请输入数值。"}}) {
        ASSERT_TRUE(Type(kMultipleEdit, typed));
        Press(kWriteMultipleButton);
        EXPECT_TRUE(Frames().empty()) << typed;
        ASSERT_EQ(Boxes().size(), 1u) << typed;
        EXPECT_EQ(Boxes()[0].text, box) << typed;
        EXPECT_EQ(Boxes()[0].caption, "错误") << typed;
        EXPECT_EQ(Text(kMultipleEdit), typed) << typed;
    }
    SetFloatRecord(sim_, "config/48", 5.5f);
    Press(kReadMultipleButton);
    EXPECT_EQ(Frames(), (std::vector<Frame>{{202, Read(48)}}));
    EXPECT_EQ(Text(kMultipleEdit), "5.500");
}

// The page is built in Chinese: in English too a refused value's box keeps
// the page's caption, not the dictionary's.
TEST_F(UserTrim02Test, InEnglishARefusalKeepsThePagesCaption) {
    OpenAndEnter([](sim::Simulator&) {}, "EN");
    ASSERT_TRUE(Type(kMultipleEdit, "1x"));
    Press(kWriteMultipleButton);
    EXPECT_TRUE(Frames().empty());
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "频率倍数 is not a number. Enter a number.");
    EXPECT_EQ(Boxes()[0].caption, "错误");
}

TEST_F(UserTrim02Test, AFailedEnterShowsTheNoteAndTheReEnterButton) {
    EnterWithCommandSilent(kPage02, 150, kReEnterButton);
    EXPECT_FALSE(uitest::IsShown(Control(kWriteButton)));
    ASSERT_FALSE(Boxes().empty());
    EXPECT_EQ(Boxes()[0].text, "错误: 命令发送失败, 数据显示可能不正确, 请点击\"读取\"更新数据!\n仪表没有应答命令150。");
    ExpectReEnterBringsThePageBack(kTopLine, kEnterFailedNote, kReEnterButton, kWriteButton);
}


// ----------------------------------------------------------- the point file

TEST_F(UserTrim02Test, PointFileRoundTripAndItsRefusals) {
    OpenAndEnter();
    ChooseCount(3);
    TypeRows({"100", "200", "300"}, {"1.02", "1", "0.98"});
    const std::string path = (folder_ / "three.utf").string();
    uitest::FileDialogRecorder files;
    files.Answer(path);
    Press(kSaveButton);
    EXPECT_TRUE(Boxes().empty());
    {
        std::ifstream in(path, std::ios::binary);
        const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_NE(content.find("POINTS=3\r\n"), std::string::npos);
        EXPECT_NE(content.find("Flow0=" + Auto(100.0 * 3600.0 / kMeterK) + "\r\n"), std::string::npos);
        EXPECT_NE(content.find("Frequency4=\r\n"), std::string::npos);   // all five rows, as shown
    }

    // A two-point file: the rows after it emptied, their factors disabled.
    const std::string two = (folder_ / "two.utf").string();
    std::ofstream(two, std::ios::binary) << "[UTRIM_DATA]\r\nPOINTS=2\r\nFrequency0=10\r\nFlow0=15.65\r\n"
                                            "Factor0=1.5\r\nKFactor0=1533\r\nFrequency1=20\r\nFlow1=\r\n"
                                            "Factor1=1.4\r\nKFactor1=\r\n";
    files.Answer(two);
    Press(kLoadButton);
    EXPECT_EQ(Text(kPointCountCombo), "2");
    EXPECT_EQ(Text(Row(0).flow), "15.65");   // as stored, not recomputed
    EXPECT_EQ(Text(Row(1).flow), "");        // as the page saves a row not filled in yet
    EXPECT_EQ(Text(Row(2).frequency), "");
    EXPECT_FALSE(Enabled(Row(2).factor));
    EXPECT_FALSE(Enabled(Row(2).collect));
    // A count chosen anew gives the factor edits back.
    ChooseCount(4);
    EXPECT_TRUE(Enabled(Row(3).factor));
    EXPECT_FALSE(ReadOnly(Row(3).factor));

    // The saved file brings the three rows back.
    files.Answer(path);
    Press(kLoadButton);
    EXPECT_EQ(Text(kPointCountCombo), "3");
    EXPECT_EQ(Text(Row(2).factor), "0.98");
    EXPECT_EQ(Text(Row(2).kFactor), Auto(kMeterK / 0.98));

    // Too many points: refused, nothing changes.
    const std::string six = (folder_ / "six.utf").string();
    std::ofstream(six, std::ios::binary) << "[UTRIM_DATA]\r\nPOINTS=6\r\nFrequency0=1\r\n";
    files.Answer(six);
    Press(kLoadButton);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "点文件 " + six + " 中 POINTS=\"6\"，本页面只接受 2 到 5 的整数点数。未载入任何数据。");
    EXPECT_EQ(Text(Row(0).frequency), "100");
    // The 15-point page's file: its count fits, its keys are not this
    // page's; once it loaded as rows of "0.000".
    const std::string fifteen = (folder_ / "fifteen.utf").string();
    std::ofstream(fifteen, std::ios::binary) << "[UTRIM_DATA]\r\nPOINTS=3\r\nPRESVAL0=12.5\r\n";
    files.Answer(fifteen);
    Press(kLoadButton);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "点文件 " + fifteen + " 写明 3 个点，但其中没有 Frequency0。未载入任何数据。");
    EXPECT_EQ(Text(Row(0).frequency), "100");
    EXPECT_EQ(Text(Row(2).kFactor), Auto(kMeterK / 0.98));

    // Files not whole: one box naming the file and what is wrong, the
    // table as it was.
    point_file_cases::Shape shape;
    shape.section = "UTRIM_DATA";
    shape.firstCountKey = shape.countKey = "POINTS";
    shape.lowest = 2;
    shape.highest = 5;
    shape.rowLines = [](int i) {
        const std::string n = std::to_string(i);
        return "Frequency" + n + "=" + std::to_string(100 * (i + 1)) + "\r\nFlow" + n + "=1\r\nFactor" + n +
               "=1\r\nKFactor" + n + "=1\r\n";
    };
    shape.firstKey = [](int i) { return "Frequency" + std::to_string(i); };
    const std::string damaged = (folder_ / "damaged.utf").string();
    for (const point_file_cases::Case& c : point_file_cases::DamagedFiles(shape, damaged)) {
        std::filesystem::remove(damaged);
        if (!c.missing) std::ofstream(damaged, std::ios::binary) << c.content;
        files.Answer(damaged);
        Press(kLoadButton);
        ASSERT_EQ(Boxes().size(), 1u) << c.what;
        EXPECT_EQ(Boxes()[0].text, c.box) << c.what;
        EXPECT_EQ(Boxes()[0].caption, "错误") << c.what;
        EXPECT_EQ(Text(kPointCountCombo), "3") << c.what;
        EXPECT_EQ(Text(Row(0).frequency), "100") << c.what;
        EXPECT_EQ(Text(Row(2).factor), "0.98") << c.what;
    }

    // A save that fails says so, and why.
    const std::string gone = (folder_ / "gone" / "points.utf").string();
    files.Answer(gone);
    Press(kSaveButton);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "无法写入文件 " + gone + "：文件或其所在的文件夹不存在。");
    EXPECT_EQ(Boxes()[0].caption, "错误");
}

// ------------------------------------------------------- the collection dialog

TEST_F(UserTrim02Test, CollectTakesTheSensorFrequencyAndItsFlow) {
    OpenAndEnter();
    ChooseCount(2);
    // Without a correction factor there is nothing to collect for.
    Press(Row(0).collect);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "错误: 请输入\"标定值\"!");
    ASSERT_TRUE(Type(Row(0).factor, "1"));
    Frames();
    std::string frequency, flow;
    {
        DialogScript driver([&](DialogScript& d) {
            CWnd* dialog = d.Dialog(&view_, kCollectFrequencyUnit);
            d.Until([&] { return uitest::IsEnabled(uitest::FindControl(dialog, kCollectOk)); });
            // The live value moves with every poll: a pair read between two polls.
            d.Until([&] {
                frequency = uitest::ReadText(uitest::FindControl(dialog, kCollectFrequency));
                flow = uitest::ReadText(uitest::FindControl(dialog, kCollectFlow));
                return uitest::ReadText(uitest::FindControl(dialog, kCollectFrequency)) == frequency;
            });
            uitest::RenderToPng(dialog, uitest::OutputPath("usertrim/UserTrimPage02_collect_CN.png"));
            uitest::Click(uitest::FindControl(dialog, kCollectOk));
        }, kDialogNeverCame);
        ASSERT_TRUE(uitest::Click(Control(Row(0).collect)));
    }
    Settle();
    // Both with three decimals: the flow of the frequency as shown, to its rounding.
    EXPECT_NEAR(std::stod(flow), std::stod(frequency) * 3600.0 / kMeterK, 0.0015) << frequency << " " << flow;
    EXPECT_EQ(flow.size() - flow.find('.'), 4u);
    // The last reading goes into the row, its flow computed there.
    const double taken = std::stod(Text(Row(0).frequency));
    EXPECT_GE(taken, 160.0);   // the simulated sensor swings 240 +- 80 Hz
    EXPECT_LE(taken, 320.0);
    EXPECT_EQ(Text(Row(0).flow), Auto(taken * 3600.0 / kMeterK));
    bool allPolls = true;
    for (const Frame& f : Frames())
        if (f.command == 33) allPolls = allPolls && f.data == Bytes{4, 0, 1, 2};
    EXPECT_TRUE(allPolls);
    EXPECT_FALSE(busy_.IsBusy());
}

// A script whose wait runs out fails the test once and closes the dialog it
// was driving: the click that opened it comes back, the script's later
// waits end at once, and the row is left as it was.
TEST_F(UserTrim02Test, AScriptThatGivesUpClosesItsDialog) {
    OpenAndEnter();
    ChooseCount(2);
    ASSERT_TRUE(Type(Row(0).factor, "1"));
    testing::TestPartResultArray failures;
    int laterWaits = 0;
    bool found = false;
    {
        testing::ScopedFakeTestPartResultReporter reporter(testing::ScopedFakeTestPartResultReporter::INTERCEPT_ALL_THREADS,
                                                           &failures);
        DialogScript driver(
            [&](DialogScript& d) {
                found = dialog_driver::Until([&] { return dialog_driver::HolderOf(&view_, kCollectFrequencyUnit) != nullptr; });
                d.Until([] { return false; });
                d.Until([&] { return ++laterWaits > 0; });
            },
            kDialogNeverCame, std::chrono::milliseconds(200));
        ASSERT_TRUE(uitest::Click(Control(Row(0).collect)));
    }
    EXPECT_TRUE(found);
    ASSERT_EQ(failures.size(), 1);
    EXPECT_THAT(failures.GetTestPartResult(0).message(), testing::HasSubstr(kDialogNeverCame));
    EXPECT_EQ(laterWaits, 0);
    Settle();
    EXPECT_EQ(dialog_driver::HolderOf(&view_, kCollectFrequencyUnit), nullptr);
    EXPECT_EQ(Text(Row(0).frequency), "");
    EXPECT_TRUE(Boxes().empty());
}

// --------------------------------------------------------------- screenshots

class UserTrim02Languages : public UserTrim02Test, public testing::WithParamInterface<const char*> {};

TEST_P(UserTrim02Languages, Screenshot) {
    const std::string language = GetParam();
    OpenAndEnter([](sim::Simulator& sim) { SetTable(sim, {0x04, 0, 3, {{100, 1.02f}, {200, 1.0f}, {300, 0.98f}}}); },
                 language);
    Press(kReadButton);
    // The page's texts are built in: the same in both languages.
    EXPECT_EQ(Text(kCalibratedEdit), "是");
    EXPECT_EQ(Text(kCollectedGroup), "采集值:");
    EXPECT_TRUE(uitest::RenderToPng(Page(), uitest::OutputPath("usertrim/UserTrimPage02_" + language + ".png")));
}

INSTANTIATE_TEST_SUITE_P(Languages, UserTrim02Languages, testing::Values("CN", "EN"));

}  // namespace
