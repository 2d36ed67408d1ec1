// BasicSetPage01's sequences through the real host code (ExeFunc, the HART
// master link) against the simulated 73K5 level transmitter on a
// pseudo-terminal: the exact request frames, what the instrument keeps, and
// how the service PIN gates the page.
#include "basicset/frame.h"
#include "basicset/variant01.h"
#include "sim_fixture.h"
#include "platform/implementation_settings.h"
#include "sim/level73k5_profile.h"

namespace variant01_sim_test {

using namespace basicset;
using namespace basicset::v01;
using namespace page_test;

// Looked up at call time, so the tests follow whatever state value the host settings accept
// instead of repeating a number. The gating test sets it against 0 and 3, so its cases hold only
// while the accepted value is neither of these.
std::uint8_t Accepted() { return korvane::GetImplementationSettings().servicePinAcceptedState; }

// GoogleTest builds a new fixture for each test, so values read in one test never count as current
// in the next. A test drives the page functions through link_ and then compares the frames sent,
// the simulator's own state from State() and the decoded values in Data().
class BasicSet01SimTest : public pagehost_test::HostFixture {
protected:
    // Order matters: the simulator and the menu file are in place before the connection, and mark_
    // is taken last so that requests made while connecting stay out of Frames(). A failed ASSERT
    // here keeps the test body from running.
    void SetUp() override {
        StartSim("73k5", 0);
        folder_.WriteMenu("5C3D73C50101B.men", {{"G", {"BasicSetPage01.dll"}}});
        ASSERT_EQ(connector_.ConnectDevice(0), 1);
        UseHost(link_);
        RecordBoxes(ui_, boxes_, true);
        mark_ = sim_.Requests().size();
    }

    // Drains as it reads: a call returns the frames sent since the previous call, because mark_
    // moves on. A bare Frames() therefore discards what a preparing read has sent.
    std::vector<Frame> Frames() { return FramesSent(sim_, comm_, mark_); }
    sim::level73k5::Settings State() { return sim::level73k5::ReadSettings(sim_.StateOf(0)); }
    // Changes the simulated instrument directly, without a frame, so the page keeps its old PIN
    // state until it reads again. A failed ASSERT leaves only this helper, not the calling test.
    void SetPin(std::uint8_t state) {
        ASSERT_TRUE(sim_.ModifyState(0, [state](sim::DeviceState& s) { sim::level73k5::SetServicePin(s, state); }));
    }
    // Reads the whole settings record, lets the caller change it and writes it back within one
    // ModifyState call, so fields the caller leaves alone keep their values. As with SetPin, the
    // page data is not updated.
    void Modify(const std::function<void(sim::level73k5::Settings&)>& change) {
        ASSERT_TRUE(sim_.ModifyState(0, [&change](sim::DeviceState& s) {
            auto settings = sim::level73k5::ReadSettings(s);
            change(settings);
            sim::level73k5::WriteSettings(s, settings);
        }));
    }
    // The cast is unchecked and relies on data_ having been made for Variant01. Callers hold
    // data_->Lock() while they use the reference.
    Level73K5Data& Data() { return static_cast<Level73K5Data&>(*data_); }

    // Declaration order is initialisation order: data_ is made from variant_, and link_ takes a
    // raw pointer to data_. Destruction runs the other way, so link_ goes before the data it
    // points to.
    const Variant& variant_ = Variant01();
    std::unique_ptr<BasicSetData> data_ = MakePageData(variant_);
    page::HostLink link_{data_.get()};
    PageUi ui_;
    std::vector<std::string> boxes_;
    std::size_t mark_ = 0;
};

TEST_F(BasicSet01SimTest, EnterReadsThePinFirstEveryTime) {
    ASSERT_EQ(ReadDeviceData(variant_, *data_, link_, ReadMode::Enter, ui_), 1) << boxes_.size();
    // The full read on fresh data. 169 leads so that the PIN state is known before the rest, and
    // the two 144 frames fetch the alarm limits by their numbers, 5 and 6.
    const std::vector<Frame> all{{169, {0, 0}},  {15, {}},         {162, {}}, {164, {}}, {144, {5}},
                                 {144, {6}},     {202, Guarded({0, 0, 0})}, {239, {}}};
    EXPECT_EQ(Frames(), all);
    const auto s = State();
    {
        const auto lock = data_->Lock();
        EXPECT_TRUE(PinAccepted(Data()));
        EXPECT_EQ(Data().RangeUnit.GetInteger(), s.rangeUnit);
        EXPECT_FLOAT_EQ(Data().LowerAlarmLimit.GetFloat(), s.values[0]);
        EXPECT_FLOAT_EQ(Data().UpperAlarmLimit.GetFloat(), s.values[1]);
        EXPECT_EQ(Data().ConfigFlags[1].GetInteger(), s.configFlags1);
        EXPECT_EQ(Data().OutputMode.GetInteger(), 0);
        EXPECT_EQ(Data().DisplayLines[1].GetInteger(), s.display[1]);
        const ShownValues shown = variant_.showValues(*data_);
        EXPECT_EQ(shown.at(kCustomUnit).text, "M3   ");
        // The page shows a thousandth of the factor the instrument holds; the write test sends an
        // entered 0.5 as 500.
        EXPECT_FLOAT_EQ(*shown.at(kCustomFactor).value, 1.0f);
        EXPECT_EQ(shown.at(kPinState).text, "Service PIN State: Valid");
        EXPECT_EQ(shown.at(kLowerLimitUnit).text, "mm");
    }

    // Everything current: the PIN state alone, so the gated controls follow
    // the instrument.
    ASSERT_EQ(ReadDeviceData(variant_, *data_, link_, ReadMode::Enter, ui_), 1);
    EXPECT_EQ(Frames(), (std::vector<Frame>{{169, {0, 0}}}));

    // ReadAll ignores that everything is current and repeats the full list. InvalidateAll below
    // has the same effect on an Enter read, which otherwise would send just the 169.
    ASSERT_EQ(ReadDeviceData(variant_, *data_, link_, ReadMode::ReadAll, ui_), 1);
    EXPECT_EQ(Frames(), all);
    data_->InvalidateAll();
    ASSERT_EQ(ReadDeviceData(variant_, *data_, link_, ReadMode::Enter, ui_), 1);
    EXPECT_EQ(Frames(), all);
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(BasicSet01SimTest, AFailedPinReadEndsTheRead) {
    // The fault hits the first command of the read, so a list holding a single 169 shows both that
    // nothing follows a failure and that the command is not repeated.
    sim_.SetFault(0, 169, sim::Fault{sim::FaultKind::ResponseCode, 2, 0});
    EXPECT_EQ(ReadDeviceData(variant_, *data_, link_, ReadMode::ReadAll, ui_), 0);
    EXPECT_EQ(Commands(Frames()), (std::vector<int>{169}));
    EXPECT_EQ(boxes_, (std::vector<std::string>{"error/send_failed"}));
    EXPECT_EQ(AfterJobDone(variant_, kJobEnter, 0), AfterJob::HidePage);
}

TEST_F(BasicSet01SimTest, PinStateGatesCustomUnitAndSaving) {
    struct Case {
        std::uint8_t pin;
        std::uint8_t protect;
        bool gated;  // 12014, 12015, 12017
        bool write;  // 12013
    };
    // The four cases separate the two conditions: the custom unit, its factor and the backup
    // button follow the PIN alone, while the write button and the range unit follow write
    // protection alone. With state 3 and no protection, for example, writing stays enabled
    // although the custom unit is locked.
    for (const Case c : {Case{Accepted(), 0, true, true}, Case{3, 0, false, true}, Case{Accepted(), 1, true, false},
                         Case{0, 1, false, false}}) {
        SCOPED_TRACE(int(c.pin) * 10 + c.protect);
        SetPin(c.pin);
        Modify([&c](auto& s) { s.writeProtect = c.protect; });
        // ReadAll is needed in the loop: once the data is current, an Enter read fetches the PIN
        // state alone and would miss the changed write protection.
        ASSERT_EQ(ReadDeviceData(variant_, *data_, link_, ReadMode::ReadAll, ui_), 1);
        const auto lock = data_->Lock();
        const auto enabled = EnabledControls(variant_, *data_, data_->WriteProtect.GetInteger() != 0);
        EXPECT_EQ(enabled.at(kCustomUnit), c.gated);
        EXPECT_EQ(enabled.at(kCustomFactor), c.gated);
        EXPECT_EQ(enabled.at(kBackupButton), c.gated);
        EXPECT_EQ(enabled.at(kWriteButton), c.write);
        EXPECT_EQ(enabled.at(kRangeUnit), c.write);
        EXPECT_EQ(variant_.showValues(*data_).at(kPinState).text,
                  c.gated ? "Service PIN State: Valid" : "Service PIN State: Invalid");
    }
}

TEST_F(BasicSet01SimTest, WriteBlocksInOrderWithTheirBytes) {
    ASSERT_EQ(ReadDeviceData(variant_, *data_, link_, ReadMode::Enter, ui_), 1);
    Frames();
    // An entry holds the changed flag, the combo code, the number and the text. One changed
    // control sends its whole block, so the unchanged ones beside it need values too: a changed
    // kDisplay2Pos alone makes frame 165 carry all four display bytes.
    ControlSnapshot s;
    s[kRangeUnit] = {false, 48, 0, ""};  // goes with the range; the limits take the unit read back after it
    s[kLowerRange] = {true, {}, 100.0f, "100"};
    s[kUpperRange] = {false, {}, 1500.0f, "1500"};
    s[kDamping] = {true, {}, 0.5f, "0.5"};
    s[kFaultCurrent] = {true, 1, 0};
    s[kLowerAlarmLimit] = {true, {}, 150.0f, "150"};
    s[kUpperAlarmLimit] = {true, {}, 1400.0f, "1400"};
    s[kDisplay1] = {false, 9, 0};
    s[kDisplay1Pos] = {false, 1, 0};
    s[kDisplay2] = {false, 7, 0};
    s[kDisplay2Pos] = {true, 3, 0};
    s[kCustomUnit] = {true, {}, 0, "M3"};
    s[kCustomFactor] = {false, {}, 0.5f, "0.5"};
    s[kOutputMode] = {true, 1, 0};
    ASSERT_EQ(WriteDeviceData(variant_, *data_, link_, s, ui_), 1) << (boxes_.empty() ? "" : boxes_[0]);
    const auto frames = Frames();
    ASSERT_EQ(Commands(frames), (std::vector<int>{35, 15, 34, 163, 145, 145, 165, 238, 201, 202}));
    // The unit comes first, then the upper value, then the lower one. Swapping the two floats
    // would still give a frame of the right length, so the bytes are compared and not just the
    // command.
    EXPECT_EQ(frames[0].data, Cat(Cat({48}, FloatBytes(1500.0f)), FloatBytes(100.0f)));
    EXPECT_EQ(frames[2].data, FloatBytes(0.5f));
    EXPECT_EQ(frames[3].data, (Bytes{1}));
    // The range unit the instrument reported after the range write (48).
    EXPECT_EQ(frames[4].data, Cat(Guarded({5, 48}), FloatBytes(150.0f)));
    EXPECT_EQ(frames[5].data, Cat(Guarded({6, 48}), FloatBytes(1400.0f)));
    EXPECT_EQ(frames[6].data, (Bytes{9, 7, 1, 3}));
    // The unit text is padded to five characters and coded: letters count from A as 0, digits from
    // 30, and a space is 26. "M3" thus becomes 12, 33, 26, 26, 26, and the entered factor 0.5 goes
    // out as 500.
    EXPECT_EQ(frames[7].data, Cat(Guarded({12, 33, 26, 26, 26}), Cat(FloatBytes(500.0f), {253})));
    EXPECT_EQ(frames[8].data,
              Cat(Cat(Cat(Guarded({92, 1, 0, 0}), FloatBytes(0.0f)), Cat({0}, FloatBytes(0.0f))), Cat({0}, FloatBytes(0.0f))));
    EXPECT_EQ(frames[9].data, Guarded({0, 0, 0}));

    const auto st = State();
    EXPECT_EQ(st.rangeUnit, 48);
    EXPECT_FLOAT_EQ(st.lowerRange, 100.0f);
    EXPECT_FLOAT_EQ(st.damping, 0.5f);
    EXPECT_EQ(st.alarmCurrent, 1);
    EXPECT_FLOAT_EQ(st.values[0], 150.0f);
    EXPECT_FLOAT_EQ(st.values[1], 1400.0f);
    EXPECT_EQ(st.display, (std::array<std::uint8_t, 4>{9, 7, 1, 3}));
    EXPECT_EQ(st.customUnit, (std::array<std::uint8_t, 5>{12, 33, 26, 26, 26}));
    EXPECT_FLOAT_EQ(st.customFactor, 500.0f);
    EXPECT_EQ(st.outputMode, 1);
    const auto lock = data_->Lock();
    EXPECT_EQ(Data().OutputMode.GetInteger(), 1) << "from bit 5 of the configuration record read back";
    EXPECT_EQ(AfterJobDone(variant_, kJobWrite, 1), AfterJob::ShowPageAndData);
}

TEST_F(BasicSet01SimTest, AFailedStepStopsTheRest) {
    // No page read comes first and the write does not check the PIN itself, so 238 is sent and the
    // instrument refuses it. The output mode is in the snapshot to show that its 201 never
    // follows.
    SetPin(0);
    ControlSnapshot s;
    s[kFaultCurrent] = {true, 0, 0};
    s[kCustomUnit] = {true, {}, 0, "AB"};
    s[kCustomFactor] = {true, {}, 2.0f, "2"};
    s[kOutputMode] = {true, 1, 0};
    EXPECT_EQ(WriteDeviceData(variant_, *data_, link_, s, ui_), 0);
    EXPECT_EQ(Commands(Frames()), (std::vector<int>{163, 238})) << "the instrument refuses the unit without the PIN";
    EXPECT_EQ(boxes_, (std::vector<std::string>{"error/send_failed"}));
    EXPECT_EQ(State().outputMode, 0);
}

TEST_F(BasicSet01SimTest, RefusedInputSendsNothing) {
    struct Case {
        const char* name;
        ControlSnapshot controls;
        std::string box;
    };
    // Each snapshot holds just the controls its check looks at; those left out count as unchanged.
    // Unit and factor are checked as a pair, so changing one of them also requires the other to be
    // filled in.
    const std::vector<Case> cases{
        {"dot in unit", {{kCustomUnit, {true, {}, 0, "M.3"}}, {kCustomFactor, {false, {}, 1, "1"}}},
         "error/error_input_unit_char(.)"},
        {"percent sign", {{kCustomUnit, {true, {}, 0, "AB%"}}, {kCustomFactor, {false, {}, 1, "1"}}},
         "error/error_input_unit_char(%)"},
        {"empty unit, factor changed", {{kCustomUnit, {false, {}, 0, ""}}, {kCustomFactor, {true, {}, 2, "2"}}},
         "error/error_input_custom_unit"},
        {"empty factor", {{kCustomUnit, {true, {}, 0, "MM"}}, {kCustomFactor, {false, {}, 0, ""}}},
         "error/error_input_custom_unit_factor"},
        {"empty lower limit", {{kLowerAlarmLimit, {true, {}, 0, ""}}}, "error/error_input_1st_lal"},
        {"empty upper limit", {{kUpperAlarmLimit, {true, {}, 0, ""}}}, "error/error_input_1st_hal"},
        {"empty lower range", {{kUpperRange, {true, {}, 3, "3"}}, {kLowerRange, {false, {}, 0, ""}}},
         "error/error_input_lrv"},
        {"no display decimals", {{kDisplay1, {true, 0, 0}}, {kDisplay2, {false, 1, 0}}, {kDisplay2Pos, {false, 1, 0}}},
         "error/error_sel_display1_pos"},
        {"no output mode", {{kOutputMode, {true, {}, 0}}}, "error/error_sel_pv_mode"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes_.clear();
        EXPECT_EQ(WriteDeviceData(variant_, *data_, link_, c.controls, ui_), 0);
        EXPECT_EQ(boxes_, (std::vector<std::string>{c.box}));
    }
    // Checked once after the loop, since Frames() gathers everything sent since SetUp: a frame
    // from any of the cases would show up here.
    EXPECT_TRUE(Frames().empty());
    // Five characters are looked at; the field takes no more.
    ControlSnapshot ok{{kCustomUnit, {true, {}, 0, "A/-9 "}}, {kCustomFactor, {false, {}, 1, "1"}}};
    boxes_.clear();
    EXPECT_EQ(WriteDeviceData(variant_, *data_, link_, ok, ui_), 1) << (boxes_.empty() ? "" : boxes_[0]);
    EXPECT_EQ(Frames().at(0).data, Cat(Guarded({0, 27, 28, 39, 26}), Cat(FloatBytes(1000.0f), {0})));
}

TEST_F(BasicSet01SimTest, UnitChangeReadsTheConvertedValues) {
    ASSERT_EQ(WriteRangeUnit(variant_, *data_, link_, 45, ui_), 1);
    // After the new unit is set, the range and the values numbered 5 to 10 are read again, because
    // figures held in the old unit no longer apply.
    EXPECT_EQ(Frames(), (std::vector<Frame>{{44, {45}}, {14, {}}, {15, {}}, {144, {5}}, {144, {6}}, {144, {7}},
                                            {144, {8}}, {144, {9}}, {144, {10}}}));
    {
        const auto lock = data_->Lock();
        EXPECT_EQ(Data().RangeUnit.GetInteger(), 45);
        EXPECT_FLOAT_EQ(Data().UpperRangeValue.GetFloat(), 2.0f);
        EXPECT_FLOAT_EQ(Data().UpperAlarmLimit.GetFloat(), 1.9f);
    }
    // The fault strikes after 44, 14 and 15 have gone through. The job still counts as failed, and
    // the five remaining 144 reads are not sent.
    sim_.SetFault(0, 144, sim::Fault{sim::FaultKind::ResponseCode, 2, 0});
    EXPECT_EQ(WriteRangeUnit(variant_, *data_, link_, 49, ui_), 0);
    EXPECT_EQ(Commands(Frames()), (std::vector<int>{44, 14, 15, 144}));
    EXPECT_EQ(boxes_, (std::vector<std::string>{"error/send_failed"}));
    EXPECT_EQ(AfterJobDone(variant_, kJobRangeUnit, 0), AfterJob::ClearUnitSelection);
}

TEST_F(BasicSet01SimTest, SaveAndLoadSettings) {
    EXPECT_EQ(BackupData(link_, ui_, false), 1);
    EXPECT_EQ(Frames(), (std::vector<Frame>{{240, Guarded({})}}));
    // Damping is moved away from its saved value so that the restore has a visible effect.
    // Restoring is itself a damping write with a special value, and the final check expects the
    // saved 2.0, neither 9 nor that special value.
    Modify([](auto& s) { s.damping = 9.0f; });
    EXPECT_EQ(RestoreBackup(link_, ui_, false), 1);
    EXPECT_EQ(Frames().at(0), (Frame{34, FloatBytes(DefaultSpecialDamping().restoreBackup)}));
    EXPECT_FLOAT_EQ(State().damping, 2.0f);
}

}  // namespace variant01_sim_test
