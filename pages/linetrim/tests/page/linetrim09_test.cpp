// LineTrimPage09 (the B711's 15-point line trim page with every text fixed in
// Chinese and one font) as the program runs it against its simulated
// instrument: the enter read in its order with 239 asked without data, the
// enter that goes on after a failed handshake, the write with the fixed
// factors and the read back, the refusals before any table frame, the
// failure texts, the resistance input with the write-protect gate, the
// input kind read after a collection when it is unread, the point-file
// folder, the page-id box, and screenshots in both languages (the texts and
// the font stay the same).
#include "linetrim_frames.h"
#include "page_fixture.h"

#include "dialog_driver.h"

#include "linetrim/linetrim.h"
#include "platform/ui/app.h"
#include "platform/ui/controls.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/gdi.h"
#include "platform/ui/test_tools.h"
#include "sim/linetrim_table.h"

#include <filesystem>

namespace linetrim_test::linetrim09 {

using dialog_driver::Until;
using dialog_driver::WithCollectDialog;
using namespace page_test;
using namespace linetrim;

const PageSetup kPage09{"LineTrimPage09", "b711r69", "5C3DB7110469B.men", "CN", kTitle};

const Frame kUnitRecord{239, {}};
const std::vector<Frame> kEnterFrames{kLimits, kRange, kFlags, kCount, kSensor, kInputKind, kUnitRecord};

constexpr unsigned kIconError = 0x10;
const char* const kSendFailed = "错误: 命令发送失败!";

using trim_page_fixture::SetWriteProtect;

class LineTrim09Test : public LineTrimFixture {
protected:
    void OpenAndEnter(const std::function<void(sim::Simulator&)>& prepare = {}, std::string language = "CN") {
        EnterPage(trim_page_fixture::InLanguage(kPage09, std::move(language)), prepare);
        SetRangeTick(false);
    }
    bool RangeTicked() {
        auto* box = dynamic_cast<CButton*>(Control(kRangeCheck));
        return box != nullptr && box->GetCheck() == BST_CHECKED;
    }
    // The tick alone: a click would store it in the program folder's
    // config.ini, which tests running beside this one read.
    void SetRangeTick(bool ticked) {
        if (auto* box = dynamic_cast<CButton*>(Control(kRangeCheck)))
            box->SetCheck(ticked ? BST_CHECKED : BST_UNCHECKED);
    }
    // Leaves the page and enters it again (the host sends only what is unread).
    void ReEnter() {
        pages_.OnMenuItemChosen(korvane::kSelectRoot);
        Enter();
        Settle();
    }
    void Command(int id) {
        ClearBoxes();
        Page()->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
        Settle();
    }
    // Collects row `row`, taking the first good reading with OK.
    void CollectWithOk(int row, const std::function<void(CWnd* dialog)>& look = {}) {
        WithCollectDialog(
            &view_, 19090,
            [&](CWnd* dialog) {
                CWnd* ok = uitest::FindControl(dialog, 19042);
                EXPECT_TRUE(Until([&] { return uitest::IsEnabled(ok); }));
                if (look) look(dialog);
                uitest::Click(ok);
            },
            [&] { uitest::Click(Control(Row(row).collect)); });
        Settle();
    }
};

std::string FaceOf(CWnd* w) {
    LOGFONT lf{};
    if (w == nullptr || w->GetFont() == nullptr || w->GetFont()->GetLogFont(&lf) == 0) return {};
    return std::string(lf.lfFaceName) + "/" + std::to_string(lf.lfHeight);
}

// ------------------------------------------------------------ enter

TEST_F(LineTrim09Test, EnterReadsInItsOrderWithTheUnitRecordLastAndWithoutData) {
    OpenAndEnter();
    EXPECT_EQ(enterFrames_, kEnterFrames);
    EXPECT_EQ(Count(kPointCountCombo), 14);
    EXPECT_EQ(Text(kCalibratedEdit), "否");
    EXPECT_EQ(Text(kStoredCountEdit), "");
    EXPECT_EQ(Text(kUnitEdit), "kPa");
    EXPECT_EQ(Text(kCalibrationGroup), "标定值(kPa):");
    EXPECT_EQ(Text(kCollectedGroup).rfind("传感器值(", 0), 0u) << Text(kCollectedGroup);
    EXPECT_EQ(Control(kLegendTitle), nullptr) << "no legend on this page";
    EXPECT_TRUE(Boxes().empty());
    // Everything read: a second enter sends nothing but the handshake.
    ReEnter();
    EXPECT_TRUE(ReadFrames().empty());
}

// The enter goes on after a failed handshake, and fails only where the
// handshake was all it did.
TEST_F(LineTrim09Test, AFailedHandshakeFailsTheEnterOnlyWhereNothingElseWasRead) {
    EnterWithCommandSilent(kPage09, 253, kReadButton);
    EXPECT_EQ(ReadFrames(), kEnterFrames);
    EXPECT_TRUE(Boxes().empty()) << "the items read: the enter counts as done";
    EXPECT_FALSE(uitest::IsShown(Control(kEnterFailedNoteFixed)));

    ReEnter();
    EXPECT_TRUE(ReadFrames().empty());
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, (std::string(kSendFailed) + "\n仪表没有应答命令253。"));
    EXPECT_EQ(Boxes()[0].caption, "错误");
    EXPECT_TRUE(uitest::IsShown(Control(kEnterFailedNoteFixed)));
    EXPECT_TRUE(uitest::IsShown(Control(kReEnterButtonFixed)));
    EXPECT_FALSE(uitest::IsShown(Control(kWriteButton)));
    ExpectReEnterBringsThePageBack(kTopLine, kEnterFailedNoteFixed, kReEnterButtonFixed, kWriteButton);
    EXPECT_FALSE(uitest::IsShown(Control(kEnterFailedNoteFixed)));
}

TEST_F(LineTrim09Test, AFailedEnterCommandShowsTheFixedFailure) {
    EnterWithCommandSilent(kPage09, 239, kReEnterButtonFixed);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, (std::string(kSendFailed) + "\n仪表没有应答命令239。"));
    EXPECT_EQ(Boxes()[0].type & 0xF0u, kIconError);
    EXPECT_FALSE(uitest::IsShown(Control(kReadButton)));
}

// ------------------------------------------------------- write and read

TEST_F(LineTrim09Test, WriteConvertsByTheFixedFactorsAndTheReadShowsItBack) {
    // degF with its offset: 212 degF is sent as 100.
    OpenAndEnter([](sim::Simulator& s) { SetRangeUnit(s, 33); });
    EXPECT_EQ(Text(kCalibrationGroup), "标定值(degF):");
    ChooseCount(3);
    TypeRows({"1", "2", "3"}, {"32", "122", "212"});
    const sim::linetrim::LineTrim before = Device();
    const std::uint8_t kept = before.control & 0xC0;
    Press(kWriteButton);
    const std::vector<Frame> expected{
        kRange,   // the write's only read: no 239
        {202, Read(0)},
        {201, Write({0, kept, before.direction})},
        {201, Write({2, 3})},
        {201, PointWrite(0, 1.0f, 0.0f)},
        {201, PointWrite(1, 2.0f, 50.0f)},
        {201, PointWrite(2, 3.0f, 100.0f)},
        {202, Read(0)},
        {201, Write({0, static_cast<std::uint8_t>(kept | 0x01), static_cast<std::uint8_t>(before.direction & 0xFE)})},
        {201, Write({250})},
        {201, Write({255})},
    };
    EXPECT_EQ(Frames(), expected);
    ASSERT_EQ(Boxes().size(), 1u) << "the question only";
    EXPECT_EQ(Boxes()[0].text,
              "   提示: 将把新的线性化标定数据写入到仪表中!\n原有的线性化标定数据将取消!请确认是否需要继续?");
    EXPECT_EQ(Boxes()[0].caption, "提示");
    EXPECT_EQ(Text(kCalibratedEdit), "是");
    EXPECT_EQ(Text(kStoredCountEdit), "3");
    EXPECT_EQ(Text(Row(2).calibration), "212.0000");
    const sim::linetrim::LineTrim t = Device();
    ASSERT_EQ(t.points.size(), 3u);
    EXPECT_EQ(t.points[1].calibration, 50.0f);

    // Read back: 239 without data first, then the table.
    ASSERT_TRUE(Type(Row(2).calibration, "7"));
    Press(kReadButton);
    EXPECT_EQ(Frames(), (std::vector<Frame>{kUnitRecord, kFlags, kCount, {202, Read(4, 0)}, {202, Read(4, 1)},
                                            {202, Read(4, 2)}}));
    EXPECT_EQ(Text(Row(2).calibration), "212.0000");
    EXPECT_EQ(Text(kPointCountCombo), "3");
    EXPECT_TRUE(Boxes().empty());
}

// ------------------------------------------------------------ refusals

struct RefusalCase {
    const char* name;
    std::uint8_t rangeUnit;
    int count;   // 0: none chosen
    std::vector<const char*> collected;
    std::vector<const char*> calibration;
    const char* text;
    std::vector<Frame> frames;   // before the refusal (none for an empty value)
};

class LineTrim09Refusals : public LineTrim09Test, public testing::WithParamInterface<RefusalCase> {};

TEST_P(LineTrim09Refusals, TheFixedTextAndNoTableFrame) {
    const RefusalCase& c = GetParam();
    OpenAndEnter([&c](sim::Simulator& s) { SetRangeUnit(s, c.rangeUnit); });
    if (c.count != 0) ChooseCount(c.count);
    TypeRows(c.collected, c.calibration);
    Press(kWriteButton);
    EXPECT_EQ(Frames(), c.frames);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, c.text);
    EXPECT_EQ(Boxes()[0].caption, "错误");
    EXPECT_EQ(Device().count, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Checks, LineTrim09Refusals,
    testing::Values(
        RefusalCase{"NoCount", 12, 0, {}, {}, "错误: 请选择线性化点数!", {}},
        RefusalCase{"SpecialUnit", 253, 2, {"1", "2"}, {"0", "1"},
                    "错误: 校准时量程单位不能是Secl, 建议将量程单位更改为kPa!", {kRange}},
        RefusalCase{"CollectedEmpty", 12, 3, {"1", "", "3"}, {"0", "1", "2"}, "错误: 线性化2点, 原始采集值不能为空!",
                    {}},
        RefusalCase{"CalibrationEmpty", 12, 3, {"1", "2", "3"}, {"0", "1", ""}, "错误: 线性化3点, 标定值不能为空!",
                    {}},
        RefusalCase{"CalibrationOrder", 12, 3, {"1", "2", "3"}, {"0", "2", "1"}, "错误: 标定值升降序错误!", {kRange}},
        RefusalCase{"CollectedOrder", 12, 3, {"1", "3", "2"}, {"0", "1", "2"}, "错误: 原始采集值升降序错误!", {kRange}}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

TEST_F(LineTrim09Test, FailuresOfReadAndWriteShowTheirFixedTexts) {
    OpenAndEnter();
    ChooseCount(2);
    TypeRows({"1", "2"}, {"0", "1"});
    sim_.SetFault(0, 201, sim::Fault{sim::FaultKind::NoAnswer}, sim::kAlways);
    Press(kWriteButton);
    ASSERT_EQ(Boxes().size(), 2u) << "the question, then the failure";
    EXPECT_EQ(Boxes()[1].text, "错误: 线性化数据写入失败!\n仪表没有应答命令201。");
    EXPECT_EQ(Boxes()[1].caption, "错误");
    EXPECT_EQ(Text(kCalibratedEdit), "");
    EXPECT_EQ(Text(kStoredCountEdit), "");
    sim_.ClearFaults();
    sim_.SetFault(0, 202, sim::Fault{sim::FaultKind::NoAnswer}, sim::kAlways);
    Press(kReadButton);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, (std::string(kSendFailed) + "\n仪表没有应答命令202。"));
}

// ---------------------------------------- resistance input and protection

TEST_F(LineTrim09Test, AResistanceKeepsTheRangeTickDisabledAndRefusesToSpread) {
    OpenAndEnter();
    SetRangeTick(true);
    // The instrument turns out to measure a resistance: read again after the items are dropped.
    SetInputKind(sim_, 1);
    pages_.BroadcastInvalidate();
    ReEnter();
    EXPECT_EQ(Text(kCalibrationGroup), "标定值(ohm):");
    EXPECT_TRUE(RangeTicked()) << "the tick stays";
    for (const int id : {kLowerRangeEdit, kUpperRangeEdit, kRangeCheck, kEqualDistributeButton})
        EXPECT_FALSE(Enabled(id)) << id;
    ChooseCount(3);
    Frames();
    Command(kEqualDistributeButton);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "注意: 温度变送器线性化\"标定值\"为\"电阻值\", 不能使用该功能!");
    EXPECT_TRUE(Frames().empty());
}

TEST_F(LineTrim09Test, WriteProtectionGatesReadButLeavesRangeAndSpreadingOpen) {
    OpenAndEnter([](sim::Simulator& s) {
        SetInputKind(s, 0);
        SetWriteProtect(s);
    });
    for (const int id : {kPointCountCombo, kLoadButton, kSaveButton, kReadButton, kWriteButton})
        EXPECT_FALSE(Enabled(id)) << id;
    for (const int id : {kEqualDistributeButton, kLowerRangeEdit, kUpperRangeEdit, kRangeCheck})
        EXPECT_TRUE(Enabled(id)) << id;
    // Spreading without a count is refused in the page's words.
    Command(kEqualDistributeButton);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "错误: 请先选择校准点数!");
}

// A command-15 reply that stops before the write-protect code is no
// answer the gate can go by: the enter fails there as on a failed command,
// and enters once the whole reply comes.
TEST_F(LineTrim09Test, ARangeReplyWithoutTheWriteProtectCodeFailsTheEnter) {
    Open(kPage09, [](sim::Simulator& s) {
        SetInputKind(s, 0);
        s.SetFault(0, 15, sim::ShortDataFault(15), sim::kAlways);
    });
    Enter();
    ASSERT_TRUE(WaitFor([&] { return Page() != nullptr && uitest::IsShown(Control(kReEnterButtonFixed)); }));
    Settle();
    EXPECT_EQ(ReadFrames(), (std::vector<Frame>{kLimits, kRange}));
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, (std::string(kSendFailed) + "\n命令15的应答过短，缺少页面要读取的数据。"));
    EXPECT_TRUE(uitest::IsShown(Control(kEnterFailedNoteFixed)));
    EXPECT_FALSE(uitest::IsShown(Control(kWriteButton)));

    sim_.ClearFaults();
    Press(kReEnterButtonFixed);
    EXPECT_TRUE(uitest::IsShown(Control(kWriteButton)));
    EXPECT_FALSE(uitest::IsShown(Control(kEnterFailedNoteFixed)));
    for (const int id : {kPointCountCombo, kReadButton, kWriteButton, kEqualDistributeButton}) EXPECT_TRUE(Enabled(id)) << id;
}

// A failed command of the read or the write still steps the progress
// before it ends the sequence.
TEST_F(LineTrim09Test, AFailedCommandStillStepsTheProgress) {
    OpenAndEnter([](sim::Simulator& s) { SetInputKind(s, 0); });
    const auto steps = [this] {
        int n = 0;
        for (const pagehost_test::ShellMessage& m : shell_.Only('F')) n += m.message == korvane::kMsgStepProgress ? 1 : 0;
        return n;
    };
    // The read: 239, then the flags' 202 falls silent.
    sim_.SetFault(0, 202, sim::Fault{sim::FaultKind::NoAnswer}, sim::kAlways);
    shell_.Clear();
    Press(kReadButton);
    EXPECT_EQ(Commands(Frames()), (std::vector<int>{239, 202, 202, 202})) << "the host's three tries";
    EXPECT_EQ(steps(), 2);
    sim_.ClearFaults();

    // The write: the second point's 201 falls silent.
    ChooseCount(3);
    TypeRows({"1", "2", "3"}, {"0", "1", "2"});
    Frames();
    sim_.SetObserver([this](const sim::RecordedRequest& r) {
        if (r.frame.command == 201 && r.frame.data.size() > 3 && r.frame.data[2] == 4 && r.frame.data[3] == 0)
            sim_.SetFault(0, 201, sim::Fault{sim::FaultKind::NoAnswer}, sim::kAlways);
    });
    shell_.Clear();
    Press(kWriteButton);
    sim_.SetObserver({});
    // 15 before the checks; then flags read and write, count, point 1, point 2 (three tries).
    EXPECT_EQ(Commands(Frames()), (std::vector<int>{15, 202, 201, 201, 201, 201, 201, 201}));
    EXPECT_EQ(steps(), 5);
}

// Equal distribution tests the input kind's value also while the item is
// unread: a resistance kept from before still refuses it.
TEST_F(LineTrim09Test, EqualDistributionRefusesAResistanceNotReadAgain) {
    OpenAndEnter([](sim::Simulator& s) { SetInputKind(s, 2); });
    ChooseCount(3);
    pages_.BroadcastInvalidate();
    Frames();
    Command(kEqualDistributeButton);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "注意: 温度变送器线性化\"标定值\"为\"电阻值\", 不能使用该功能!");
    EXPECT_EQ(Text(Row(0).calibration), "");
    EXPECT_TRUE(Frames().empty());
}

// ------------------------------------------------------- collection

// A collection while the input kind is unread reads it as a page job, then
// checks the resistance against the calibration value; a later one does not.
TEST_F(LineTrim09Test, ACollectionReadsAnUnreadInputKindThenWarnsOfAFarResistance) {
    OpenAndEnter([](sim::Simulator& s) { SetInputKind(s, 2); }, "EN");
    ChooseCount(2);
    pages_.BroadcastInvalidate();
    ASSERT_TRUE(Type(Row(0).calibration, "100"));   // the simulated reading is 50.2
    Frames();
    std::string caption, label, face;
    bool focused = false;
    CollectWithOk(0, [&](CWnd* dialog) {
        caption = dialog->GetWindowText();
        label = uitest::ReadText(uitest::FindControl(dialog, 19089));
        face = FaceOf(uitest::FindControl(dialog, 19090));
        focused = Until([&] { return CWnd::GetFocus() == uitest::FindControl(dialog, 19043); });
        uitest::RenderToPng(dialog, uitest::OutputPath("linetrim/LineTrimPage09_collect_EN.png"));
    });
    EXPECT_EQ(caption, "线性化---采集") << "fixed texts in the English user interface too";
    EXPECT_EQ(label, "采集值:");
    EXPECT_EQ(face, FaceOf(Control(kReadButton)));
    EXPECT_TRUE(focused) << "the focus on Cancel after each poll";
    EXPECT_EQ(Text(Row(0).collected), "50.20000");
    std::vector<Frame> sent = Frames();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back(), kInputKind) << "read after the dialog";
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "提示: 输入的\"标定值\"应该是电阻值(单位: ohm), 不能输入温度值!");
    EXPECT_EQ(Boxes()[0].caption, "提示");

    // Within 15 ohm: no word; the kind is read now, so no second read.
    ASSERT_TRUE(Type(Row(1).calibration, "65.2"));
    ClearBoxes();
    CollectWithOk(1);
    for (const Frame& f : Frames()) EXPECT_NE(f, kInputKind);
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(LineTrim09Test, ACollectionWithoutACalibrationValueIsRefused) {
    OpenAndEnter();
    ChooseCount(2);
    Frames();
    Press(Row(0).collect);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "错误: 请输入压力\"标定值\"!");
    EXPECT_TRUE(Frames().empty());
}

// ----------------------------------------------- files and the page id

TEST_F(LineTrim09Test, PointFileDialogsOpenInFileConfigAndTheIdBoxSaysNote) {
    OpenAndEnter();
    std::vector<FileDialogRequest> asked;
    const FileDialogHook previous = SetFileDialogHook([&](const FileDialogRequest& r) -> std::optional<std::string> {
        asked.push_back(r);
        return std::nullopt;
    });
    Press(kLoadButton);
    Press(kSaveButton);
    SetFileDialogHook(previous);
    ASSERT_EQ(asked.size(), 2u);
    // Below the program folder (the test's own).
    const std::filesystem::path expected = std::filesystem::path(folder_.Path()) / "FileConfig";
    for (const FileDialogRequest& r : asked) EXPECT_EQ(std::filesystem::path(r.initialFolder), expected);
    ClearBoxes();
    for (int i = 0; i < 3; ++i) Page()->SendMessage(WM_RBUTTONDBLCLK, 0, 0);
    Settle();
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "LineTrimPage09");
    EXPECT_EQ(Boxes()[0].caption, "提示");
}

// ------------------------------------------------------------ screenshots

class LineTrim09Languages : public LineTrim09Test, public testing::WithParamInterface<const char*> {};

TEST_P(LineTrim09Languages, ScreenshotWithTheSameTextsAndOneFont) {
    const std::string language = GetParam();
    OpenAndEnter([](sim::Simulator& s) { SetTable(s, {{0.1f, 0.0f}, {50.2f, 50.0f}, {99.7f, 100.0f}}); }, language);
    Press(kReadButton);
    EXPECT_EQ(Text(kCalibratedEdit), "是");
    EXPECT_EQ(Text(kOperationsGroup), "操作:");
    EXPECT_EQ(Text(kWriteButton), "写入");
    // One font on every control, the Chinese one, in either language.
    const std::string face = FaceOf(Control(kTitle));
    EXPECT_EQ(face.rfind("宋体/", 0), 0u) << face;
    for (const int id : {int{kWriteButton}, int{kCalibrationGroup}, Row(0).calibration, kEnterFailedNoteFixed})
        EXPECT_EQ(FaceOf(Control(id)), face) << id;
    EXPECT_TRUE(
        uitest::RenderToPng(Page(), uitest::OutputPath("linetrim/LineTrimPage09_" + language + ".png")));
}

INSTANTIATE_TEST_SUITE_P(Languages, LineTrim09Languages, testing::Values("CN", "EN"));

}  // namespace linetrim_test::linetrim09
