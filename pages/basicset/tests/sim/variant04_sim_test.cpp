// BasicSetPage04's sequences through the real host code (ExeFunc, the HART
// master link) against the simulated B711 on a pseudo-terminal: the exact
// request frames the instrument receives, and what it keeps.
#include "basicset/frame.h"
#include "basicset/variant04.h"
#include "sim_fixture.h"
#include "sim/b711_profile.h"

namespace variant04_sim_test {

using namespace basicset;
using namespace basicset::v04;
using namespace page_test;

// Each test gets its own simulator, page data and link. The page functions are called directly
// with these members, without a page window.
class BasicSetSimTest : public pagehost_test::HostFixture {
protected:
    void SetUp() override {
        StartSim("b711", 0);
        folder_.WriteMenu("5C3DB7110403B.men", {{"G", {"BasicSetPage04.dll"}}});
        ASSERT_EQ(connector_.ConnectDevice(0), 1);
        UseHost(link_);
        page::InstallSharedDecoders(data_, variant_.decoders);
        InstallBasicSetDecoders(data_);
        // The host hands every reply to the page's table (control code 147);
        // without a page loaded the link decodes them itself.
        RecordBoxes(ui_, boxes_);
        // Taken as the last step, so the frames sent while connecting do not count as part of the
        // first test step.
        mark_ = sim_.Requests().size();
    }

    // The frames received since the last call.
    std::vector<Frame> Frames() { return FramesSent(sim_, comm_, mark_); }
    // Reads the simulator's own state, which shows what the instrument kept, whatever the page has
    // decoded.
    sim::b711::Settings State() { return sim::b711::ReadSettings(sim_.StateOf(0)); }


    BasicSetData data_;
    // The link is built with the address of data_ and puts decoded replies there, so both have to
    // live equally long.
    page::HostLink link_{&data_};
    // A copy, not a reference: a test may change it, as one does with the handshake flag, without
    // affecting the tests after it.
    Variant variant_ = Variant04();
    PageUi ui_;
    std::vector<std::string> boxes_;
    std::size_t mark_ = 0;
};

TEST_F(BasicSetSimTest, EnterReadTwiceAndAfterInvalidation) {
    ASSERT_EQ(ReadDeviceData(variant_, data_, link_, ReadMode::Enter, ui_), 1) << boxes_.size();
    auto frames = Frames();
    ASSERT_FALSE(frames.empty());
    EXPECT_NE(std::find_if(frames.begin(), frames.end(), [](const Frame& f) { return f.command == 253; }),
              frames.end()) << "the handshake comes first";
    // Drops everything before the first read frame, so the handshake need not be spelled out. If
    // there were no read frame at all, the list would become empty and the comparison below would
    // fail.
    frames.erase(frames.begin(), std::find_if(frames.begin(), frames.end(), IsReadFrame));
    // 184 fetches the function flags, and the two 202 requests fetch the configuration bytes and
    // the cut-off settings. The order is part of what is tested.
    const std::vector<Frame> reads{{15, {}},  {162, {}}, {164, {}}, {184, {}},
                                   {202, Guarded({0, 0, 0})}, {202, Guarded({10, 0, 0})}};
    EXPECT_EQ(frames, reads);
    const auto s = State();
    EXPECT_EQ(data_.RangeUnit.GetInteger(), s.rangeUnit);
    EXPECT_FLOAT_EQ(data_.UpperRangeValue.GetFloat(), s.upperRange);
    EXPECT_FLOAT_EQ(data_.Damping.GetFloat(), s.damping);
    EXPECT_EQ(data_.AlarmDirection.GetInteger(), s.alarmCurrent);
    EXPECT_EQ(data_.DisplayLines[2].GetInteger(), s.display[2]);
    EXPECT_EQ(data_.FunctionFlags.GetInteger(), s.functionFlags);
    EXPECT_EQ(data_.ConfigByte1.GetInteger(), s.configByte1);
    EXPECT_EQ(data_.ConfigByte2.GetInteger(), s.configByte2);
    EXPECT_EQ(data_.CutOffMode.GetInteger(), s.cutOffMode);
    EXPECT_FLOAT_EQ(data_.CutOffValue.GetFloat(), s.cutOffValue);

    // Second entry: data current, only the handshake.
    ASSERT_EQ(ReadDeviceData(variant_, data_, link_, ReadMode::Enter, ui_), 1);
    // The handshake frames are allowed here, so the test looks for read frames instead of
    // expecting an empty list.
    for (const Frame& f : Frames()) EXPECT_FALSE(IsReadFrame(f)) << f;

    // After control code 163 everything again.
    data_.InvalidateAll();
    ASSERT_EQ(ReadDeviceData(variant_, data_, link_, ReadMode::Enter, ui_), 1);
    frames = Frames();
    frames.erase(frames.begin(), std::find_if(frames.begin(), frames.end(), IsReadFrame));
    EXPECT_EQ(frames, reads);

    // Protection is already known at this point, so the conditional step has nothing to fetch and
    // 15 goes out once. BasicSetPage05's test shows it twice when protection has not been read.
    ASSERT_EQ(ReadDeviceData(variant_, data_, link_, ReadMode::ReadAll, ui_), 1);
    frames = Frames();
    frames.erase(frames.begin(), std::find_if(frames.begin(), frames.end(), IsReadFrame));
    EXPECT_EQ(frames, reads) << "read all skips only the conditional first step";
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(BasicSetSimTest, WriteBlocksInOrderAreKeptByTheInstrument) {
    // With the handshake off, the frames of the write are exactly its blocks and can be compared
    // as a whole list.
    variant_.handshake = false;
    ASSERT_EQ(ReadDeviceData(variant_, data_, link_, ReadMode::Enter, ui_), 1);
    Frames();
    ControlSnapshot s;
    s[kWriteProtect] = {true, 1, 0};
    s[kRangeUnit] = {false, 7, 0};
    s[kLowerRange] = {true, {}, -1.0f};
    s[kUpperRange] = {false, {}, 2.5f};
    s[kDamping] = {true, {}, 0.5f};
    s[kTransfer] = {true, 1, 0};
    s[kSqrtMode] = {true, 1, 0};
    s[kFaultCurrent] = {true, 0, 0};
    // Three of the four display entries are unchanged, but all four go into the one 165 request,
    // so each must hold its real value.
    s[kDisplay1] = {false, 1, 0};
    s[kDisplay2] = {false, 2, 0};
    s[kDisplay1Pos] = {false, 3, 0};
    s[kDisplay2Pos] = {true, 4, 0};
    s[kCutOffEnable] = {true, 1, 0};
    s[kCutOffMode] = {true, 6, 0};
    // Mode and value share one 201 request. Only the mode has changed, yet the 20.0 is sent along
    // with it.
    s[kCutOffValue] = {false, {}, 20.0f};
    ASSERT_EQ(WriteDeviceData(variant_, data_, link_, s, ui_), 1) << (boxes_.empty() ? "" : boxes_[0]);
    const auto frames = Frames();
    // Range, damping, output characteristic, square root mode (185), fault current, display, then
    // 202 with two 201 requests for the cut-off switch, one 201 for mode and value, and write
    // protection last.
    EXPECT_EQ(Commands(frames), (std::vector<int>{35, 34, 47, 185, 163, 165, 202, 201, 201, 201, 169}));
    // Stops the test if the count is wrong, because the lines below index up to frames[10].
    ASSERT_EQ(frames.size(), 11u);
    // Unit, then upper, then lower value, although the snapshot lists the lower one first: 7, 2.5,
    // -1.0.
    Bytes range{7};
    for (auto b : FloatBytes(2.5f)) range.push_back(b);
    for (auto b : FloatBytes(-1.0f)) range.push_back(b);
    EXPECT_EQ(frames[0].data, range);
    EXPECT_EQ(frames[1].data, FloatBytes(0.5f));
    EXPECT_EQ(frames[5].data, (Bytes{1, 2, 3, 4}));
    EXPECT_EQ(frames[10].data, (Bytes{1}));
    // Mode 6 stands right after the 10, and the value 20.0 follows the code 57.
    EXPECT_EQ(frames[9].data, Padded(Cat(Guarded({10, 6, 0, 57}), FloatBytes(20.0f))));

    const auto st = State();
    EXPECT_EQ(st.writeProtect, 1);
    EXPECT_EQ(st.rangeUnit, 7);
    EXPECT_FLOAT_EQ(st.upperRange, 2.5f);
    EXPECT_FLOAT_EQ(st.lowerRange, -1.0f);
    EXPECT_FLOAT_EQ(st.damping, 0.5f);
    EXPECT_EQ(st.transferFunction, 1);
    // The flags are masked because the byte may hold other bits whose state this test does not
    // fix.
    EXPECT_EQ(st.functionFlags & sim::b711::kSquareRootModeBit, sim::b711::kSquareRootModeBit);
    EXPECT_EQ(st.alarmCurrent, 0);
    EXPECT_EQ(st.display, (std::array<std::uint8_t, 4>{1, 2, 3, 4}));
    EXPECT_EQ(st.configByte2 & sim::b711::kCutOffEnableBit, sim::b711::kCutOffEnableBit);
    EXPECT_EQ(st.cutOffMode, 6);
    EXPECT_FLOAT_EQ(st.cutOffValue, 20.0f);

    // Protection off comes first.
    ControlSnapshot off;
    off[kWriteProtect] = {true, 0, 0};
    off[kUpperRange] = {true, {}, 3.0f};
    ASSERT_EQ(WriteDeviceData(variant_, data_, link_, off, ui_), 1);
    // The place of 169 depends on the direction: switching protection on is the last block,
    // switching it off the first, so the range write finds the instrument already unprotected.
    EXPECT_EQ(Commands(Frames()), (std::vector<int>{169, 35}));
    EXPECT_EQ(State().writeProtect, 0);
}

TEST_F(BasicSetSimTest, RefusedCutOffValuesSendNoFrame) {
    // Both values lie just outside the range of 0 to 20. The write test above shows that 20.0
    // itself is accepted.
    for (const float v : {20.001f, -0.001f}) {
        ControlSnapshot s;
        s[kCutOffValue] = {true, {}, v};
        EXPECT_EQ(WriteDeviceData(variant_, data_, link_, s, ui_), 0);
    }
    EXPECT_TRUE(Frames().empty());
    EXPECT_EQ(boxes_, (std::vector<std::string>{"error/err_cut_out_range", "error/err_cut_out_range"}));
}

TEST_F(BasicSetSimTest, UnitChangeAndItsFailure) {
    ASSERT_EQ(WriteRangeUnit(variant_, data_, link_, 7, ui_), 1);
    auto frames = Frames();
    EXPECT_EQ(frames, (std::vector<Frame>{{44, {7}}, {14, {}}, {15, {}}, {128, {}}}));
    EXPECT_EQ(State().rangeUnit, 7);
    EXPECT_EQ(data_.RangeUnit.GetInteger(), 7);

    // Code 8 is refused only because of this fault on 44. It has to be set after the successful
    // change to 7, which uses the same command.
    sim_.SetFault(0, 44, sim::Fault{sim::FaultKind::ResponseCode, 2, 0});
    EXPECT_EQ(WriteRangeUnit(variant_, data_, link_, 8, ui_), 0);
    // 44 being the last frame shows that the refresh reads 14, 15 and 128 are left out after a
    // refusal.
    EXPECT_EQ(Commands(Frames()).back(), 44);
    EXPECT_EQ(boxes_, (std::vector<std::string>{"error/send_failed"}));
}

TEST_F(BasicSetSimTest, SpecialDampingTypedWithDecimals) {
    // The special damping values are orders to the instrument rather than times. The added 0.9
    // checks that such a number goes out exactly as typed, neither rounded nor cut to a whole
    // number.
    const float typed = DefaultSpecialDamping().switchToHart5 + 0.9f;
    ControlSnapshot s;
    s[kDamping] = {true, {}, typed};
    ASSERT_EQ(WriteDeviceData(variant_, data_, link_, s, ui_), 1) << (boxes_.empty() ? "" : boxes_[0]);
    const auto frames = Frames();
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.size(), 1u) << "one attempt only";
    EXPECT_EQ(frames[0], (Frame{34, FloatBytes(typed)}));
}

TEST_F(BasicSetSimTest, SpecialDampingSilentIsDoneAnyReplyWithAnErrorIsAFailure) {
    ControlSnapshot s;
    s[kDamping] = {true, {}, DefaultSpecialDamping().restoreBackup};
    // For a special value silence counts as success, so the write returns 1 and shows the recovery
    // note. It must not be repeated either, as a second request would give the order again.
    sim_.SetFault(0, 34, sim::Fault{sim::FaultKind::NoAnswer, 0, 0});
    EXPECT_EQ(WriteDeviceData(variant_, data_, link_, s, ui_), 1);
    EXPECT_EQ(Commands(Frames()), (std::vector<int>{34})) << "a single attempt";
    EXPECT_EQ(boxes_, (std::vector<std::string>{"Note/data_recovery_succeeded"}));

    // A refusal, and the instrument's report of a communication error (it
    // did not act on what it could not read).
    for (const std::uint8_t code : {std::uint8_t{2}, std::uint8_t{0x88}, std::uint8_t{0x81}}) {
        // Boxes and faults stay until they are cleared. Without these two calls a round would
        // still see the message and the fault of the one before.
        boxes_.clear();
        sim_.ClearFaults();
        sim_.SetFault(0, 34, sim::Fault{sim::FaultKind::ResponseCode, code, 0});
        EXPECT_EQ(WriteDeviceData(variant_, data_, link_, s, ui_), 0) << int{code};
        EXPECT_EQ(Commands(Frames()), (std::vector<int>{34}));
        EXPECT_EQ(boxes_, (std::vector<std::string>{"error/send_failed"})) << int{code};
    }
}

TEST_F(BasicSetSimTest, BackupAndRestore) {
    // With true as the last argument the backup returns 0 before any frame and shows no box, which
    // is why the list at the end holds nothing for it.
    EXPECT_EQ(BackupData(link_, ui_, true), 0);
    EXPECT_TRUE(Frames().empty());
    EXPECT_EQ(BackupData(link_, ui_, false), 1);
    // The backup is a single request 240 that carries nothing but the guard bytes.
    EXPECT_EQ(Frames(), (std::vector<Frame>{{240, Guarded({})}}));
    EXPECT_EQ(RestoreBackup(link_, ui_, false), 1);
    const auto frames = Frames();
    ASSERT_FALSE(frames.empty());
    // A restore has no command of its own: it is a damping write (34) with a special value. Only
    // the first frame is checked, so others may follow it.
    EXPECT_EQ(frames[0], (Frame{34, FloatBytes(DefaultSpecialDamping().restoreBackup)}));
    EXPECT_EQ(boxes_, (std::vector<std::string>{"note/note_backup_to_eeprom", "note/note_restore_backup",
                                                 "note/note_restore_backup_ok"}));
}

// The restore counts as done when the instrument answers well or falls
// silent; a refusal shows the link's report of it instead of the success note.
TEST_F(BasicSetSimTest, RestoreRefusedByTheInstrumentIsAFailureWithItsReason) {
    // The fault put on command 34 and the result RestoreBackup must then return: 1 for done, 0 for
    // failed.
    struct Case {
        sim::Fault fault;
        int result;
    };
    const std::vector<Case> cases{
        {{sim::FaultKind::NoAnswer, 0, 0}, 1},
        {{sim::FaultKind::ResponseCode, 7, 0}, 0},     // write protected
        {{sim::FaultKind::ResponseCode, 16, 0}, 0},    // no backup yet
        {{sim::FaultKind::ResponseCode, 0x84, 0}, 0},  // the instrument could not read it
    };
    for (const Case& c : cases) {
        boxes_.clear();
        sim_.ClearFaults();
        sim_.SetFault(0, 34, c.fault);
        // Each case sends the same request, so a different result can only come from the answer.
        // Silence gives 1, and each of the three error codes gives 0.
        EXPECT_EQ(RestoreBackup(link_, ui_, false), c.result) << int{c.fault.responseCode};
        EXPECT_EQ(Commands(Frames()), (std::vector<int>{34})) << "one attempt";
        // The reason is taken from the link after the restore has run, so the box must hold the
        // link's own report on 34, not the general send_failed text that a refused damping write
        // shows.
        const std::string second = c.result == 1 ? "note/note_restore_backup_ok"
                                                 : "error/" + link_.CommandErrorText(34, {});
        EXPECT_EQ(boxes_, (std::vector<std::string>{"note/note_restore_backup", second})) << int{c.fault.responseCode};
    }
}

}  // namespace variant04_sim_test
