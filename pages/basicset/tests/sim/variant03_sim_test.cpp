// BasicSetPage03 against the simulated B712 with alarm modes ("b712u"): the
// enter read, the write blocks in order with their exact request bytes, the
// checks that refuse before any frame, and failures.
#include "basicset/variant03.h"
#include "flowu_sim_fixture.h"

namespace variant03_sim_test {

using namespace basicset;
using namespace basicset::flowu;
using namespace flowu_test;

// The helpers Start, Read, Write, Frames, State, SetState and Data come from the base fixture.
// Only the simulated profile, the menu file and the variant are chosen here.
class Page03SimTest : public FlowUserSimTest {
protected:
    void SetUp() override { Start("b712u", "5C3DB7120D61B.men", Variant03()); }
};

// Despite its k name this is a function that builds a new vector on each call. The three 202
// requests differ only in the byte after the guard: 0, 64 and 10 select different groups, so their
// order matters when frames are compared.
const std::vector<Frame> kAllReads() {
    return {{15, {}},
            {138, {}},
            {162, {}},
            {164, {}},
            {202, Guarded({0, 0, 0})},
            {202, Guarded({64, 0, 0})},
            {202, Guarded({10, 0, 0})},
            {239, {}}};
}

TEST_F(Page03SimTest, EnterReadsEightGroupsOnceAndReadAllAgain) {
    sim::b712u::Settings s;
    // The two limit units differ on purpose: with equal codes, a decoder that swapped PairUnit and
    // PairSecondUnit would go unnoticed.
    s.upperLimitUnit = 57;
    s.lowerLimitUnit = 32;
    s.alarmMode = 1;
    // 0x14 is 0001 0100 in binary. Bit 4 (0x10) is the cut-off switch, which is why kCutOffEnable
    // has to show 1 further down.
    s.configByte2 = 0x14;
    SetState(s);
    ASSERT_EQ(Read(ReadMode::Enter), 1);
    // Frames() hands out only what arrived since its last call, so this comparison also empties
    // the log for the check after the second read.
    EXPECT_EQ(Frames(), kAllReads());
    {
        const auto& d = Data();
        EXPECT_EQ(d.RangeUnit.GetInteger(), s.rangeUnit);
        EXPECT_FLOAT_EQ(d.LowerRangeValue.GetFloat(), s.lowerRange);
        EXPECT_EQ(d.PairUnit.GetInteger(), 57);
        EXPECT_EQ(d.PairSecondUnit.GetInteger(), 32);
        EXPECT_FLOAT_EQ(d.PairFirst.GetFloat(), s.upperLimit);
        EXPECT_FLOAT_EQ(d.PairSecond.GetFloat(), s.lowerLimit);
        EXPECT_EQ(d.AlarmMode.GetInteger(), 1);
        EXPECT_FLOAT_EQ(d.CutOffValue.GetFloat(), s.cutOffValue);
        EXPECT_FLOAT_EQ(d.CustomUnitFactor.GetFloat(), s.userFactor);
        EXPECT_EQ(d.CustomUnitCode.GetInteger(), s.customUnitCode);
        const ShownValues shown = Variant03().showValues(d);
        EXPECT_EQ(shown.at(kAlarmMode).code, 1);
        EXPECT_EQ(shown.at(kCutOffEnable).code, 1);
        EXPECT_EQ(shown.at(kUpperAlarmLimit).value, s.upperLimit);
        EXPECT_EQ(shown.at(kLowerAlarmLimit).value, s.lowerLimit);
        EXPECT_EQ(shown.at(kDisplay1Pos).code, s.display[2]);
        EXPECT_EQ(shown.at(kDisplay2).code, s.display[1]);
        EXPECT_EQ(shown.at(kUserFactor).value, s.userFactor);
    }

    // An Enter read requests only what is not current, so right after a full read it succeeds
    // without a frame. ReadAll ignores that and requests all eight groups again.
    ASSERT_EQ(Read(ReadMode::Enter), 1);
    EXPECT_TRUE(Frames().empty()) << "every variable is current";
    ASSERT_EQ(Read(ReadMode::ReadAll), 1);
    EXPECT_EQ(Frames(), kAllReads());
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(Page03SimTest, EnterReadStopsAtTheFirstFailure) {
    // 162 is the third of the eight reads. The fault therefore leaves two answered groups before
    // it and five that must not be requested after it.
    sim_.SetFault(0, 162, sim::Fault{sim::FaultKind::ResponseCode, 2, 0});
    EXPECT_EQ(Read(ReadMode::Enter), 0);
    // The refused 162 is listed because the request did reach the instrument. Nothing from 164
    // onwards may follow it.
    EXPECT_EQ(Commands(Frames()), (std::vector<int>{15, 138, 162}));
    EXPECT_EQ(boxes_, (std::vector<std::string>{"error/send_failed"}));
    EXPECT_FALSE(Data().PairFirst.IsNotRead()) << "what was read stays";
    EXPECT_TRUE(Data().AlarmDirection.IsNotRead());
}

// Changes something in every write block at once, so that one run fixes both the order of the
// blocks and the bytes of each request.
TEST_F(Page03SimTest, EveryBlockInOrderWithItsBytes) {
    sim::b712u::Settings before;
    before.upperLimitUnit = 57;
    before.lowerLimitUnit = 33;
    // Configuration byte 1 has to come back unchanged and byte 2 may gain only bit 4. Values other
    // than zero make a lost bit visible.
    before.configByte1 = 0x5A;
    before.configByte2 = 0x06;
    before.customUnitCode = 121;
    SetState(before);
    // The limit units are in no control of the snapshot. This read gives the page 57 and 33, which
    // the 139 request then has to carry.
    ASSERT_EQ(Read(ReadMode::Enter), 1);
    Frames();

    // An entry holds the changed flag, then a code for lists and switches, then a number for edit
    // fields. The part a control does not use is left empty or 0.
    ControlSnapshot s;
    s[kWriteProtect] = {true, 1, 0};
    // Marked unchanged but still needed: unit, lower and upper range travel in one request, so a
    // single changed member sends all three as they stand in the snapshot.
    s[kRangeUnit] = {false, 121, 0};
    s[kLowerRange] = {true, {}, 10.0f};
    s[kUpperRange] = {false, {}, 500.0f};
    s[kDamping] = {true, {}, 4.0f};
    s[kLowerAlarmLimit] = {false, {}, -1.25f};
    s[kUpperAlarmLimit] = {true, {}, 103.0f};
    s[kFaultCurrent] = {true, 0, 0};
    s[kDisplay1] = {true, 1, 0};
    s[kDisplay2] = {false, 2, 0};
    s[kDisplay1Pos] = {false, 4, 0};
    s[kDisplay2Pos] = {false, 0, 0};
    s[kCutOffEnable] = {true, 1, 0};
    s[kAlarmMode] = {true, 1, 0};
    s[kCutOffValue] = {true, {}, 3.0f};
    s[kUserFactor] = {true, {}, 2.5f};
    ASSERT_EQ(Write(s), 1) << (boxes_.empty() ? "" : boxes_[0]);
    const auto frames = Frames();
    // In order: range, limits, damping, fault current, display, then the cut-off switch as 202
    // with two 201 requests, alarm mode, cut-off value, user factor, write protection. Switching
    // protection on goes last, after all the other settings.
    ASSERT_EQ(Commands(frames), (std::vector<int>{35, 139, 34, 163, 165, 202, 201, 201, 201, 201, 238, 169}));
    // The unit comes first, then the upper value before the lower one: nine bytes holding 121,
    // 500.0 and 10.0.
    EXPECT_EQ(frames[0].data, Cat(Cat({121}, FloatBytes(500.0f)), FloatBytes(10.0f)));
    EXPECT_EQ(frames[1].data, Guarded(Cat(Cat(Cat({57}, FloatBytes(103.0f)), {33}), FloatBytes(-1.25f))))
        << "both limits with the units the instrument reported";
    EXPECT_EQ(frames[2].data, FloatBytes(4.0f));
    EXPECT_EQ(frames[3].data, (Bytes{0}));
    EXPECT_EQ(frames[4].data, (Bytes{1, 2, 4, 0}));
    EXPECT_EQ(frames[5].data, Guarded({0, 0, 0}));
    // Byte 2 is the value held by the instrument with bit 4 added: 0x06 | 0x10 = 0x16. Byte 1 goes
    // back as 0x5A because both bytes share this request.
    EXPECT_EQ(frames[6].data, Padded(Guarded({0, 0x5A, 0x16})));
    EXPECT_EQ(frames[7].data, Padded(Guarded({255})));
    EXPECT_EQ(frames[8].data, Padded(Guarded({64, 1})));
    // The byte after 10, which carries the cut-off mode on BasicSetPage04, is 0 here. The value
    // follows the code 57.
    EXPECT_EQ(frames[9].data, Padded(Guarded(Cat({10, 0, 0, 57}, FloatBytes(3.0f)))));
    // Five zero bytes for the unit text, the factor, the unit code 121 and a second number that is
    // sent as 0.
    EXPECT_EQ(frames[10].data, Guarded(Cat(Cat(Cat({0, 0, 0, 0, 0}, FloatBytes(2.5f)), {121}), FloatBytes(0.0f))));
    EXPECT_EQ(frames[11].data, (Bytes{1}));

    // State() looks into the simulator itself, so these checks do not depend on the page having
    // decoded the replies correctly.
    const auto st = State();
    EXPECT_EQ(st.writeProtect, 1);
    EXPECT_FLOAT_EQ(st.lowerRange, 10.0f);
    EXPECT_FLOAT_EQ(st.upperRange, 500.0f);
    EXPECT_FLOAT_EQ(st.damping, 4.0f);
    EXPECT_EQ(st.upperLimitUnit, 57);
    EXPECT_EQ(st.lowerLimitUnit, 33);
    EXPECT_FLOAT_EQ(st.upperLimit, 103.0f);
    EXPECT_FLOAT_EQ(st.lowerLimit, -1.25f);
    EXPECT_EQ(st.alarmDirection, 0);
    EXPECT_EQ(st.display, (std::array<std::uint8_t, 4>{1, 2, 4, 0}));
    EXPECT_EQ(st.configByte1, 0x5A);
    EXPECT_EQ(st.configByte2, 0x16);
    EXPECT_EQ(st.alarmMode, 1);
    EXPECT_FLOAT_EQ(st.cutOffValue, 3.0f);
    EXPECT_FLOAT_EQ(st.userFactor, 2.5f);
    EXPECT_EQ(st.unitText, std::string(5, '\0')) << "the unit text goes out empty";
    EXPECT_FLOAT_EQ(st.customSecondValue, 0.0f);
    // The echoes were decoded: the page shows what the instrument holds.
    EXPECT_EQ(Data().AlarmMode.GetInteger(), 1);
    EXPECT_FLOAT_EQ(Data().CustomUnitFactor.GetFloat(), 2.5f);
    EXPECT_FLOAT_EQ(Data().CutOffValue.GetFloat(), 3.0f);
    EXPECT_EQ(Data().ConfigByte2.GetInteger(), 0x16);
}

// No read comes before the write, so the page cannot know 0x21 and 0x17 beforehand. The 202
// request fetches the current bytes, and without it the other bits would be lost.
TEST_F(Page03SimTest, SwitchingTheCutOffOffClearsOnlyItsBit) {
    sim::b712u::Settings before;
    before.configByte1 = 0x21;
    before.configByte2 = 0x17;
    SetState(before);
    ControlSnapshot s;
    s[kCutOffEnable] = {true, 0, 0};
    // 99 lies outside the allowed range, but the entry is marked unchanged. It must be neither
    // checked nor sent, so no third 201 follows.
    s[kCutOffValue] = {false, {}, 99.0f};
    ASSERT_EQ(Write(s), 1);
    const auto frames = Frames();
    ASSERT_EQ(Commands(frames), (std::vector<int>{202, 201, 201}));
    // Only bit 4 is cleared: 0x17 without 0x10 is 0x07. The bits 0x01, 0x02 and 0x04 and the whole
    // of byte 1 survive.
    EXPECT_EQ(frames[1].data, Padded(Guarded({0, 0x21, 0x07})));
    EXPECT_EQ(State().configByte2, 0x07);
}

TEST_F(Page03SimTest, CutOffValueBoundsAndRefusalSendsNothing) {
    // Both ends belong to the range: 3.0 and 20.0 themselves are accepted, each with a single 201
    // request.
    for (const float ok : {3.0f, 20.0f}) {
        ControlSnapshot s;
        s[kCutOffValue] = {true, {}, ok};
        EXPECT_EQ(Write(s), 1) << ok;
        EXPECT_EQ(Commands(Frames()), (std::vector<int>{201})) << ok;
    }
    // Every comparison with NaN is false, so a test of the form "below 3 or above 20" would let it
    // pass. It has to be refused like the two values just outside the range.
    for (const float bad : {2.99f, 20.01f, std::numeric_limits<float>::quiet_NaN()}) {
        ControlSnapshot s;
        s[kCutOffValue] = {true, {}, bad};
        // Damping is written before the cut-off value. If the check ran only when its own block is
        // reached, a 34 would already have gone out.
        s[kDamping] = {true, {}, 1.0f};
        s[kUserFactor] = {true, {}, 1.0f};
        EXPECT_EQ(Write(s), 0) << bad;
    }
    EXPECT_TRUE(Frames().empty()) << "no other changed block either";
    EXPECT_EQ(boxes_, std::vector<std::string>(3, "error/err_cut_out_range"));
    // An unchanged cut-off value is not checked.
    ControlSnapshot unchanged;
    unchanged[kCutOffValue] = {false, {}, 50.0f};
    unchanged[kDamping] = {true, {}, 1.0f};
    EXPECT_EQ(Write(unchanged), 1);
    EXPECT_EQ(Commands(Frames()), (std::vector<int>{34}));
}

TEST_F(Page03SimTest, UnderWriteProtectionTheServiceSettingsStillGoOut) {
    sim::b712u::Settings before;
    before.writeProtect = 1;
    SetState(before);
    ASSERT_EQ(Read(ReadMode::Enter), 1);
    Frames();
    const auto enabled = EnabledControls(Variant03(), Data(), true);
    // A control missing from the map is left as it is, while an entry with false disables it.
    // These five must be missing, not merely true.
    for (const int id : std::initializer_list<int>{kAlarmMode, kUserFactor, kLowerAlarmLimit, kUpperAlarmLimit, kWriteProtect})
        EXPECT_EQ(enabled.count(id), 0u) << id << " stays as it is";
    EXPECT_FALSE(enabled.at(kCutOffValue));
    EXPECT_FALSE(enabled.at(kRangeUnit));

    ControlSnapshot s;
    // Protection is on and marked unchanged, so no 169 is sent and the instrument stays protected
    // during the whole write.
    s[kWriteProtect] = {false, 1, 0};
    s[kAlarmMode] = {true, 1, 0};
    s[kUpperAlarmLimit] = {true, {}, 101.0f};
    // The lower limit is unchanged but shares request 139 with the upper one, so its value still
    // has to be in the snapshot.
    s[kLowerAlarmLimit] = {false, {}, -3.0f};
    s[kUserFactor] = {true, {}, 0.5f};
    ASSERT_EQ(Write(s), 1) << (boxes_.empty() ? "" : boxes_[0]);
    EXPECT_EQ(Commands(Frames()), (std::vector<int>{139, 201, 238}));
    const auto st = State();
    EXPECT_EQ(st.writeProtect, 1);
    EXPECT_EQ(st.alarmMode, 1);
    EXPECT_FLOAT_EQ(st.upperLimit, 101.0f);
    EXPECT_FLOAT_EQ(st.userFactor, 0.5f);
}

TEST_F(Page03SimTest, CutOffValueEnabledOnlyWithTheCutOffOn) {
    // 0x10 has only bit 4 set, 0x0F has the four bits below it set. Together they show that bit 4
    // decides and the lower bits do not.
    for (const auto& [byte2, on] : {std::pair{0x10, true}, std::pair{0x0F, false}}) {
        sim::b712u::Settings s;
        s.configByte2 = static_cast<std::uint8_t>(byte2);
        SetState(s);
        // Without this the second round would find the data current, send no read and still show
        // the state of the first round.
        Data().InvalidateAll();
        ASSERT_EQ(Read(ReadMode::Enter), 1);
        EXPECT_EQ(EnabledControls(Variant03(), Data(), false).at(kCutOffValue), on) << byte2;
    }
}

TEST_F(Page03SimTest, AFailedBlockStopsTheRest) {
    // 163 comes after damping and before the user factor and write protection, so the fault splits
    // the write into a part that is kept and a part that is never sent.
    sim_.SetFault(0, 163, sim::Fault{sim::FaultKind::ResponseCode, 7, 0});
    ControlSnapshot s;
    s[kDamping] = {true, {}, 3.0f};
    s[kFaultCurrent] = {true, 1, 0};
    s[kUserFactor] = {true, {}, 9.0f};
    s[kWriteProtect] = {true, 1, 0};
    EXPECT_EQ(Write(s), 0);
    EXPECT_EQ(Commands(Frames()), (std::vector<int>{34, 163}));
    EXPECT_EQ(boxes_, (std::vector<std::string>{"error/send_failed"}));
    EXPECT_FLOAT_EQ(State().damping, 3.0f) << "earlier blocks stay written";
    // Compared with the default of a fresh Settings, which shows that the 9.0 never reached the
    // instrument.
    EXPECT_FLOAT_EQ(State().userFactor, sim::b712u::Settings{}.userFactor);
}

TEST_F(Page03SimTest, UnitChangeRefreshesAndItsFailure) {
    ASSERT_EQ(WriteRangeUnit(Variant03(), *data_, link_, 131, ui_), 1);
    // The unit write is followed by reads of 14, 15 and 128, so that the values shown next to the
    // unit are fetched again.
    EXPECT_EQ(Frames(), (std::vector<Frame>{{44, {131}}, {14, {}}, {15, {}}, {128, {}}}));
    EXPECT_EQ(State().rangeUnit, 131);
    EXPECT_EQ(Data().RangeUnit.GetInteger(), 131);
    // No fault is set here: the simulated instrument itself refuses code 7. The refresh reads are
    // then left out, and only 44 appears.
    EXPECT_EQ(WriteRangeUnit(Variant03(), *data_, link_, 7, ui_), 0) << "kPa is no flow unit";
    EXPECT_EQ(Commands(Frames()), (std::vector<int>{44}));
    EXPECT_EQ(boxes_, (std::vector<std::string>{"error/send_failed"}));
}

TEST_F(Page03SimTest, BackupAndRestoreBringTheSettingsBack) {
    // The backup is taken while factor and alarm mode still have their defaults. The write that
    // follows must come after it, or the restore would bring back the changed values.
    ASSERT_EQ(BackupData(link_, ui_, false), 1);
    ControlSnapshot s;
    s[kUserFactor] = {true, {}, 7.0f};
    s[kAlarmMode] = {true, 1, 0};
    ASSERT_EQ(Write(s), 1);
    ASSERT_EQ(RestoreBackup(link_, ui_, false), 1);
    EXPECT_FLOAT_EQ(State().userFactor, sim::b712u::Settings{}.userFactor);
    EXPECT_EQ(State().alarmMode, 0);
}

// Needs no simulator. A mode that is not known yet gives the plain saturation note, and mode 1
// selects the namur43 notes. The texts are compared by content, not by pointer.
TEST(Page03Notes, AlarmModeNotes) {
    EXPECT_STREQ(NotesForAlarmMode(std::nullopt).saturation, "note_sat_curr");
    EXPECT_STREQ(NotesForAlarmMode(0).alarm, "note_alarm_curr");
    EXPECT_STREQ(NotesForAlarmMode(1).saturation, "note_sat_curr_namur43");
    EXPECT_STREQ(NotesForAlarmMode(1).alarm, "note_alarm_curr_namur43");
}

}  // namespace variant03_sim_test
