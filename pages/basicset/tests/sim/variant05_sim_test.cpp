// BasicSetPage05's sequences through the real host code against the simulated
// B713 with the cut-off firmware: what it does differently from
// BasicSetPage04 (no function flags, linear output only, level units, a cut-off
// of 0 to 3 per cent, the level fault currents).
#include "basicset/frame.h"
#include "basicset/variant04.h"
#include "basicset/variant05.h"
#include "sim_fixture.h"
#include "sim/b713_profile.h"

namespace variant05_sim_test {

using namespace basicset;
using namespace basicset::v04;
using namespace page_test;

// Sets up the same steps as BasicSetPage04's fixture, but with the page data made from the
// variant, so the decoders present are those this page needs.
class Page05SimTest : public pagehost_test::HostFixture {
protected:
    void SetUp() override {
        StartSim("b713-cutoff", 0);
        folder_.WriteMenu("5C3DB7130602B.men", {{"G", {"BasicSetPage05.dll"}}});
        ASSERT_EQ(connector_.ConnectDevice(0), 1);
        UseHost(link_);
        ApplyLanguage(variant_, *data_, true);
        RecordBoxes(ui_, boxes_);
        // Comes last in the set-up, so that connection frames are left out of the first list.
        mark_ = sim_.Requests().size();
    }

    std::vector<Frame> Frames() { return FramesSent(sim_, comm_, mark_); }
    sim::b713::Settings State() { return sim::b713::ReadSettings(sim_.StateOf(0)); }
    void SetState(const sim::b713::Settings& s) {
        sim_.ModifyState(0, [&s](sim::DeviceState& st) { sim::b713::WriteSettings(st, s); });
    }

    // A reference to the shared variant, const because the tests here leave it as it is.
    const Variant& variant_ = Variant05();
    // Members are initialised in the order they are declared: data_ needs variant_, and link_
    // needs the pointer held by data_. Moving one of them up would use a member that does not
    // exist yet.
    std::unique_ptr<BasicSetData> data_ = MakePageData(variant_);
    page::HostLink link_{data_.get()};
    PageUi ui_;
    std::vector<std::string> boxes_;
    std::size_t mark_ = 0;
};

TEST_F(Page05SimTest, ReadsAfterTheHandshakeWithoutFunctionFlags) {
    ASSERT_EQ(ReadDeviceData(variant_, *data_, link_, ReadMode::ReadAll, ui_), 1);
    const auto all = Frames();
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all.front().command, 0) << "the handshake runs first";
    // With nothing read yet, the first 15 fetches the protection state and the second belongs to
    // the full read. The next ReadAll already knows the protection and sends 15 once.
    const std::vector<Frame> reads{{15, {}},  {15, {}}, {162, {}}, {164, {}},
                                   {202, Guarded({0, 0, 0})}, {202, Guarded({10, 0, 0})}};
    EXPECT_EQ(WithoutHandshake(all), reads) << "15 twice while the protection is not read; never 184";
    ASSERT_EQ(ReadDeviceData(variant_, *data_, link_, ReadMode::ReadAll, ui_), 1);
    EXPECT_EQ(Commands(WithoutHandshake(Frames())), (std::vector<int>{15, 162, 164, 202, 202}));
    // 184 and 185 read and write the function flags on BasicSetPage04. Here even their decoders
    // are absent.
    EXPECT_FALSE(data_->HasDecoder(184));
    EXPECT_FALSE(data_->HasDecoder(185));
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(Page05SimTest, CutOffBoundsAreZeroToThree) {
    // Just outside the range at both ends. 3.001 would be accepted on BasicSetPage04, whose limit
    // is 20.
    for (const float v : {3.001f, -0.001f}) {
        ControlSnapshot s;
        s[kCutOffValue] = {true, {}, v};
        EXPECT_EQ(WriteDeviceData(variant_, *data_, link_, s, ui_), 0);
    }
    EXPECT_TRUE(Frames().empty());
    EXPECT_EQ(boxes_, (std::vector<std::string>{"error/err_cut_out_range", "error/err_cut_out_range"}));

    ControlSnapshot s;
    // The mode is unchanged but shares the request with the value, so its 6 still appears after
    // the 10.
    s[kCutOffMode] = {false, 6, 0};
    s[kCutOffValue] = {true, {}, 3.0f};
    ASSERT_EQ(WriteDeviceData(variant_, *data_, link_, s, ui_), 1);
    const auto frames = Frames();
    // Must hold before frames[0] is used. It also shows that a changed value alone sends one
    // block, without the 202 that goes with the cut-off switch.
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].data, Padded(Cat(Guarded({10, 6, 0, 57}), FloatBytes(3.0f))));
    EXPECT_FLOAT_EQ(State().cutOffValue, 3.0f);
}

TEST_F(Page05SimTest, WriteBlocksInOrderWithoutSquareRootMode) {
    // Brings the page data up to date first. The Frames() call after it then discards these reads,
    // so only the write remains to be compared.
    ASSERT_EQ(ReadDeviceData(variant_, *data_, link_, ReadMode::ReadAll, ui_), 1);
    Frames();
    ControlSnapshot s;
    s[kRangeUnit] = {false, 45, 0};
    s[kLowerRange] = {true, {}, 0.5f};
    s[kUpperRange] = {false, {}, 4.0f};
    s[kDamping] = {true, {}, 2.0f};
    s[kTransfer] = {true, 0, 0};
    s[kSqrtMode] = {true, 1, 0};  // not on this page: ignored
    s[kFaultCurrent] = {true, 0, 0};
    s[kDisplay1] = {true, 2, 0};
    s[kDisplay2] = {false, 1, 0};
    s[kDisplay1Pos] = {false, 3, 0};
    s[kDisplay2Pos] = {false, 0, 0};
    s[kCutOffEnable] = {true, 1, 0};
    ASSERT_EQ(WriteDeviceData(variant_, *data_, link_, s, ui_), 1) << (boxes_.empty() ? "" : boxes_[0]);
    const auto frames = Frames();
    // There is no 185, as the square root entry is ignored, and no 169, as protection is not in
    // the snapshot. The 202 and both 201 requests belong to the cut-off switch, and no third 201
    // follows because mode and value are missing.
    EXPECT_EQ(Commands(frames), (std::vector<int>{35, 34, 47, 163, 165, 202, 201, 201}));
    ASSERT_EQ(frames.size(), 8u);
    EXPECT_EQ(frames[2].data, Bytes{0}) << "linear is the only output characteristic";
    EXPECT_EQ(frames[4].data, (Bytes{2, 1, 3, 0}));
    const auto st = State();
    EXPECT_EQ(st.rangeUnit, 45);
    EXPECT_FLOAT_EQ(st.lowerRange, 0.5f);
    EXPECT_FLOAT_EQ(st.upperRange, 4.0f);
    EXPECT_EQ(st.alarmCurrent, 0);
    // Masked, so that only the cut-off bit is judged and other bits may have any state.
    EXPECT_EQ(st.configFlags1 & sim::b713::kCutOffEnableBit, sim::b713::kCutOffEnableBit);
}

TEST_F(Page05SimTest, UnitChangeAndWhatIsShown) {
    ASSERT_EQ(ReadDeviceData(variant_, *data_, link_, ReadMode::ReadAll, ui_), 1);
    Frames();
    // The change reads the new unit back, so the text looked up below comes from the refreshed
    // page data and not from the argument 47.
    ASSERT_EQ(WriteRangeUnit(variant_, *data_, link_, 47, ui_), 1);
    EXPECT_EQ(Frames(), (std::vector<Frame>{{44, {47}}, {14, {}}, {15, {}}, {128, {}}}));

    ShownValues shown = variant_.showValues(*data_);
    // A control this page lacks has no entry at all, rather than an entry with an empty value. The
    // enabled map below follows the same rule.
    EXPECT_EQ(shown.count(kSqrtMode), 0u);
    const auto& unit = *std::find_if(variant_.combos.begin(), variant_.combos.end(),
                                     [](const ComboBinding& b) { return b.control == kRangeUnit; });
    EXPECT_STREQ(page::CodeTextOf({unit.english, std::size_t(unit.count)}, *shown.at(kRangeUnit).code).data(), "inch");
    // A code that is not in the table gives an empty text rather than an error.
    EXPECT_TRUE(page::CodeTextOf({unit.english, std::size_t(unit.count)}, 12).empty()) << "kPa is not a level unit";
    EXPECT_EQ(variant_.autoFormatEdits, (std::vector<int>{kLowerRange, kUpperRange}));

    // The cut-off controls follow bit 4 of configuration byte 2; nothing else depends.
    const auto enabled = EnabledControls(variant_, *data_, false);
    // The instrument starts with the cut-off switched off, so mode and value are disabled while
    // the output characteristic stays enabled.
    EXPECT_FALSE(enabled.at(kCutOffMode));
    EXPECT_FALSE(enabled.at(kCutOffValue));
    EXPECT_TRUE(enabled.at(kTransfer));
    EXPECT_EQ(enabled.count(kSqrtMode), 0u);
}

TEST_F(Page05SimTest, BackupAndRestoreAnswered) {
    EXPECT_EQ(BackupData(link_, ui_, false), 1);
    EXPECT_EQ(Frames(), (std::vector<Frame>{{240, Guarded({})}}));
    EXPECT_EQ(RestoreBackup(link_, ui_, false), 1);
    // Only the first frame is fixed: the restore is a damping write, and further requests may
    // follow it.
    EXPECT_EQ(Commands(Frames()).front(), 34);
    EXPECT_EQ(boxes_, (std::vector<std::string>{"note/note_backup_to_eeprom", "note/note_restore_backup",
                                                 "note/note_restore_backup_ok"}));
}

}  // namespace variant05_sim_test
