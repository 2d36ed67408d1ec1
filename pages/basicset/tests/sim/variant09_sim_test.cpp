// BasicSetPage09 and 10 through the real host code (ExeFunc, the HART master
// link) against the simulated B712 flow transmitters with totals on a
// pseudo-terminal: the frames the instrument receives and what it keeps.
#include "basicset/frame.h"
#include "basicset/totals_family.h"
#include "basicset/variant09.h"
#include "basicset/variant10.h"
#include "sim_fixture.h"
#include "sim/b711_profile.h"
#include "sim/b712t_profile.h"

#include <limits>

namespace variant09_sim_test {

using namespace basicset;
using namespace basicset::totals;
using namespace page_test;

using page_test::Bytes;
using page_test::Frame;
using page_test::FloatBytes;
using page_test::Guarded;

// Shared by both pages of the family. The variant is known only when Start runs, so it is stored
// by value, and data and link are created there instead of in member initialisers.
class TotalsSim : public pagehost_test::HostFixture {
protected:
    // The order matters: the link needs the data object, and UseHost needs the link. mark_ comes
    // last so that the connection's requests are not counted.
    void Start(const char* profile, const Variant& variant, const char* menu, const char* plugin) {
        variant_ = variant;
        StartSim(profile, 0);
        folder_.WriteMenu(menu, {{"G", {plugin}}});
        ASSERT_EQ(connector_.ConnectDevice(0), 1);
        data_ = MakePageData(variant_);
        link_ = std::make_unique<page::HostLink>(data_.get());
        UseHost(*link_);
        RecordBoxes(ui_, boxes_);
        mark_ = sim_.Requests().size();
    }
    void SetUp() override { Start("b712t", Variant09(), "5C3DB7120509B.men", "BasicSetPage09.dll"); }

    std::vector<Frame> Frames() { return FramesSent(sim_, comm_, mark_); }
    // Drops the leading handshake by erasing up to the first read frame; later frames stay even if
    // they are not reads. With no read frame the result is empty. It goes through Frames(), so
    // these requests are used up for the next call.
    std::vector<Frame> ReadFrames() {
        auto frames = Frames();
        frames.erase(frames.begin(), std::find_if(frames.begin(), frames.end(), IsReadFrame));
        return frames;
    }
    sim::b712t::Settings State() { return sim::b712t::ReadSettings(sim_.StateOf(0)); }
    void Put(const sim::b712t::Settings& s) {
        sim_.ModifyState(0, [&s](sim::DeviceState& st) { sim::b712t::WriteSettings(st, s); });
    }
    // Unchecked cast: both variants used with this fixture must have page data of type TotalsData.
    TotalsData& Data() { return static_cast<TotalsData&>(*data_); }
    int Enter() { return ReadDeviceData(variant_, *data_, *link_, ReadMode::Enter, ui_); }

    Variant variant_;
    std::unique_ptr<BasicSetData> data_;
    // Declared after data_, whose raw pointer it was given, so it is destroyed first.
    std::unique_ptr<page::HostLink> link_;
    PageUi ui_;
    std::vector<std::string> boxes_;
    std::size_t mark_ = 0;
};

const std::vector<Frame>& AllReads() {
    // Five data reads without the handshake, which the tests strip or check separately.
    static const std::vector<Frame> reads{
        {15, {}}, {162, {}}, {164, {}}, {202, Guarded({10, 0, 0})}, {204, Guarded({31, 0, 0})}};
    return reads;
}

TEST_F(TotalsSim, EnterReadWithHandshakeThenOnlyTheHandshake) {
    ASSERT_EQ(Enter(), 1) << (boxes_.empty() ? "" : boxes_[0]);
    auto frames = Frames();
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.front().command == 253 || frames.front().command == 0, true) << "the handshake comes first";
    // The stripping is done by hand here because Frames() has already consumed the requests and
    // ReadFrames() would find none.
    frames.erase(frames.begin(), std::find_if(frames.begin(), frames.end(), IsReadFrame));
    EXPECT_EQ(frames, AllReads());
    const auto s = State();
    EXPECT_EQ(Data().RangeUnit.GetInteger(), s.rangeUnit);
    EXPECT_FLOAT_EQ(Data().UpperRangeValue.GetFloat(), s.upperRange);
    EXPECT_FLOAT_EQ(Data().Damping.GetFloat(), s.damping);
    EXPECT_EQ(Data().AlarmDirection.GetInteger(), s.alarmCurrent);
    EXPECT_EQ(Data().DisplayLines[0].GetInteger(), s.line1);
    EXPECT_EQ(Data().DisplayLines[1].GetInteger(), s.line2);
    EXPECT_FLOAT_EQ(Data().CutOffValue.GetFloat(), s.cutOffValue);
    EXPECT_EQ(Data().PvKind.GetInteger(), s.pvKind);

    ASSERT_EQ(Enter(), 1);
    // With the items still valid, a second Enter asks for no data. Handshake frames may appear
    // here, unlike on page 08, where a second Enter sends nothing.
    for (const Frame& f : Frames()) EXPECT_FALSE(IsReadFrame(f)) << f;

    Data().InvalidateAll();
    ASSERT_EQ(Enter(), 1);
    EXPECT_EQ(ReadFrames(), AllReads());
    ASSERT_EQ(ReadDeviceData(variant_, *data_, *link_, ReadMode::ReadAll, ui_), 1);
    EXPECT_EQ(ReadFrames(), AllReads());
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(TotalsSim, FailedHandshakeSendsNothingElse) {
    // The simulator still answers but with a wrong result, so this tests the check of the answer
    // and not a lost reply. The page then reads no data at all and shows a single error.
    sim_.ModifyState(0, [](sim::DeviceState& st) {
        sim::b711::SetGenuinenessFault(st, sim::b711::GenuinenessFault::WrongAnswer);
    });
    EXPECT_EQ(Enter(), 0);
    for (const Frame& f : Frames()) EXPECT_FALSE(IsReadFrame(f)) << f;
    EXPECT_EQ(boxes_, (std::vector<std::string>{"error/send_failed"}));
}

TEST_F(TotalsSim, ReadStopsAtTheFirstFailureAndKeepsWhatWasRead) {
    // Commands 15 and 162 succeed, 164 is sent and fails, and the record reads 202 and 204 do not
    // follow. The kind of the primary variable therefore stays unread.
    sim_.SetFault(0, 164, sim::Fault{sim::FaultKind::ResponseCode, 2, 0});
    EXPECT_EQ(Enter(), 0);
    EXPECT_EQ(Commands(ReadFrames()), (std::vector<int>{15, 162, 164}));
    EXPECT_TRUE(Data().AlarmDirection.IsValid());
    EXPECT_TRUE(Data().PvKind.IsNotRead());
    EXPECT_EQ(boxes_, (std::vector<std::string>{"error/send_failed"}));
}

// The range-unit table by the kind the instrument reports; the sensor-limit
// unit item gets the same table.
TEST_F(TotalsSim, RangeUnitTableByTheKindOfThePrimaryVariable) {
    // Kinds 2 and 3 leave a single unit, 12 and 32. Kinds 4 and 9 expect the same count and first
    // code as kind 1, and kind 0 has its own nine entries starting at 190.
    const struct {
        std::uint8_t kind;
        std::size_t count;
        int first;
    } cases[] = {{0, 9, 190}, {1, 23, 1}, {2, 1, 12}, {3, 1, 32}, {4, 23, 1}, {9, 23, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.kind));
        auto s = State();
        s.pvKind = c.kind;
        Put(s);
        // Needed on each round: with valid items Enter would not read again, and the page would
        // keep the table of the previous kind.
        Data().InvalidateAll();
        ASSERT_EQ(Enter(), 1);
        page::CodeTextTable table;
        {
            const auto lock = data_->Lock();
            // Refreshing the tables works on the shared page data, so it runs under the data lock.
            // The result is a view, as the address comparison at the end of the loop requires, and
            // it stays usable after the lock is released.
            table = variant_.refreshTables(*data_, false).at(kRangeUnit);
        }
        ASSERT_EQ(table.size(), c.count);
        EXPECT_EQ(table[0].code, c.first);
        EXPECT_EQ(Data().RangeUnit.Count(), static_cast<int>(c.count));
        EXPECT_EQ(Data().SensorLimitUnit.Table(), table.data());
    }
}

TEST_F(TotalsSim, WriteBlocksInOrderAreKeptByTheInstrument) {
    ASSERT_EQ(Enter(), 1);
    Frames();
    ControlSnapshot s;
    s[kWriteProtect] = {true, 1, 0};
    // Unit, lower range and first display line are unchanged but supplied, because commands 35 and
    // 165 each send their block whole.
    s[kRangeUnit] = {false, 138, 0};
    s[kLowerRange] = {false, {}, 0.0f};
    s[kUpperRange] = {true, {}, 250.0f};
    s[kDamping] = {true, {}, 0.5f};
    s[kTransfer] = {true, 1, 0};
    s[kFaultCurrent] = {true, 1, 0};
    s[kDisplay1] = {false, 1, 0};
    s[kDisplay2] = {true, 6, 0};
    s[kCutOffValue] = {true, {}, 20.0f};
    ASSERT_EQ(WriteDeviceData(variant_, *data_, *link_, s, ui_), 1) << (boxes_.empty() ? "" : boxes_[0]);
    const auto frames = Frames();
    // Range, damping, transfer function, fault current, display and cut-off go out before
    // protection is switched on. The cut-off needs no configuration read here, unlike the enable
    // switch of page 08.
    ASSERT_EQ(Commands(frames), (std::vector<int>{35, 34, 47, 163, 165, 201, 169}));
    // Expected layout of command 35: the unit, then the upper and the lower value, here 138, 250.0
    // and 0.0.
    Bytes range{138};
    for (auto b : FloatBytes(250.0f)) range.push_back(b);
    for (auto b : FloatBytes(0.0f)) range.push_back(b);
    EXPECT_EQ(frames[0].data, range) << "both range values and the unit, only the upper changed";
    EXPECT_EQ(frames[1].data, FloatBytes(0.5f));
    EXPECT_EQ(frames[2].data, (Bytes{1}));
    EXPECT_EQ(frames[3].data, (Bytes{1}));
    EXPECT_EQ(frames[4].data, (Bytes{1, 6, 0, 0})) << "both line codes, two zero bytes";
    // Record 10 as on page 08, but with 0 where that page puts the selected cut-off mode.
    Bytes cut = Guarded({10, 0, 0, 57});
    for (auto b : FloatBytes(20.0f)) cut.push_back(b);
    EXPECT_EQ(frames[5].data, Padded(cut));
    EXPECT_EQ(frames[6].data, (Bytes{1}));

    const auto st = State();
    EXPECT_EQ(st.writeProtect, 1);
    EXPECT_EQ(st.rangeUnit, 138);
    EXPECT_FLOAT_EQ(st.upperRange, 250.0f);
    EXPECT_FLOAT_EQ(st.damping, 0.5f);
    EXPECT_EQ(st.transferFunction, 1);
    EXPECT_EQ(st.alarmCurrent, 1);
    EXPECT_EQ(st.line1, 1);
    EXPECT_EQ(st.line2, 6);
    EXPECT_FLOAT_EQ(st.cutOffValue, 20.0f);
    // No read follows the write in the frame list, so the new value can only have come from the
    // reply.
    EXPECT_FLOAT_EQ(Data().CutOffValue.GetFloat(), 20.0f) << "the reply of 201 reaches the table";

    // Protection off comes first and alone when nothing else changed.
    ControlSnapshot off;
    off[kWriteProtect] = {true, 0, 0};
    ASSERT_EQ(WriteDeviceData(variant_, *data_, *link_, off, ui_), 1);
    EXPECT_EQ(Frames(), (std::vector<Frame>{{169, {0}}}));
    EXPECT_EQ(State().writeProtect, 0);

    ControlSnapshot nothing;
    ASSERT_EQ(WriteDeviceData(variant_, *data_, *link_, nothing, ui_), 1);
    EXPECT_TRUE(Frames().empty());
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(TotalsSim, RejectedRangeStopsBeforeTheDisplayWrite) {
    ControlSnapshot s;
    s[kRangeUnit] = {false, 99, 0};   // a unit the instrument refuses
    s[kLowerRange] = {true, {}, 1.0f};
    s[kUpperRange] = {false, {}, 2.0f};
    s[kDisplay2] = {true, 5, 0};
    EXPECT_EQ(WriteDeviceData(variant_, *data_, *link_, s, ui_), 0);
    EXPECT_EQ(Commands(Frames()), (std::vector<int>{35}));
    EXPECT_EQ(boxes_, (std::vector<std::string>{"error/send_failed"}));
    EXPECT_EQ(State().line2, 3);
}

TEST_F(TotalsSim, CutOffBoundsAreCheckedBeforeAnyFrame) {
    // NaN is listed because comparisons with it are false: a check that only asks whether the
    // value is below 0 or above 20 would let it through. The limits are inclusive at the top,
    // since 20.0 is written in the block test.
    for (const float v : {20.001f, -0.001f, std::numeric_limits<float>::quiet_NaN()}) {
        ControlSnapshot s;
        s[kDamping] = {true, {}, 3.0f};
        s[kCutOffValue] = {true, {}, v};
        EXPECT_EQ(WriteDeviceData(variant_, *data_, *link_, s, ui_), 0);
    }
    EXPECT_TRUE(Frames().empty());
    EXPECT_EQ(boxes_, std::vector<std::string>(3, "error/err_cut_out_range"));
    // An out-of-range value not typed by the user is not checked.
    ControlSnapshot shown;
    shown[kCutOffValue] = {false, {}, 30.0f};
    EXPECT_EQ(WriteDeviceData(variant_, *data_, *link_, shown, ui_), 1);
}

TEST_F(TotalsSim, SpecialDampingRejectedWithoutAnswerGoesOn) {
    ControlSnapshot s;
    // As on page 08, a value 0.5 above switchToHart7 still counts as the special one. The missing
    // answer is reported as success, and the fault current is written next.
    s[kDamping] = {true, {}, DefaultSpecialDamping().switchToHart7 + 0.5f};
    s[kFaultCurrent] = {true, 1, 0};
    sim_.SetFault(0, 34, sim::Fault{sim::FaultKind::NoAnswer, 0, 0});
    EXPECT_EQ(WriteDeviceData(variant_, *data_, *link_, s, ui_), 1);
    EXPECT_EQ(Commands(Frames()), (std::vector<int>{34, 163})) << "one attempt, then the remaining steps";
    EXPECT_EQ(boxes_, (std::vector<std::string>{"Note/set_hart7_succeeded"}));
}

// The unit change: 44, then 14, 15 and 128; the instrument's converted
// range reaches the table, and a job-done of the unit change shows it.
TEST_F(TotalsSim, UnitChangeReadsBackTheConvertedRange) {
    ASSERT_EQ(Enter(), 1);
    Frames();
    ASSERT_EQ(WriteRangeUnit(variant_, *data_, *link_, 138, ui_), 1);
    // Command 128 takes the place of page 08's two reads of record 70. The sequence has to read
    // back, since the instrument converts the range itself and the page does not compute it.
    EXPECT_EQ(Frames(), (std::vector<Frame>{{44, {138}}, {14, {}}, {15, {}}, {128, {}}}));
    EXPECT_EQ(Data().RangeUnit.GetInteger(), 138);
    EXPECT_FLOAT_EQ(Data().UpperRangeValue.GetFloat(), 100000.0f);
    EXPECT_EQ(Data().SensorLimitUnit.GetInteger(), 138);
    EXPECT_EQ(AfterJobDone(variant_, kJobRangeUnit, 1), AfterJob::ShowData);
    // The shown value has no code, only the number, and it is the converted one from the table.
    EXPECT_EQ(variant_.showValues(*data_).at(kUpperRange), (ShownValue{{}, 100000.0f}));

    // Here the unit command itself fails, so none of the three reads follows, and the result 0
    // clears the unit selection.
    sim_.SetFault(0, 44, sim::Fault{sim::FaultKind::ResponseCode, 12, 0});
    EXPECT_EQ(WriteRangeUnit(variant_, *data_, *link_, 19, ui_), 0);
    EXPECT_EQ(Commands(Frames()), (std::vector<int>{44}));
    EXPECT_EQ(boxes_, (std::vector<std::string>{"error/send_failed"}));
    EXPECT_EQ(AfterJobDone(variant_, kJobRangeUnit, 0), AfterJob::ClearUnitSelection);
}

TEST_F(TotalsSim, AfterTheJobs) {
    EXPECT_EQ(AfterJobDone(variant_, kJobEnter, 1), AfterJob::ShowPageAndData);
    EXPECT_EQ(AfterJobDone(variant_, kJobEnter, 0), AfterJob::HidePage);
    EXPECT_EQ(AfterJobDone(variant_, kJobReadAll, 1), AfterJob::ShowData);
    EXPECT_EQ(AfterJobDone(variant_, kJobWrite, 1), AfterJob::InvalidateOnly) << "the controls keep what was entered";
    EXPECT_EQ(AfterJobDone(variant_, kJobWrite, 0), AfterJob::Nothing);
    // A job number without a rule of its own is treated like a successful write: the values are
    // invalidated and nothing is redrawn.
    EXPECT_EQ(AfterJobDone(variant_, 9, 1), AfterJob::InvalidateOnly);
    // Page 10 carries the identifier of page 09 although its plugin is BasicSetPage10.dll, so the
    // identifier does not follow the plugin name.
    EXPECT_STREQ(Variant10().buildIdentifier, "BasicSetPage09");
}

TEST_F(TotalsSim, WriteProtectedInstrumentDisablesTheEditableControls) {
    auto s = State();
    s.writeProtect = 1;
    Put(s);
    ASSERT_EQ(Enter(), 1);
    const auto enabled = EnabledControls(variant_, *data_, true);
    EXPECT_EQ(enabled.size(), 11u);
    for (const auto& [id, on] : enabled) EXPECT_FALSE(on) << id;
    // The protection control is left out of the map rather than listed as disabled, so this rule
    // does not lock the control that switches protection off.
    EXPECT_EQ(enabled.count(kWriteProtect), 0u);
}

TEST_F(TotalsSim, BackupAndRestore) {
    // The backup runs first so that the restore has something to bring back. As on page 08, the
    // restore is a damping write with a reserved value.
    EXPECT_EQ(BackupData(*link_, ui_, false), 1);
    EXPECT_EQ(Frames(), (std::vector<Frame>{{240, Guarded({})}}));
    EXPECT_EQ(RestoreBackup(*link_, ui_, false), 1);
    EXPECT_EQ(Frames(), (std::vector<Frame>{{34, FloatBytes(DefaultSpecialDamping().restoreBackup)}}));
}

// Runs the same fixture with page 10 and its own simulator profile; only the arguments to Start
// differ.
class TotalsDrynessSim : public TotalsSim {
protected:
    void SetUp() override { Start("b712t10", Variant10(), "5C3DB712050AB.men", "BasicSetPage10.dll"); }
};

TEST_F(TotalsDrynessSim, DrynessOnTheSecondLineIsOfferedAndWritten) {
    const auto combo = std::find_if(variant_.combos.begin(), variant_.combos.end(),
                                    [](const ComboBinding& b) { return b.control == kDisplay2; });
    ASSERT_NE(combo, variant_.combos.end());
    EXPECT_EQ(combo->count, 5);
    // Index 4 is the last of the five entries. The English and Chinese lists are parallel, so the
    // same index must mean dryness in both.
    EXPECT_EQ(combo->english[4].code, sim::b712t::kDryness);
    EXPECT_STREQ(combo->chinese[4].text, "干度");

    ASSERT_EQ(Enter(), 1) << (boxes_.empty() ? "" : boxes_[0]);
    Frames();
    ControlSnapshot s;
    s[kDisplay1] = {false, 2, 0};
    s[kDisplay2] = {true, sim::b712t::kDryness, 0};
    ASSERT_EQ(WriteDeviceData(variant_, *data_, *link_, s, ui_), 1);
    // The unchanged first line goes along with its shown code 2, followed by the new code and two
    // zero bytes.
    EXPECT_EQ(Frames(), (std::vector<Frame>{{165, {2, sim::b712t::kDryness, 0, 0}}}));
    EXPECT_EQ(State().line2, sim::b712t::kDryness);
    // The table holds the new code although 165 was the only command sent, so the page does not
    // depend on a read after the write.
    EXPECT_EQ(Data().DisplayLines[1].GetInteger(), sim::b712t::kDryness);
}

}  // namespace variant09_sim_test
