// The user trim pages as the program runs them against the simulated
// instruments: the enter read, the table read, write and cancel with every
// request byte in order, conversions both ways, the checks that refuse
// before any frame, a failing instrument, the point file through the file
// dialogs, the collection dialog (converted live value, OK, Cancel, a silent
// instrument, OK during the pause after a reading), every variant's own
// sequence, and screenshots in both languages.
#include "dialog_driver.h"
#include "page_fixture.h"
#include "trim_page_fixture.h"

#include "common/str_printf.h"
#include "platform/implementation_settings.h"
#include "platform/ui/app.h"
#include "platform/ui/controls.h"
#include "platform/ui/test_tools.h"
#include "sim/linetrim_table.h"
#include "sim/trim_commands.h"
#include "usertrim/usertrim.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

using dialog_driver::DialogScript;
using dialog_driver::kDialogNeverCame;

using namespace page_test;
using namespace usertrim;

// The page most tests open. OpenAndEnter takes a copy in another language through InLanguage; the
// variants bring their own PageSetup.
const PageSetup kPage01{"UserTrimPage01", "b711", "5C3DB7110403B.men", "CN", kTitle};

// The data expected in a 202 request. Going by the tests, sub 0 asks for the control and direction
// bytes, sub 3 for the stored count and sub 5 for one point, whose index is the operand.
Bytes Read(std::uint8_t sub, std::uint8_t operand = 0) { return trim_page_fixture::MakerRead(sub, operand); }
// The data expected in a 201 request. The caller gives what follows the common prefix, starting
// with the sub number: {0, 0x41, 0x02} is control and direction, {3, 3} a count of three.
Bytes Write(Bytes afterPrefix) { return trim_page_fixture::TableWrite(std::move(afterPrefix)); }
// A point of the user trim table: its values and a zero factor.
Bytes PointWrite(std::uint8_t index, float collected, float calibration) {
    // 5 is the sub number that Read(5, i) also uses. EnterWriteAndReadBack finds a point write by
    // this 5 at data index 2 and the point index at data index 3.
    return trim_page_fixture::PointWrite(5, index, collected, calibration, FloatBytes(0.0f));
}

// Builds a device table whose trim is in effect: 0x45 is 0x41 with bit 2 set. The direction 0x02
// is a recognisable starting value and is not worked out from the points. The write and cancel
// tests expect it to come back unchanged in their first control write.
sim::linetrim::LineTrim InEffect(std::vector<sim::linetrim::Point> points) {
    sim::linetrim::LineTrim t;
    t.control = 0x45;
    t.direction = 0x02;
    // The count has to be taken before the points are moved out on the next line.
    t.count = static_cast<std::uint8_t>(points.size());
    t.points = std::move(points);
    return t;
}

// A shown value as a number (NaN for an empty text).
double Number(const std::string& text) {
    // NaN equals nothing, so an edit left empty fails a comparison with 0 instead of passing as
    // zero. Text that doesn't start with a number still gives 0, as strtod does.
    if (text.empty()) return std::nan("");
    return std::strtod(text.c_str(), nullptr);
}

// The user trim page's controls for the trim page fixture.
struct UserTrimIds {
    static constexpr int kReady = kReadButton;
    static constexpr int kCount = kPointCountCombo;
    // Rows count from 0 here, while the page's messages count from 1: a bad value in row 1 is
    // reported as point 2.
    static int Collected(int r) { return Row(r).collected; }
    static int Calibration(int r) { return Row(r).calibration; }
};

using trim_page_fixture::SetRangeUnit;

// Base of every fixture below. The simulated instrument is device 0 throughout. The tests compare
// three views: the text on the page, the frames sent, and the table the instrument holds. Frames()
// hands out what was sent since it was last called, so each check covers just the step before it.
class UserTrimTest : public trim_page_fixture::TrimPageFixture<UserTrimIds> {
protected:
    // What prepare sets in the simulator is already there for the enter read, so the first texts
    // on the page reflect it.
    void OpenAndEnter(const PageSetup& setup, const std::function<void(sim::Simulator&)>& prepare = {}) {
        EnterPage(setup, prepare);
    }
    void OpenAndEnter(const std::function<void(sim::Simulator&)>& prepare = {}, std::string language = "CN") {
        EnterPage(trim_page_fixture::InLanguage(kPage01, std::move(language)), prepare);
    }
    // Puts the table straight into the instrument's state without sending a request, so it doesn't
    // show up among the frames a test compares.
    static void SetTable(sim::Simulator& sim, const sim::linetrim::LineTrim& t) {
        sim.ModifyState(0, [&](sim::DeviceState& s) { sim::linetrim::WriteUserTrim(s, t); });
    }
    // Reads the trim state, changes the measured value and writes it back, so the rest of that
    // state survives. The value is in the instrument's base unit whatever the range unit is: 100
    // shows as about 14.5038 in psi, and as 212 under unit 33, where it counts as degC.
    static void SetLiveValue(sim::Simulator& sim, float kPa) {
        sim.ModifyState(0, [&](sim::DeviceState& s) {
            sim::trim::TrimState t = sim::trim::ReadTrim(s);
            t.measured = kPa;
            sim::trim::WriteTrim(s, t);
        });
    }
    // Reads the table from the simulator and not from the page, so it shows what the instrument
    // really kept.
    sim::linetrim::LineTrim Device() { return sim::linetrim::ReadUserTrim(sim_.StateOf(0)); }
};

TEST_F(UserTrimTest, EnterShowsTheStateAndReadFillsTheRowsInPsi) {
    // The table holds kPa and the page shows psi, so a calibration value of 50 has to appear as
    // about 7.2519 and a collected 30 as about 4.3511.
    OpenAndEnter([](sim::Simulator& sim) {
        SetTable(sim, InEffect({{10, 0}, {20, 50}, {30, 100}}));
        SetRangeUnit(sim, 6);   // psi
    });
    EXPECT_EQ(enterFrames_, (std::vector<Frame>{{14, {}}, {15, {}}, {202, Read(0)}, {202, Read(3)},
                                                 {239, Guarded({})}}));
    EXPECT_EQ(Text(kCalibratedEdit), "已校准");
    EXPECT_EQ(Text(kStoredCountEdit), "3");
    EXPECT_EQ(Text(kUnitEdit), "psi");
    EXPECT_EQ(Text(kCalibrationGroup), "标定值(psi):");
    EXPECT_EQ(Text(kCollectedGroup), "采集值(psi):");
    EXPECT_EQ(Text(kPointCountCombo), "");   // the points themselves are not read on entering
    // With no count chosen yet, even the first row can't be collected.
    EXPECT_FALSE(Enabled(Row(0).collect));
    EXPECT_TRUE(Enabled(kCancelTrimButton));

    Press(kReadButton);
    // A read sends four frames before the points: the guarded 239, control, count and range unit.
    // Then comes one request for each stored point, here 0 to 2. The order differs from entering,
    // where the unit comes before the table.
    EXPECT_EQ(Frames(), (std::vector<Frame>{{239, Guarded({})}, {202, Read(0)}, {202, Read(3)}, {15, {}},
                                           {202, Read(5, 0)}, {202, Read(5, 1)}, {202, Read(5, 2)}}));
    EXPECT_NEAR(Number(Text(Row(1).calibration)), 50 * 0.1450377376085819, 1e-4);
    EXPECT_NEAR(Number(Text(Row(2).collected)), 30 * 0.1450377376085819, 1e-4);
    EXPECT_TRUE(Enabled(Row(2).collect));
    // Three points enable rows 0 to 2, so row 3 is the first that must stay disabled.
    EXPECT_FALSE(Enabled(Row(3).calibration));
    EXPECT_EQ(Text(kPointCountCombo), "3");

    // Out of effect: every row is read and shown, the rows stay disabled.
    ExpectReadOutOfEffect(0x41, 4u + 15u, kReadButton, kCalibratedEdit);
}

TEST_F(UserTrimTest, WriteInDegFSendsDegCInOrderAndTheInstrumentKeepsIt) {
    // The table starts empty but in effect, so the write has a 0x45 to take out of effect first.
    OpenAndEnter([](sim::Simulator& sim) {
        SetTable(sim, InEffect({}));
        SetRangeUnit(sim, 33);
    });
    ChooseCount(3);
    // Collected values come first, calibration values second. With (F - 32) / 1.8 the collected
    // 50, 86 and 140 become 10, 30 and 60 degC, and the calibration values 32, 122 and 212 become
    // 0, 50 and 100. Those are the numbers in the expected point writes.
    TypeRows({"50", "86", "140"}, {"32", "122", "212"});
    Press(kWriteButton);
    // The order protects the instrument from using a half-written table. The control byte goes
    // from 0x45 to 0x41 before the count and points change, and returns to 0x45 after the last
    // point. It is read again before that second change, and the new direction is sent in the same
    // write.
    const std::vector<Frame> expected{
        {15, {}},
        {239, Guarded({})},
        {202, Read(0)},
        {201, Write({0, 0x41, 0x02})},   // bits 2 to 5 cleared, direction as read
        {201, Write({3, 3})},
        {201, PointWrite(0, 10.0f, 0.0f)},
        {201, PointWrite(1, 30.0f, 50.0f)},
        {201, PointWrite(2, 60.0f, 100.0f)},
        {202, Read(0)},
        {201, Write({0, 0x45, 0x00})},   // in effect, rising collected values
        {201, Write({251})},
        {201, Write({255})},
    };
    EXPECT_EQ(Frames(), expected);
    ASSERT_EQ(Boxes().size(), 1u);   // the question only
    EXPECT_EQ(Boxes()[0].type, static_cast<unsigned>(MB_YESNO | MB_ICONEXCLAMATION));
    const sim::linetrim::LineTrim t = Device();
    EXPECT_EQ(t.control, 0x45);
    EXPECT_EQ(t.count, 3);
    // Stops the test here if points are missing, since the next line indexes the third one.
    ASSERT_EQ(t.points.size(), 3u);
    EXPECT_EQ(t.points[2].calibration, 100.0f);
    EXPECT_EQ(Text(kCalibratedEdit), "已校准");
    EXPECT_EQ(Text(kStoredCountEdit), "3");

    // Falling collected values set the direction bit.
    TypeRows({"140", "86", "50"}, {});
    Press(kWriteButton);
    const std::vector<Frame> f = Frames();
    // The index below is only valid if the second write has as many frames as the first. Entry 9
    // is the control write that follows the second control read.
    ASSERT_EQ(f.size(), expected.size());
    EXPECT_EQ(f[9], (Frame{201, Write({0, 0x45, 0x02})}));
}

// The write's read before its checks is the range unit's alone.
using trim_page_fixture::WriteRefusal;
using Refusal = WriteRefusal;

class UserTrimRefusals : public UserTrimTest, public testing::WithParamInterface<Refusal> {};

TEST_P(UserTrimRefusals, SendNothingAfterTheRangeUnit) {
    const Refusal& r = GetParam();
    // No table is set up, so the simulator's own stored count of 0 is what must still be there
    // after the refusal.
    OpenAndEnter([&](sim::Simulator& sim) { SetRangeUnit(sim, r.unit); });
    // The range unit request is the one frame allowed, as the values can't be converted or judged
    // without the unit.
    ExpectWriteRefused(r, kWriteButton, {{15, {}}});
    EXPECT_EQ(Device().count, 0) << r.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UserTrimRefusals,
    testing::Values(
        Refusal{"no count", 0, {}, {}, 12, IDYES, "错误: 请选择线性化点数!", false},
        Refusal{"special unit", 3, {"1", "2", "3"}, {"0", "1", "2"}, 253, IDYES, "量程单位为特殊单位(Special)时不能校准, 也不能写入校准表。请先将量程单位改为kPa等单位。", true},
        Refusal{"a collected value missing", 3, {"1", "", "3"}, {"0", "1", "2"}, 12, IDYES,
                "错误: 采集值不能为空, 请采集每个校准点!", false},
        Refusal{"text that is no number", 3, {"1", "2", "3"}, {"0", "1x", "2"}, 12, IDYES,
                "线性化2点的标定值不是有效的数值，请输入数值。", false},
        Refusal{"a calibration value nan", 3, {"1", "2", "3"}, {"0", "nan", "2"}, 12, IDYES,
                "线性化2点的标定值不是有效的数值，请输入数值。", false},
        Refusal{"a calibration value 1e999", 3, {"1", "2", "3"}, {"1e999", "1", "2"}, 12, IDYES,
                "线性化1点的标定值超出范围，请输入 -3.402823e+38 到 3.402823e+38 之间的数值。", false},
        Refusal{"a calibration value just past single precision", 3, {"1", "2", "3"}, {"0", "1", "3.5e38"}, 12, IDYES,
                "线性化3点的标定值超出范围，请输入 -3.402823e+38 到 3.402823e+38 之间的数值。", false},
        Refusal{"a collected value that is no number", 3, {"1", "abc", "3"}, {"0", "1", "2"}, 12, IDYES,
                "线性化2点的原始采集值不是有效的数值，请输入数值。", false},
        Refusal{"a collected value infinite", 3, {"inf", "2", "3"}, {"0", "1", "2"}, 12, IDYES,
                "线性化1点的原始采集值不是有效的数值，请输入数值。", false},
        Refusal{"a calibration value missing", 3, {"1", "2", "3"}, {"0", "", "2"}, 12, IDYES, "", false},
        Refusal{"equal neighbours", 3, {"1", "2", "3"}, {"0", "1", "1"}, 12, IDYES, "错误: 标定值升降序错误!", true},
        Refusal{"collected turn back", 3, {"1", "3", "2"}, {"0", "1", "2"}, 12, IDYES, "错误: 原始采集值升降序错误!",
                true},
        Refusal{"the user says no", 3, {"1", "2", "3"}, {"0", "1", "2"}, 12, IDNO, "", true}),
    [](const testing::TestParamInfo<Refusal>& info) { return "case" + std::to_string(info.index); });

// Answering No must send nothing at all, not even the control read. Yes reads the control byte,
// writes it back with bits 2 to 5 cleared, so 0x45 becomes 0x41, keeps the direction as read and
// closes with 255.
TEST_F(UserTrimTest, CancelTakesTheTrimOutOfEffectOnlyOnYes) {
    OpenAndEnter([](sim::Simulator& sim) { SetTable(sim, InEffect({{10, 0}, {20, 50}})); });
    Press(kCancelTrimButton, IDNO);
    EXPECT_TRUE(Frames().empty());
    EXPECT_EQ(Text(kCalibratedEdit), "已校准");
    Press(kCancelTrimButton, IDYES);
    EXPECT_EQ(Frames(), (std::vector<Frame>{{202, Read(0)}, {201, Write({0, 0x41, 0x02})}, {201, Write({255})}}));
    EXPECT_EQ(Text(kCalibratedEdit), "未校准");
    // The page blanks the count although the instrument still holds two points, which the last
    // check confirms.
    EXPECT_EQ(Text(kStoredCountEdit), "");
    EXPECT_FALSE(Enabled(Row(0).calibration));
    EXPECT_EQ(Device().count, 2);   // the stored points stay
}

TEST_F(UserTrimTest, AFailingWriteSaysSoWithoutRetry) {
    OpenAndEnter();
    ChooseCount(2);
    TypeRows({"1", "2"}, {"0", "1"});
    // The command list ends at the first 201: once that table write is refused, the page sends
    // neither a second try nor the rest of the sequence.
    ASSERT_TRUE(WriteWithTheTableRefused(kWriteButton, {15, 239, 202, 201}));
    // Box 0 is the question before the write, so the error is box 1.
    EXPECT_EQ(Boxes()[1].caption, "错误");
    // After a write that broke off, the page claims neither state of the trim.
    EXPECT_EQ(Text(kCalibratedEdit), "");
}

// The silent points and their test names come from the shared trim page fixture; this class only
// runs them on the user trim page.
class UserTrimSilentPoint : public UserTrimTest, public testing::WithParamInterface<trim_page_fixture::SilentTablePoint> {};

TEST_P(UserTrimSilentPoint, TheBoxTellsHowFarTheTableGot) {
    OpenAndEnter();
    ExpectTableWriteSilentAt(kWriteButton, 5, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Points, UserTrimSilentPoint, testing::ValuesIn(trim_page_fixture::SilentTablePoints()),
                         trim_page_fixture::SilentTablePointName);

TEST_F(UserTrimTest, AFailedEnterShowsTheNoteAndTheReEnterButton) {
    // Command 14 is the first frame of the enter sequence, so entering fails before anything about
    // the table is known.
    EnterWithCommandSilent(kPage01, 14, 3015);
    EXPECT_FALSE(uitest::IsShown(Control(kWriteButton)));
    ASSERT_FALSE(Boxes().empty());
    ExpectReEnterBringsThePageBack(17075, 3016, 3015, kWriteButton);
}

TEST_F(UserTrimTest, WriteProtectionLeavesOnlyReading) {
    OpenAndEnter(trim_page_fixture::SetWriteProtect);
    // Loading and saving point files are disabled too, along with the controls that change the
    // instrument; the read button has to stay usable.
    ExpectOnlyReading(
        {kPointCountCombo, kEqualDistributeButton, kLoadButton, kSaveButton, kWriteButton, kCancelTrimButton}, kReadButton);
}

// Three points give two steps, so 0 to 100 advances by (100 - 0) / 2 = 50 and yields 0, 50 and
// 100. Row 3 lies beyond the chosen count and stays empty. Filling rows is local to the page, so
// no frame may go out.
TEST_F(UserTrimTest, EqualDistributionFillsTheChosenRows) {
    OpenAndEnter();
    ChooseCount(3);
    ASSERT_TRUE(Type(kLowerRangeEdit, "0"));
    ASSERT_TRUE(Type(kUpperRangeEdit, "100"));
    Press(kEqualDistributeButton);
    EXPECT_EQ(Number(Text(Row(0).calibration)), 0.0);
    EXPECT_EQ(Number(Text(Row(1).calibration)), 50.0);
    EXPECT_EQ(Number(Text(Row(2).calibration)), 100.0);
    EXPECT_EQ(Text(Row(3).calibration), "");
    EXPECT_TRUE(Frames().empty());
}

// Equal distribution over a range that is no number: refused naming the
// range edit, the rows and the range edits left as they were, nothing sent.
TEST_F(UserTrimTest, EqualDistributionOverARangeThatIsNoNumberIsRefused) {
    // -1e39 is a valid double but lies outside single precision, so it must be refused like 1e999,
    // which overflows a double as well.
    const trim_page_fixture::TypedRefusal cases[] = {
        {"empty", kUpperRangeEdit, "", "量程上限为空，请输入数值。"},
        {"a word", kLowerRangeEdit, "abc", "量程下限不是有效的数值，请输入数值。"},
        {"nan", kLowerRangeEdit, "nan", "量程下限不是有效的数值，请输入数值。"},
        {"past any double", kUpperRangeEdit, "1e999", "量程上限超出范围，请输入 %s 之间的数值。"},
        {"past single precision", kLowerRangeEdit, "-1e39", "量程下限超出范围，请输入 %s 之间的数值。"},
    };
    // The page is entered once for all cases, so each refusal also has to leave it fit for the
    // next one.
    OpenAndEnter();
    ChooseCount(3);
    for (const auto& c : cases)
        ExpectDistributionRefused(c, kEqualDistributeButton, kLowerRangeEdit, kUpperRangeEdit, "100");
}

class PointFileOnThePage : public UserTrimTest {
protected:
    // Returns the path of the written file, which serves both as the answer to the file dialog and
    // as the name expected in the message.
    std::string File(const char* name, const std::string& content) { return folder_.File(name, content); }
    trim_page_fixture::ScratchFolder folder_{"utf_page_"};
};

TEST_F(PointFileOnThePage, SaveAndLoadKeepTheCalibrationValuesAndRefuseForeignCounts) {
    OpenAndEnter();
    // Stands in for the user in the file dialogs. Its answer has to be set before the button is
    // pressed, because the dialog opens during the press.
    uitest::FileDialogRecorder files;
    // Leaves five rows on the page with "0" in the first. The refusals below compare against
    // exactly that state.
    ExpectFiveRowsSavedAndLoaded(folder_, "five.utf", "UTRIM_DATA", kSaveButton, kLoadButton, files);

    // A count the page has no rows for, or none, changes nothing; the box
    // names the file and what is wrong.
    const std::string bad = (folder_.Path() / "bad.utf").string();
    // The counts lie just outside the page's 2 to 15, or are absent. PRESVAL0=9 is bait: a load
    // that filled rows before checking the count would replace the "0" in row 0.
    const struct {
        const char* text;
        std::string box;
    } counts[] = {
        {"[UTRIM_DATA]\r\nPOINTS=16\r\nPRESVAL0=9\r\n",
         "点文件 " + bad + " 中 POINTS=\"16\"，本页面只接受 2 到 15 的整数点数。未载入任何数据。"},
        {"[UTRIM_DATA]\r\nPOINTS=1\r\n", "点文件 " + bad + " 中 POINTS=\"1\"，本页面只接受 2 到 15 的整数点数。未载入任何数据。"},
        {"[UTRIM_DATA]\r\nPRESVAL0=9\r\n", bad + " 不是本页面的点文件：其中没有 [UTRIM_DATA] POINTS。未载入任何数据。"},
    };
    for (const auto& c : counts) {
        files.Answer(File("bad.utf", c.text));
        Press(kLoadButton);
        ASSERT_EQ(Boxes().size(), 1u) << c.text;
        EXPECT_EQ(Boxes()[0].text, c.box) << c.text;
        EXPECT_EQ(Text(Row(0).calibration), "0") << c.text;
        EXPECT_EQ(Text(kPointCountCombo), "5") << c.text;
    }
    // Files cut short, empty, random, with a value that is no number, or
    // missing: refused whole alike.
    ExpectDamagedPointFilesRefused(folder_, point_file_cases::PresvalShape("UTRIM_DATA", 2, 15), kLoadButton, files,
                                   "0", "5");
    // A save that fails says so, and why.
    ExpectSaveIntoAMissingFolderTold(folder_, kSaveButton, files);
}

TEST_F(PointFileOnThePage, TheElevenPointPageHoldsToElevenRows) {
    const PageSetup page03{"UserTrimPage03", "b711r13", "5C3DB7110413B.men", "CN", kTitle};
    OpenAndEnter(page03, [](sim::Simulator& sim) {
        // Twelve points, one more than the page has rows: collected i + 1, calibration 10 * i.
        // Point 10, the last the page can show, therefore has the calibration value 100.
        std::vector<sim::linetrim::Point> points;
        for (int i = 0; i < 12; ++i) points.push_back({float(i + 1), float(10 * i)});
        SetTable(sim, InEffect(points));
        SetRangeUnit(sim, 33);   // degF: not in this page's unit table
    });
    EXPECT_EQ(Text(kUnitEdit), "NULL");
    // With no name for the unit the caption falls back to its code in hex: 33 is 0x21.
    EXPECT_EQ(Text(kCalibrationGroup), "标定值(0x21):");
    // A stored count of 12: eleven rows are read and the count shows 11.
    Press(kReadButton);
    EXPECT_EQ(Commands(Frames()).size(), 4u + 11u);
    EXPECT_EQ(Text(kStoredCountEdit), "11");
    EXPECT_EQ(Text(kPointCountCombo), "11");
    // The values are still converted although the unit has no name on this page: 100 * 1.8 + 32 =
    // 212.
    EXPECT_EQ(Number(Text(Row(10).calibration)), 100 * 1.8 + 32);
    // The 15-point page's file is refused; an 11-point one loads.
    uitest::FileDialogRecorder files;
    const std::string fifteen = File("fifteen.utf", "[UTRIM_DATA]\r\nPOINTS=15\r\nPRESVAL0=9\r\n");
    files.Answer(fifteen);
    Press(kLoadButton);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text,
              "点文件 " + fifteen + " 中 POINTS=\"15\"，本页面只接受 2 到 11 的整数点数。未载入任何数据。");
    // Eleven points promised and only the last one there: refused.
    const std::string gaps = File("gaps.utf", "[UTRIM_DATA]\r\nPOINTS=11\r\nPRESVAL10=9\r\n");
    files.Answer(gaps);
    Press(kLoadButton);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "点文件 " + gaps + " 写明 11 个点，但其中没有 PRESVAL0。未载入任何数据。");
    EXPECT_NE(Text(Row(10).calibration), "9");
    // A complete file with 0 to 9 in the first ten rows and 9 in the last. That row held 212 from
    // the read, so a 9 there proves that the file was loaded.
    std::string eleven = "[UTRIM_DATA]\r\nPOINTS=11\r\n";
    for (int i = 0; i < 11; ++i) eleven += "PRESVAL" + std::to_string(i) + "=" + std::to_string(i == 10 ? 9 : i) + "\r\n";
    files.Answer(File("eleven.utf", eleven));
    Press(kLoadButton);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(Text(Row(10).calibration), "9");
    // The point file carries calibration values only, so loading clears the collected value that
    // the earlier read had shown.
    EXPECT_EQ(Text(Row(10).collected), "");
}

// ------------------------------------------------------- the collection dialog

class CollectOnThePage : public UserTrimTest {
protected:
    // Brings the page to where row 0 can be collected: a count is chosen to enable the rows, and
    // the row has its calibration value, without which no dialog opens. The live value is 100 in
    // the base unit.
    void PrepareRow(std::uint8_t unit) {
        OpenAndEnter([unit](sim::Simulator& sim) {
            SetRangeUnit(sim, unit);
            SetLiveValue(sim, 100.0f);
        });
        ChooseCount(3);
        ASSERT_TRUE(Type(Row(0).calibration, "0"));
        // Drops the frames sent so far, so that later checks see the collection alone.
        Frames();
    }
    // Command 200 is the dialog's live value request. The scripts below compare this count with an
    // earlier one to wait for further polls, or to prove that polling has stopped.
    std::size_t Polls() { return RequestsOf(200); }
};

TEST_F(CollectOnThePage, OkTakesTheConvertedLiveValueIntoTheRow) {
    PrepareRow(6);   // psi
    std::string shown, unit;
    // Runs while the dialog is open. The texts are copied out here because its controls are gone
    // once OK has ended it.
    CollectTakingOk(Row(0).collect, kCollectValue, kCollectOk, [&](CWnd* dialog) {
        shown = uitest::ReadText(uitest::FindControl(dialog, kCollectValue));
        unit = uitest::ReadText(uitest::FindControl(dialog, kCollectUnit));
        uitest::RenderToPng(dialog, uitest::OutputPath("usertrim/UserTrimPage01_collect_CN.png"));
    });
    const float expected = static_cast<float>(100.0 * 0.1450377376085819);
    EXPECT_NEAR(Number(shown), expected, 1e-4);
    EXPECT_EQ(unit, "psi");
    EXPECT_NEAR(Number(Text(Row(0).collected)), expected, 1e-4);
    bool allPolls = true;
    // Each live poll must carry the single data byte 1; other commands are passed over.
    for (const Frame& f : Frames())
        if (f.command == 200) allPolls = allPolls && f.data == Bytes{1};
    EXPECT_TRUE(allPolls);
    EXPECT_FALSE(busy_.IsBusy());
}

TEST_F(CollectOnThePage, DegFAndASilentInstrumentThenCancelLeavesTheRow) {
    PrepareRow(33);
    sim_.SetFault(0, 200, sim::Fault{sim::FaultKind::NoAnswer}, sim::kAlways);
    // Both start at the opposite of what is expected, so a script that never reached the dialog
    // can't make the checks pass.
    bool okEnabled = true;
    std::string silent = "x";
    {
        // The script must exist before the click below, because the click opens a modal dialog and
        // doesn't return until that has ended. The inner block finishes the script before its
        // results are checked.
        DialogScript driver([&](DialogScript& d) {
            CWnd* dialog = d.Dialog(&view_, kCollectValue);
            const std::size_t seen = Polls();
            // Waits for two further polls. The second shows that the first has run its course
            // unanswered, so the dialog had its chance to react.
            d.Until([&] { return Polls() > seen + 1; });
            okEnabled = uitest::IsEnabled(uitest::FindControl(dialog, kCollectOk));
            silent = uitest::ReadText(uitest::FindControl(dialog, kCollectValue));
            uitest::Click(uitest::FindControl(dialog, kCollectCancel));
        }, kDialogNeverCame);
        ASSERT_TRUE(uitest::Click(Control(Row(0).collect)));
    }
    Settle();
    EXPECT_FALSE(okEnabled);
    EXPECT_EQ(silent, "");
    EXPECT_EQ(Text(Row(0).collected), "");
    sim_.ClearFaults();

    // The instrument answers again: 100 degC shows as 212 degF.
    std::string shown;
    CollectTakingOk(Row(0).collect, kCollectValue, kCollectOk,
                    [&](CWnd* dialog) { shown = uitest::ReadText(uitest::FindControl(dialog, kCollectValue)); });
    EXPECT_EQ(Number(shown), 212.0);
    EXPECT_EQ(Number(Text(Row(0).collected)), 212.0);
}

// The page's own live poll: a reading that is no number is no reading (no
// value, OK off, nothing taken).
TEST_F(CollectOnThePage, ANonFiniteReadingIsNoReading) {
    // No conversion applies in kPa, so what is tested is the reading itself.
    PrepareRow(12);   // kPa, shown as read
    for (const float kPa : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        SCOPED_TRACE(kPa);
        // Set before the dialog opens, so no earlier valid reading can have enabled OK or filled
        // the value.
        SetLiveValue(sim_, kPa);
        bool okEnabled = true;
        std::string shown = "x";
        {
            DialogScript driver([&](DialogScript& d) {
                CWnd* dialog = d.Dialog(&view_, kCollectValue);
                const std::size_t seen = Polls();
                d.Until([&] { return Polls() > seen + 1; });
                okEnabled = uitest::IsEnabled(uitest::FindControl(dialog, kCollectOk));
                shown = uitest::ReadText(uitest::FindControl(dialog, kCollectValue));
                uitest::Click(uitest::FindControl(dialog, kCollectCancel));
            }, kDialogNeverCame);
            ASSERT_TRUE(uitest::Click(Control(Row(0).collect)));
        }
        Settle();
        EXPECT_FALSE(okEnabled);
        EXPECT_EQ(shown, "");
        EXPECT_EQ(Text(Row(0).collected), "");
    }
}

// Escape and the close box stop the collection as Cancel does; the unit
// label shows the range unit from the start, also while nothing answers.
TEST_F(CollectOnThePage, EscapeAndTheCloseBoxActAsCancel) {
    PrepareRow(6);   // psi
    // The fault stays on for both rounds, so stopping has to work while no answer comes in.
    sim_.SetFault(0, 200, sim::Fault{sim::FaultKind::NoAnswer}, sim::kAlways);
    for (const bool closeBox : {false, true}) {
        std::string unit;
        bool ended = false;
        {
            DialogScript driver([&](DialogScript& d) {
                CWnd* dialog = d.Dialog(&view_, kCollectValue);
                const std::size_t seen = Polls();
                d.Until([&] { return Polls() > seen; });
                unit = uitest::ReadText(uitest::FindControl(dialog, kCollectUnit));
                // The first round sends Escape to a control inside the dialog, the second sends
                // WM_CLOSE to the dialog itself.
                if (closeBox) dialog->SendMessage(WM_CLOSE);
                else uitest::PressKey(uitest::FindControl(dialog, kCollectValue), VK_ESCAPE);
                // Stopping holds the host busy until the dialog has ended.
                ended = dialog_driver::Until([&] { return busy_.IsBusy(); });
                // A dialog that went on collecting is cancelled by its button, so the test ends.
                if (!ended) uitest::Click(uitest::FindControl(dialog, kCollectCancel));
            }, kDialogNeverCame);
            ASSERT_TRUE(uitest::Click(Control(Row(0).collect)));
        }
        Settle();
        EXPECT_TRUE(ended) << closeBox;
        EXPECT_EQ(unit, "psi") << closeBox;
        EXPECT_EQ(Text(Row(0).collected), "") << closeBox;
        const std::size_t after = Polls();
        // Gives a loop that outlived its dialog time to send another poll, which the next check
        // would catch.
        Settle();
        EXPECT_EQ(Polls(), after) << closeBox;   // the loop has ended with the dialog
        EXPECT_FALSE(busy_.IsBusy()) << closeBox;
    }
}

// Clicks OK at two moments. In the first round it comes as soon as a reading has enabled the
// button; in the second a further poll has been sent and its answer is held back. Either way the
// row takes 100 and polling ends.
TEST_F(CollectOnThePage, OkDuringAPollOrThePauseEndsTheLoop) {
    PrepareRow(12);
    for (const bool late : {false, true}) {
        {
            DialogScript driver([&](DialogScript& d) {
                CWnd* dialog = d.Dialog(&view_, kCollectValue);
                // OK being enabled means a valid reading is already shown, which is why the late
                // round can still expect 100.
                d.Until([&] { return uitest::IsEnabled(uitest::FindControl(dialog, kCollectOk)); });
                if (late) {
                    // Every further answer comes late: OK lands while a poll is in flight.
                    sim_.SetFault(0, 200, sim::Fault{sim::FaultKind::Late, 0, 60}, sim::kAlways);
                    // Counted after the fault is set, so the poll waited for next is one whose
                    // answer comes late.
                    const std::size_t seen = Polls();
                    d.Until([&] { return Polls() > seen; });
                }
                uitest::Click(uitest::FindControl(dialog, kCollectOk));
            }, kDialogNeverCame);
            ASSERT_TRUE(uitest::Click(Control(Row(0).collect)));
        }
        Settle();
        EXPECT_EQ(Number(Text(Row(0).collected)), 100.0) << late;
        const std::size_t after = Polls();
        Settle();
        EXPECT_EQ(Polls(), after) << late;   // nothing polls once the dialog has ended
        EXPECT_FALSE(busy_.IsBusy()) << late;
        sim_.ClearFaults();
    }
}

TEST_F(CollectOnThePage, ARowWithoutCalibrationValueOpensNoDialog) {
    PrepareRow(12);
    // PrepareRow gave a calibration value to row 0 only. Row 1 is enabled by the count but empty,
    // so the press ends in a message before any poll.
    Press(Row(1).collect);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "错误: 请输入压力\"标定值\"!");
    EXPECT_TRUE(Frames().empty());
}

// ------------------------------------------------------------- the variants

// A variant on its own instrument: what it reads on entering, and the first
// point of a two-point write with the values it sends for what was typed.
struct VariantCase {
    PageSetup setup;
    // The number of rows on the page. The count list offers 2 up to this number, so it has one
    // entry fewer.
    int rows;
    std::uint8_t unit;
    std::vector<Frame> enter;
    // Commands only, in order; of the data, the first point write is the part compared.
    std::vector<int> writeCommands;
    std::vector<const char*> collected;
    std::vector<const char*> calibration;
    // What typed row 0 must become on the wire, converted to the instrument's base unit.
    Bytes firstPoint;
};

class UserTrimVariants : public UserTrimTest, public testing::WithParamInterface<VariantCase> {};

TEST_P(UserTrimVariants, EnterWriteAndReadBack) {
    const VariantCase& c = GetParam();
    OpenAndEnter(c.setup, [&](sim::Simulator& sim) {
        SetTable(sim, InEffect({}));
        SetRangeUnit(sim, c.unit);
    });
    EXPECT_EQ(enterFrames_, c.enter) << c.setup.plugin;
    EXPECT_EQ(Count(kPointCountCombo), c.rows - 1);
    // Rows are numbered from 0, so the control of row rows - 1 must exist and the next one must
    // not.
    EXPECT_NE(Control(Row(c.rows - 1).collect), nullptr);
    EXPECT_EQ(Control(Row(c.rows).collect), nullptr);
    ChooseCount(2);
    TypeRows(c.collected, c.calibration);
    Press(kWriteButton);
    const std::vector<Frame> f = Frames();
    EXPECT_EQ(Commands(f), c.writeCommands) << c.setup.plugin;
    // Picks out the write of point 0 by its bytes. The size is checked first because other 201
    // writes, such as the closing 255, are too short to index.
    for (const Frame& frame : f)
        if (frame.command == 201 && frame.data.size() > 3 && frame.data[2] == 5 && frame.data[3] == 0) {
            EXPECT_EQ(frame.data, c.firstPoint) << c.setup.plugin;
        }
    EXPECT_EQ(Device().count, 2);
    EXPECT_EQ(Text(kStoredCountEdit), "2");
    // Reading back converts the other way, so the value typed in row 1 has to reappear from what
    // the instrument stored.
    Press(kReadButton);
    EXPECT_EQ(Text(kPointCountCombo), "2");
    EXPECT_EQ(Number(Text(Row(1).calibration)), Number(c.calibration[1])) << c.setup.plugin;
    EXPECT_TRUE(uitest::RenderToPng(Page(), uitest::OutputPath(std::string("usertrim/") + c.setup.plugin + "_CN.png")));
}

// A two-point write: control off, count and two points make four 201 frames, then the control read
// and three closing 201 frames. The lists differ only in the 239 request after the range unit.
const std::vector<int> kWriteWithUnitRecord{15, 239, 202, 201, 201, 201, 201, 202, 201, 201, 201};
const std::vector<int> kWrite{15, 202, 201, 201, 201, 201, 202, 201, 201, 201};

// In unit 7 the typed 1 and 0.5 go out as 100 and 50 kPa; unit 12 is kPa already, and the density
// unit 91 is sent as typed. The enter sequences differ as well: Page03 skips the count and ends
// with a guarded 239, Page04 and Page05 send 239 without data, and Page06 and Page07 don't send
// it.
INSTANTIATE_TEST_SUITE_P(
    Variants, UserTrimVariants,
    testing::Values(
        VariantCase{{"UserTrimPage03", "b711r13", "5C3DB7110413B.men", "CN", kTitle}, 11, 7,
                    {{14, {}}, {15, {}}, {202, Read(0)}, {239, Guarded({})}}, kWriteWithUnitRecord,
                    {"1", "2"}, {"0.5", "1"}, PointWrite(0, 100.0f, 50.0f)},
        VariantCase{{"UserTrimPage04", "b711r07", "5C3DB7110407B.men", "CN", kTitle}, 5, 7,
                    {{14, {}}, {15, {}}, {202, Read(0)}, {202, Read(3)}, {239, {}}}, kWrite,
                    {"1", "2"}, {"0.5", "1"}, PointWrite(0, 100.0f, 50.0f)},
        VariantCase{{"UserTrimPage05", "b711r25", "5C3DB7110425B.men", "CN", kTitle}, 5, 12,
                    {{14, {}}, {15, {}}, {202, Read(0)}, {202, Read(3)}, {239, {}}}, kWrite,
                    {"1", "2"}, {"0.5", "1"}, PointWrite(0, 1.0f, 0.5f)},
        VariantCase{{"UserTrimPage06", "b711r11", "5C3DB7110411B.men", "CN", kTitle}, 5, 7,
                    {{14, {}}, {15, {}}, {202, Read(0)}, {202, Read(3)}}, kWrite,
                    {"1", "2"}, {"0.5", "1"}, PointWrite(0, 100.0f, 50.0f)},
        VariantCase{{"UserTrimPage07", "density", "009E004B0002B.men", "CN", kTitle}, 5, 91,
                    {{14, {}}, {15, {}}, {202, Read(0)}, {202, Read(3)}}, kWrite,
                    {"0.81", "1.19"}, {"0.8", "1.2"}, PointWrite(0, 0.81f, 0.8f)}),
    [](const testing::TestParamInfo<VariantCase>& info) { return std::string(info.param.setup.plugin); });

TEST_F(UserTrimTest, TheDensityPageKeepsItsBuiltInCaptionsInEnglishAndSkipsTheHandshake) {
    OpenAndEnter({"UserTrimPage07", "density", "009E004B0002B.men", "EN", kTitle});
    EXPECT_EQ(Text(kUnitEdit), "g/cm3");
    EXPECT_EQ(Text(kCalibrationGroup), "标定值(g/cm3):");   // in both languages
    bool handshake = false;
    // Looks through the simulator's whole request log rather than Frames(), so requests sent while
    // the page was being opened count too.
    for (const auto& r : sim_.Requests()) handshake = handshake || r.frame.command == 253;
    EXPECT_FALSE(handshake);
    EXPECT_TRUE(uitest::RenderToPng(Page(), uitest::OutputPath("usertrim/UserTrimPage07_EN.png")));
}



// --------------------------------------------------------------- screenshots

class UserTrimLanguages : public UserTrimTest, public testing::WithParamInterface<const char*> {};

TEST_P(UserTrimLanguages, Screenshot) {
    const std::string language = GetParam();
    // Collected values slightly off the calibration values, so the two columns can be told apart
    // in the picture.
    OpenAndEnter([](sim::Simulator& sim) { SetTable(sim, InEffect({{0.1f, 0}, {50.2f, 50}, {99.7f, 100}})); },
                 language);
    // Entering doesn't read the points, so without this press the screenshot would show empty
    // rows.
    Press(kReadButton);
    EXPECT_EQ(Text(kCalibratedEdit), language == "EN" ? "Calibrated" : "已校准");
    EXPECT_EQ(Text(kCancelTrimButton), language == "EN" ? "Cancel user trim" : "取消用户校准");
    EXPECT_TRUE(uitest::RenderToPng(Page(), uitest::OutputPath("usertrim/UserTrimPage01_" + language + ".png")));
}

INSTANTIATE_TEST_SUITE_P(Languages, UserTrimLanguages, testing::Values("CN", "EN"));

}  // namespace
