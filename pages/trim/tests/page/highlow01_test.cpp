// HighLowTrimPage01 as the program runs it against the simulated B711: the
// enter read (first entry, again, after the host invalidated the page), each
// task's frames in order with the bytes the page sets, what the page shows,
// the refusals that send nothing, a silent instrument and write protection.
#include "config_read.h"
#include "page_fixture.h"

#include "platform/hart_timing.h"
#include "platform/ui/test_tools.h"
#include "sim/trim_commands.h"
#include "trim/highlow.h"

#include <algorithm>
#include <chrono>

namespace trim_test::highlow01 {

using namespace page_test;
using namespace trim;

// The setup shared by the tests; OpenAndEnter() changes the language on a copy.
const PageSetup kPage01{"HighLowTrimPage01", "b711", "5C3DB7110403B.men", "CN", kTitle};

// An instrument with all three trims done. In flags the tests treat 0x20 as the zero trim, 0x10 as
// the lower and 0x08 as the upper, together 0x38. The floats differ from one another, so a value
// shown in the wrong field is noticed. The measured 101.25 and the offset 1.5 are the basis of the
// offset tests.
sim::trim::TrimState Trimmed() {
    sim::trim::TrimState t;
    t.flags = 0x38;
    t.flagsAux = 0x02;
    t.lowerRaw = 0.25f;
    t.lowerStandard = 0.5f;
    t.upperRaw = 99.0f;
    t.upperStandard = 100.0f;
    t.offset = 1.5f;
    t.measured = 101.25f;
    t.unitDivisor = 1.0f;
    return t;
}

class HighLow01Test : public PageFixture {
protected:
    // The trim state is put in before the enter, so the first reads find it. The frames of the
    // enter are moved into enterFrames_, and a test then starts with an empty record. It must stay
    // void because of the ASSERT.
    void OpenAndEnter(const sim::trim::TrimState& t = Trimmed(), std::string language = "CN") {
        PageSetup setup = kPage01;
        setup.language = std::move(language);
        Open(setup, [&](sim::Simulator& sim) { SetTrim(sim, t); });
        Enter();
        ASSERT_TRUE(WaitFor([&] { return Page() != nullptr && uitest::IsShown(Control(kZeroTrimButton)); }));
        Settle();
        enterFrames_ = ReadFrames();
    }
    // Leaves the page for the home page and chooses it again.
    void ReEnter() {
        // Leaving does not invalidate the page, so what it has read still counts as read.
        pages_.OnMenuItemChosen(korvane::kSelectRoot);
        Enter();
        Settle();
    }
    // Used before the enter to prepare the instrument, and later to change it without the page
    // knowing.
    static void SetTrim(sim::Simulator& sim, const sim::trim::TrimState& t) {
        sim.ModifyState(0, [&](sim::DeviceState& s) { sim::trim::WriteTrim(s, t); });
    }
    // Reads the trim back from the instrument, for checks that must not rely on what the page
    // shows.
    sim::trim::TrimState Device() { return sim::trim::ReadTrim(sim_.StateOf(0)); }
    // Clicks a button, answers its question, and serves until quiet.
    void Press(int id, int answer = IDYES) {
        // The answer is set on each press, so a No given once does not carry over to the next one.
        answer_ = answer;
        ClearBoxes();
        ClickAndSettle(id);
    }
    // Also the reference for the re-read after an invalidation, which must repeat the same frames
    // in the same order.
    std::vector<Frame> enterFrames_;
};

TEST_F(HighLow01Test, EnterReadsWhatIsNotReadAndShowsTheTrimState) {
    OpenAndEnter();
    // Read(0) fetches the flags, 6 the lower point, 7 the upper point and 9 the offset. The flags
    // come first because they decide whether the other three are needed.
    EXPECT_EQ(enterFrames_, (std::vector<Frame>{{14, {}}, {15, {}}, {239, Guarded({})}, {202, Read(0)},
                                                 {202, Read(6)}, {202, Read(7)}, {202, Read(9)}}));
    EXPECT_EQ(Text(kLowerState), "已校准");
    EXPECT_EQ(Text(kUpperStateEdit), "已校准");
    // Values are shown in eight characters, so the decimals shrink as the number grows: 0.5
    // becomes 0.500000 and 100 becomes 100.0000.
    EXPECT_EQ(Text(kLowerStdShown), "0.500000");
    EXPECT_EQ(Text(kUpperStdShown), "100.0000");
    EXPECT_EQ(Text(kOffsetShown), "1.500000");
    EXPECT_EQ(Text(26019), "kPa");
    EXPECT_TRUE(Enabled(kCancelLowerCheck));
    EXPECT_TRUE(Boxes().empty());

    // Again: everything is read, only the handshake goes out.
    ReEnter();
    EXPECT_TRUE(ReadFrames().empty());
    // After the host invalidated the page every read goes out again.
    pages_.BroadcastInvalidate();
    // The invalidation by itself sends nothing that is checked here; the reads go out on the next
    // enter.
    ReEnter();
    EXPECT_EQ(ReadFrames(), enterFrames_);
}

TEST_F(HighLow01Test, UntrimmedInstrumentSkipsThePointReads) {
    sim::trim::TrimState t = Trimmed();
    t.flags = 0x00;
    Open(kPage01, [&](sim::Simulator& sim) { SetTrim(sim, t); });
    ASSERT_TRUE(EnterUntilShown(kLowerState, "未校准"));
    // With flags 0 the read stops after Read(0): no trim is done, so there are no points and no
    // offset to fetch.
    EXPECT_EQ(ReadFrames(), (std::vector<Frame>{{14, {}}, {15, {}}, {239, Guarded({})}, {202, Read(0)}}));
    // A trim that was not done cannot be cancelled, so its check box is off.
    EXPECT_FALSE(Enabled(kCancelLowerCheck));
    EXPECT_FALSE(Enabled(kCancelZeroCheck));
}

TEST_F(HighLow01Test, LowerAndUpperTrimSendTheTypedValueInTheRangeUnit) {
    sim::trim::TrimState t = Trimmed();
    // Starts untrimmed, so the states shown after each trim must come from that trim.
    t.flags = 0;
    OpenAndEnter(t);
    ASSERT_TRUE(Type(kLowerValueEdit, "2.5"));
    Press(kLowerTrimButton);
    // Command 15 goes out ahead of the trim, then 131 carries the unit byte 12 and the typed
    // float. The flags and the lower point are read back afterwards, and the page shows those and
    // not the typed text.
    EXPECT_EQ(Frames(), (std::vector<Frame>{{15, {}}, {131, Cat({12}, FloatBytes(2.5f))}, {202, Read(0)},
                                           {202, Read(6)}}));
    EXPECT_EQ(Device().lowerStandard, 2.5f);
    EXPECT_EQ(Text(kLowerState), "已校准");
    EXPECT_EQ(Text(kLowerStdShown), "2.500000");
    ASSERT_EQ(Boxes().size(), 1u);   // the question only
    EXPECT_EQ(Boxes()[0].type, MB_YESNO | MB_ICONWARNING);

    ASSERT_TRUE(Type(kUpperValueEdit, "300"));
    Press(kUpperTrimButton);
    // The same sequence as the lower trim, with 130 in place of 131 and point 7 in place of 6.
    EXPECT_EQ(Frames(), (std::vector<Frame>{{15, {}}, {130, Cat({12}, FloatBytes(300.0f))}, {202, Read(0)},
                                           {202, Read(7)}}));
    // 0x18 is 0x10 | 0x08: the upper trim must add its bit without losing the lower one.
    EXPECT_EQ(Device().flags & 0x18, 0x18);
    EXPECT_EQ(Text(kUpperStdShown), "300.0000");
}

// The upper trim waits before its first command; the wait is a page pause
// and follows the pages' timing (here three times its real length).
TEST_F(HighLow01Test, UpperTrimPausesOnThePagesTiming) {
    OpenAndEnter();
    ASSERT_TRUE(Type(kUpperValueEdit, "300"));
    // Drops the earlier frames, so the command list at the end holds the trim alone.
    Frames();
    hart::Timing slow = hart::Timing::Fast();
    slow.pagePausePercent = 300;
    hart::UsePageTiming(slow);
    // Nanoseconds on the steady clock, to be compared with the firstByteNs stamps of the
    // simulator's requests.
    const std::int64_t clicked =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
    Press(kUpperTrimButton);
    // The timing is not tied to this fixture, so it is put back before the checks, where a failed
    // ASSERT would leave the test early.
    hart::UsePageTiming(hart::Timing::Fast());
    std::int64_t first = 0;
    // Finds the first request sent after the click; 0 means none found yet. The requests of the
    // enter are older than clicked and are passed over.
    for (const auto& r : sim_.Requests())
        if (first == 0 && r.firstByteNs > clicked) first = r.firstByteNs;
    ASSERT_NE(first, 0);
    // At least 1.45 s. With the pause at 300 percent, that corresponds to about 0.48 s at its
    // plain length, so a pause that ignored the setting would fall short.
    EXPECT_GE(first - clicked, 1'450'000'000);
    EXPECT_EQ(Commands(Frames()), (std::vector<int>{15, 130, 202, 202}));
}

TEST_F(HighLow01Test, ZeroTrimIsAJobThatReadsTheStateBack) {
    sim::trim::TrimState t = Trimmed();
    t.flags = 0;
    OpenAndEnter(t);
    Press(kZeroTrimButton);
    // Unlike the lower and upper trims, no command 15 goes out first and no point is read back;
    // the flags alone tell the result.
    EXPECT_EQ(Frames(), (std::vector<Frame>{{43, {}}, {202, Read(0)}}));
    EXPECT_EQ(Text(kZeroState), "已校准");
    EXPECT_TRUE(Enabled(kCancelZeroCheck));
}

TEST_F(HighLow01Test, OffsetWriteMakesThePresentValueTheTypedTarget) {
    OpenAndEnter();
    ASSERT_TRUE(Type(kOffsetTargetEdit, "100"));
    Press(kWriteOffsetButton);
    const std::vector<Frame> f = Frames();
    // The sequence is: 15, the measured value, command 200, the new offset, the flags read, the
    // flags write, and two closing 201 requests, 254 and then 255.
    ASSERT_EQ(Commands(f), (std::vector<int>{15, 202, 200, 201, 202, 201, 201, 201}));
    EXPECT_EQ(f[1].data, Read(66));
    EXPECT_EQ(f[2].data, Bytes{3});
    // The new offset is the measured value minus the target: 101.25 - 100 = 1.25. The 10 bytes
    // compared are two from Guarded, four leading bytes and the float.
    EXPECT_EQ(Head(f[3], 10), Cat(Guarded({9, 0, 0, 0}), FloatBytes(101.25f - 100.0f)));
    EXPECT_EQ(f[4].data, Read(0));
    // The flags go back as read, with the second flag byte 0x02 carried along. The zero bit was
    // already set, so 0x38 does not change.
    EXPECT_EQ(Head(f[5], 5), Guarded({0, 0x38, 0x02}));
    EXPECT_EQ(Head(f[6], 3), Guarded({254}));
    EXPECT_EQ(Head(f[7], 3), Guarded({255}));
    EXPECT_FLOAT_EQ(Device().offset, 1.25f);
    EXPECT_EQ(Text(kOffsetShown), "1.250000");
}

TEST_F(HighLow01Test, OffsetReadClearsAStaleOffset) {
    sim::trim::TrimState t = Trimmed();
    // 0x18 lacks the zero bit 0x20, yet the offset is not 0. That mismatch is what makes the
    // offset stale.
    t.flags = 0x18;
    t.offset = 0.00001f;
    OpenAndEnter(t);
    Press(kReadOffsetButton);
    const std::vector<Frame> f = Frames();
    ASSERT_EQ(Commands(f), (std::vector<int>{15, 202, 202, 201, 201}));
    // The read turns into a write: an offset of 0 is sent and then the 254 request. Here no 255
    // follows, and the flags are not written, since the zero bit is already clear.
    EXPECT_EQ(Head(f[3], 10), Cat(Guarded({9, 0, 0, 0}), FloatBytes(0.0f)));
    EXPECT_EQ(Head(f[4], 3), Guarded({254}));
    EXPECT_EQ(Device().offset, 0.0f);
    EXPECT_EQ(Text(kZeroState), "未校准");
}

TEST_F(HighLow01Test, CancelWritesTheFlagsWithoutTheTickedTrims) {
    OpenAndEnter();
    ASSERT_TRUE(uitest::Click(Control(kCancelLowerCheck)));
    ASSERT_TRUE(uitest::Click(Control(kCancelZeroCheck)));
    Press(kCancelButton);
    ASSERT_FALSE(Boxes().empty());
    // The question names the two ticked trims, so the user sees what is about to be cancelled.
    EXPECT_EQ(Boxes()[0].text, "将取消以下校准：\"下限校准\", \"主变量调零\", Continue?");
    const std::vector<Frame> f = Frames();
    ASSERT_EQ(Commands(f), (std::vector<int>{202, 201, 201, 201, 201}));
    // Cancelling the zero trim also sets the stored offset to 0, before the flags are written.
    EXPECT_EQ(Head(f[1], 10), Cat(Guarded({9, 0, 0, 0}), FloatBytes(0.0f)));
    // The masks are applied one after the other: 0x38 & 0xCF is 0x08, and & 0xDF leaves 0x08. The
    // upper trim's bit remains, and the second flag byte goes back unchanged.
    EXPECT_EQ(Head(f[3], 5), Guarded({0, 0x38 & 0xCF & 0xDF, 0x02}));
    EXPECT_EQ(Device().flags, 0x08);
    EXPECT_EQ(Text(kLowerState), "未校准");
    EXPECT_EQ(Text(kUpperState), "已校准");
    // The lower trim is now undone, so its box can no longer be ticked.
    EXPECT_FALSE(Enabled(kCancelLowerCheck));

    // The state read shows what the instrument holds.
    SetTrim(sim_, Trimmed());
    Press(kReadStateButton);
    // The page asks the instrument again instead of showing what it remembers from the cancel.
    EXPECT_EQ(Frames(), (std::vector<Frame>{{202, Read(0)}}));
    EXPECT_EQ(Text(kLowerState), "已校准");
}

struct Refusal {
    const char* what;
    int edit;            // 0: none typed
    const char* typed;
    int button;
    int answer;
    const char* box;     // the box's text; empty: the question only
};

class HighLow01Refusals : public HighLow01Test, public testing::WithParamInterface<Refusal> {};

TEST_P(HighLow01Refusals, SendNothing) {
    const Refusal& r = GetParam();
    OpenAndEnter();
    // With edit 0 the field keeps the empty text it has after the enter, which is what the
    // empty-value cases need.
    if (r.edit != 0) {
        ASSERT_TRUE(Type(r.edit, r.typed));
    }
    Press(r.button, r.answer);
    EXPECT_TRUE(Frames().empty()) << r.what;
    // One box in every case: either the refusal, shown without a question, or the question that
    // was answered No.
    ASSERT_EQ(Boxes().size(), 1u) << r.what;
    if (*r.box != 0) {
        EXPECT_EQ(Boxes()[0].text, r.box) << r.what;
    }
}

// "inf" and "nan" count as not numbers, while 1e999 and -3.5e38 are numbers outside single
// precision and get the range text. "1,5" is refused because a comma is not taken as a decimal
// point. The last two cases have valid input and stop at the answer No.
INSTANTIATE_TEST_SUITE_P(
    Cases, HighLow01Refusals,
    testing::Values(Refusal{"empty lower value", 0, "", kLowerTrimButton, IDYES, "请输入有效的下限标准值。"},
                    Refusal{"lower value not a number", kLowerValueEdit, "abc", kLowerTrimButton, IDYES,
                            "下限标准值不是有效的数值，请输入数值。"},
                    Refusal{"lower value nan", kLowerValueEdit, "nan", kLowerTrimButton, IDYES,
                            "下限标准值不是有效的数值，请输入数值。"},
                    Refusal{"lower value past single precision", kLowerValueEdit, "1e999", kLowerTrimButton, IDYES,
                            "下限标准值超出范围，请输入 -3.402823e+38 到 3.402823e+38 之间的数值。"},
                    Refusal{"upper value not finite", kUpperValueEdit, "inf", kUpperTrimButton, IDYES,
                            "上限标准值不是有效的数值，请输入数值。"},
                    Refusal{"upper value just past single precision", kUpperValueEdit, "-3.5e38", kUpperTrimButton,
                            IDYES, "上限标准值超出范围，请输入 -3.402823e+38 到 3.402823e+38 之间的数值。"},
                    Refusal{"offset target not a number", kOffsetTargetEdit, "1,5", kWriteOffsetButton, IDYES,
                            "校准值不是有效的数值，请输入数值。"},
                    Refusal{"empty offset target", 0, "", kWriteOffsetButton, IDYES, "请输入有效的校准值。"},
                    Refusal{"nothing ticked", 0, "", kCancelButton, IDYES, "请选择要取消的校准项。"},
                    Refusal{"No to the lower trim", kLowerValueEdit, "1", kLowerTrimButton, IDNO, ""},
                    Refusal{"No to the zero trim", 0, "", kZeroTrimButton, IDNO, ""}));

// A range unit whose scale cannot take the typed target back into kPa: a
// custom unit of factor 0, a length unit of divisor 0.  Known at the enter,
// the write is refused before any frame; found by the write's own unit read,
// before the offset is written.
struct UnusableScale {
    const char* what;
    // The unit code written to byte 2 of the "pv" record.
    std::uint8_t unit;
    // Clears the four bytes of the custom unit's factor; used with unit 253.
    bool zeroFactor;
    // Stored in the trim state from the start, even when the unit itself is changed later.
    float divisor;
    // Decides whether the page meets the unit at its enter or during the write.
    bool changedAfterEnter;
    // The commands expected before the refusal; empty when the page already knows.
    std::vector<int> commands;
};

class HighLow01UnusableScale : public HighLow01Test, public testing::WithParamInterface<UnusableScale> {
protected:
    // Runs either before the page opens or after the enter, so it takes the simulator as an
    // argument. The factor occupies bytes 6 to 9 of the custom unit record.
    static void MakeUnusable(sim::Simulator& sim, const UnusableScale& c) {
        sim.ModifyState(0, [&](sim::DeviceState& s) {
            s.records["pv"][2] = c.unit;
            if (c.zeroFactor) std::fill_n(s.records["custom_unit_text"].begin() + 6, 4, 0);
        });
    }
};

TEST_P(HighLow01UnusableScale, OffsetWriteIsRefusedWithTheFactorText) {
    const UnusableScale& c = GetParam();
    sim::trim::TrimState t = Trimmed();
    t.unitDivisor = c.divisor;
    Open(kPage01, [&](sim::Simulator& sim) {
        SetTrim(sim, t);
        if (!c.changedAfterEnter) MakeUnusable(sim, c);
    });
    ASSERT_TRUE(EnterUntilShown(kLowerState, "已校准"));
    if (c.changedAfterEnter) MakeUnusable(sim_, c);
    Frames();
    ASSERT_TRUE(Type(kOffsetTargetEdit, "100"));
    Press(kWriteOffsetButton);
    // When the unit changed after the enter, the write gets as far as 15, 202 and 200. It stops
    // before the first 201, the one that would store the offset.
    EXPECT_EQ(Commands(Frames()), c.commands) << c.what;
    // A scale known at the enter is refused without asking, which gives one box. Otherwise the
    // question has already been answered and the refusal is the second box.
    ASSERT_EQ(Boxes().size(), c.changedAfterEnter ? 2u : 1u) << c.what;   // after the question
    EXPECT_EQ(Boxes().back().text, "错误: 量程单位没有可用的换算系数, 无法写入!") << c.what;
    EXPECT_FLOAT_EQ(Device().offset, 1.5f) << c.what;
    // A refused write must release the busy state too, or the page would stay locked.
    EXPECT_FALSE(busy_.IsBusy()) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HighLow01UnusableScale,
    testing::Values(UnusableScale{"custom unit of factor 0", 253, true, 1.0f, false, {}},
                    UnusableScale{"length unit of divisor 0", 44, false, 0.0f, false, {}},
                    UnusableScale{"length unit of divisor 0 chosen after the enter", 44, false, 0.0f, true,
                                  {15, 202, 200}}));

TEST_F(HighLow01Test, ZeroTrimRefusesTheSpecialUnit) {
    Open(kPage01, [](sim::Simulator& sim) {
        SetTrim(sim, Trimmed());
        sim.ModifyState(0, [](sim::DeviceState& s) { s.records["pv"][2] = 253; });
    });
    ASSERT_TRUE(EnterUntilShown(kLowerState, "已校准"));
    Frames();
    Press(kZeroTrimButton);
    // The unit is known from the enter, so the refusal needs no frame and replaces the question.
    EXPECT_TRUE(Frames().empty());
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "量程单位为特殊单位(Special)时不能校准, 也不能写入校准表。请先将量程单位改为kPa等单位。");
}

TEST_F(HighLow01Test, SilentInstrumentShowsTheFailureAndReEnterReadsAgain) {
    Open(kPage01, [](sim::Simulator& sim) { SetTrim(sim, Trimmed()); });
    // The reads before the first 202 are still answered, so the enter fails partway through.
    // OpenAndEnter() would wait for a trim button that does not appear, so the test enters by
    // itself.
    sim_.SetFault(0, 202, sim::Fault{sim::FaultKind::NoAnswer});
    Enter();
    ASSERT_TRUE(WaitFor([&] { return Page() != nullptr && uitest::IsShown(Control(kEnterFailedNote)); }));
    Settle();
    EXPECT_FALSE(uitest::IsShown(Control(kLowerValueEdit)));
    EXPECT_FALSE(uitest::IsShown(Control(kCancelButton)));
    // The title stays on the failure layout while the trim controls are hidden.
    EXPECT_TRUE(uitest::IsShown(Control(kTitle)));
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].caption, "错误");
    ExpectReEnterLayout(kTopLine, kEnterFailedNote, kReEnterButton);

    // Must come before the click, or the second enter would fail like the first.
    sim_.ClearFaults();
    Frames();
    ASSERT_TRUE(uitest::Click(Control(kReEnterButton)));
    ASSERT_TRUE(WaitFor([&] { return uitest::IsShown(Control(kLowerValueEdit)); }));
    Settle();
    EXPECT_FALSE(uitest::IsShown(Control(kEnterFailedNote)));
    // The lower point was not reached in the failed enter, so this value shows that the second
    // enter read on to the points.
    EXPECT_EQ(Text(kLowerRawShown), "0.250000");
}

TEST_F(HighLow01Test, WriteProtectedInstrumentKeepsTheTrimControlsDisabled) {
    Open(kPage01, [](sim::Simulator& sim) {
        SetTrim(sim, Trimmed());
        // Byte 15 of the "pv" record set to 1 marks the instrument as write protected, before the
        // page reads it.
        sim.ModifyState(0, [](sim::DeviceState& s) { s.records["pv"][15] = 1; });
    });
    ASSERT_TRUE(EnterUntilShown(kLowerState, "已校准"));
    for (const int id : {26001, 26002, 26012, 26013, 26010, 26011, 26017, 26044})
        EXPECT_FALSE(Enabled(id)) << id;
    // Reading is still allowed under write protection.
    for (const int id : {kReadTrimButton, kReadOffsetButton, kReadStateButton}) EXPECT_TRUE(Enabled(id)) << id;
    // A state read updates the controls from the flags, and all trims are done here. The
    // protection must still win, so the cancel button stays off.
    Press(kReadStateButton);
    EXPECT_FALSE(Enabled(kCancelButton));
}

TEST_F(HighLow01Test, IdentificationBoxOnTheThirdRightDoubleClick) {
    OpenAndEnter();
    ClearBoxes();
    // The three clicks together bring up a single box.
    for (int k = 0; k < 3; ++k) uitest::RightDoubleClick(Page(), CPoint(5, 5));
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "HighLowTrimPage01");
    EXPECT_EQ(Boxes()[0].caption, "Note");
}

// The parameter is the language code, passed on through OpenAndEnter().
class HighLow01Languages : public HighLow01Test, public testing::WithParamInterface<std::string> {};

TEST_P(HighLow01Languages, PageInEachLanguage) {
    OpenAndEnter(Trimmed(), GetParam());
    EXPECT_EQ(Text(kLowerState), GetParam() == "EN" ? "Trimmed" : "已校准");
    // The language in the file name keeps one image per language.
    EXPECT_TRUE(uitest::RenderToPng(Page(), uitest::OutputPath("trim-highlow01-" + GetParam() + ".png")));
}

INSTANTIATE_TEST_SUITE_P(Languages, HighLow01Languages, testing::Values("CN", "EN"));

}  // namespace trim_test::highlow01
