// BasicSetPage02's sequences through the real host code against the simulated
// B713 float-type level transmitter: the read and write frames, the checks
// that refuse before anything is sent, and what the instrument keeps.
#include "basicset/frame.h"
#include "basicset/level_family.h"
#include "basicset/variant02.h"
#include "sim_fixture.h"
#include "sim/b713_profile.h"

namespace variant02_sim_test {

using namespace basicset;
using namespace basicset::level;
using namespace page_test;

// Joins the parts in the given order, so a frame can be spelled out field by field: a literal {45}
// for the unit, then FloatBytes for each number. An empty part adds nothing.
Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// An edit as the dialog hands it over: its text and the number it reads as.
ControlState Edit(const std::string& text, bool changed = true) {
    // The text is kept beside the number because an empty edit and a typed "0" both have the value
    // 0, and the checks must tell them apart. strtof stops at the first character that does not
    // fit, so "12x" reads as 12 and "abc" as 0.
    ControlState s;
    s.changed = changed;
    s.text = text;
    s.value = text.empty() ? 0.0f : std::strtof(text.c_str(), nullptr);
    return s;
}
// An empty code stands for a combo without a selection, which the checks refuse when the control
// is marked changed. Text and number keep their defaults.
ControlState Combo(std::optional<int> code, bool changed = true) {
    ControlState s;
    s.changed = changed;
    s.code = code;
    return s;
}

// Gives each test its own simulator, page data and link. Write() and the read functions go through
// link_, and a test then holds the frames, the recorded boxes and the simulator's state against
// each other.
class Page02SimTest : public pagehost_test::HostFixture {
protected:
    // The simulator and menu file come before the connection, and mark_ is taken last so that
    // frames from connecting are not counted. Boxes are recorded from here on, which lets a test
    // assert that none appeared.
    void SetUp() override {
        StartSim("b713", 0);
        folder_.WriteMenu("5C3DB7130601B.men", {{"G", {"BasicSetPage02.dll"}}});
        ASSERT_EQ(connector_.ConnectDevice(0), 1);
        UseHost(link_);
        ApplyLanguage(variant_, *data_, true);
        RecordBoxes(ui_, boxes_, true);
        mark_ = sim_.Requests().size();
    }

    std::vector<Frame> Frames() { return FramesSent(sim_, comm_, mark_); }
    sim::b713::Settings State() { return sim::b713::ReadSettings(sim_.StateOf(0)); }
    // Replaces the whole settings record, so callers start from State() and change single fields.
    // No frame is sent; the page sees the new values after its next read.
    void SetState(const sim::b713::Settings& s) {
        sim_.ModifyState(0, [&s](sim::DeviceState& st) { sim::b713::WriteSettings(st, s); });
    }
    // An unchecked downcast that holds because data_ is made for Variant02, whose data is a
    // LevelData.
    LevelData& Level() { return static_cast<LevelData&>(*data_); }
    int Write(const ControlSnapshot& s) { return WriteDeviceData(variant_, *data_, link_, s, ui_); }

    // Keep this order: data_ is built from variant_ and link_ holds a raw pointer into data_, so
    // link_ must be created after it and destroyed before it.
    const Variant& variant_ = Variant02();
    std::unique_ptr<BasicSetData> data_ = MakePageData(variant_);
    page::HostLink link_{data_.get()};
    PageUi ui_;
    std::vector<std::string> boxes_;
    std::size_t mark_ = 0;
};

TEST_F(Page02SimTest, EnterReadsWhatIsMissingAndReadAllEverything) {
    // Distinct values are planted first, so that a field decoded from the wrong place in a reply
    // is noticed. 0x60 has bit 5 (0x20) set, which is why the output mode shows code 1 further
    // down.
    sim::b713::Settings s = State();
    s.lowerAlarmLimit = 120.5f;
    s.upperAlarmLimit = 1800.0f;
    s.configFlags0 = 0x12;
    s.configFlags1 = 0x60;
    s.customUnit = {12, 33, 26, 26, 26};
    s.customFactor = 2500.0f;
    s.customUnitCode = 4;
    SetState(s);

    const std::vector<Frame> reads{{15, {}},
                                   {162, {}},
                                   {164, {}},
                                   {144, {5}},
                                   {144, {6}},
                                   {202, Guarded({0, 0, 0})},
                                   {239, {}}};
    ASSERT_EQ(ReadDeviceData(variant_, *data_, link_, ReadMode::Enter, ui_), 1);
    EXPECT_EQ(Frames(), reads) << "no handshake on this page";
    EXPECT_FLOAT_EQ(Level().LowerAlarmLimit.GetFloat(), 120.5f);
    EXPECT_FLOAT_EQ(Level().UpperAlarmLimit.GetFloat(), 1800.0f);
    EXPECT_EQ(data_->ConfigFlags[0].GetInteger(), 0x12);
    EXPECT_EQ(data_->ConfigFlags[1].GetInteger(), 0x60);
    EXPECT_EQ(data_->CustomUnitCode.GetInteger(), 4);

    ASSERT_EQ(ReadDeviceData(variant_, *data_, link_, ReadMode::Enter, ui_), 1);
    EXPECT_TRUE(Frames().empty()) << "every variable Valid: nothing to send";

    ASSERT_EQ(ReadDeviceData(variant_, *data_, link_, ReadMode::ReadAll, ui_), 1);
    EXPECT_EQ(Frames(), reads) << "read all sends all seven although the progress range is six";

    // What the controls show.
    const ShownValues shown = variant_.showValues(*data_);
    EXPECT_EQ(shown.at(kCustomUnit).text, "M3   ");
    // The stored 2500 is shown divided by 1000. The write path multiplies by the same 1000, so an
    // entered 0.5 is sent as 500.
    EXPECT_FLOAT_EQ(*shown.at(kCustomFactor).value, 2.5f);
    EXPECT_EQ(shown.at(kOutputMode).code, 1);
    EXPECT_EQ(shown.at(kLowerLimitUnit).text, "mm");
    EXPECT_FLOAT_EQ(*shown.at(kLowerAlarmLimit).value, 120.5f);
    const auto tables = variant_.refreshTables(*data_, true);
    // ASSERT rather than EXPECT, because the next line indexes the table and must not run on a
    // shorter one.
    ASSERT_EQ(tables.at(kDisplay1).size(), 6u);
    EXPECT_STREQ(tables.at(kDisplay1)[2].text, "Level (1st-2nd Float)");
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(Page02SimTest, EveryBlockInOrderWithItsExactBytes) {
    // The starting flags leave bit 5 clear and bit 6 set. Turning the output mode on must then
    // give 0x40 | 0x20 = 0x60, which shows that the other bits survive.
    sim::b713::Settings st = State();
    st.configFlags0 = 0x12;
    st.configFlags1 = 0x40;
    st.customUnitCode = 3;
    SetState(st);
    ASSERT_EQ(ReadDeviceData(variant_, *data_, link_, ReadMode::Enter, ui_), 1);
    Frames();

    // Several controls are present but marked unchanged. They are still sent, because range,
    // display and custom unit each go out as one block when one member changed: kDisplay2Pos alone
    // brings out all four display bytes.
    ControlSnapshot s;
    s[kWriteProtect] = Combo(1);
    s[kRangeUnit] = Combo(45, false);
    s[kLowerRange] = Edit("10");
    s[kUpperRange] = Edit("1500", false);
    s[kDamping] = Edit("0.5");
    s[kFaultCurrent] = Combo(0);
    s[kDisplay1] = Combo(7, false);
    s[kDisplay2] = Combo(9, false);
    s[kDisplay1Pos] = Combo(3, false);
    s[kDisplay2Pos] = Combo(1);
    s[kLowerAlarmLimit] = Edit("150");
    s[kUpperAlarmLimit] = Edit("1400");
    s[kCustomUnit] = Edit("M3");
    s[kCustomFactor] = Edit("0.5", false);
    s[kOutputMode] = Combo(1);
    ASSERT_EQ(Write(s), 1) << (boxes_.empty() ? "" : boxes_[0]);

    // Protection is switched on last, since a protected instrument refuses the writes before it.
    // The 202 ahead of 201 fetches the current flags, so that one bit can be changed and the rest
    // sent back as they were; the second 202 reads the result. The 3 that ends the 238 frame is
    // the custom unit code read on entry.
    const std::vector<Frame> expected{
        {35, Cat({{45}, FloatBytes(1500.0f), FloatBytes(10.0f)})},
        {15, {}},
        {34, FloatBytes(0.5f)},
        {163, {0}},
        // The limits take the unit the range read-back brought.
        {145, Guarded(Cat({{5, 45}, FloatBytes(150.0f)}))},
        {145, Guarded(Cat({{6, 45}, FloatBytes(1400.0f)}))},
        {165, {7, 9, 3, 1}},
        {238, Guarded(Cat({{12, 33, 26, 26, 26}, FloatBytes(500.0f), {3}}))},
        {202, Guarded({0, 0, 0})},
        {201, Guarded(Cat({{0, 0x12, 0x60, 0}, FloatBytes(0.0f), {0}, FloatBytes(0.0f), {0}, FloatBytes(0.0f)}))},
        {202, Guarded({255, 0, 0})},
        {169, {1}},
    };
    EXPECT_EQ(Frames(), expected);

    const auto after = State();
    EXPECT_EQ(after.writeProtect, 1);
    EXPECT_EQ(after.rangeUnit, 45);
    EXPECT_FLOAT_EQ(after.lowerRange, 10.0f);
    EXPECT_FLOAT_EQ(after.damping, 0.5f);
    EXPECT_EQ(after.alarmCurrent, 0);
    EXPECT_FLOAT_EQ(after.lowerAlarmLimit, 150.0f);
    EXPECT_FLOAT_EQ(after.upperAlarmLimit, 1400.0f);
    EXPECT_EQ(after.display, (std::array<std::uint8_t, 4>{7, 9, 3, 1}));
    EXPECT_EQ(after.customUnit, (std::array<std::uint8_t, 5>{12, 33, 26, 26, 26}));
    EXPECT_FLOAT_EQ(after.customFactor, 500.0f);
    EXPECT_EQ(after.configFlags1, 0x60);
    // The replies were decoded: the page shows what the instrument now has.
    EXPECT_EQ(data_->RangeUnit.GetInteger(), 45);
    EXPECT_EQ(data_->ConfigFlags[1].GetInteger(), 0x60);
    EXPECT_FLOAT_EQ(data_->CustomUnitFactor.GetFloat(), 500.0f);
    EXPECT_TRUE(boxes_.empty());

    // Protection off comes first; clearing the output mode clears only bit 5.
    ControlSnapshot off;
    off[kWriteProtect] = Combo(0);
    off[kOutputMode] = Combo(0);
    ASSERT_EQ(Write(off), 1);
    const auto frames = Frames();
    // With protection being removed, 169 moves to the front, as the 201 would otherwise meet a
    // protected instrument. The flags then go from 0x60 to 0x60 - 0x20 = 0x40.
    EXPECT_EQ(Commands(frames), (std::vector<int>{169, 202, 201, 202}));
    EXPECT_EQ(State().configFlags1, 0x40);
}

TEST_F(Page02SimTest, LimitsGoWithTheUnitLastReadNotTheCombos) {
    ASSERT_EQ(ReadDeviceData(variant_, *data_, link_, ReadMode::Enter, ui_), 1);
    Frames();
    ControlSnapshot s;
    s[kRangeUnit] = Combo(45, false);  // shown, not yet written
    s[kUpperAlarmLimit] = Edit("1750");
    ASSERT_EQ(Write(s), 1);
    // The unit byte is 49, the one the instrument last reported, not the 45 in the combo. No range
    // frame goes out either, because neither the unit nor a range value is marked changed.
    EXPECT_EQ(Frames(), (std::vector<Frame>{{145, Guarded(Cat({{6, 49}, FloatBytes(1750.0f)}))}}));
    EXPECT_FLOAT_EQ(Level().UpperAlarmLimit.GetFloat(), 1750.0f) << "the echo is decoded";
}

struct Refusal {
    const char* name;
    ControlSnapshot controls;
    std::string box;
};

TEST_F(Page02SimTest, ChecksRefuseBadInputWithTheirMessageAndSendNothing) {
    // A case may add unchanged neighbours so that the intended check is the one that fails: the
    // empty lower range comes with a filled upper one. The display case leaves kDisplay2Pos out
    // altogether, which counts as no selection.
    const std::vector<Refusal> cases{
        {"no protection state", {{kWriteProtect, Combo(std::nullopt)}}, "error/sel_protect_state"},
        {"empty lower range", {{kLowerRange, Edit("")}, {kUpperRange, Edit("5", false)}}, "error/error_input_lrv"},
        {"empty upper range", {{kLowerRange, Edit("1")}, {kUpperRange, Edit("", false)}}, "error/error_input_urv"},
        {"empty damping", {{kDamping, Edit("")}}, "error/error_input_damp"},
        {"no fault current", {{kFaultCurrent, Combo(std::nullopt)}}, "error/error_sel_ao_alarm"},
        {"display 2 decimals missing",
         {{kDisplay1, Combo(0)}, {kDisplay1Pos, Combo(1, false)}, {kDisplay2, Combo(1, false)}},
         "error/error_sel_display2_pos"},
        {"empty lower limit", {{kLowerAlarmLimit, Edit("")}}, "error/error_input_1st_lal"},
        {"empty upper limit", {{kUpperAlarmLimit, Edit("")}}, "error/error_input_1st_hal"},
        {"no output mode", {{kOutputMode, Combo(std::nullopt)}}, "error/error_sel_pv_mode"},
        {"empty unit, changed factor", {{kCustomUnit, Edit("", false)}, {kCustomFactor, Edit("2")}},
         "error/error_input_custom_unit"},
        {"empty factor", {{kCustomUnit, Edit("KG")}, {kCustomFactor, Edit("", false)}},
         "error/error_input_custom_unit_factor"},
        {"dot in unit", {{kCustomUnit, Edit("M.3")}, {kCustomFactor, Edit("1", false)}},
         "error/error_input_unit_char(.)"},
        {"lower case", {{kCustomUnit, Edit("Mm")}, {kCustomFactor, Edit("1", false)}},
         "error/error_input_unit_char(m)"},
        {"Chinese character", {{kCustomUnit, Edit("A米")}, {kCustomFactor, Edit("1", false)}},
         "error/error_input_unit_char(米)"},
        // A valid range ahead does not get sent when a later check fails.
        {"later failure", {{kDamping, Edit("2")}, {kCustomUnit, Edit("?")}, {kCustomFactor, Edit("1")}},
         "error/error_input_unit_char(?)"},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.name);
        boxes_.clear();
        EXPECT_EQ(Write(c.controls), 0);
        // Asserted for each case, so a stray frame is reported under its case name. In the "later
        // failure" case the damping is valid and comes earlier in the write order, yet no 34 goes
        // out: the checks run over the whole snapshot before the first frame.
        EXPECT_TRUE(Frames().empty());
        EXPECT_EQ(boxes_, std::vector<std::string>{c.box});
    }
    // A number that does not parse is not refused: it reads as 0.
    boxes_.clear();
    EXPECT_EQ(Write({{kDamping, Edit("abc")}}), 1);
    EXPECT_EQ(Frames(), (std::vector<Frame>{{34, FloatBytes(0.0f)}}));
}

TEST_F(Page02SimTest, UnitChangeRefreshesAndItsFailureReports) {
    ASSERT_EQ(WriteRangeUnit(variant_, *data_, link_, 47, ui_), 1);
    // On this page a unit change reads back 14 and 15 but not the alarm limits, so no 144 frames
    // are expected.
    EXPECT_EQ(Frames(), (std::vector<Frame>{{44, {47}}, {14, {}}, {15, {}}}));
    EXPECT_EQ(State().rangeUnit, 47);
    EXPECT_EQ(data_->RangeUnit.GetInteger(), 47);
    EXPECT_EQ(variant_.showValues(*data_).at(kUpperLimitUnit).text, "inch");

    // The page does not judge the code itself: 44 is sent, the instrument refuses it, and the
    // read-back is skipped.
    ASSERT_EQ(WriteRangeUnit(variant_, *data_, link_, 12, ui_), 0) << "not a level unit";
    EXPECT_EQ(Commands(Frames()), (std::vector<int>{44}));
    EXPECT_EQ(boxes_, (std::vector<std::string>{"error/send_failed"}));
    EXPECT_EQ(AfterJobDone(kJobRangeUnit, 0), AfterJob::ClearUnitSelection);
}

TEST_F(Page02SimTest, AFailedStepStopsTheRest) {
    // The fault applies to command 145, which both limits use. The lower one fails first, so a
    // single 145 in the list shows that the upper limit was not tried, and the missing 165 shows
    // that the display block was dropped as well.
    sim_.SetFault(0, 145, sim::Fault{sim::FaultKind::ResponseCode, 2, 0});
    ControlSnapshot s;
    s[kFaultCurrent] = Combo(1);
    s[kLowerAlarmLimit] = Edit("10");
    s[kUpperAlarmLimit] = Edit("20");
    s[kDisplay1] = Combo(0);
    s[kDisplay1Pos] = Combo(0, false);
    s[kDisplay2] = Combo(1, false);
    s[kDisplay2Pos] = Combo(2, false);
    EXPECT_EQ(Write(s), 0);
    EXPECT_EQ(Commands(Frames()), (std::vector<int>{163, 145}));
    EXPECT_EQ(boxes_, (std::vector<std::string>{"error/send_failed"}));
}

TEST_F(Page02SimTest, SpecialDampingWithoutAnswerShowsItsNoteAndTheWriteGoesOn) {
    // For this one damping value a missing answer counts as success: the note replaces the send
    // error, and the fault current is still written. With an ordinary failed step the write would
    // end and return 0.
    sim_.SetFault(0, 34, sim::Fault{sim::FaultKind::NoAnswer, 0, 0});
    ControlSnapshot s;
    // to_string writes six decimals and Edit parses them back, so the special value has to survive
    // that round trip to be recognised.
    s[kDamping] = Edit(std::to_string(DefaultSpecialDamping().switchToHart7));
    s[kFaultCurrent] = Combo(0);
    EXPECT_EQ(Write(s), 1);
    EXPECT_EQ(Commands(Frames()), (std::vector<int>{34, 163}));
    EXPECT_EQ(boxes_, (std::vector<std::string>{"Note/set_hart7_succeeded"}));
}

TEST_F(Page02SimTest, ForeignUnitShowsInHexAndStrangeUnitCodesAsLetters) {
    sim::b713::Settings s = State();
    // 0x2B is not among the units the page knows. The raw code still reaches the combo, while the
    // unit label falls back to the hex text.
    s.rangeUnit = 0x2B;
    s.customUnit = {0, 29, 39, 26, 26};
    SetState(s);
    ASSERT_EQ(ReadDeviceData(variant_, *data_, link_, ReadMode::ReadAll, ui_), 1);
    const ShownValues shown = variant_.showValues(*data_);
    EXPECT_EQ(shown.at(kRangeUnit).code, 0x2B) << "no entry has it: the combo shows no selection";
    EXPECT_EQ(shown.at(kLowerLimitUnit).text, "0x2B");
    // Code 29 appears as ^, and the two trailing 26 codes stay as spaces, so the text keeps its
    // five characters.
    EXPECT_EQ(shown.at(kCustomUnit).text, "A^9  ");
}

TEST_F(Page02SimTest, WriteProtectedInstrumentRefusesAndThePageDisablesItsControls) {
    sim::b713::Settings s = State();
    s.writeProtect = 1;
    SetState(s);
    ASSERT_EQ(ReadDeviceData(variant_, *data_, link_, ReadMode::ReadAll, ui_), 1);
    Frames();
    // The last argument carries the protection state and switches off every control in
    // editableControls. Controls missing from the returned map are left as they are, which is how
    // the protection combo and the write button remain usable.
    const auto enabled = EnabledControls(variant_, *data_, data_->WriteProtect.GetInteger() != 0);
    for (const int id : variant_.editableControls) EXPECT_FALSE(enabled.at(id)) << id;
    EXPECT_EQ(enabled.count(kWriteProtect), 0u) << "the protection combo stays usable";
    EXPECT_EQ(enabled.count(kWriteButton), 0u);

    // Write() does not look at the protection state, so 238 goes out and the refusal comes from
    // the instrument. The first unit code stays 12 for M; an accepted "CM" would have made it 2.
    EXPECT_EQ(Write({{kCustomUnit, Edit("CM")}, {kCustomFactor, Edit("10")}}), 0);
    EXPECT_EQ(Commands(Frames()), (std::vector<int>{238}));
    EXPECT_EQ(State().customUnit[0], 12) << "kept";
}

}  // namespace variant02_sim_test
