// The 15-point line trim pages as the program runs them, each against the
// simulated instrument of its family: the enter read in each variant's
// order, the write with the calibration values converted the variant's way
// (range units, fixed factors, millimetres, the work mode), the read back,
// the resistance input, the refusals before any table frame, the paced
// collection of LineTrimPage02 from the simulator's request log, the focus
// of LineTrimPage06's collection, and screenshots in both languages with the
// abbreviation legend only in English.
#include "linetrim_frames.h"
#include "page_fixture.h"

#include "dialog_driver.h"

#include "linetrim/linetrim.h"
#include "platform/hart_timing.h"
#include "platform/ui/app.h"
#include "platform/ui/controls.h"
#include "platform/ui/test_tools.h"
#include "sim/b712t_profile.h"
#include "sim/linetrim_table.h"

#include <array>
#include <chrono>
#include <cmath>
#include <thread>

namespace linetrim_test::linetrim15 {

using dialog_driver::Until;
using dialog_driver::WithCollectDialog;
using namespace page_test;
using namespace linetrim;

const PageSetup kPage02{"LineTrimPage02", "b711r62", "5C3DB7110462B.men", "CN", kTitle};
const PageSetup kPage04{"LineTrimPage04", "b711r64", "5C3DB7110464B.men", "CN", kTitle};
const PageSetup kPage05{"LineTrimPage05", "b713r65", "5C3DB7130665B.men", "CN", kTitle};
const PageSetup kPage06{"LineTrimPage06", "b711r66", "5C3DB7110466B.men", "CN", kTitle};
const PageSetup kPage07{"LineTrimPage07", "b712t", "5C3DB7120509B.men", "CN", kTitle};

const Frame kUnitRecordGuarded{239, Guarded({})};
const Frame kUnitRecordPlain{239, {}};

void SetWorkMode(sim::Simulator& sim, std::uint8_t mode) {
    sim.ModifyState(0, [&](sim::DeviceState& s) {
        sim::MutableRecord(s, sim::b712t::KindRecord(sim::b712t::kPvKindSubCommand), 1)[0] = mode;
    });
}

class LineTrim15Test : public LineTrimFixture {
protected:
    void OpenAndEnter(const PageSetup& page, const std::function<void(sim::Simulator&)>& prepare = {},
                      std::string language = "CN") {
        EnterPage(trim_page_fixture::InLanguage(page, std::move(language)), prepare);
        ClearRangeBox();
    }
    std::size_t Polls() { return RequestsOf(33); }
};

// ------------------------------------------------------------ enter reads

struct EnterCase {
    PageSetup page;
    std::vector<Frame> frames;
};

class LineTrim15Enter : public LineTrim15Test, public testing::WithParamInterface<EnterCase> {};

TEST_P(LineTrim15Enter, ReadsInItsOrderAndOffersTwoToFifteenPoints) {
    const EnterCase& c = GetParam();
    OpenAndEnter(c.page);
    EXPECT_EQ(enterFrames_, c.frames) << c.page.plugin;
    EXPECT_EQ(Count(kPointCountCombo), 14) << c.page.plugin;
    EXPECT_EQ(Text(kCalibratedEdit), "未校准") << c.page.plugin;
    EXPECT_FALSE(uitest::IsShown(Control(kLegendTitle))) << "no legend with the Chinese user interface";
    EXPECT_TRUE(Boxes().empty());
    // Everything read: a second enter sends nothing but the handshake.
    pages_.OnMenuItemChosen(korvane::kSelectRoot);
    Enter();
    Settle();
    EXPECT_TRUE(ReadFrames().empty()) << c.page.plugin;
}

INSTANTIATE_TEST_SUITE_P(
    Variants, LineTrim15Enter,
    testing::Values(
        EnterCase{kPage02, {kLimits, kRange, kUnitRecordGuarded, kFlags, kCount, kSensor, kInputKind}},
        EnterCase{kPage04, {kLimits, kRange, kUnitRecordGuarded, kFlags, kCount, kSensor, kInputKind}},
        EnterCase{kPage05, {kLimits, kRange, kUnitRecordGuarded, kFlags, kCount, kSensor, kInputKind}},
        EnterCase{kPage06, {kLimits, kRange, kFlags, kCount, kSensor, kInputKind, kUnitRecordPlain}},
        EnterCase{kPage07, {kLimits, kRange, kFlags, kCount, kSensor, {204, Guarded({31, 0, 0})}}}),
    [](const testing::TestParamInfo<EnterCase>& info) { return std::string(info.param.page.plugin); });

// ------------------------------------------------------- write and read

struct WriteCase {
    PageSetup page;
    std::function<void(sim::Simulator&)> prepare;
    std::vector<const char*> typed;       // three calibration values in the range unit
    std::array<float, 3> stored;          // what the instrument is sent (kPa or mm)
    std::vector<Frame> reads;             // the write's reads before its checks
    const char* unitShown;                // 19083
    const char* captionUnit;              // inside the calibration column's caption
    const char* lastShown;                // row 3 after the write's echo
};

class LineTrim15Write : public LineTrim15Test, public testing::WithParamInterface<WriteCase> {};

TEST_P(LineTrim15Write, ConvertsSendsInOrderAndTheInstrumentKeepsIt) {
    const WriteCase& c = GetParam();
    OpenAndEnter(c.page, c.prepare);
    EXPECT_EQ(Text(kUnitEdit), c.unitShown);
    EXPECT_EQ(Text(kCalibrationGroup), std::string("标定值(") + c.captionUnit + "):");
    ChooseCount(3);
    TypeRows({"1", "2", "3"}, c.typed);
    // The control byte keeps its two top bits through the write, the
    // direction byte its others; bit 0 of each is the table's.
    const sim::linetrim::LineTrim before = Device();
    const std::uint8_t kept = before.control & 0xC0;
    Press(kWriteButton);
    std::vector<Frame> expected = c.reads;
    const std::vector<Frame> table{
        {202, Read(0)},
        {201, Write({0, kept, before.direction})},
        {201, Write({2, 3})},
        {201, PointWrite(0, 1.0f, c.stored[0])},
        {201, PointWrite(1, 2.0f, c.stored[1])},
        {201, PointWrite(2, 3.0f, c.stored[2])},
        {202, Read(0)},
        {201, Write({0, static_cast<std::uint8_t>(kept | 0x01), static_cast<std::uint8_t>(before.direction & 0xFE)})},
        {201, Write({250})},
        {201, Write({255})},
    };
    expected.insert(expected.end(), table.begin(), table.end());
    EXPECT_EQ(Frames(), expected) << c.page.plugin;
    ASSERT_EQ(Boxes().size(), 1u) << "the question only";
    EXPECT_EQ(Text(kCalibratedEdit), "已校准");   // by key after a write on this page
    EXPECT_EQ(Text(kStoredCountEdit), "3");
    EXPECT_EQ(Text(Row(2).calibration), c.lastShown);
    const sim::linetrim::LineTrim t = Device();
    ASSERT_EQ(t.points.size(), 3u);
    EXPECT_EQ(t.points[2].calibration, c.stored[2]);

    // Read back: the rows show the instrument's values in the range unit again.
    ASSERT_TRUE(Type(Row(2).calibration, "7"));
    Press(kReadButton);
    EXPECT_EQ(Text(Row(2).calibration), c.lastShown) << c.page.plugin;
    EXPECT_EQ(Text(kPointCountCombo), "3");
}

INSTANTIATE_TEST_SUITE_P(
    Variants, LineTrim15Write,
    testing::Values(
        // bar by the range build: 2.5 bar is 250 kPa.
        WriteCase{kPage02, [](sim::Simulator& s) { SetRangeUnit(s, 7); }, {"0", "1", "2.5"}, {0.0f, 100.0f, 250.0f},
                  {kRange, kUnitRecordGuarded}, "bar", "bar", "2.500000"},
        // degF with its offset: 212 degF is 100.
        WriteCase{kPage04, [](sim::Simulator& s) { SetRangeUnit(s, 33); }, {"32", "122", "212"}, {0.0f, 50.0f, 100.0f},
                  {kRange, kUnitRecordGuarded}, "degF", "degF", "212.0000"},
        // feet to millimetres.
        WriteCase{kPage05, [](sim::Simulator& s) { SetRangeUnit(s, 44); }, {"0", "1", "2.5"}, {0.0f, 304.8f, 762.0f},
                  {kRange, kUnitRecordGuarded}, "feet", "feet", "2.500000"},
        // the fixed factors; the caption carries no unit, and no 239 in the write.
        WriteCase{kPage06, [](sim::Simulator& s) { SetRangeUnit(s, 7); }, {"0", "1", "2.5"}, {0.0f, 100.0f, 250.0f},
                  {kRange}, "bar", "", "2.500000"},
        // pressure work mode: the range unit shown, the fixed factors of the conversion.
        WriteCase{kPage07,
                  [](sim::Simulator& s) {
                      SetRangeUnit(s, 7);
                      SetWorkMode(s, 2);
                  },
                  {"0", "1", "2.5"}, {0.0f, 100.0f, 250.0f}, {kRange}, "bar", "bar", "2.500000"}),
    [](const testing::TestParamInfo<WriteCase>& info) { return std::string(info.param.page.plugin); });

TEST_F(LineTrim15Test, TheTemperatureWorkModeShowsKilopascal) {
    OpenAndEnter(kPage07, [](sim::Simulator& s) {
        SetRangeUnit(s, 19);   // m3/h: outside the fixed factors, the values pass unchanged
        SetWorkMode(s, 3);
        SetTable(s, {{1.0f, 10.0f}, {2.0f, 20.0f}});
    });
    EXPECT_EQ(Text(kUnitEdit), "kPa");
    EXPECT_EQ(Text(kCalibrationGroup), "标定值(kPa):");
    Press(kReadButton);
    EXPECT_EQ(Text(Row(1).calibration), "20.00000");
    EXPECT_EQ(Commands(Frames()), (std::vector<int>{202, 202, 202, 202})) << "no 239 on this page";
}

// A range unit the length page's table lacks: the unit edit shows "NULL"
// as a bound edit does, the caption the code the instrument sent, and the
// values pass unchanged.
TEST_F(LineTrim15Test, AnUnknownRangeUnitShowsAsItsCode) {
    OpenAndEnter(kPage05, [](sim::Simulator& s) {
        SetRangeUnit(s, 12);
        SetTable(s, {{1.0f, 10.0f}, {2.0f, 20.0f}});
    });
    EXPECT_EQ(Text(kUnitEdit), "NULL");
    EXPECT_EQ(Text(kCalibrationGroup), "标定值(0x0C):");
    Press(kReadButton);
    EXPECT_EQ(Text(Row(1).calibration), "20.00000");
}

// ------------------------------------------------------ resistance input

TEST_F(LineTrim15Test, AResistanceInputChangesCaptionRangeAndChecks) {
    OpenAndEnter(kPage02, [](sim::Simulator& s) { SetInputKind(s, 1); });
    EXPECT_EQ(Text(kCalibrationGroup), "标定值(Ω):");
    for (const int id : {kLowerRangeEdit, kUpperRangeEdit, kRangeCheck, kEqualDistributeButton})
        EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_TRUE(Enabled(kWriteButton));
    ChooseCount(3);
    // Spreading is refused even where the button is pressed by other means.
    ClearBoxes();
    Page()->SendMessage(WM_COMMAND, MAKEWPARAM(kEqualDistributeButton, BN_CLICKED), 0);
    Settle();
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "输入为电阻时不能平均分配标定值。");
    EXPECT_TRUE(Frames().empty());
}

TEST_F(LineTrim15Test, APressureInputKeepsTheRangeControls) {
    OpenAndEnter(kPage02, [](sim::Simulator& s) { SetInputKind(s, 0); });
    EXPECT_EQ(Text(kCalibrationGroup), "标定值(kPa):");
    for (const int id : {kLowerRangeEdit, kUpperRangeEdit, kRangeCheck, kEqualDistributeButton})
        EXPECT_TRUE(Enabled(id)) << id;
    ChooseCount(2);   // the 15-point page spreads over two points already
    ASSERT_TRUE(Type(kLowerRangeEdit, "0"));
    ASSERT_TRUE(Type(kUpperRangeEdit, "100"));
    Press(kEqualDistributeButton);
    EXPECT_EQ(Text(Row(1).calibration), "100.0000");
    EXPECT_TRUE(Boxes().empty());
}

// -------------------------------------------------------------- refusals

TEST_F(LineTrim15Test, AnUnreadOrZeroLengthDivisorRefusesTheWrite) {
    // Metres need the divisor; the instrument reports 0.
    OpenAndEnter(kPage02, [](sim::Simulator& s) {
        SetRangeUnit(s, 45);
        s.ModifyState(0, [](sim::DeviceState& st) { sim::MutableRecord(st, "medium_density", 4) = {0, 0, 0, 0}; });
    });
    ChooseCount(2);
    TypeRows({"1", "2"}, {"0", "1"});
    Press(kWriteButton);
    EXPECT_EQ(Frames(), (std::vector<Frame>{kRange, kUnitRecordGuarded}));
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].caption, "错误");
    EXPECT_EQ(Device().count, 0);
}

TEST_F(LineTrim15Test, SpecialUnitAndMissingCountRefuseBeforeTheTable) {
    OpenAndEnter(kPage05, [](sim::Simulator& s) { SetRangeUnit(s, 253); });
    Press(kWriteButton);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "错误: 请选择线性化点数!");
    EXPECT_TRUE(Frames().empty());
    ChooseCount(2);
    TypeRows({"1", "2"}, {"0", "1"});
    Press(kWriteButton);
    EXPECT_EQ(Frames(), (std::vector<Frame>{kRange, kUnitRecordGuarded}));
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "量程单位为特殊单位(Special)时不能校准, 也不能写入校准表。请先将量程单位改为kPa等单位。");
}

TEST_F(LineTrim15Test, AFailedEnterShowsTheFifteenPointNoteAndButton) {
    EnterWithCommandSilent(kPage06, 239, kReEnterButton15);
    EXPECT_TRUE(uitest::IsShown(Control(kEnterFailedNote15)));
    EXPECT_FALSE(uitest::IsShown(Control(kWriteButton)));
    ExpectReEnterBringsThePageBack(kTopLine, kEnterFailedNote15, kReEnterButton15, kWriteButton);
    EXPECT_FALSE(uitest::IsShown(Control(kReEnterButton15)));
}

// ------------------------------------------------- the collection dialogs

// LineTrimPage02 reads its live value no more often than once each 600 ms:
// measured on the line, with the pages' pauses at their real length.
TEST_F(LineTrim15Test, ThePagedCollectionReadsAtMostOnceEach600Ms) {
    OpenAndEnter(kPage02);
    ChooseCount(2);
    ASSERT_TRUE(Type(Row(0).calibration, "0"));
    Frames();
    hart::Timing real = hart::Timing::Fast();
    real.pagePausePercent = 100;
    hart::UsePageTiming(real);
    const std::size_t before = Polls();
    std::string shown;
    WithCollectDialog(
        &view_, 19090,
        [&](CWnd* dialog) {
            EXPECT_TRUE(Until([&] { return Polls() >= before + 4; }));
            EXPECT_TRUE(Until([&] { return uitest::IsEnabled(uitest::FindControl(dialog, 19042)); }));
            shown = uitest::ReadText(uitest::FindControl(dialog, 19090));
            uitest::RenderToPng(dialog, uitest::OutputPath("linetrim/LineTrimPage02_collect_CN.png"));
            uitest::Click(uitest::FindControl(dialog, 19042));
        },
        [&] { uitest::Click(Control(Row(0).collect)); });
    hart::UsePageTiming(hart::Timing::Fast());
    Settle();
    std::vector<std::int64_t> starts;
    for (const auto& r : sim_.Requests())
        if (r.frame.command == 33) starts.push_back(r.firstByteNs);
    ASSERT_GE(starts.size(), before + 4);
    for (std::size_t i = before + 1; i < starts.size(); ++i)
        EXPECT_GE(starts[i] - starts[i - 1], 550'000'000) << "poll " << i;
    EXPECT_FALSE(shown.empty());
    EXPECT_EQ(Text(Row(0).collected).empty(), false);
    // The host's tries are back at three afterwards: a silent instrument gets three tries.
    sim_.SetFault(0, 202, sim::Fault{sim::FaultKind::NoAnswer}, sim::kAlways);
    Frames();
    Press(kReadButton);
    EXPECT_EQ(Commands(Frames()), (std::vector<int>{239, 202, 202, 202}));
}

// LineTrimPage02's collection dialog places its value line by the user
// interface's language, at the pixel places its design gives.
class LineTrim15Placement : public LineTrim15Test, public testing::WithParamInterface<const char*> {};

TEST_P(LineTrim15Placement, TheValueLineSitsWhereTheLanguageWantsIt) {
    const std::string language = GetParam();
    OpenAndEnter(kPage02, {}, language);
    ChooseCount(2);
    ASSERT_TRUE(Type(Row(0).calibration, "0"));
    std::vector<std::array<int, 4>> placed;
    WithCollectDialog(
        &view_, 19090,
        [&](CWnd* dialog) {
            for (const int id : {19089, 19090, 19087}) {
                CRect r;
                uitest::FindControl(dialog, id)->GetWindowRect(&r);
                dialog->ScreenToClient(&r);
                placed.push_back({r.left, r.top, r.Width(), r.Height()});
            }
            uitest::Click(uitest::FindControl(dialog, 19043));
        },
        [&] { uitest::Click(Control(Row(0).collect)); });
    Settle();
    const int right = language == "EN" ? 25 : 0;
    EXPECT_EQ(placed, (std::vector<std::array<int, 4>>{
                          {27 + right, 49, 105, 26}, {143 + right, 49, 101, 26}, {251 + right, 49, 74, 26}}));
}

INSTANTIATE_TEST_SUITE_P(Languages, LineTrim15Placement, testing::Values("CN", "EN"));

TEST_F(LineTrim15Test, TheNarrowCollectionPutsTheFocusOnCancelAfterEachPoll) {
    OpenAndEnter(kPage06);
    ChooseCount(2);
    ASSERT_TRUE(Type(Row(0).calibration, "0"));
    bool focused = false, errorLine = false;
    WithCollectDialog(
        &view_, 19090,
        [&](CWnd* dialog) {
            CWnd* ok = uitest::FindControl(dialog, 19042);
            CWnd* cancel = uitest::FindControl(dialog, 19043);
            EXPECT_TRUE(Until([&] { return uitest::IsEnabled(ok); }));
            focused = Until([&] { return CWnd::GetFocus() == cancel; });
            sim_.SetFault(0, 33, sim::Fault{sim::FaultKind::NoAnswer}, sim::kAlways);
            errorLine = Until([&] { return uitest::IsShown(uitest::FindControl(dialog, 19088)); });
            uitest::RenderToPng(dialog, uitest::OutputPath("linetrim/LineTrimPage06_collect_CN.png"));
            uitest::Click(cancel);
        },
        [&] { uitest::Click(Control(Row(0).collect)); });
    Settle();
    EXPECT_TRUE(focused);
    EXPECT_TRUE(errorLine);
    EXPECT_EQ(Text(Row(0).collected), "");
}

TEST_F(LineTrim15Test, AResistanceFarFromItsCalibrationValueIsKeptWithAWarning) {
    OpenAndEnter(kPage04, [](sim::Simulator& s) { SetInputKind(s, 2); });
    ChooseCount(2);
    ASSERT_TRUE(Type(Row(0).calibration, "100"));   // the simulated reading is 50.2
    WithCollectDialog(
        &view_, 19090,
        [&](CWnd* dialog) {
            EXPECT_TRUE(Until([&] { return uitest::IsEnabled(uitest::FindControl(dialog, 19042)); }));
            uitest::Click(uitest::FindControl(dialog, 19042));
        },
        [&] { uitest::Click(Control(Row(0).collect)); });
    Settle();
    EXPECT_EQ(Text(Row(0).collected), "50.20000");
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].caption, "提示");
}

// ------------------------------------------------------------ screenshots

struct ShotCase {
    PageSetup page;
    const char* language;
};

class LineTrim15Languages : public LineTrim15Test, public testing::WithParamInterface<ShotCase> {};

TEST_P(LineTrim15Languages, ScreenshotWithTheLegendOnlyInEnglish) {
    const ShotCase& c = GetParam();
    const std::string language = c.language;
    OpenAndEnter(c.page, [](sim::Simulator& s) { SetTable(s, {{0.1f, 0.0f}, {50.2f, 50.0f}, {99.7f, 100.0f}}); },
                 language);
    Press(kReadButton);
    EXPECT_EQ(Text(kCalibratedEdit), language == "EN" ? "Calibrated" : "已校准");
    EXPECT_EQ(uitest::IsShown(Control(kLegendTitle)), language == "EN");
    EXPECT_EQ(Control(kLegendPressure) != nullptr && uitest::IsShown(Control(kLegendPressure)),
              language == "EN" && std::string(c.page.plugin) != "LineTrimPage05");
    EXPECT_TRUE(uitest::RenderToPng(
        Page(), uitest::OutputPath("linetrim/" + std::string(c.page.plugin) + "_" + language + ".png")));
}

INSTANTIATE_TEST_SUITE_P(
    Variants, LineTrim15Languages,
    testing::Values(ShotCase{kPage02, "CN"}, ShotCase{kPage02, "EN"}, ShotCase{kPage04, "CN"}, ShotCase{kPage04, "EN"},
                    ShotCase{kPage05, "CN"}, ShotCase{kPage05, "EN"}, ShotCase{kPage06, "CN"}, ShotCase{kPage06, "EN"},
                    ShotCase{kPage07, "CN"}, ShotCase{kPage07, "EN"}),
    [](const testing::TestParamInfo<ShotCase>& info) {
        return std::string(info.param.page.plugin) + "_" + info.param.language;
    });

}  // namespace linetrim_test::linetrim15
