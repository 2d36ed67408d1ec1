// LineTrimPage01 as the program runs it against the simulated B711: the
// enter read, the table read and write with every request byte in order,
// the checks that refuse before any frame, a failing instrument, the point
// file through the file dialogs, the extension on the page, the collection
// dialog (live value, OK, Cancel, a silent instrument, OK during a poll) and
// screenshots in both languages.
#include "linetrim_frames.h"
#include "dialog_driver.h"
#include "page_fixture.h"
#include "read_only_folder.h"

#include "common/page_settings.h"
#include "common/str_printf.h"
#include "linetrim/linetrim.h"
#include "platform/hart_timing.h"
#include "platform/implementation_settings.h"
#include "platform/ui/app.h"
#include "platform/ui/controls.h"
#include "platform/ui/test_tools.h"
#include "sim/linetrim_table.h"
#include "sim/monitor_variables.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <limits>
#include <thread>
#include <unistd.h>

namespace linetrim_test::linetrim01 {

using dialog_driver::DialogScript;
using dialog_driver::kDialogNeverCame;

using namespace page_test;
using namespace linetrim;

const PageSetup kPage01{"LineTrimPage01", "b711", "5C3DB7110403B.men", "CN", kTitle};

sim::linetrim::LineTrim InEffect(std::vector<sim::linetrim::Point> points) {
    sim::linetrim::LineTrim t;
    t.control = 0x41;
    t.direction = 0;
    t.count = static_cast<std::uint8_t>(points.size());
    t.points = std::move(points);
    return t;
}

class LineTrim01Test : public LineTrimFixture {
protected:
    void OpenAndEnter(const std::function<void(sim::Simulator&)>& prepare = {}, std::string language = "CN") {
        EnterPage(trim_page_fixture::InLanguage(kPage01, std::move(language)), prepare);
        ClearRangeBox();
    }
    static void SetTable(sim::Simulator& sim, const sim::linetrim::LineTrim& t) {
        sim.ModifyState(0, [&](sim::DeviceState& s) { sim::linetrim::WriteLineTrim(s, t); });
    }
};

TEST_F(LineTrim01Test, EnterReadsWhatIsNotReadAndShowsTheTable) {
    OpenAndEnter([](sim::Simulator& sim) {
        SetTable(sim, InEffect({{0.1f, 0}, {50.2f, 50}, {99.7f, 100}}));
        // The sensor value in another unit than the range (mbar, the range kPa).
        sim.ModifyState(0, [](sim::DeviceState& s) { sim::monitor::PinUnit(s, 4, 8); });
    });
    EXPECT_EQ(enterFrames_, (std::vector<Frame>{{14, {}}, {15, {}}, {33, {4, 4, 4, 4}}, {202, Read(0)},
                                                 {202, Read(2)}, {239, Guarded({})}}));
    EXPECT_EQ(Text(kCalibratedEdit), "已校准");
    EXPECT_EQ(Text(kStoredCountEdit), "3");
    EXPECT_EQ(Text(kPointCountCombo), "");   // the points themselves are not read yet
    EXPECT_EQ(Text(kUnitEdit), "kPa");
    EXPECT_EQ(Text(kCalibrationGroup), "标定值(kPa):");
    // The sensor values in the unit the instrument reported with them, not the range's.
    EXPECT_EQ(Text(kCollectedGroup), "传感器值(mbar):");
    // The points themselves are not read on entering: the rows stay empty.
    EXPECT_EQ(Text(Row(0).collected), "");
    EXPECT_FALSE(Enabled(Row(0).collect));
    EXPECT_TRUE(Enabled(kWriteButton));
    EXPECT_TRUE(Boxes().empty());

    // Again: everything is read, nothing but the handshake goes out.
    pages_.OnMenuItemChosen(korvane::kSelectRoot);
    Enter();
    Settle();
    EXPECT_TRUE(ReadFrames().empty());
}

TEST_F(LineTrim01Test, ReadFillsTheRowsInTheRangeUnit) {
    OpenAndEnter([](sim::Simulator& sim) {
        SetTable(sim, InEffect({{0.1f, 0}, {50.2f, 50}, {99.7f, 100}}));
        SetRangeUnit(sim, 7);   // bar
    });
    Press(kReadButton);
    EXPECT_EQ(Frames(), (std::vector<Frame>{{239, Guarded({})}, {202, Read(0)}, {202, Read(2)}, {202, Read(4, 0)},
                                           {202, Read(4, 1)}, {202, Read(4, 2)}}));
    EXPECT_EQ(Text(Row(1).collected), "50.20000");
    EXPECT_EQ(Text(Row(1).calibration), "0.500000");
    EXPECT_EQ(Text(Row(2).calibration), "1.000000");
    EXPECT_TRUE(Enabled(Row(2).collect));
    EXPECT_FALSE(Enabled(Row(3).calibration));
    EXPECT_EQ(Text(kPointCountCombo), "3");

    // Without linearisation in effect all 21 points are read, the rows stay disabled.
    ExpectReadOutOfEffect(0x40, 3u + 21u, kReadButton, kCalibratedEdit);
}

TEST_F(LineTrim01Test, WriteSendsTheTableInOrderAndTheInstrumentKeepsIt) {
    OpenAndEnter();
    ChooseCount(3);
    TypeRows({"0.1", "50.2", "99.7"}, {"0", "50", "100"});
    Press(kWriteButton);
    const std::vector<Frame> f = Frames();
    const std::vector<Frame> expected{
        {15, {}},
        {239, Guarded({})},
        {202, Read(0)},
        {201, Write({0, 0x40, 0x02})},   // in-effect bit and the bits below 6 cleared, direction as read
        {201, Write({2, 3})},
        {201, PointWrite(0, 0.1f, 0.0f)},
        {201, PointWrite(1, 50.2f, 50.0f)},
        {201, PointWrite(2, 99.7f, 100.0f)},
        {202, Read(0)},
        {201, Write({0, 0x41, 0x02})},   // in effect, rising collected values
        {201, Write({250})},
        {201, Write({255})},
    };
    EXPECT_EQ(f, expected);
    ASSERT_EQ(Boxes().size(), 1u);   // the question only
    EXPECT_EQ(Boxes()[0].type, static_cast<unsigned>(MB_YESNO | MB_ICONEXCLAMATION));
    const sim::linetrim::LineTrim t = Device();
    EXPECT_EQ(t.control, 0x41);
    EXPECT_EQ(t.count, 3);
    ASSERT_EQ(t.points.size(), 3u);
    EXPECT_EQ(t.points[2].calibration, 100.0f);
    EXPECT_EQ(Text(kCalibratedEdit), "是");
    EXPECT_EQ(Text(kStoredCountEdit), "3");
    EXPECT_EQ(Text(Row(1).collected), "50.20000");
}

// The range box in a program folder the system refuses to write into
// (read-only, also for root): the first click tells the refusal of
// config.ini with the system's reason, later clicks tell nothing new, and
// the box's state holds for the run while config.ini stays as it was.
TEST_F(LineTrim01Test, TheRangeBoxInAReadOnlyFolderIsToldOnceAndHoldsForTheRun) {
    OpenAndEnter({}, "EN");
    const std::string ini = page::GetProgramDir() + "config.ini";
    const auto fileBytes = [&ini] {
        std::ifstream in(ini, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string before = fileBytes();
    {
        test_support::ReadOnlyFolder readOnly(page::GetProgramDir());
        if (!readOnly.Made()) GTEST_SKIP() << "cannot make a folder unwritable here: " << readOnly.Why();
        const std::string reason = readOnly.Refusal() == EROFS ? "the disk or the file is read-only"
                                                               : "there is no permission to access it";
        ClearBoxes();
        for (const char* stored : {"1", "0", "1"}) {
            ASSERT_TRUE(uitest::Click(Control(kRangeCheck)));
            EXPECT_EQ(page::ReadIniString("LINETRIM", "CHK1", ini), stored);
        }
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_EQ(Boxes()[0].text, "The file " + ini + " could not be written: " + reason +
                                       ".\nThe settings hold until the program ends; at its next start the old ones "
                                       "apply again.");
    }
    EXPECT_EQ(fileBytes(), before);
    ClearRangeBox();
}

TEST_F(LineTrim01Test, FallingValuesInBarWithTheRangeWrittenToo) {
    OpenAndEnter([](sim::Simulator& sim) { SetRangeUnit(sim, 7); });
    ChooseCount(3);
    TypeRows({"3", "2", "1"}, {"0", "1", "2.5"});
    ASSERT_TRUE(uitest::Click(Control(kRangeCheck)));
    ASSERT_TRUE(Type(kLowerRangeEdit, "0"));
    ASSERT_TRUE(Type(kUpperRangeEdit, "2.5"));
    Press(kWriteButton);
    const std::vector<Frame> f = Frames();
    ASSERT_EQ(f.size(), 13u);
    EXPECT_EQ(f[6], (Frame{201, PointWrite(1, 2.0f, 100.0f)}));   // 1 bar written as 100 kPa
    EXPECT_EQ(f[9], (Frame{201, Write({0, 0x41, 0x03})}));        // direction bit set: falling
    EXPECT_EQ(f[12], (Frame{35, Cat(Cat({7}, FloatBytes(2.5f)), FloatBytes(0.0f))}));
    EXPECT_EQ(Text(Row(2).calibration), "2.500000");
}

// With the range box ticked, a range that is no number is refused naming
// its edit after the write's reads and before any table frame; the edits
// keep what was typed.
TEST_F(LineTrim01Test, ARangeToWriteThatIsNoNumberIsRefusedByName) {
    const trim_page_fixture::TypedRefusal cases[] = {
        {"empty", kUpperRangeEdit, "", "量程上限为空，请输入数值。"},
        {"a word", kLowerRangeEdit, "abc", "量程下限不是有效的数值，请输入数值。"},
        {"nan", kUpperRangeEdit, "nan", "量程上限不是有效的数值，请输入数值。"},
        {"past any double", kLowerRangeEdit, "1e999", "量程下限超出范围，请输入 %s 之间的数值。"},
        {"past single precision", kUpperRangeEdit, "3.5e38", "量程上限超出范围，请输入 %s 之间的数值。"},
    };
    OpenAndEnter([](sim::Simulator& sim) { SetRangeUnit(sim, 7); });
    ChooseCount(3);
    TypeRows({"3", "2", "1"}, {"0", "1", "2.5"});
    ASSERT_TRUE(uitest::Click(Control(kRangeCheck)));
    for (const auto& c : cases) {
        ASSERT_TRUE(Type(kLowerRangeEdit, "0"));
        ASSERT_TRUE(Type(kUpperRangeEdit, "2.5"));
        ASSERT_TRUE(Type(c.edit, c.typed));
        ExpectRefusedBeforeAnyFrame(kWriteButton, c.edit, c.typed,
                                    page::StrPrintf(c.box, trim_page_fixture::kSingleBounds), c.what);
    }
    EXPECT_EQ(Device().count, 0);
}

// The extension reads the rows inside the count by the typed-value rule: a
// refused one is told naming it after the question, nothing is filled and
// nothing is sent.
TEST_F(LineTrim01Test, AnExtensionOverARowThatIsNoNumberIsRefusedByName) {
    const trim_page_fixture::TypedRefusal cases[] = {
        {"a word", Row(1).calibration, "abc", "线性化2点的标定值不是有效的数值，请输入数值。"},
        {"nan", Row(2).collected, "nan", "线性化3点的原始采集值不是有效的数值，请输入数值。"},
        {"past any double", Row(0).collected, "1e999", "线性化1点的原始采集值超出范围，请输入 %s 之间的数值。"},
        {"past single precision", Row(2).calibration, "-1e39", "线性化3点的标定值超出范围，请输入 %s 之间的数值。"},
    };
    OpenAndEnter();
    ChooseCount(3);
    for (const auto& c : cases) {
        TypeRows({"0.1", "50.3", "100.2"}, {"0", "50", "100"});
        ASSERT_TRUE(Type(c.edit, c.typed));
        Frames();
        Press(kExtendPositiveButton);
        // The question comes first, as it always has; the refusal after it.
        ASSERT_EQ(Boxes().size(), 2u) << c.what;
        EXPECT_EQ(Boxes()[1].text, page::StrPrintf(c.box, trim_page_fixture::kSingleBounds)) << c.what;
        EXPECT_EQ(Boxes()[1].caption, "错误") << c.what;
        EXPECT_EQ(Text(c.edit), c.typed) << c.what;
        EXPECT_EQ(Text(kPointCountCombo), "3") << c.what;
        EXPECT_EQ(Text(Row(3).calibration), "") << c.what;
        EXPECT_TRUE(Frames().empty()) << c.what;
    }
}

using trim_page_fixture::WriteRefusal;
using Refusal = WriteRefusal;

class LineTrim01Refusals : public LineTrim01Test, public testing::WithParamInterface<Refusal> {};

TEST_P(LineTrim01Refusals, SendNoTableFrame) {
    const Refusal& r = GetParam();
    OpenAndEnter([&](sim::Simulator& sim) { SetRangeUnit(sim, r.unit); });
    ExpectWriteRefused(r, kWriteButton, {{15, {}}, {239, Guarded({})}});
    EXPECT_EQ(Device().count, 0) << r.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LineTrim01Refusals,
    testing::Values(
        Refusal{"no count", 0, {}, {}, 12, IDYES, "错误: 请选择线性化点数!", false},
        Refusal{"special unit", 3, {"1", "2", "3"}, {"0", "1", "2"}, 253, IDYES,
                "量程单位为特殊单位(Special)时不能校准, 也不能写入校准表。请先将量程单位改为kPa等单位。", true},
        Refusal{"a collected value missing", 3, {"1", "", "3"}, {"0", "1", "2"}, 12, IDYES,
                "错误: 原始采集值不完整, 请采集每个线性化点!", false},
        Refusal{"text that is no number", 3, {"1", "2", "3"}, {"0", "1x", "2"}, 12, IDYES,
                "线性化2点的标定值不是有效的数值，请输入数值。", false},
        Refusal{"a calibration value nan", 3, {"1", "2", "3"}, {"0", "nan", "2"}, 12, IDYES,
                "线性化2点的标定值不是有效的数值，请输入数值。", false},
        Refusal{"a calibration value 1e999", 3, {"1", "2", "3"}, {"1e999", "1", "2"}, 12, IDYES,
                "线性化1点的标定值超出范围，请输入 -3.402823e+38 到 3.402823e+38 之间的数值。", false},
        Refusal{"a calibration value just past single precision", 3, {"1", "2", "3"}, {"0", "1", "-3.5e38"}, 12,
                IDYES, "线性化3点的标定值超出范围，请输入 -3.402823e+38 到 3.402823e+38 之间的数值。", false},
        Refusal{"a collected value that is no number", 3, {"1", "abc", "3"}, {"0", "1", "2"}, 12, IDYES,
                "线性化2点的原始采集值不是有效的数值，请输入数值。", false},
        Refusal{"a collected value infinite", 3, {"inf", "2", "3"}, {"0", "1", "2"}, 12, IDYES,
                "线性化1点的原始采集值不是有效的数值，请输入数值。", false},
        Refusal{"equal neighbours", 3, {"1", "2", "3"}, {"0", "1", "1"}, 12, IDYES, "错误: 标定值升降序错误!", true},
        Refusal{"collected turn back", 3, {"1", "3", "2"}, {"0", "1", "2"}, 12, IDYES, "错误: 原始采集值升降序错误!",
                true},
        Refusal{"the user says no", 3, {"1", "2", "3"}, {"0", "1", "2"}, 12, IDNO, "", true}),
    [](const testing::TestParamInfo<Refusal>& info) { return "case" + std::to_string(info.index); });

TEST_F(LineTrim01Test, AFailingWriteSaysSoWithoutRetry) {
    OpenAndEnter();
    ChooseCount(3);
    TypeRows({"1", "2", "3"}, {"0", "1", "2"});
    ASSERT_TRUE(WriteWithTheTableRefused(kWriteButton, {15, 239, 202, 201}));
    EXPECT_EQ(Boxes()[1].caption, "错误");
    EXPECT_EQ(Text(kCalibratedEdit), "");
    EXPECT_EQ(Text(kStoredCountEdit), "");
}

TEST_F(LineTrim01Test, AFailedEnterShowsTheNoteAndTheReEnterButton) {
    EnterWithCommandSilent(kPage01, 14, kReEnterButton);
    EXPECT_FALSE(uitest::IsShown(Control(kWriteButton)));
    ASSERT_FALSE(Boxes().empty());
    ExpectReEnterBringsThePageBack(kTopLine, kEnterFailedNote, kReEnterButton, kWriteButton);
}

TEST_F(LineTrim01Test, WriteProtectionLeavesOnlyReading) {
    OpenAndEnter(trim_page_fixture::SetWriteProtect);
    ExpectOnlyReading({kPointCountCombo, kEqualDistributeButton, kLoadButton, kSaveButton, kWriteButton,
                       kExtendPositiveButton, kExtendMirroredButton},
                      kReadButton);
}

TEST_F(LineTrim01Test, EqualDistributionAndTheExtensionFillTheRows) {
    OpenAndEnter();
    ChooseCount(3);
    ASSERT_TRUE(Type(kLowerRangeEdit, "0"));
    ASSERT_TRUE(Type(kUpperRangeEdit, "100"));
    Press(kEqualDistributeButton);
    EXPECT_EQ(Text(Row(1).calibration), "50.00000");
    TypeRows({"0.1", "50.3", "100.2"}, {});
    Press(kExtendPositiveButton);
    EXPECT_EQ(Text(kPointCountCombo), "11");
    EXPECT_EQ(Text(Row(3).calibration), "25.00000");
    EXPECT_EQ(Text(Row(3).collected), "25.23750");
    EXPECT_TRUE(Enabled(Row(10).collect));
    EXPECT_FALSE(Enabled(Row(11).collect));
    EXPECT_TRUE(Frames().empty());
    // Mirroring needs a first value of 0 and at most 8 points.
    ASSERT_TRUE(Type(Row(0).calibration, "0.001"));
    ChooseCount(4);
    Press(kExtendMirroredButton);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "错误: 第一个标定值必须为0!");
}

class PointFileOnThePage : public LineTrim01Test {
protected:
    std::string File(const char* name, const std::string& content) { return folder_.File(name, content); }
    trim_page_fixture::ScratchFolder folder_{"ltf_page_"};
};

TEST_F(PointFileOnThePage, SaveAndLoadKeepTheCalibrationValues) {
    OpenAndEnter();
    uitest::FileDialogRecorder files;
    ExpectFiveRowsSavedAndLoaded(folder_, "five.ltf", "LTRIM_DATA", kSaveButton, kLoadButton, files);

    // A file not whole for the page is refused whole, in one box naming the
    // file and what is wrong; the table stays as it was.
    ExpectDamagedPointFilesRefused(folder_, point_file_cases::PresvalShape("LTRIM_DATA", 3, 21), kLoadButton, files,
                                   "0", "5");
    // A count past the rows once filled every row and selected nothing.
    files.Answer(File("wide.ltf", "[LTRIM_DATA]\r\nPOINTS=25\r\nPRESVAL0=12.5\r\n"));
    Press(kLoadButton);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Text(kPointCountCombo), "5");
    EXPECT_FALSE(Enabled(Row(20).calibration));
    // A file without a count is no point file of this page.
    files.Answer(File("none.ltf", "[LTRIM_DATA]\r\nPRESVAL0=1\r\n"));
    Press(kLoadButton);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Text(Row(0).calibration), "0");
    // A save that fails says so, and why.
    ExpectSaveIntoAMissingFolderTold(folder_, kSaveButton, files);
}

// ------------------------------------------------------- the collection dialog

class CollectOnThePage : public LineTrim01Test {
protected:
    void PrepareRow() {
        OpenAndEnter();
        ChooseCount(3);
        ASSERT_TRUE(Type(Row(0).calibration, "0"));
        Frames();
    }
    std::size_t Polls() { return RequestsOf(33); }
    // Whether the collection dialog shows its error line.
    static bool ErrorShown(CWnd* dialog) { return uitest::IsShown(uitest::FindControl(dialog, 19088)); }
};

TEST_F(CollectOnThePage, OkTakesTheLiveValueIntoTheRow) {
    PrepareRow();
    std::string shown, unit;
    bool okBefore = true;
    CollectTakingOk(Row(0).collect, 19090, 19042, [&](CWnd* dialog) {
        shown = uitest::ReadText(uitest::FindControl(dialog, 19090));
        unit = uitest::ReadText(uitest::FindControl(dialog, 19087));
        okBefore = false;
        uitest::RenderToPng(dialog, uitest::OutputPath("linetrim/LineTrimPage01_collect_CN.png"));
    });
    EXPECT_FALSE(okBefore);
    EXPECT_EQ(shown, "50.200");
    EXPECT_EQ(unit, "kPa");
    EXPECT_EQ(Text(Row(0).collected), "50.20000");
    // Device variables 4, 0, 1 and 2 each pass.
    bool allPolls = true;
    for (const Frame& f : Frames())
        if (f.command == 33) allPolls = allPolls && f.data == Bytes{4, 0, 1, 2};
    EXPECT_TRUE(allPolls);
}

TEST_F(CollectOnThePage, CancelLeavesTheRowAndASilentInstrumentShowsTheError) {
    PrepareRow();
    sim_.SetFault(0, 33, sim::Fault{sim::FaultKind::NoAnswer}, sim::kAlways);
    bool errorShown = false, okEnabled = true;
    CollectAndClick(Row(0).collect, 19090, ErrorShown, [&](CWnd* dialog) {
        errorShown = true;
        okEnabled = uitest::IsEnabled(uitest::FindControl(dialog, 19042));
    }, 19043);
    EXPECT_TRUE(errorShown);
    EXPECT_FALSE(okEnabled);
    EXPECT_EQ(Text(Row(0).collected), "");
}

// The dialog names the sensor value's unit from its opening, before any
// reading came (the instrument is silent): the unit the enter read brought
// with the sensor value (mbar), not the range's (kPa).
TEST_F(CollectOnThePage, TheUnitIsTheSensorValuesFromTheOpening) {
    OpenAndEnter([](sim::Simulator& sim) {
        sim.ModifyState(0, [](sim::DeviceState& s) { sim::monitor::PinUnit(s, 4, 8); });
    });
    ChooseCount(3);
    ASSERT_TRUE(Type(Row(0).calibration, "0"));
    sim_.SetFault(0, 33, sim::Fault{sim::FaultKind::NoAnswer}, sim::kAlways);
    Frames();
    std::string unit;
    bool okEnabled = true;
    CollectAndClick(Row(0).collect, 19090, ErrorShown, [&](CWnd* dialog) {
        unit = uitest::ReadText(uitest::FindControl(dialog, 19087));
        okEnabled = uitest::IsEnabled(uitest::FindControl(dialog, 19042));
    }, 19043);
    EXPECT_EQ(unit, "mbar");
    EXPECT_FALSE(okEnabled);
}

// A sensor value the instrument gives as NaN or infinity is no reading: OK
// goes off, the error line shows, and OK (or Enter) cannot take it; the
// row keeps the reading collected before.
TEST_F(CollectOnThePage, NonFiniteReadingIsNoReading) {
    PrepareRow();
    // A first reading into the row.
    CollectTakingOk(Row(0).collect, 19090, 19042);
    const std::string before = Text(Row(0).collected);
    ASSERT_EQ(before, "50.20000");
    for (const float bad : {std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::infinity()}) {
        SCOPED_TRACE(bad);
        sim_.ModifyState(0, [&](sim::DeviceState& s) { sim::monitor::PinValue(s, 4, bad); });
        bool okEnabled = true, errorShown = false;
        std::string shown = "x";
        {
            DialogScript driver([&](DialogScript& d) {
                CWnd* dialog = d.Dialog(&view_, 19090);
                const std::size_t seen = Polls();
                d.Until([&] { return Polls() >= seen + 3; });
                okEnabled = uitest::IsEnabled(uitest::FindControl(dialog, 19042));
                errorShown = uitest::IsShown(uitest::FindControl(dialog, 19088));
                shown = uitest::ReadText(uitest::FindControl(dialog, 19090));
                uitest::PressKey(dialog, VK_RETURN);
                uitest::Click(uitest::FindControl(dialog, 19043));
            }, kDialogNeverCame);
            ASSERT_TRUE(uitest::Click(Control(Row(0).collect)));
        }
        Settle();
        EXPECT_FALSE(okEnabled);
        EXPECT_TRUE(errorShown);
        EXPECT_EQ(shown, "");
        EXPECT_EQ(Text(Row(0).collected), before);
    }
}

// A reading cut short (the first slot incomplete, or the last byte of the
// fourth missing) is no reading: the value is cleared, the error line
// shown and OK disabled until a whole reply comes again.
TEST_F(CollectOnThePage, AReplyCutShortIsNoReading) {
    PrepareRow();
    std::vector<std::string> cutValues, wholeValues;
    std::vector<bool> cutOk, cutError, wholeOk;
    {
        DialogScript driver([&](DialogScript& d) {
            CWnd* dialog = d.Dialog(&view_, 19090);
            CWnd* ok = uitest::FindControl(dialog, 19042);
            CWnd* error = uitest::FindControl(dialog, 19088);
            d.Until([&] { return uitest::IsEnabled(ok); });
            for (const int dataBytes : {5, 23}) {
                sim_.SetFault(0, 33, sim::ShortDataFault(dataBytes), sim::kAlways);
                d.Until([&] { return uitest::IsShown(error); });
                cutValues.push_back(uitest::ReadText(uitest::FindControl(dialog, 19090)));
                cutOk.push_back(uitest::IsEnabled(ok));
                cutError.push_back(uitest::IsShown(error));
                sim_.SetFault(0, 33, sim::ShortDataFault(24), sim::kAlways);
                d.Until([&] { return uitest::IsEnabled(ok); });
                wholeValues.push_back(uitest::ReadText(uitest::FindControl(dialog, 19090)));
                wholeOk.push_back(uitest::IsEnabled(ok) && !uitest::IsShown(error));
            }
            uitest::Click(uitest::FindControl(dialog, 19043));
        }, kDialogNeverCame);
        ASSERT_TRUE(uitest::Click(Control(Row(0).collect)));
    }
    Settle();
    sim_.ClearFaults();
    EXPECT_EQ(cutValues, (std::vector<std::string>{"", ""}));
    EXPECT_EQ(cutOk, (std::vector<bool>{false, false}));
    EXPECT_EQ(cutError, (std::vector<bool>{true, true}));
    EXPECT_EQ(wholeValues, (std::vector<std::string>{"50.200", "50.200"}));
    EXPECT_EQ(wholeOk, (std::vector<bool>{true, true}));
    EXPECT_EQ(Text(Row(0).collected), "");
}

TEST_F(CollectOnThePage, OkDuringAPollWaitsForItWithoutBlocking) {
    PrepareRow();
    const std::size_t before = Polls();
    {
        DialogScript driver([&](DialogScript& d) {
            CWnd* dialog = d.Dialog(&view_, 19090);
            d.Until([&] { return uitest::IsEnabled(uitest::FindControl(dialog, 19042)); });
            // Every further answer comes late: OK lands while a poll is in flight.
            sim_.SetFault(0, 33, sim::Fault{sim::FaultKind::Late, 0, 60}, sim::kAlways);
            const std::size_t seen = Polls();
            d.Until([&] { return Polls() > seen; });
            uitest::Click(uitest::FindControl(dialog, 19042));
        }, kDialogNeverCame);
        ASSERT_TRUE(uitest::Click(Control(Row(0).collect)));
    }
    Settle();
    EXPECT_EQ(Text(Row(0).collected), "50.20000");
    const std::size_t after = Polls();
    EXPECT_GT(after, before);
    // Nothing polls once the dialog has ended.
    Settle();
    EXPECT_EQ(Polls(), after);
    EXPECT_FALSE(busy_.IsBusy());
}

// The page closed while its collection dialog polls: the dialog's loop is
// stopped and joined before the page goes, nothing polls afterwards and the
// host is left idle.
TEST_F(CollectOnThePage, ClosingThePageDuringACollectionJoinsTheLoop) {
    PrepareRow();
    {
        DialogScript driver([&](DialogScript& d) {
            CWnd* dialog = d.Dialog(&view_, 19090);
            d.Until([&] { return uitest::IsEnabled(uitest::FindControl(dialog, 19042)); });
            // Late answers: the page goes while a poll is on the line.
            sim_.SetFault(0, 33, sim::Fault{sim::FaultKind::Late, 0, 60}, sim::kAlways);
            const std::size_t seen = Polls();
            d.Until([&] { return Polls() > seen; });
            PostToUiThread([this] { pages_.UnloadDriver(); });
        }, kDialogNeverCame);
        uitest::Click(Control(Row(0).collect));   // returns once the dialog has ended
    }
    Settle();
    EXPECT_EQ(Page(), nullptr);
    const std::size_t after = Polls();
    Settle();
    EXPECT_EQ(Polls(), after) << "no poll after the page is gone";
    EXPECT_FALSE(busy_.IsBusy());
}

TEST_F(CollectOnThePage, ARowWithoutCalibrationValueOpensNoDialog) {
    OpenAndEnter();
    ChooseCount(3);
    Press(Row(1).collect);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "错误: 请输入压力\"标定值\"!");
    EXPECT_TRUE(Frames().empty());
}

// --------------------------------------------------------------- screenshots

class LineTrim01Languages : public LineTrim01Test, public testing::WithParamInterface<const char*> {};

TEST_P(LineTrim01Languages, Screenshot) {
    const std::string language = GetParam();
    OpenAndEnter([](sim::Simulator& sim) { SetTable(sim, InEffect({{0.1f, 0}, {50.2f, 50}, {99.7f, 100}})); },
                 language);
    Press(kReadButton);
    EXPECT_EQ(Text(kCalibratedEdit), language == "EN" ? "Calibrated" : "已校准");
    EXPECT_EQ(Text(kCalibrationGroup), language == "EN" ? "Calibration value (kPa):" : "标定值(kPa):");
    EXPECT_TRUE(uitest::RenderToPng(Page(), uitest::OutputPath("linetrim/LineTrimPage01_" + language + ".png")));
}

INSTANTIATE_TEST_SUITE_P(Languages, LineTrim01Languages, testing::Values("CN", "EN"));

}  // namespace linetrim_test::linetrim01

namespace linetrim_test::linetrim01 {

class LineTrim01SilentPoint : public LineTrim01Test, public testing::WithParamInterface<trim_page_fixture::SilentTablePoint> {};

TEST_P(LineTrim01SilentPoint, TheBoxTellsHowFarTheTableGot) {
    OpenAndEnter();
    ExpectTableWriteSilentAt(kWriteButton, 4, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Points, LineTrim01SilentPoint, testing::ValuesIn(trim_page_fixture::SilentTablePoints()),
                         trim_page_fixture::SilentTablePointName);

}  // namespace linetrim_test::linetrim01
