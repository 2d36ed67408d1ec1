// BasicSetPage14 and 15 through the real host code (ExeFunc, the HART master
// link) against the simulated B712 flow transmitters: the exact request
// frames, what the instrument keeps, the built-in messages, and the tables
// the flow kind chooses.
#include "basicset/flow_page.h"
#include "basicset/frame.h"
#include "basicset/variant14.h"
#include "basicset/variant15.h"
#include "sim_fixture.h"
#include "sim/b712_profile.h"

#include <cmath>

namespace variant14_sim_test {

using namespace basicset;
using namespace basicset::v14;
using namespace page_test;

// The tests run the flow pages' read, write, unit change, backup and restore jobs against a
// simulated transmitter. Start must come first in each test: it builds the variant's data, ties it
// to the link, connects, and routes the page's boxes into boxes_. From then on a test fills a
// ControlSnapshot or alters the instrument through Change, runs a job, and compares the frames
// sent, the instrument's State, the page's Data and the boxes. Frames() moves on at each call, so
// calling it also discards what was sent before.
class FlowPageSimTest : public pagehost_test::HostFixture {
protected:
    void Start(const char* profile, const Variant& variant) {
        variant_ = &variant;
        data_ = MakePageData(variant);
        link_.SetDeviceData(data_.get());
        StartSim(profile, 0);
        ASSERT_EQ(connector_.ConnectDevice(0), 1);
        UseHost(link_);
        // The page shows its built-in texts by key; record them as shown.
        ui_.messageBox = [this](std::string_view text, std::string_view caption, unsigned) {
            const auto& own = flow::BuiltInTexts();
            // A key missing from the built-in texts is recorded with a leading question mark, so
            // the comparison with the expected text fails visibly.
            const auto shown = [&own](std::string_view key) {
                const auto it = own.find(std::string(key));
                return it == own.end() ? "?" + std::string(key) : it->second;
            };
            boxes_.push_back(shown(caption) + "/" + shown(text));
            // Yes is the answer to every box, so the questions before backup and restore let the
            // job go on.
            return kIdYes;
        };
        ui_.sleep = [](int) {};
        // Connecting sends frames of its own; dropping them here leaves each test with only the
        // frames of its own jobs.
        Frames();
    }
    // Nothing starts here because each test chooses its own profile and variant through Start.
    void SetUp() override {}

    // mark_ remembers how far the record has been taken, so two calls in a row give the new frames
    // and then an empty list.
    std::vector<Frame> Frames() { return FramesSent(sim_, comm_, mark_); }
    sim::b712::Settings State() { return sim::b712::ReadSettings(sim_.StateOf(0)); }
    // Alters the settings inside the simulated instrument without any command. The page's data
    // keeps its old values until a later read, which is why tests that need the new values to
    // arrive follow this with a read.
    void Change(const std::function<void(sim::b712::Settings&)>& f) {
        sim_.ModifyState(0, [&f](sim::DeviceState& st) {
            auto s = sim::b712::ReadSettings(st);
            f(s);
            sim::b712::WriteSettings(st, s);
        });
    }
    // The cast holds only for variants whose page data is a FlowData, as it is for the two
    // variants started here.
    const flow::FlowData& Data() const { return static_cast<const flow::FlowData&>(*data_); }
    // The tables the page shows for the data held, as (control, table) in id order.
    std::vector<std::pair<int, page::CodeTextTable>> Tables() {
        // The lock is held while the tables are worked out from the data, and the result is copied
        // into a vector so that it can be used after the lock is released.
        const auto lock = data_->Lock();
        const auto tables = variant_->refreshTables(*data_, false);
        return {tables.begin(), tables.end()};
    }
    int Read(ReadMode mode) { return ReadDeviceData(*variant_, *data_, link_, mode, ui_); }
    int Write(const ControlSnapshot& s) { return WriteDeviceData(*variant_, *data_, link_, s, ui_); }

    const Variant* variant_ = nullptr;
    // Declared before link_, which is given its raw pointer: members are destroyed in reverse
    // order, so the link goes before the data it points to.
    std::unique_ptr<BasicSetData> data_;
    page::HostLink link_{nullptr};
    PageUi ui_;
    std::vector<std::string> boxes_;
    std::size_t mark_ = 0;
};


TEST_F(FlowPageSimTest, EnterReadsSevenGroupsOnceAndReadAllAlways) {
    Start("b712", Variant14());
    ASSERT_EQ(Read(ReadMode::Enter), 1);
    // The first payload byte of a 202 selects the group: 49 brings the display mode, 0 the
    // configuration bytes and 10 the cut-off value. The 201 writes use the same selectors.
    const std::vector<Frame> reads{{144, {0}}, {15, {}}, {138, {}}, {164, {}}, {202, Guarded({49, 0, 0})},
                                   {202, Guarded({0, 0, 0})}, {202, Guarded({10, 0, 0})}};
    EXPECT_EQ(Frames(), reads) << "no handshake in this page";
    const auto s = State();
    const auto& d = Data();
    EXPECT_EQ(d.FlowKind.GetInteger(), s.flowKind);
    EXPECT_EQ(d.RangeUnit.GetInteger(), s.rangeUnit);
    EXPECT_FLOAT_EQ(d.UpperRangeValue.GetFloat(), s.upperRange);
    EXPECT_FLOAT_EQ(d.Damping.GetFloat(), s.damping);
    EXPECT_EQ(d.PairUnit.GetInteger(), s.alarmUnit);
    EXPECT_FLOAT_EQ(d.PairFirst.GetFloat(), s.alarmUpper);
    EXPECT_FLOAT_EQ(d.PairSecond.GetFloat(), s.alarmLower);
    EXPECT_EQ(d.ThirdLine.GetInteger(), s.thirdLine);
    EXPECT_EQ(d.FlowDecimals.GetInteger(), s.decimals);
    EXPECT_EQ(d.DisplayMode.GetInteger(), s.displayMode);
    EXPECT_EQ(d.ConfigByte2.GetInteger(), s.configByte2);
    EXPECT_FLOAT_EQ(d.CutOffValue.GetFloat(), s.cutOffValue);

    const ShownValues shown = variant_->showValues(*data_);
    EXPECT_EQ(shown.at(kAlarmLower).value, s.alarmLower);
    EXPECT_EQ(shown.at(kAlarmUpper).value, s.alarmUpper);
    EXPECT_EQ(shown.at(kThirdLine).code, s.thirdLine);
    EXPECT_EQ(shown.at(kCutOffEnable).code, 0);

    // Enter asks only for groups that are not yet valid, while ReadAll asks for all seven
    // regardless. After InvalidateAll, Enter has to send the full list again.
    ASSERT_EQ(Read(ReadMode::Enter), 1);
    EXPECT_TRUE(Frames().empty()) << "everything valid: nothing sent";
    ASSERT_EQ(Read(ReadMode::ReadAll), 1);
    EXPECT_EQ(Frames(), reads);
    data_->InvalidateAll();
    ASSERT_EQ(Read(ReadMode::Enter), 1);
    EXPECT_EQ(Frames(), reads);
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(FlowPageSimTest, DisplayModeAloneUnreadIsStillRead) {
    Start("b712", Variant14());
    ASSERT_EQ(Read(ReadMode::Enter), 1);
    Frames();
    // Another page read the display lines; the display mode stays unread.
    data_->InvalidateAll();
    // Command 144 takes one data byte, here 0. The count goes back to 0 afterwards because the
    // commands that follow carry no data.
    link_.SetRequestCount(1);
    link_.SetRequestByte(0, 0);
    ASSERT_EQ(link_.SendHartCommand(144), 1);
    link_.SetRequestCount(0);
    ASSERT_EQ(link_.SendHartCommand(15), 1);
    ASSERT_EQ(link_.SendHartCommand(138), 1);
    ASSERT_EQ(link_.SendHartCommand(164), 1);
    Frames();
    ASSERT_EQ(Read(ReadMode::Enter), 1);
    const auto frames = Frames();
    ASSERT_FALSE(frames.empty());
    // With the groups of 144, 15, 138 and 164 valid again, reading starts at the display mode. Had
    // its state been judged by the display lines that 164 brings, this frame would be missing.
    EXPECT_EQ(frames.front(), (Frame{202, Guarded({49, 0, 0})}));
}

TEST_F(FlowPageSimTest, FailedReadStopsWithItsBuiltInMessage) {
    Start("b712", Variant14());
    sim_.SetFault(0, 138, sim::Fault{sim::FaultKind::ResponseCode, 2, 0});
    EXPECT_EQ(Read(ReadMode::Enter), 0);
    // Groups are read in a fixed order and the first failure ends the job, so neither 164 nor the
    // three 202 reads follow the refused 138.
    EXPECT_EQ(Commands(Frames()), (std::vector<int>{144, 15, 138}));
    EXPECT_EQ(boxes_, (std::vector<std::string>{"错误/错误: 读取命令发送失败!"}));
    EXPECT_FALSE(Data().RangeUnit.IsNotRead()) << "what was read stays valid";
}

// One flow kind with the tables it must lead to: the number of range units, the code of the first
// unit, and the number of third line entries that Variant14 offers.
struct KindCase {
    int kind;
    std::size_t units;
    int firstUnit;
    std::size_t thirdLine14;
};

TEST_F(FlowPageSimTest, FlowKindChoosesTheTables) {
    Start("b712", Variant14());
    // Kinds 1, 3, 5 and 7 get the 12 units that start at code 79; 0, 2 and 4 get 24 that start at
    // 29. Kind 6 gets 36, and so do 8 and 200, which shows where values beyond the listed kinds
    // end up. The third line has 4 entries for kinds 0 and 1 and 7 for the others.
    const KindCase cases[] = {{0, 24, 29, 4}, {1, 12, 79, 4}, {2, 24, 29, 7}, {3, 12, 79, 7}, {4, 24, 29, 7},
                              {5, 12, 79, 7}, {6, 36, 29, 7}, {7, 12, 79, 7}, {8, 36, 29, 7}, {200, 36, 29, 7}};
    for (const KindCase& c : cases) {
        Change([&c](sim::b712::Settings& s) { s.flowKind = static_cast<std::uint8_t>(c.kind); });
        // ReadAll is needed because Enter would keep the flow kind of the previous round as valid,
        // and the tables would not change.
        ASSERT_EQ(Read(ReadMode::ReadAll), 1);
        const auto tables = Tables();
        ASSERT_EQ(tables.size(), 2u);
        EXPECT_EQ(tables[0].first, kRangeUnit);
        EXPECT_EQ(tables[0].second.size(), c.units) << c.kind;
        EXPECT_EQ(tables[0].second[0].code, c.firstUnit) << c.kind;
        EXPECT_EQ(tables[1].first, kThirdLine);
        EXPECT_EQ(tables[1].second.size(), c.thirdLine14) << c.kind;
        // The data items must switch tables together with the display; otherwise a code could be
        // looked up in a table other than the one on the page.
        EXPECT_EQ(std::size_t(Data().ThirdLine.Count()), tables[1].second.size()) << "the item takes the table shown";
        EXPECT_EQ(std::size_t(Data().RangeUnit.Count()), tables[0].second.size());
    }
    EXPECT_STREQ(flow::AllFlowUnits()[7].text, "Nm3/h   (20℃)");
}

TEST_F(FlowPageSimTest, Page15ShowsEightThirdLineEntriesWhateverTheKind) {
    Start("b712d3", Variant15());
    for (const int kind : {0, 1, 6}) {
        Change([kind](sim::b712::Settings& s) { s.flowKind = static_cast<std::uint8_t>(kind); });
        ASSERT_EQ(Read(ReadMode::ReadAll), 1);
        const auto tables = Tables();
        ASSERT_EQ(tables.size(), 2u);
        EXPECT_EQ(tables[1].second.size(), 8u);
        EXPECT_EQ(tables[1].second[7].code, 25);
        EXPECT_STREQ(tables[1].second[7].text, "流速");
        // The unit table still follows the kind: 24 entries for kind 0, 12 for kind 1 and 36 for
        // kind 6. Only the third line table is fixed in this variant.
        EXPECT_EQ(tables[0].second.size(), kind == 1 ? 12u : kind == 6 ? 36u : 24u);
    }
    // The velocity line is written and kept by this firmware.
    ControlSnapshot s;
    s[kThirdLine] = {true, 25, 0};
    // Decimals are not marked changed but must be in the snapshot, since command 165 always
    // carries the third line and the decimals together, here 25 and 3.
    s[kFlowDecimals] = {false, 3, 0};
    ASSERT_EQ(Write(s), 1);
    EXPECT_EQ(Frames().back(), (Frame{165, {25, 3}}));
    EXPECT_EQ(State().thirdLine, 25);
    EXPECT_EQ(std::string(Variant15().buildIdentifier), "BasicSetPage14");
}

TEST_F(FlowPageSimTest, EveryBlockInOrderWithItsBytes) {
    Start("b712", Variant14());
    ASSERT_EQ(Read(ReadMode::Enter), 1);
    Frames();
    // The first member of each entry says whether the user changed the control. Unchanged entries
    // are filled in as well, because one command may carry several values: changing the upper
    // range alone still sends the unit and the lower range.
    ControlSnapshot s;
    s[kWriteProtect] = {true, 1, 0};
    s[kRangeUnit] = {false, 78, 0};
    s[kLowerRange] = {false, {}, -1.0f};
    s[kUpperRange] = {true, {}, 40.0f};
    s[kDamping] = {true, {}, 0.5f};
    s[kThirdLine] = {false, 20, 0};
    s[kFlowDecimals] = {true, 3, 0};
    s[kAlarmLower] = {true, {}, -5.0f};
    s[kAlarmUpper] = {false, {}, 110.0f};
    s[kDisplayMode] = {true, 1, 0};
    s[kCutOffValue] = {true, {}, 20.0f};
    s[kCutOffEnable] = {true, 1, 0};
    ASSERT_EQ(Write(s), 1) << (boxes_.empty() ? "" : boxes_[0]);
    const auto frames = Frames();
    // In order: range, damping, third line with decimals, alarm limits, display mode, cut-off
    // value, then the cut-off enable as a read, a write and a take-over, and last the write
    // protection. Switching protection on comes at the end, after all other values have been sent.
    ASSERT_EQ(Commands(frames), (std::vector<int>{35, 34, 165, 139, 201, 201, 202, 201, 201, 169}));
    // The upper value goes before the lower one: unit 78, then 40, then -1.
    EXPECT_EQ(frames[0].data, Cat(Cat({78}, FloatBytes(40.0f)), FloatBytes(-1.0f))) << "both values and the unit";
    EXPECT_EQ(frames[1].data, FloatBytes(0.5f));
    EXPECT_EQ(frames[2].data, (Bytes{20, 3}));
    EXPECT_EQ(frames[3].data, Guarded(Cat(Cat(Cat({57}, FloatBytes(110.0f)), {57}), FloatBytes(-5.0f))))
        << "the unit as the instrument gave it";
    EXPECT_EQ(frames[4].data, Padded(Guarded({49, 1, 0})));
    EXPECT_EQ(frames[5].data, Padded(Guarded(Cat({10, 0, 0, 57}, FloatBytes(20.0f)))));
    // The configuration bytes are read afresh just before they are written, so that setting the
    // enable bit leaves the other bits as the instrument has them.
    EXPECT_EQ(frames[6], (Frame{202, Guarded({0, 0, 0})}));
    const std::uint8_t byte1 = sim::b712::Settings{}.configByte1;
    // Only the enable bit of the second byte may differ from the instrument's defaults; the first
    // byte goes back unchanged.
    const std::uint8_t byte2 = sim::b712::Settings{}.configByte2 | sim::b712::kCutOffEnableBit;
    EXPECT_EQ(frames[7].data, Padded(Guarded({0, byte1, byte2})));
    Bytes takeOver = Guarded({255});
    takeOver.resize(20, 0);
    EXPECT_EQ(frames[8].data, takeOver) << "the take-over sets three bytes; the rest goes as zero";
    EXPECT_EQ(frames[9], (Frame{169, {1}}));
    EXPECT_TRUE(boxes_.empty());

    const auto st = State();
    EXPECT_EQ(st.writeProtect, 1);
    EXPECT_EQ(st.rangeUnit, 78);
    EXPECT_FLOAT_EQ(st.upperRange, 40.0f);
    EXPECT_FLOAT_EQ(st.damping, 0.5f);
    EXPECT_EQ(st.thirdLine, 20);
    EXPECT_EQ(st.decimals, 3);
    EXPECT_FLOAT_EQ(st.alarmLower, -5.0f);
    EXPECT_EQ(st.displayMode, 1);
    EXPECT_FLOAT_EQ(st.cutOffValue, 20.0f);
    EXPECT_EQ(st.configByte2, byte2);
    EXPECT_EQ(Data().DisplayMode.GetInteger(), 1) << "the write's reply reaches the table";
    EXPECT_EQ(Data().ConfigByte2.GetInteger(), byte2);
}

TEST_F(FlowPageSimTest, SwitchingTheCutOffOffZeroesTheValueFirst) {
    Start("b712", Variant14());
    // The bit is set in the instrument alone and the page has not read it, so the write has to
    // learn the current bytes through its own 202.
    Change([](sim::b712::Settings& s) { s.configByte2 |= sim::b712::kCutOffEnableBit; });
    ControlSnapshot s;
    s[kCutOffEnable] = {true, 0, 0};
    ASSERT_EQ(Write(s), 1);
    const auto frames = Frames();
    // The 202 fetches the configuration bytes, then the three 201 frames send a cut-off value of
    // 0, the bytes without the enable bit, and the take-over. The value is cleared although the
    // snapshot does not mention it.
    ASSERT_EQ(Commands(frames), (std::vector<int>{202, 201, 201, 201}));
    EXPECT_EQ(frames[1].data, Padded(Guarded(Cat({10, 0, 0, 57}, FloatBytes(0.0f)))));
    // Index 2 is the first payload byte after the guard: 0 marks the configuration bytes and 255
    // the take-over.
    EXPECT_EQ(frames[2].data[2], 0);
    EXPECT_EQ(frames[3].data[2], 255);
    EXPECT_EQ(State().configByte2 & sim::b712::kCutOffEnableBit, 0);
    EXPECT_FLOAT_EQ(State().cutOffValue, 0.0f);
    EXPECT_EQ(link_.GetProgressRange(), 12);
}

TEST_F(FlowPageSimTest, CutOffLimitIsCheckedBeforeAnyFrame) {
    Start("b712", Variant14());
    // Not-a-number is in the list because each ordered comparison with it is false, so a test for
    // below 0 or above 20 alone would let it pass.
    for (const float v : {20.001f, -0.5f, std::nanf("")}) {
        ControlSnapshot s;
        s[kCutOffValue] = {true, {}, v};
        // Damping would normally be sent before the cut-off value. That no frame appears at all
        // proves the limit check runs ahead of the first step.
        s[kDamping] = {true, {}, 3.0f};
        EXPECT_EQ(Write(s), 0);
    }
    EXPECT_TRUE(Frames().empty());
    EXPECT_EQ(boxes_.size(), 3u);
    EXPECT_EQ(boxes_[0], "错误/错误: 小信号切除值范围超限!");
    ControlSnapshot unchanged;
    unchanged[kCutOffValue] = {false, {}, 50.0f};
    EXPECT_EQ(Write(unchanged), 1) << "an unchanged value is not checked";
}

// The command to make fail and the text its step must show, without the caption, which the test
// puts in front.
struct StepFailure {
    int command;
    std::string message;
};

TEST_F(FlowPageSimTest, AFailedStepShowsItsMessageAndStopsTheRest) {
    Start("b712", Variant14());
    ASSERT_EQ(Read(ReadMode::Enter), 1);
    ControlSnapshot s;
    s[kWriteProtect] = {true, 0, 0};
    s[kUpperRange] = {true, {}, 40.0f};
    s[kDamping] = {true, {}, 0.5f};
    s[kFlowDecimals] = {true, 1, 0};
    s[kAlarmUpper] = {true, {}, 100.0f};
    s[kDisplayMode] = {true, 0, 0};
    s[kCutOffValue] = {true, {}, 2.0f};
    // Switching protection off goes first, the opposite of switching it on, so the instrument is
    // unlocked before the other values arrive. The cut-off's own 201 is left out: a fault on 201
    // already stops the job at the display mode.
    const std::vector<int> order{169, 35, 34, 165, 139, 201};
    const StepFailure failures[] = {
        {169, "错误: \"写保护设置\"写入失败!"}, {35, "错误: \"量程上下限\"写入失败!"},
        {34, "错误: \"阻尼\"写入失败!"},       {165, "错误: \"液晶显示\"写入失败!"},
        {139, "错误: \"报警上下限\"写入失败!"}, {201, "错误: \"液晶显示\"写入失败!"},
    };
    for (const StepFailure& f : failures) {
        boxes_.clear();
        Frames();
        sim_.ClearFaults();
        sim_.SetFault(0, f.command, sim::Fault{sim::FaultKind::ResponseCode, 7, 0});
        EXPECT_EQ(Write(s), 0) << f.command;
        const auto sent = Commands(Frames());
        // One past the failing command gives the expected prefix. For 34 the search stops at index
        // 2, so 169, 35 and 34 must have been sent and nothing after them.
        const auto upTo = std::find(order.begin(), order.end(), f.command) + 1;
        EXPECT_EQ(sent, std::vector<int>(order.begin(), upTo)) << f.command;
        EXPECT_EQ(boxes_, (std::vector<std::string>{"错误/" + f.message})) << "one box, no general one after it";
    }
    sim_.ClearFaults();
    boxes_.clear();
    // The cut-off value write (a 201 after the display mode's).
    sim_.SetFault(0, 201, sim::Fault{sim::FaultKind::ResponseCode, 7, 0});
    // With the display mode unchanged, the cut-off value is the first 201 to meet the fault, and
    // the message changes accordingly.
    ControlSnapshot cut;
    cut[kCutOffValue] = {true, {}, 2.0f};
    EXPECT_EQ(Write(cut), 0);
    EXPECT_EQ(boxes_, (std::vector<std::string>{"错误/错误: \"小信号切除模式\",\"小信号切除值\"写入失败!"}));
    boxes_.clear();
    ControlSnapshot enable;
    // Here the 202 read succeeds and the write of the configuration bytes is the first 201 to
    // fail, which has a message of its own.
    enable[kCutOffEnable] = {true, 1, 0};
    EXPECT_EQ(Write(enable), 0);
    EXPECT_EQ(boxes_, (std::vector<std::string>{"错误/错误: \"小信号切除使能\"写入失败!"}));
    sim_.ClearFaults();
    boxes_.clear();
    // No answer at all, rather than a refusal, must count as a failure here too.
    sim_.SetFault(0, 169, sim::Fault{sim::FaultKind::NoAnswer, 0, 0});
    ControlSnapshot on;
    on[kWriteProtect] = {true, 1, 0};
    EXPECT_EQ(Write(on), 0);
    EXPECT_EQ(boxes_, (std::vector<std::string>{"错误/错误: \"写保护设置\"写入失败!"}))
        << "switching protection on never fails unseen";
}

TEST_F(FlowPageSimTest, SpecialDampingActedOnSilentlyShowsItsNoteAndGoesOn) {
    Start("b712", Variant14());
    // A quarter above the configured value still has to be recognised, so the special damping is
    // matched with some tolerance and not by equality.
    const float hart7 = DefaultSpecialDamping().switchToHart7 + 0.25f;
    // For a special damping value, silence is taken as a sign that the instrument acted on it. The
    // job therefore shows its note and continues with 165.
    sim_.SetFault(0, 34, sim::Fault{sim::FaultKind::NoAnswer, 0, 0});
    ControlSnapshot s;
    s[kDamping] = {true, {}, hart7};
    s[kFlowDecimals] = {true, 1, 0};
    // The third line is unchanged, but 165 needs it beside the decimals.
    s[kThirdLine] = {false, 0, 0};
    EXPECT_EQ(Write(s), 1);
    const auto frames = Frames();
    EXPECT_EQ(Commands(frames), (std::vector<int>{34, 165})) << "one attempt, then the rest";
    EXPECT_EQ(frames[0].data, FloatBytes(hart7));
    EXPECT_EQ(boxes_, (std::vector<std::string>{"提示/提示: 设置HART7变送器成功!"}));

    // Refused outright: the instrument did not act; that is the damping failure.
    boxes_.clear();
    sim_.ClearFaults();
    sim_.SetFault(0, 34, sim::Fault{sim::FaultKind::ResponseCode, 7, 0});
    EXPECT_EQ(Write(s), 0);
    EXPECT_EQ(Commands(Frames()), (std::vector<int>{34}));
    EXPECT_EQ(boxes_, (std::vector<std::string>{"错误/错误: \"阻尼\"写入失败!"}));
}

TEST_F(FlowPageSimTest, UnitChangeRefreshesAndItsFailureMessage) {
    Start("b712", Variant14());
    ASSERT_EQ(WriteRangeUnit(*variant_, *data_, link_, 131, ui_), 1);   // m3/h to m3/min
    // Command 44 sets the unit; 14 and 15 then fetch the values that the instrument has converted.
    EXPECT_EQ(Frames(), (std::vector<Frame>{{44, {131}}, {14, {}}, {15, {}}}));
    EXPECT_EQ(Data().RangeUnit.GetInteger(), 131);
    EXPECT_EQ(State().rangeUnit, 131);
    // Going from cubic metres per hour to per minute divides the range by 60, so an upper range of
    // 60 would read 1.
    EXPECT_NEAR(Data().UpperRangeValue.GetFloat(), sim::b712::Settings{}.upperRange / 60.0f, 1e-4)
        << "the instrument converted the range and the refresh brought it";
    EXPECT_EQ(link_.GetProgressRange(), 3);

    EXPECT_EQ(WriteRangeUnit(*variant_, *data_, link_, 12, ui_), 0) << "kPa is no flow unit";
    // A refused unit ends the job at once, without the two refresh reads.
    EXPECT_EQ(Commands(Frames()), (std::vector<int>{44}));
    EXPECT_EQ(boxes_, (std::vector<std::string>{"错误/错误: 命令发送失败"}));
    // A result of 0 from the unit job makes the page clear the unit selection, so it does not go
    // on showing a unit that was refused.
    EXPECT_EQ(AfterJobDone(kJobRangeUnit, 0), AfterJob::ClearUnitSelection);
}

TEST_F(FlowPageSimTest, WriteProtectedPageCanOnlySwitchProtectionOff) {
    Start("b712", Variant14());
    Change([](sim::b712::Settings& s) {
        s.writeProtect = 1;
        s.configByte2 |= sim::b712::kCutOffEnableBit;
    });
    ASSERT_EQ(Read(ReadMode::Enter), 1);
    const auto locked = EnabledControls(*variant_, *data_, true);
    EXPECT_EQ(locked.size(), 13u);
    for (const auto& [id, on] : locked) EXPECT_FALSE(on) << id;
    // The write protection control is absent from the map rather than listed as enabled, so
    // locking the page leaves it untouched as the way out.
    EXPECT_EQ(locked.count(kWriteProtect), 0u);

    Frames();
    ControlSnapshot s;
    s[kWriteProtect] = {true, 0, 0};
    ASSERT_EQ(Write(s), 1);
    EXPECT_EQ(Frames(), (std::vector<Frame>{{169, {0}}}));
    EXPECT_EQ(State().writeProtect, 0);
    EXPECT_EQ(Data().WriteProtect.GetInteger(), 0);
    const auto open = EnabledControls(*variant_, *data_, false);
    EXPECT_TRUE(open.at(kCutOffValue)) << "cut-off on: its value is editable";
    Change([](sim::b712::Settings& s) { s.configByte2 = 0; });
    // Enter would keep the configuration byte already held, so only ReadAll makes the page notice
    // that the cut-off is now off and its value must be locked.
    ASSERT_EQ(Read(ReadMode::ReadAll), 1);
    EXPECT_FALSE(EnabledControls(*variant_, *data_, false).at(kCutOffValue));
}

TEST_F(FlowPageSimTest, BackupAndRestoreWithBuiltInTexts) {
    Start("b712", Variant14());
    EXPECT_EQ(BackupData(link_, ui_, false, variant_->texts), 1);
    EXPECT_EQ(Frames(), (std::vector<Frame>{{240, Guarded({})}}));
    // Changing the damping after the backup makes the restore visible: if it had no effect, the
    // instrument would still hold 9.
    Change([](sim::b712::Settings& s) { s.damping = 9.0f; });
    EXPECT_EQ(RestoreBackup(link_, ui_, false, DefaultSpecialDamping(), variant_->texts), 1);
    // Restoring has no command of its own; it is a damping write with a special value, which must
    // not remain as the damping.
    EXPECT_EQ(Frames(), (std::vector<Frame>{{34, FloatBytes(DefaultSpecialDamping().restoreBackup)}}));
    EXPECT_FLOAT_EQ(State().damping, sim::b712::Settings{}.damping) << "the backup came back";
    sim_.SetFault(0, 240, sim::Fault{sim::FaultKind::ResponseCode, 2, 0});
    EXPECT_EQ(BackupData(link_, ui_, false, variant_->texts), 0);
    // A successful backup adds no box after its question, while a successful restore reports
    // itself. The last two entries belong to the second backup, which was refused.
    EXPECT_EQ(boxes_, (std::vector<std::string>{"提示/提示: 确定要将组态数据备份到变送器EEPROM中吗?",
                                                 "提示/提示: 确定要恢复变送器的备份数据吗?", "提示/提示: 数据恢复成功!",
                                                 "提示/提示: 确定要将组态数据备份到变送器EEPROM中吗?",
                                                 "错误/错误: 命令发送失败!"}));
}

TEST_F(FlowPageSimTest, ProfilesDifferInRevisionAndThirdLine) {
    Start("b712", Variant14());
    ControlSnapshot s;
    s[kThirdLine] = {true, 25, 0};
    EXPECT_EQ(Write(s), 0) << "this firmware has no velocity line";
    // The refused code must leave the instrument's earlier third line in place.
    EXPECT_EQ(State().thirdLine, sim::b712::Settings{}.thirdLine);
    EXPECT_EQ(sim::FindProfile("b712")->identity.softwareRevision, sim::b712::kSoftwareRevision);
    EXPECT_EQ(sim::FindProfile("b712d3")->identity.softwareRevision, sim::b712::kVelocitySoftwareRevision);
    EXPECT_EQ(sim::FindProfile("b712d3")->identity.deviceType, 0xB712);
}

}  // namespace variant14_sim_test
