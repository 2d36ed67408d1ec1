// BasicSetPage08's sequences through the real host code against the
// simulated density meter on a pseudo-terminal: the exact request frames,
// what the instrument keeps, and what the page refuses or reports.
#include "basicset/frame.h"
#include "basicset/variant08.h"
#include "sim_fixture.h"
#include "sim/density_profile.h"

namespace variant08_sim_test {

using namespace basicset;
using namespace basicset::v08;
using namespace page_test;

// Fixture for the tests that run against the simulated density meter. The members depend on their
// declaration order: data_ is built from variant_, density_ is a view of the object data_ owns,
// and link_ takes the raw pointer from data_. Members are destroyed in reverse, so link_ goes
// before the data it points at.
class Page08SimTest : public pagehost_test::HostFixture {
protected:
    // mark_ is taken last, after the connection is made, so the requests of connecting do not show
    // up in the first Frames() of a test.
    void SetUp() override {
        StartSim("density", 0);
        folder_.WriteMenu("009E004B0002B.men", {{"G", {"BasicSetPage08.dll"}}});
        ASSERT_EQ(connector_.ConnectDevice(0), 1);
        UseHost(link_);
        RecordBoxes(ui_, boxes_);
        mark_ = sim_.Requests().size();
    }

    // The requests received since the last call, the link's own resends left out.
    std::vector<Frame> Frames() { return FramesSent(sim_, comm_, mark_); }
    // Takes the settings straight from the simulator's state, so a check through State() tests
    // what the instrument holds and not what the page believes. It sends no request and leaves
    // mark_ alone.
    sim::density::Settings State() { return sim::density::ReadSettings(sim_.StateOf(0)); }
    // Changes the instrument behind the page's back: items already read keep their old values
    // until they are read again.
    void SetState(const sim::density::Settings& s) {
        sim_.ModifyState(0, [&s](sim::DeviceState& state) { sim::density::WriteSettings(state, s); });
    }
    // Returns 0 when validation refuses the snapshot. Once validation has passed it returns 1,
    // even if a command then fails, so the tests look at boxes_ and the frames to tell success
    // from failure.
    int Write(const ControlSnapshot& s) { return WriteDeviceData(variant_, *data_, link_, s, ui_); }

    const Variant& variant_ = Variant08();
    std::unique_ptr<BasicSetData> data_ = MakePageData(variant_);
    // The cast is unchecked. It holds only as long as MakePageData builds a DensityData for this
    // variant.
    DensityData& density_ = static_cast<DensityData&>(*data_);
    page::HostLink link_{data_.get()};
    PageUi ui_;
    std::vector<std::string> boxes_;
    // Position in the simulator's request list up to which frames were already handed out. A bare
    // Frames() call therefore serves to discard what came before.
    std::size_t mark_ = 0;
};

// The first byte inside a guarded 202 request is the record number. Record 0 holds the
// configuration bytes, 10 the cut-off mode and value, 56 the concentration kind and 58 the
// measured quantity. The comparison is by position, so a changed read order fails as well.
const std::vector<Frame> kAllReads{{15, {}},
                                   {162, {}},
                                   {164, {}},
                                   {202, Guarded({0, 0, 0})},
                                   {202, Guarded({10, 0, 0})},
                                   {202, Guarded({56, 0, 0})},
                                   {202, Guarded({58, 0, 0})}};

TEST_F(Page08SimTest, EnterReadWithoutHandshakeThenNothingThenAllAgain) {
    auto s = State();
    s.measuredQuantity = 1;
    s.concentrationKind = 6;
    // 0x90 is 0x10 plus 0x80: the cut-off enable bit and the temperature display bit. Both
    // controls must then show code 1 below.
    s.configByte2 = 0x90;
    s.displayVariable = 33;
    SetState(s);
    ASSERT_EQ(ReadDeviceData(variant_, *data_, link_, ReadMode::Enter, ui_), 1);
    EXPECT_EQ(Frames(), kAllReads) << "no handshake, seven reads in order";
    // s started as the simulator's own settings, so fields the test did not change, such as the
    // range unit, are compared with the instrument's defaults.
    EXPECT_EQ(data_->RangeUnit.GetInteger(), s.rangeUnit);
    EXPECT_FLOAT_EQ(data_->UpperRangeValue.GetFloat(), s.upperRange);
    EXPECT_EQ(data_->DisplayLines[1].GetInteger(), 33);
    EXPECT_EQ(data_->DisplayLines[2].GetInteger(), s.densityDecimals);
    EXPECT_EQ(data_->DisplayLines[3].GetInteger(), s.concentrationDecimals);
    EXPECT_EQ(data_->ConfigByte2.GetInteger(), 0x90);
    EXPECT_FLOAT_EQ(data_->CutOffValue.GetFloat(), s.cutOffValue);
    EXPECT_EQ(density_.ConcentrationKind.GetInteger(), 6);
    EXPECT_EQ(density_.MeasuredQuantity.GetInteger(), 1);

    const ShownValues shown = variant_.showValues(*data_);
    EXPECT_EQ(shown.at(kCutOffEnable).code, 1);
    EXPECT_EQ(shown.at(kTemperatureDisplay).code, 1);
    EXPECT_EQ(shown.at(kDisplayVariable).code, 33);
    EXPECT_EQ(shown.at(kTemperatureCorrection).text, "") << "the correction entry is never filled from the device";

    ASSERT_EQ(ReadDeviceData(variant_, *data_, link_, ReadMode::Enter, ui_), 1);
    EXPECT_TRUE(Frames().empty()) << "data current: nothing at all";

    // ReadAll reads again although the items are still valid. Enter does so only after
    // InvalidateAll, as the next step shows.
    ASSERT_EQ(ReadDeviceData(variant_, *data_, link_, ReadMode::ReadAll, ui_), 1);
    EXPECT_EQ(Frames(), kAllReads);
    data_->InvalidateAll();
    ASSERT_EQ(ReadDeviceData(variant_, *data_, link_, ReadMode::Enter, ui_), 1);
    EXPECT_EQ(Frames(), kAllReads);
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(Page08SimTest, ReadStopsAtTheFirstFailureAndKeepsWhatItRead) {
    // The fault hits command 202 whatever the record, so the first of the four record reads fails
    // and the other three are not sent.
    sim_.SetFault(0, 202, sim::Fault{sim::FaultKind::ResponseCode, 2, 0});
    EXPECT_EQ(ReadDeviceData(variant_, *data_, link_, ReadMode::Enter, ui_), 0);
    EXPECT_EQ(Commands(Frames()), (std::vector<int>{15, 162, 164, 202}));
    // This value came with one of the three earlier replies and stays usable. The configuration
    // byte belongs to record 0, the read that failed, and remains unread.
    EXPECT_TRUE(data_->AlarmDirection.IsValid());
    EXPECT_TRUE(data_->ConfigByte2.IsNotRead());
    EXPECT_EQ(boxes_, (std::vector<std::string>{"error/send_failed"}));
}

TEST_F(Page08SimTest, WriteBlocksInOrderWithTheirExactBytes) {
    ASSERT_EQ(ReadDeviceData(variant_, *data_, link_, ReadMode::Enter, ui_), 1);
    // Drops the seven read frames so that the comparison below starts with the first frame of the
    // write.
    Frames();
    ControlSnapshot s;
    // The first field says whether the user changed the control; then come the selected code, the
    // number and the typed text. Unchanged controls are still supplied because a block is sent
    // whole: changing only the upper range needs the shown unit and lower range too.
    s[kWriteProtect] = {true, 1, 0};
    s[kRangeUnit] = {false, 92, 0};
    s[kLowerRange] = {false, {}, 100.0f};
    s[kUpperRange] = {true, {}, 1500.0f, "typed"};
    s[kDamping] = {true, {}, 2.5f, "typed"};
    s[kFaultCurrent] = {true, 0, 0};
    s[kDisplayVariable] = {false, 6, 0};
    s[kDensityDecimals] = {true, 4, 0};
    s[kConcentrationDecimals] = {false, 2, 0};
    s[kCutOffEnable] = {true, 1, 0};
    s[kCutOffMode] = {true, 7, 0};
    s[kCutOffValue] = {false, {}, 20.0f};
    s[kTemperatureDisplay] = {true, 1, 0};
    ASSERT_EQ(Write(s), 1) << (boxes_.empty() ? "" : boxes_[0]);
    // Command 35 carries unit, upper, then lower value. The two switches share one byte of record
    // 0, so each is a read, a changed write and a 201 with 255: 0x00 becomes 0x10 for the cut-off,
    // and the second read returns 0x10, which becomes 0x90 with the temperature display. Without
    // that second read the first bit could be lost. The record 10 write has no 255 after it.
    // Protection is switched on last, so the other blocks go out before it.
    EXPECT_EQ(Frames(), (std::vector<Frame>{{35, Cat(Cat({92}, FloatBytes(1500.0f)), FloatBytes(100.0f))},
                                            {34, FloatBytes(2.5f)},
                                            {163, {0}},
                                            {165, {0, 6, 4, 2}},
                                            {202, Guarded({0, 0, 0})},
                                            {201, Padded(Guarded({0, 0x00, 0x10}))},
                                            {201, Padded(Guarded({255}))},
                                            {201, Padded(Cat(Guarded({10, 7, 0, 57}), FloatBytes(20.0f)))},
                                            {202, Guarded({0, 0, 0})},
                                            {201, Padded(Guarded({0, 0x00, 0x90}))},
                                            {201, Padded(Guarded({255}))},
                                            {169, {1}}}))
        << "the cut-off bit read back stays set";

    const auto st = State();
    EXPECT_EQ(st.writeProtect, 1);
    EXPECT_EQ(st.rangeUnit, 92);
    EXPECT_FLOAT_EQ(st.upperRange, 1500.0f);
    EXPECT_FLOAT_EQ(st.damping, 2.5f);
    EXPECT_EQ(st.alarmCurrent, 0);
    EXPECT_EQ(st.displayVariable, 6);
    EXPECT_EQ(st.densityDecimals, 4);
    EXPECT_EQ(st.concentrationDecimals, 2);
    EXPECT_EQ(st.configByte2, 0x90);
    EXPECT_EQ(st.cutOffMode, 7);
    EXPECT_FLOAT_EQ(st.cutOffValue, 20.0f);
    // The progress count equals the number of commands in the list above, the two 202 reads and
    // the 255 writes included. A step added to the sequence has to be added to the count too.
    EXPECT_EQ(DensityWriteProgress(s), 12);

    // Protection off first; the cut-off switched off sends only the bytes.
    ControlSnapshot off;
    off[kWriteProtect] = {true, 0, 0};
    off[kCutOffEnable] = {true, 0, 0};
    ASSERT_EQ(Write(off), 1);
    // Record 0 is read as 0x90 and loses only 0x10, which leaves 0x80, so the temperature display
    // stays on. Mode and value of the cut-off were not changed, hence no record 10 write.
    EXPECT_EQ(Frames(), (std::vector<Frame>{{169, {0}},
                                            {202, Guarded({0, 0, 0})},
                                            {201, Padded(Guarded({0, 0x00, 0x80}))},
                                            {201, Padded(Guarded({255}))}}));
    EXPECT_EQ(State().writeProtect, 0);
    EXPECT_EQ(State().configByte2, 0x80);
}

TEST_F(Page08SimTest, NothingChangedSendsNothing) {
    // No read came before this, so the write accepts a page whose items are all unread. An empty
    // snapshot counts as success, not as a refusal.
    EXPECT_EQ(Write({}), 1);
    EXPECT_TRUE(Frames().empty());
    EXPECT_EQ(DensityWriteProgress({}), 0);
}

TEST_F(Page08SimTest, TemperatureCorrectionWritesTheOffsetAndSwitchesItOn) {
    ControlSnapshot s;
    // The entry is the temperature the sensor should show, not the offset. The page reads the
    // sensor with command 200 and sends the difference: 20.5 - 20.0 gives the 0.5 in the frame
    // below.
    s[kTemperatureCorrection] = {true, {}, 20.5f, "typed"};
    ASSERT_EQ(Write(s), 1) << (boxes_.empty() ? "" : boxes_[0]);
    // Twenty bytes each, zeros where the write names nothing (never the
    // 0.5 of the offset write before them).
    const Bytes offsetWrite = Padded(Cat(Cat(Cat(Guarded({32, 0, 0, 0}), FloatBytes(0.5f)), {0}), FloatBytes(0.0f)));
    // After the offset, 0x40 is set in the first configuration byte of record 0, while the second
    // byte goes back as it was read. This is the same read, write and 255 sequence as for the
    // cut-off and temperature display switches.
    EXPECT_EQ(Frames(), (std::vector<Frame>{{200, {4}},
                                            {201, offsetWrite},
                                            {202, Guarded({0, 0, 0})},
                                            {201, Padded(Guarded({0, 0x40, 0x00}))},
                                            {201, Padded(Guarded({255}))}}));
    EXPECT_EQ(DensityWriteProgress(s), 5);
    EXPECT_FLOAT_EQ(sim::density::SensorTemperature(sim_.StateOf(0)), 20.5f) << "the sensor now reads the entry";
    EXPECT_TRUE(boxes_.empty());

    // A second correction takes the corrected reading as its base.
    s[kTemperatureCorrection] = {true, {}, 21.0f, "typed"};
    ASSERT_EQ(Write(s), 1);
    EXPECT_EQ(Frames(), (std::vector<Frame>{{200, {4}},
                                            {201, offsetWrite},
                                            {202, Guarded({0, 0, 0})},
                                            {201, Padded(Guarded({0, 0x40, 0x00}))},
                                            {201, Padded(Guarded({255}))}}));
    EXPECT_FLOAT_EQ(sim::density::SensorTemperature(sim_.StateOf(0)), 21.0f);
}

TEST_F(Page08SimTest, AnEmptyCorrectionSendsNothingForIt) {
    ControlSnapshot s;
    // Marked as changed but with empty text. A blank correction is skipped and the write succeeds,
    // unlike a cleared upper range, which is refused as not a number.
    s[kTemperatureCorrection] = {true, {}, 0.0f, ""};
    EXPECT_EQ(Write(s), 1);
    EXPECT_TRUE(Frames().empty());
    EXPECT_EQ(DensityWriteProgress(s), 0);
}

TEST_F(Page08SimTest, AReadingForAnotherVariableIsNotUsedForTheCorrection) {
    // The instrument now labels its answer with variable 0 where the request asked for 4. The
    // decoder drops such a reply, so the temperature stays unread although the command itself was
    // answered.
    sim_.ModifyState(0, [](sim::DeviceState& state) {
        state.records[std::string(sim::density::kAnswerVariableRecord)] = Bytes{0};
    });
    ControlSnapshot s;
    s[kTemperatureCorrection] = {true, {}, 20.5f, "typed"};
    // Protection would be the last step. Its absence from the frames shows that the whole sequence
    // stops, not just the correction.
    s[kWriteProtect] = {true, 1, 0};
    EXPECT_EQ(Write(s), 1) << "the values are shown again";
    EXPECT_EQ(Commands(Frames()), (std::vector<int>{200})) << "nothing written from a wrong reading";
    EXPECT_EQ(boxes_, (std::vector<std::string>{"error/send_failed"}));
    EXPECT_FLOAT_EQ(State().temperatureOffset, 0.0f);
    EXPECT_TRUE(density_.SensorTemperature.IsNotRead());
}

TEST_F(Page08SimTest, CutOffChecksRefuseBeforeAnyFrame) {
    // Both values lie just outside 0 to 20. The limits themselves pass: 20.0 in the block write
    // test and 0.0 at the end of this one. The valid damping edit shows that one bad value holds
    // back the whole snapshot.
    for (const float v : {20.001f, -0.001f}) {
        ControlSnapshot s;
        s[kCutOffValue] = {true, {}, v, "typed"};
        s[kDamping] = {true, {}, 3.0f, "typed"};
        EXPECT_EQ(Write(s), 0);
    }
    ControlSnapshot modeOnly;
    modeOnly[kCutOffMode] = {true, 6, 0};
    // The value is not marked as changed, but mode and value travel in the same record 10 write,
    // so the 25.0 would reach the instrument along with the new mode.
    modeOnly[kCutOffValue] = {false, {}, 25.0f};
    EXPECT_EQ(Write(modeOnly), 0) << "a mode change checks the shown value too";
    EXPECT_TRUE(Frames().empty());
    const std::string refusal = std::string(kErrorCaptionKey) + "/" + kCutOffRangeKey;
    // Two refusals come from the loop and one from the mode change, each with a single box.
    EXPECT_EQ(boxes_, (std::vector<std::string>{refusal, refusal, refusal}));

    boxes_.clear();
    ControlSnapshot cleared;
    cleared[kUpperRange] = {true, {}, 0.0f, ""};
    EXPECT_EQ(Write(cleared), 0) << "a cleared value edit is not written as 0";
    EXPECT_TRUE(Frames().empty());
    EXPECT_EQ(boxes_, (std::vector<std::string>{"error/err_not_a_number"}));

    boxes_.clear();
    ControlSnapshot edge;
    // A typed 0 is a real value. Only the text tells it from the cleared edit above, since both
    // carry the number 0.0.
    edge[kCutOffValue] = {true, {}, 0.0f, "typed"};
    EXPECT_EQ(Write(edge), 1);
    EXPECT_EQ(Commands(Frames()), (std::vector<int>{201}));
}

TEST_F(Page08SimTest, AFailedWriteStopsButStillShows) {
    // Command 35 is the first step, so the fault and display changes behind it are not sent. The
    // fault current therefore stays at 1 although the snapshot asks for 0.
    sim_.SetFault(0, 35, sim::Fault{sim::FaultKind::ResponseCode, 2, 0});
    ControlSnapshot s;
    s[kUpperRange] = {true, {}, 3.0f, "typed"};
    s[kFaultCurrent] = {true, 0, 0};
    s[kDisplayVariable] = {true, 1, 0};
    EXPECT_EQ(Write(s), 1) << "after a passed validation the values are shown again";
    EXPECT_EQ(Commands(Frames()), (std::vector<int>{35}));
    EXPECT_EQ(boxes_, (std::vector<std::string>{"error/send_failed"}));
    EXPECT_EQ(State().alarmCurrent, 1);
}

TEST_F(Page08SimTest, SpecialDampingNotes) {
    ControlSnapshot s;
    // A damping value in this range is not an ordinary damping time: 0.5 above switchToHart7 still
    // takes the special path. There a missing answer to command 34 leads to the success note, and
    // the fault current is written afterwards.
    s[kDamping] = {true, {}, DefaultSpecialDamping().switchToHart7 + 0.5f, "typed"};
    s[kFaultCurrent] = {true, 0, 0};
    sim_.SetFault(0, 34, sim::Fault{sim::FaultKind::NoAnswer, 0, 0});
    EXPECT_EQ(Write(s), 1);
    EXPECT_EQ(Commands(Frames()), (std::vector<int>{34, 163})) << "one attempt, then the sequence goes on";
    EXPECT_EQ(boxes_, (std::vector<std::string>{"Note/set_hart7_succeeded"}));
}

TEST_F(Page08SimTest, UnitChangeRefreshesWithConfigurationReads) {
    ASSERT_EQ(WriteRangeUnit(variant_, *data_, link_, 92, ui_), 1);
    // After the unit is set with 44, commands 14 and 15 and the two parts of record 70 are read
    // again, so the page's values follow the new unit without a full read.
    EXPECT_EQ(Frames(), (std::vector<Frame>{{44, {92}},
                                            {14, {}},
                                            {15, {}},
                                            {202, Guarded({70, 0, 0})},
                                            {202, Guarded({70, 1, 0})}}));
    EXPECT_EQ(State().rangeUnit, 92);
    EXPECT_EQ(data_->RangeUnit.GetInteger(), 92);

    // The failure comes after 44 was sent, and both reads of record 70 are skipped. The job result
    // 0 then clears the unit selection.
    sim_.SetFault(0, 15, sim::Fault{sim::FaultKind::ResponseCode, 2, 0});
    EXPECT_EQ(WriteRangeUnit(variant_, *data_, link_, 91, ui_), 0);
    EXPECT_EQ(Commands(Frames()), (std::vector<int>{44, 14, 15}));
    EXPECT_EQ(boxes_, (std::vector<std::string>{"error/send_failed"}));
    EXPECT_EQ(AfterJobDone(kJobRangeUnit, 0), AfterJob::ClearUnitSelection);
}

// The density meter refuses a restore before any backup (response code 16):
// no success note, no invalidation, nothing read again.
TEST_F(Page08SimTest, RestoreWithoutABackupIsRefusedWithItsReason) {
    // The page must hold valid values first, or the check at the end that damping was not
    // invalidated would prove nothing.
    ASSERT_EQ(ReadDeviceData(variant_, *data_, link_, ReadMode::Enter, ui_), 1);
    mark_ = sim_.Requests().size();
    EXPECT_EQ(RestoreDensityBackup(link_, ui_, false), 0);
    // There is no separate restore command: the request is a damping write with a reserved value.
    EXPECT_EQ(Frames(), (std::vector<Frame>{{34, FloatBytes(DefaultSpecialDamping().restoreBackup)}}));
    EXPECT_EQ(link_.GetLastStatus().responseCode, 16);
    EXPECT_EQ(boxes_, (std::vector<std::string>{"note/note_restore_backup", "error/" + link_.CommandErrorText(34, {})}));
    const auto lock = data_->Lock();
    EXPECT_FALSE(data_->Damping.IsNotRead()) << "the page's values were not invalidated";
}

TEST_F(Page08SimTest, BackupThenRestoreInvalidatesAndNotes) {
    EXPECT_EQ(BackupData(link_, ui_, false), 1);
    EXPECT_EQ(Frames(), (std::vector<Frame>{{240, Guarded({})}}));
    // Damping is changed after the backup so that the restore has something to undo. The 1.0
    // expected below is the value the backup saved.
    auto s = State();
    s.damping = 9.0f;
    SetState(s);
    EXPECT_EQ(RestoreDensityBackup(link_, ui_, true), 0) << "refused while a job runs";
    EXPECT_TRUE(Frames().empty());
    EXPECT_EQ(RestoreDensityBackup(link_, ui_, false), 1);
    EXPECT_EQ(Frames(), (std::vector<Frame>{{34, FloatBytes(DefaultSpecialDamping().restoreBackup)}}));
    EXPECT_FLOAT_EQ(State().damping, 1.0f);
    const std::string done = std::string(kNoteCaptionKey) + "/" + kRestoreDoneKey;
    // One restore note for two calls: the call refused because of the running job raises no box.
    EXPECT_EQ(boxes_, (std::vector<std::string>{"note/note_backup_to_eeprom", "note/note_restore_backup", done}));
}

TEST(Page08Tables, RangeUnitsByMeasuredQuantityAndConcentrationKind) {
    struct Case {
        int quantity;
        int kind;
        std::vector<int> codes;
    };
    // The full list, expected for quantity 1 or 3 when the kind selects no narrower set, here with
    // kinds 0, 19 and 255.
    const std::vector<int> all{55, 91, 92, 101, 102, 103, 105, 106, 108};
    // In these cases quantities 0 and 2 give 91 and 92 whatever the kind. With quantity 1 the kind
    // decides: 2 gives 102 and 103, 4 gives 106, 6 gives 108, and 1, 3, 5, 7 and 18 share 105.
    const std::vector<Case> cases{
        {0, 5, {91, 92}}, {2, 0, {91, 92}}, {2, 6, {91, 92}}, {1, 0, all},     {1, 19, all},  {3, 255, all},
        {1, 2, {102, 103}}, {1, 4, {106}}, {1, 5, {105}},     {1, 6, {108}},   {1, 1, {105}}, {1, 3, {105}},
        {1, 7, {105}},      {1, 18, {105}},
    };
    for (const Case& c : cases) {
        std::vector<int> codes;
        for (const auto& e : DensityRangeUnits(c.quantity, c.kind)) codes.push_back(e.code);
        EXPECT_EQ(codes, c.codes) << c.quantity << "/" << c.kind;
    }
    EXPECT_EQ(TransferFunctionText(0), "线性");
    EXPECT_EQ(TransferFunctionText(1), "开方");
    // A code outside the two known ones gives an empty text instead of failing.
    EXPECT_EQ(TransferFunctionText(2), "");
}

TEST(Page08Tables, DependentsAndEnter) {
    const Variant& v = Variant08();
    auto data = MakePageData(v);
    data->WriteProtect.SetInteger(0);
    // Only the temperature display bit is set. With 0x10 clear, the cut-off mode and value are
    // disabled, while the temperature correction does not depend on that bit.
    data->ConfigByte2.SetInteger(0x80);
    auto enabled = EnabledControls(v, *data, false);
    EXPECT_FALSE(enabled.at(kCutOffMode));
    EXPECT_FALSE(enabled.at(kCutOffValue));
    EXPECT_TRUE(enabled.at(kTemperatureCorrection));
    data->ConfigByte2.SetInteger(0x10);
    enabled = EnabledControls(v, *data, false);
    EXPECT_TRUE(enabled.at(kCutOffMode));
    EXPECT_TRUE(enabled.at(kCutOffValue));
    // With the last argument true, all thirteen entries are off, even the cut-off controls that
    // 0x10 had just enabled.
    enabled = EnabledControls(v, *data, true);
    EXPECT_EQ(enabled.size(), 13u);
    for (const auto& [id, on] : enabled) EXPECT_FALSE(on) << id;
    EXPECT_EQ(v.pageControls.size(), 58u);
    EXPECT_FALSE(EnterActsAsWrite(v, kLowerRange, true)) << "Enter never presses Write on this page";
    data->TransferFunction.SetInteger(1);
    const ShownValues shown = v.showValues(*data);
    EXPECT_EQ(shown.at(kTransferText).text, "开方");
    EXPECT_EQ(shown.at(kTemperatureCorrection).text, "") << "a show empties the correction entry";
    auto* density = static_cast<DensityData*>(data.get());
    density->MeasuredQuantity.SetInteger(1);
    density->ConcentrationKind.SetInteger(2);
    EXPECT_EQ(v.refreshTables(*data, false).at(kRangeUnit).size(), 2u);
    // This compares addresses, not contents. The unit item keeps a pointer into the table, so
    // DensityRangeUnits must return the same lasting storage on each call; a table built afresh
    // would break it.
    EXPECT_EQ(data->RangeUnit.Table(), DensityRangeUnits(1, 2).data()) << "the unit item formats with the shown table";
}

TEST(Page08Decoders, ShortAndForeignRepliesChangeNothing) {
    auto data = MakePageData(Variant08());
    auto& d = static_cast<DensityData&>(*data);
    // A long reply frame: delimiter, address, command, byte count, status, data.
    const auto reply = [&](int command, const Bytes& bytes) {
        // The byte count includes the two status bytes, hence the + 2: three data bytes give a
        // count of 5.
        const Bytes head{0x86, 0x80, 0, 0, 0, 0, std::uint8_t(command), std::uint8_t(bytes.size() + 2), 0, 0};
        data->DecodeReply(Cat(head, bytes), command);
    };
    // A complete reply, but for variable 0 instead of 4, so its 1.2 must not be taken as the
    // sensor temperature.
    reply(200, Cat({0, 91}, FloatBytes(1.2f)));
    EXPECT_TRUE(d.SensorTemperature.IsNotRead());
    // The variable is right, but only one of the four float bytes arrived. Neither this nor the
    // reply before may leave a partly set item.
    reply(200, {4, 32, 0x41});
    EXPECT_TRUE(d.SensorTemperature.IsNotRead());
    reply(200, Cat({4, 32}, FloatBytes(19.5f)));
    EXPECT_FLOAT_EQ(d.SensorTemperature.GetFloat(), 19.5f);
    EXPECT_EQ(d.SensorTemperatureUnit.GetInteger(), 32);
    // A record number without its value byte is ignored; the next reply, with the byte present, is
    // taken.
    reply(202, {56});
    EXPECT_TRUE(d.ConcentrationKind.IsNotRead());
    reply(202, {58, 1});
    EXPECT_EQ(d.MeasuredQuantity.GetInteger(), 1);
    // The second float starts at offset 9: four leading bytes, the first float, then one byte
    // between them.
    reply(202, Cat(Cat({8, 0, 0, 0}, FloatBytes(998.0f)), Cat({0}, FloatBytes(0.25f))));
    EXPECT_FLOAT_EQ(d.Record8First.GetFloat(), 998.0f);
    EXPECT_FLOAT_EQ(d.Record8Second.GetFloat(), 0.25f);
    // The reply to a 201 write is decoded by record number just as a 202 reply is, so a write
    // updates the item without another read.
    reply(201, Guarded({56, 7}));
    EXPECT_EQ(d.ConcentrationKind.GetInteger(), 7);
}

}  // namespace variant08_sim_test
