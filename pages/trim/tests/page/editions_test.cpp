// The other trim plug-ins against their families' simulated instruments:
// only what their data or code changes from HighLowTrimPage01, as rows of
// tables, and the concentration, zero and normal trim pages' own tasks.
#include "config_read.h"
#include "page_fixture.h"
#include "screen_check.h"

#include "platform/ui/test_tools.h"
#include "sim/trim_commands.h"
#include "trim/highlow.h"
#include "trim/normal_trim.h"

#include <cstring>

namespace trim_test::editions {

using namespace page_test;
using namespace trim;

// Writes a whole trim state into the simulated instrument, replacing the flags, points and offset
// it had.
void SetTrim(sim::Simulator& sim, const sim::trim::TrimState& t) {
    sim.ModifyState(0, [&](sim::DeviceState& s) { sim::trim::WriteTrim(s, t); });
}

// The starting state whose numbers return in the expected frames. An offset write sends measured
// minus target, so 1000 with a target of 400 gives 600. The 12.5 is the raw value that a
// concentration trim sends, and 304.8 mm is exactly 1 ft. In flags, 0x20 marks the zero trim:
// cancelling it turns 0x38 into 0x18.
sim::trim::TrimState Trimmed() {
    sim::trim::TrimState t;
    t.flags = 0x38;
    t.lowerRaw = 0.25f;
    t.lowerStandard = 0.5f;
    t.upperRaw = 99.0f;
    t.upperStandard = 100.0f;
    t.offset = 304.8f;
    t.measured = 1000.0f;
    t.valueUnit = 105;
    t.raw = 12.5f;
    t.unitDivisor = 1.0f;
    return t;
}

class TrimPageTest : public PageFixture {
protected:
    // The trim state goes in first and the extra changes after it, so a test can alter single
    // values on top of it.
    void OpenPage(const PageSetup& setup, const sim::trim::TrimState& t = Trimmed(),
                  const std::function<void(sim::Simulator&)>& more = {}) {
        Open(setup, [&](sim::Simulator& sim) {
            SetTrim(sim, t);
            if (more) more(sim);
        });
    }
    // Chooses the page and serves until its working controls are shown.
    void EnterShown(int control) {
        Enter();
        ASSERT_TRUE(WaitFor([&] { return Page() != nullptr && uitest::IsShown(Control(control)); }));
        Settle();
    }
    // The answer is given to the question boxes the click raises. Yes is the default because many
    // of these buttons ask before they send; with IDNO nothing may go out.
    void Press(int id, int answer = IDYES) {
        answer_ = answer;
        ClearBoxes();
        ClickAndSettle(id);
    }
    // What the instrument holds now, to show that a write took effect or that a refused one
    // changed nothing.
    sim::trim::TrimState Device() { return sim::trim::ReadTrim(sim_.StateOf(0)); }
};

// --- the high/low editions: the enter read and the page identification -------

struct EditionRow {
    PageSetup setup;
    std::vector<Frame> enter;   // without the handshake
    const char* pageId;
    int unitCode;               // the instrument's range unit
    const char* shownOffset;    // 26018 after the enter read
};

class EditionEnter : public TrimPageTest, public testing::WithParamInterface<EditionRow> {};

TEST_P(EditionEnter, ReadsItsFamilysRecordsAndIdentifiesItself) {
    const EditionRow& row = GetParam();
    // Byte 2 of the pv record is the range unit. It is set before the page opens, since the page
    // converts the shown offset by the unit it has read.
    OpenPage(row.setup, Trimmed(),
             [&](sim::Simulator& sim) { sim.ModifyState(0, [&](sim::DeviceState& s) { s.records["pv"][2] = std::uint8_t(row.unitCode); }); });
    EnterShown(kZeroTrimButton);
    EXPECT_EQ(ReadFrames(), row.enter);
    EXPECT_EQ(Text(kOffsetShown), row.shownOffset);
    EXPECT_TRUE(Boxes().empty());
    for (int k = 0; k < 3; ++k) uitest::RightDoubleClick(Page(), CPoint(5, 5));
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, row.pageId);
}

// The trim reads the three editions share: sub-commands 0, 6, 7 and 9, all on channel 0. The
// concentration page reads 6, 7 and 9 on channel 1.
const std::vector<Frame> kTrimReads{{202, Read(0)}, {202, Read(6)}, {202, Read(7)}, {202, Read(9)}};

// Takes the head by value, so the shared list is not changed when a tail is added to it.
std::vector<Frame> With(std::vector<Frame> head, const std::vector<Frame>& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

// All rows start from the same offset of 304.8, so the different texts show each edition's own
// conversion: unchanged in unit 12, a hundredth of it in unit 7, and 1 in unit 44.
INSTANTIATE_TEST_SUITE_P(
    Editions, EditionEnter,
    testing::Values(
        // The unit record last and without the guard prefix; rounded factors.
        EditionRow{{"HighLowTrimPage02", "b711r07", "5C3DB7110407B.men", "CN", kTitle},
                   With(With({{14, {}}, {15, {}}}, kTrimReads), {{239, {}}}), "HighLowTrimPage02", 12, "304.8000"},
        // No unit record; the identification names the second edition.
        EditionRow{{"HighLowTrimPage03", "b711r11", "5C3DB7110411B.men", "CN", kTitle},
                   With({{14, {}}, {15, {}}}, kTrimReads), "HighLowTrimPage02", 7, "3.048000"},
        // Lengths: the offset of 304.8 mm shows as 1 ft.
        EditionRow{{"HighLowTrimPage04", "b713", "5C3DB7130601B.men", "CN", kTitle},
                   With({{14, {}}, {15, {}}}, kTrimReads), "HighLowTrimPage01", 44, "1.000000"}));

// --- what the editions' procedures change -------------------------------------

TEST_F(TrimPageTest, Page03TakesTheTypedTargetInKilopascalWithoutAStepOrDecodingTheMode) {
    OpenPage({"HighLowTrimPage03", "b711r11", "5C3DB7110411B.men", "CN", kTitle});
    EnterShown(kZeroTrimButton);
    Frames();
    ASSERT_TRUE(Type(kOffsetTargetEdit, "400"));
    Press(kWriteOffsetButton);
    const std::vector<Frame> f = Frames();
    // The 202 directly before the 200 is the read of sub-command 66, which the fourth edition
    // leaves out.
    ASSERT_EQ(Commands(f), (std::vector<int>{15, 202, 200, 201, 202, 201, 201, 201}));
    EXPECT_EQ(f[1].data, Read(66));
    // 1000 measured minus the typed 400 gives 600, with no unit conversion on the way. The ten
    // bytes compared are two of the guard, four of the header and four of the float; the rest of
    // the frame is not checked.
    EXPECT_EQ(Head(f[3], 10), Cat(Guarded({9, 0, 0, 0}), FloatBytes(600.0f)));
}

TEST_F(TrimPageTest, Page04WritesLengthOffsetsWithoutTheModeRead) {
    OpenPage({"HighLowTrimPage04", "b713", "5C3DB7130601B.men", "CN", kTitle}, Trimmed(), [](sim::Simulator& sim) {
        sim.ModifyState(0, [](sim::DeviceState& s) { s.records["pv"][2] = 48; });   // cm
    });
    EnterShown(kZeroTrimButton);
    Frames();
    ASSERT_TRUE(Type(kOffsetTargetEdit, "1"));
    Press(kWriteOffsetButton);
    const std::vector<Frame> f = Frames();
    ASSERT_EQ(Commands(f), (std::vector<int>{15, 200, 201, 202, 201, 201, 201}));
    // The typed 1 is in cm and the instrument counts in mm, so the target is 10 and the offset
    // 1000 - 10 = 990. Without the mode read the write sits one place earlier than on the third
    // edition, at index 2.
    EXPECT_EQ(Head(f[2], 10), Cat(Guarded({9, 0, 0, 0}), FloatBytes(1000.0f - 10.0f)));
    EXPECT_EQ(Text(26003), "cm");
    // The trim commands go with one try; a failed one still restores the tries.
    sim_.SetFault(0, 131, sim::Fault{sim::FaultKind::NoAnswer});
    ASSERT_TRUE(Type(kLowerValueEdit, "5"));
    Press(kLowerTrimButton);
    EXPECT_EQ(Commands(Frames()), (std::vector<int>{15, 131})) << "one try";
    EXPECT_EQ(comm_.Retries(), 3) << "the host's tries are back after the failed trim";
    // The error is the second box of this press, so the check reads index 1.
    ASSERT_EQ(Boxes().size(), 2u);
    EXPECT_EQ(Boxes()[1].caption, "错误");
    sim_.ClearFaults();
    // After the failed trim the page must still work: a plain read goes through once the
    // instrument answers again.
    Press(kReadTrimButton);
    EXPECT_EQ(Commands(Frames()), (std::vector<int>{15, 202, 202, 202}));
}

TEST_F(TrimPageTest, Page02ShowsItsBuiltInReEnterTextsInEnglishToo) {
    OpenPage({"HighLowTrimPage02", "b711r07", "5C3DB7110407B.men", "EN", kTitle});
    // Set after the page is opened and before it is entered, so the trim reads of the enter fail
    // and the layout for entering again appears.
    sim_.SetFault(0, 202, sim::Fault{sim::FaultKind::NoAnswer});
    Enter();
    ASSERT_TRUE(WaitFor([&] { return Page() != nullptr && uitest::IsShown(Control(kEnterFailedNote)); }));
    Settle();
    // The page runs in English here, yet both texts are expected in Chinese, because this edition
    // has them built in.
    EXPECT_EQ(Text(kReEnterButton), "重新进入");
    EXPECT_EQ(Text(kEnterFailedNote), "注意: 进入当前界面命令发送失败, 请点击\"重新进入\"按钮.");
    ExpectReEnterLayout(kTopLine, kEnterFailedNote, kReEnterButton);
    EXPECT_TRUE(uitest::RenderToPng(Page(), uitest::OutputPath("trim-highlow02-failed-EN.png")));
}

// --- the concentration trim page ----------------------------------------------

const PageSetup kPage05{"HighLowTrimPage05", "density", "009E004B0002B.men", "CN", kTitle};

TEST_F(TrimPageTest, ConcentrationPageReadsChannelOneAndShowsTheValueUnit) {
    OpenPage(kPage05);
    EnterShown(kWritePointsButton);
    // Sub-command 70 comes before the trim reads. The channel is the second byte of each request,
    // so a read that fell back to channel 0 would fail here.
    EXPECT_EQ(Frames(), (std::vector<Frame>{{14, {}}, {15, {}}, {202, Read(70, 1)}, {202, Read(6, 1)},
                                           {202, Read(7, 1)}, {202, Read(9, 1)}}));
    for (const int id : kUnitLabels) EXPECT_EQ(Text(id), "%") << id;
    EXPECT_EQ(Text(kLowerStdShown), "0.500000");
}

TEST_F(TrimPageTest, ConcentrationTrimsWriteTheRawValueAndTheStandard) {
    OpenPage(kPage05);
    EnterShown(kWritePointsButton);
    Frames();
    ASSERT_TRUE(Type(kLowerValueEdit, "3"));
    Press(kLowerTrimButton);
    std::vector<Frame> f = Frames();
    // Two commands make up the trim: 200 with the byte 5, then 201 with the new point. The offset
    // task below sends 6 in that byte instead.
    ASSERT_EQ(Commands(f), (std::vector<int>{200, 201}));
    EXPECT_EQ(f[0].data, Bytes{5});
    // The fifteen bytes are two of the guard, four of the header naming sub-command 6 on channel
    // 1, the raw value 12.5, one zero byte and the typed standard 3.
    EXPECT_EQ(Head(f[1], 15), Cat(Cat(Guarded({6, 1, 0, 0}), FloatBytes(12.5f)), Cat({0}, FloatBytes(3.0f))));
    EXPECT_EQ(Device().lowerStandard, 3.0f);
    // The raw value shown was 0.25 from the enter read; after the trim it is the 12.5 that was
    // written.
    EXPECT_EQ(Text(kLowerRawShown), "12.50000");

    // The points typed straight into the trim data go out as they are.
    ASSERT_TRUE(Type(kUpperRawShown, "80"));
    ASSERT_TRUE(Type(kUpperStdShown, "90"));
    Press(kWritePointsButton);
    f = Frames();
    ASSERT_EQ(Commands(f), (std::vector<int>{201, 201}));
    // One press writes both points, and the second frame is the upper one, sub-command 7, with the
    // typed 80 and 90 unchanged.
    EXPECT_EQ(Head(f[1], 15), Cat(Cat(Guarded({7, 1, 0, 0}), FloatBytes(80.0f)), Cat({0}, FloatBytes(90.0f))));
    EXPECT_EQ(Device().upperStandard, 90.0f);

    // An empty point is refused with the page's own Chinese text.
    ASSERT_TRUE(Type(kLowerStdShown, ""));
    Press(kWritePointsButton);
    EXPECT_TRUE(Frames().empty());
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "错误: 上下限校准数据不能为空!");
    EXPECT_EQ(Boxes()[0].caption, "错误");
}

// Every field the concentration page writes, with each text the typed-value
// rule refuses: an empty field keeps the page's own text, the rest name the
// field; nothing is sent and the edit keeps the text.
TEST_F(TrimPageTest, ConcentrationRefusalsNameTheFieldAndSendNothing) {
    OpenPage(kPage05);
    EnterShown(kWritePointsButton);
    Frames();
    struct Case {
        int edit;
        const char* typed;
        int button;
        const char* box;
    };
    const char* pointsEmpty = "错误/错误: 上下限校准数据不能为空!";
    const char* single = "-3.402823e+38 到 3.402823e+38";
    // These strings must outlive the table below, which keeps only their c_str() pointers.
    const std::string lowerRange = std::string("错误/下限标准值超出范围，请输入 ") + single + " 之间的数值。";
    const std::string rawRange = std::string("错误/上限校准 原始值超出范围，请输入 ") + single + " 之间的数值。";
    const std::string stdRange = std::string("错误/下限校准 标定值超出范围，请输入 ") + single + " 之间的数值。";
    // The typed-value rule separates three kinds: empty, no finite number, and too large. 1e50
    // fits a double but not a float and gets the same range text as 1e999, which fits neither.
    const Case cases[] = {
        {kLowerValueEdit, "", kLowerTrimButton, "错误/请输入有效的下限标准值。"},
        {kLowerValueEdit, "abc", kLowerTrimButton, "错误/下限标准值不是有效的数值，请输入数值。"},
        {kLowerValueEdit, "nan", kLowerTrimButton, "错误/下限标准值不是有效的数值，请输入数值。"},
        {kLowerValueEdit, "1e999", kLowerTrimButton, lowerRange.c_str()},
        {kLowerValueEdit, "1e50", kLowerTrimButton, lowerRange.c_str()},
        {kUpperValueEdit, "", kUpperTrimButton, "错误/请输入有效的上限标准值。"},
        {kUpperValueEdit, "abc", kUpperTrimButton, "错误/上限标准值不是有效的数值，请输入数值。"},
        {kOffsetTargetEdit, "", kWriteOffsetButton, "错误/请输入有效的校准值。"},
        {kOffsetTargetEdit, "nan", kWriteOffsetButton, "错误/校准值不是有效的数值，请输入数值。"},
        {kUpperRawShown, "", kWritePointsButton, pointsEmpty},
        {kUpperRawShown, "abc", kWritePointsButton, "错误/上限校准 原始值不是有效的数值，请输入数值。"},
        {kUpperRawShown, "nan", kWritePointsButton, "错误/上限校准 原始值不是有效的数值，请输入数值。"},
        {kUpperRawShown, "1e999", kWritePointsButton, rawRange.c_str()},
        {kUpperRawShown, "3.5e38", kWritePointsButton, rawRange.c_str()},
        {kLowerStdShown, "", kWritePointsButton, pointsEmpty},
        {kLowerStdShown, "1e50", kWritePointsButton, stdRange.c_str()},
        {kLowerStdShown, "inf", kWritePointsButton, "错误/下限校准 标定值不是有效的数值，请输入数值。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.edit) + " \"" + c.typed + "\"");
        // The edits are not reset between rows, so the order of the rows matters. The
        // kLowerStdShown rows run while kUpperRawShown still holds 3.5e38; their boxes therefore
        // also show that empty fields are looked for first and that the lower point is checked
        // before the upper.
        ASSERT_TRUE(Type(c.edit, c.typed));
        Press(c.button);
        EXPECT_TRUE(Frames().empty());
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_EQ(Boxes()[0].caption + "/" + Boxes()[0].text, c.box);
        EXPECT_EQ(Text(c.edit), c.typed);
    }
    // The values from Trimmed(): after all the refusals the instrument still has its first points.
    EXPECT_EQ(Device().lowerStandard, 0.5f);
    EXPECT_EQ(Device().upperRaw, 99.0f);
}

TEST_F(TrimPageTest, ConcentrationOffsetAndCancel) {
    OpenPage(kPage05);
    EnterShown(kWritePointsButton);
    Frames();
    ASSERT_TRUE(Type(kOffsetTargetEdit, "900"));
    Press(kWriteOffsetButton);
    std::vector<Frame> f = Frames();
    ASSERT_EQ(Commands(f), (std::vector<int>{200, 201}));
    EXPECT_EQ(f[0].data, Bytes{6});
    // 1000 measured minus the target of 900 leaves an offset of 100.
    EXPECT_EQ(Head(f[1], 10), Cat(Guarded({9, 1, 0, 0}), FloatBytes(100.0f)));

    ASSERT_TRUE(uitest::Click(Control(kCancelUpperCheck)));
    ASSERT_TRUE(uitest::Click(Control(kCancelZeroCheck)));
    Press(kCancelButton);
    ASSERT_FALSE(Boxes().empty());
    // The question lists just the ticked trims, and Press answers it with Yes.
    EXPECT_EQ(Boxes()[0].text, "将取消以下校准：\"上限校准\", \"任意点迁移\", 是否继续?");
    f = Frames();
    ASSERT_EQ(Commands(f), (std::vector<int>{201, 201}));
    // Cancelling the upper trim writes the point with raw and standard both 100, so it no longer
    // corrects anything; before, raw 99 stood for 100. The offset is cancelled by writing 0.
    EXPECT_EQ(Head(f[0], 15), Cat(Cat(Guarded({7, 1, 0, 0}), FloatBytes(100.0f)), Cat({0}, FloatBytes(100.0f))));
    EXPECT_EQ(Head(f[1], 10), Cat(Guarded({9, 1, 0, 0}), FloatBytes(0.0f)));
    EXPECT_EQ(Device().offset, 0.0f);
}

// --- the zero trim page ---------------------------------------------------------

const PageSetup kZeroPage{"ZeroTrimPage01", "b711", "5C3DB7110403B.men", "CN", kTitle};

TEST_F(TrimPageTest, ZeroPageEntersWithoutHandshakeAndShowsWhatItsCancelWrote) {
    OpenPage(kZeroPage);
    EnterShown(kZeroTrimButton);
    // Of the trim records this page needs only sub-command 0, whose flags tell whether the zero
    // trim was done.
    EXPECT_EQ(Frames(), (std::vector<Frame>{{14, {}}, {15, {}}, {202, Read(0)}}));
    EXPECT_EQ(Text(kZeroState), "已校准");
    ASSERT_TRUE(uitest::Click(Control(kCancelZeroCheck)));
    Press(kCancelButton);
    ASSERT_FALSE(Boxes().empty());
    EXPECT_EQ(Boxes()[0].text, "Cancel \"主变量调零\", Continue?");
    const std::vector<Frame> f = Frames();
    ASSERT_EQ(Commands(f), (std::vector<int>{202, 201, 201, 201, 201}));
    EXPECT_EQ(Head(f[1], 10), Cat(Guarded({9, 0, 0, 0}), FloatBytes(0.0f)));
    // The flags are written back as 0x18: 0x38 without the 0x20 of the zero trim. The other two
    // bits must stay, or cancelling the zero would also drop the marks of the other trims.
    EXPECT_EQ(Head(f[3], 5), Guarded({0, 0x18, 0}));
    EXPECT_EQ(Device().flags, 0x18);
    EXPECT_EQ(Text(kZeroState), "未校准");
    // With the zero trim cancelled there is nothing left to cancel, so the box cannot be ticked
    // again.
    EXPECT_FALSE(Enabled(kCancelZeroCheck));

    Press(kZeroTrimButton);
    // The zero trim is followed by a new read of the flags, and the state text changes from what
    // the instrument reports.
    EXPECT_EQ(Frames(), (std::vector<Frame>{{43, {}}, {202, Read(0)}}));
    EXPECT_EQ(Text(kZeroState), "已校准");
}

// --- the normal trim page ---------------------------------------------------------

const PageSetup kNormalPage{"NormalTrimPage01", "generic", "000000000000B.men", "CN", kNormalTitle};

TEST_F(TrimPageTest, NormalPageReadsOnceAndSetsTheRangeFromThePresentValue) {
    Open(kNormalPage);
    EnterShown(kApplyLowerButton);
    EXPECT_EQ(Frames(), (std::vector<Frame>{{1, {}}, {14, {}}, {15, {}}}));
    // Its items stay read, even after the host invalidated the pages.
    pages_.BroadcastInvalidate();
    pages_.OnMenuItemChosen(korvane::kSelectRoot);
    Enter();
    Settle();
    EXPECT_TRUE(Frames().empty());

    Press(kApplyLowerButton);
    // Command 37 changes the range, so the page reads 1, 14 and 15 again to show the new one. The
    // zero command below is not followed by reads.
    EXPECT_EQ(Frames(), (std::vector<Frame>{{37, {}}, {1, {}}, {14, {}}, {15, {}}}));
    const auto pv = sim_.StateOf(0).records.at("pv");
    float lower;
    // The lower range value lies in bytes 7 to 10 of the record, highest byte first. The bits are
    // put together as an integer and copied into the float, which does not depend on the byte
    // order of the machine.
    const std::uint32_t bits = std::uint32_t(pv[7]) << 24 | std::uint32_t(pv[8]) << 16 | std::uint32_t(pv[9]) << 8 | pv[10];
    std::memcpy(&lower, &bits, 4);
    // 42.5 is the present value of the simulated instrument, taken over as the lower range value.
    EXPECT_EQ(lower, 42.5f);

    Press(kZeroPvButton);
    EXPECT_EQ(Frames(), (std::vector<Frame>{{43, {}}}));
    EXPECT_EQ(sim::trim::ReadPrimary(sim_.StateOf(0)).value, 0.0f);
    // Answering No must stop the task before anything is sent.
    Press(kApplyUpperButton, IDNO);
    EXPECT_TRUE(Frames().empty());
}

TEST_F(TrimPageTest, NormalPageStopsAtARefusedCommand) {
    Open(kNormalPage, [](sim::Simulator& sim) {
        sim.ModifyState(0, [](sim::DeviceState& s) { s.records["pv"][15] = 1; });   // write-protected
    });
    EnterShown(kApplyLowerButton);
    Frames();
    Press(kApplyUpperButton);
    // The reads that follow an accepted range command are left out after a refusal, so 36 stands
    // alone.
    EXPECT_EQ(Frames(), (std::vector<Frame>{{36, {}}}));
    ASSERT_EQ(Boxes().size(), 2u);   // the question, then the error of command 36
    EXPECT_EQ(Boxes()[1].caption, "错误");
    Press(kZeroPvButton);
    EXPECT_EQ(Frames(), (std::vector<Frame>{{43, {}}}));
    ASSERT_EQ(Boxes().size(), 2u);
    EXPECT_EQ(Boxes()[1].text, "操作未能完成。\n仪表拒绝了命令43：设备处于写保护状态（响应码7）。");
}

}  // namespace trim_test::editions

namespace trim_test::editions {

// --- every page kind in both languages ---------------------------------------------

struct Shot {
    PageSetup setup;
    int shownWhenRead;
    const char* file;
};

class PageScreenshots : public TrimPageTest,
                        public testing::WithParamInterface<std::tuple<Shot, std::string>> {};

TEST_P(PageScreenshots, ReadAndRendered) {
    // Copies the parameter, so the language can be set without touching the row shared by the
    // other runs.
    auto [shot, language] = GetParam();
    shot.setup.language = language;
    OpenPage(shot.setup);
    EnterShown(shot.shownWhenRead);
    EXPECT_TRUE(Boxes().empty());
    // The control that shows the read ended enabled, and every button, state
    // and value the page shows drawn with the text it holds.
    std::vector<screen_check::Shown> shown{{.id = shot.shownWhenRead, .enabled = true}};
    for (screen_check::Shown& held : screen_check::HeldTexts(
             Page(), {kTitle, kLowerTrimButton, kUpperTrimButton, kReadTrimButton, kReadOffsetButton,
                      kWriteOffsetButton, kReadStateButton, kLowerState, kUpperState, kZeroState, kLowerStateEdit,
                      kUpperStateEdit, kApplyUpperButton, kApplyLowerButton}))
        if (held.id != shot.shownWhenRead) shown.push_back(std::move(held));
    // The awaited control counts as one, so at least two more texts must be found. Without this a
    // page showing almost nothing would pass the picture check.
    EXPECT_GE(shown.size(), 3u) << "the page's buttons and states are shown";
    screen_check::ExpectShot(Page(), uitest::OutputPath(std::string(shot.file) + "-" + language + ".png"), shown);
}

// Three pages in two languages give six pictures, each with its own file name such as
// trim-zero01-EN.png.
INSTANTIATE_TEST_SUITE_P(
    Pages, PageScreenshots,
    testing::Combine(testing::Values(Shot{kPage05, kWritePointsButton, "trim-highlow05"},
                                     Shot{kZeroPage, kZeroTrimButton, "trim-zero01"},
                                     Shot{kNormalPage, kApplyLowerButton, "trim-normal01"}),
                     testing::Values("CN", "EN")));

}  // namespace trim_test::editions
