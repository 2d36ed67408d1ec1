// The test, monitor and calibration pages of the library through the host
// against the simulated H7E2C: entry reads, the lines they show, and the
// key test's worker, which must be gone before another page sends.
#include "h7e2c_fixture.h"
#include "sim/general_commands.h"
#include "sim/h7e2c_profile.h"

namespace more_pages_test {

using namespace h7e2c_test;
using FrameList = std::vector<Frame>;
using WarningList = std::vector<Warning>;

constexpr sim::Fault kRefused{sim::FaultKind::ResponseCode, 6};

void SetSelfTest(sim::DeviceState& s, std::uint8_t byte3) {
    s.records[std::string(sim::general::kSelfTestRecord)] = Bytes{0, 0, 0, byte3, 0, 0};
}

class H7E2CMorePages : public LibraryFixture {
protected:
    std::vector<std::string> Lines() {
        std::vector<std::string> lines;
        for (int id : {19007, 19008, 19009, 19010, 19011}) lines.push_back(Text(id));
        return lines;
    }
};

void SetPvUnit(sim::DeviceState& s, std::uint8_t unit) { s.records["pv"][2] = unit; }

// --- any-point shift ---------------------------------------------------------------

Bytes ShiftWrite(float shift) {
    return basicset_test::Guarded(Cat({{32, 0, 0, 0}, FloatBytes(shift), {0}, FloatBytes(0), {0}, FloatBytes(0)}));
}

TEST_F(H7E2CMorePages, AnyShiftWritesReferenceMinusMeasurement) {
    struct Case {
        std::uint8_t unit;
        const char* reference;
        float shift;   // degC, as the page computes it in single precision
        const char* shown;   // read back in the unit
    };
    const Case cases[] = {
        {32, "25.0", 25.0f - 24.6f, "0.400000"},
        {33, "77.0", static_cast<float>((77.0f - 32) / 1.8) - 24.6f, "0.719999"},   // a difference: no offset (32.7... with it)
    };
    Connect([](sim::DeviceState& s) { sim::h7e2c::SetProcessValue(s, 10, 32, 24.6f); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unit);
        Change([&c](sim::DeviceState& s) { SetPvUnit(s, c.unit); });
        Choose(5, 1);   // the tree does not choose the chosen item again
        Choose(4, 2);
        EXPECT_EQ(Frames(), (FrameList{{0, {}}, {1, {}}}));
        EXPECT_EQ(Announced(), std::vector<int>{2});
        EXPECT_EQ(Text(19024), c.unit == 32 ? "degC" : "degF");
        EXPECT_EQ(Text(19025), Text(19024));
        Type(19007, c.reference);
        Mark();
        boxes_->Answer(IDYES);
        ASSERT_TRUE(uitest::Click(Control(19002)));
        EXPECT_EQ(Frames(), (FrameList{{33, {10, 10, 10, 10}}, {201, ShiftWrite(c.shift)}}));
        EXPECT_EQ(Announced(), std::vector<int>{2});
        EXPECT_EQ(Boxes(), std::vector<std::string>{"Prompt: Prompt: Are you sure to do any point shift?"});
        EXPECT_EQ(sim_.StateOf(0).records.at("any_shift"), FloatBytes(c.shift));
        EXPECT_EQ(Text(19008), "");   // a write shows nothing
        Click(19001);
        EXPECT_EQ(Frames(), (FrameList{{202, basicset_test::Guarded({32, 0, 0})}}));
        EXPECT_EQ(Text(19008), c.shown);
        if (c.unit == 32) Screenshot("any_shift");
    }
}

TEST_F(H7E2CMorePages, AnyShiftRefusesAndReports) {
    Connect([](sim::DeviceState& s) { sim::h7e2c::SetProcessValue(s, 10, 32, 24.6f); });
    Choose(4, 2);
    // No, an empty or a non-numeric reference: nothing is sent.
    struct Refusal {
        const char* reference;
        int answer;
        std::vector<std::string> boxes;
    };
    const std::string ask = "Prompt: Prompt: Are you sure to do any point shift?";
    const Refusal refusals[] = {
        {"25", IDNO, {ask}},
        {"", IDYES, {ask, "Error: Error: Please input trim value!"}},
        {"abc", IDYES, {ask, "Error: Error: Please input trim value!"}},
        {"25x", IDYES, {ask, "Error: Error: Please input trim value!"}},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.reference);
        Type(19007, r.reference);
        Mark();
        boxes_->Answer(r.answer);
        ASSERT_TRUE(uitest::Click(Control(19002)));
        EXPECT_TRUE(Frames().empty());
        EXPECT_EQ(Boxes(), r.boxes);
    }
    Mark();
    boxes_->Answer(IDNO);
    ASSERT_TRUE(uitest::Click(Control(19000)));
    EXPECT_TRUE(Frames().empty());
    // Failures: each its own box; a failed measurement sends no 201.
    struct Failure {
        int failing;
        int button;
        std::vector<int> sent;
        std::string box;
    };
    const Failure failures[] = {
        {33, 19002, {33}, "Error: Error: Do any point shift failed!"},
        {201, 19002, {33, 201}, "Error: Error: Do any point shift failed!"},
        {201, 19000, {201}, "Error: Error: Cancel any point shift failed!"},
        {202, 19001, {202}, "Error: Error: Read any point shift failed!"},
    };
    Type(19007, "25");
    for (const Failure& f : failures) {
        SCOPED_TRACE(f.failing * 100000 + f.button);
        sim_.SetFault(0, f.failing, kRefused);
        Mark();
        if (f.button != 19001) boxes_->Answer(IDYES);
        ASSERT_TRUE(uitest::Click(Control(f.button)));
        EXPECT_EQ(Commands(), f.sent);
        EXPECT_EQ(Boxes().back(), f.box);
        sim_.ClearFaults();
    }
    // Cancel writes 0.
    Change([](sim::DeviceState& s) { s.records["any_shift"] = FloatBytes(1.5f); });
    Mark();
    boxes_->Answer(IDYES);
    ASSERT_TRUE(uitest::Click(Control(19000)));
    EXPECT_EQ(Frames(), (FrameList{{201, ShiftWrite(0.0f)}}));
    EXPECT_EQ(sim::h7e2c::AnyShift(sim_.StateOf(0)), 0.0f);
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Prompt: Prompt: Are you sure to cancel any point shift?"});
    // A failed entry read.
    sim_.SetFault(0, 1, kRefused);
    Choose(5, 1);
    Choose(4, 2);
    EXPECT_EQ(Commands(), (std::vector<int>{0, 1}));
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Error: Error: Send command failed!"});
}

// --- self check -----------------------------------------------------------------

TEST_F(H7E2CMorePages, SelfCheckShowsTheAdBitAndNothingAfterAFailedRead) {
    const std::vector<std::string> normal(5, "Normal");
    std::vector<std::string> abnormal = normal;
    abnormal[0] = "Abnormal";
    struct Case {
        std::uint8_t byte3;
        bool fails;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {0x08, false, abnormal},
        {0xF7, false, normal},
        {0xFF, false, abnormal},
        // After a good read, a failed one leaves no stale "Normal" behind.
        {0x00, true, std::vector<std::string>(5, "")},
    };
    Connect();
    Choose(5, 1);
    EXPECT_EQ(Frames(), (FrameList{{48, {}}}));
    EXPECT_EQ(Announced(), std::vector<int>{1});
    EXPECT_EQ(Lines(), normal);
    Screenshot("self_check");
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.byte3));
        Change([&c](sim::DeviceState& s) { SetSelfTest(s, c.byte3); });
        if (c.fails) sim_.SetFault(0, 48, kRefused);
        Click(19000);
        EXPECT_EQ(Frames(), (FrameList{{48, {}}}));
        EXPECT_EQ(Warnings(), c.fails ? WarningList{kCommFailure} : WarningList{});
        EXPECT_EQ(Lines(), c.lines);
        sim_.ClearFaults();
    }
    // The entry read fails the same way.
    sim_.SetFault(0, 48, kRefused);
    Choose(5, 2);
    Choose(5, 1);
    EXPECT_EQ(Commands(), std::vector<int>{48});
    EXPECT_EQ(Warnings(), WarningList{kCommFailure});
    EXPECT_EQ(Lines(), std::vector<std::string>(5, ""));
}

// --- keys test: the worker cases (ThreadSanitizer runs these) -------------------

class H7E2CWorkerKeys : public LibraryFixture {
protected:
    void SetKeys(std::uint8_t keys) {
        Change([keys](sim::DeviceState& s) { sim::general::SetKeyState(s, keys); });
    }
    // ZERO, SPAN, MODE as the labels show them.
    std::vector<std::string> Keys() { return {Text(19020), Text(19021), Text(19022)}; }
    bool ShowsKeys(const std::vector<std::string>& keys) {
        return WaitWithEvents([&] { return Keys() == keys; }, 20000);
    }
    std::size_t Polls() {
        std::size_t polls = 0;
        for (const auto& r : sim_.Requests()) polls += r.frame.command == 244 ? 1 : 0;
        return polls;
    }
};

TEST_F(H7E2CWorkerKeys, ThePollShowsEachKeyUntilStopped) {
    Connect();
    Choose(5, 2);
    EXPECT_TRUE(Frames().empty());   // nothing is read on entry
    ASSERT_TRUE(Enabled(19000));
    struct Case {
        std::uint8_t keys;
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        {0x12, {"Up", "Down", "Up"}},
        {0x00, {"Down", "Down", "Down"}},
        {0x16, {"Up", "Up", "Up"}},
        {0x04, {"Down", "Up", "Down"}},
    };
    SetKeys(cases[0].keys);
    Click(19000);
    EXPECT_FALSE(Enabled(19000));
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.keys));
        SetKeys(c.keys);
        EXPECT_TRUE(ShowsKeys(c.shown));
    }
    Screenshot("keys_test");
    // A failed poll changes nothing and the polling goes on.
    sim_.SetFault(0, 244, kRefused);
    SetKeys(0x16);
    const std::size_t before = Polls();
    ASSERT_TRUE(WaitWithEvents([&] { return Polls() >= before + 2; }, 20000));
    EXPECT_EQ(Keys(), cases[3].shown);
    EXPECT_TRUE(Warnings().empty());
    sim_.ClearFaults();
    // Stop with a command on the link: it completes, the worker ends, Start comes back.
    Click(19001);
    EXPECT_TRUE(Enabled(19000));
    Mark();
    PumpMessages();
    EXPECT_TRUE(Frames().empty());
    // Start again begins a new worker.
    SetKeys(0x00);
    Click(19000);
    EXPECT_TRUE(ShowsKeys({"Down", "Down", "Down"}));
    Click(19001);
    EXPECT_TRUE(Enabled(19000));
}

TEST_F(H7E2CWorkerKeys, LeavingStopsThePollBeforeTheNextPageSends) {
    Connect();
    Choose(5, 2);
    SetKeys(0x00);
    Click(19000);
    ASSERT_TRUE(ShowsKeys({"Down", "Down", "Down"}));
    Choose(5, 1);
    std::vector<int> sent = Commands();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back(), 48);
    sent.pop_back();
    for (int command : sent) EXPECT_EQ(command, 244);
    Mark();
    PumpMessages();
    EXPECT_TRUE(Frames().empty());
    // Back on the page: Start is offered again, and unloading the library
    // while it polls ends the worker with the library.
    Choose(5, 2);
    EXPECT_TRUE(Enabled(19000));
    Click(19000);
    ASSERT_TRUE(WaitWithEvents([&] { return Polls() > 0; }, 20000));
    pages_.UnloadDriver();
    Mark();
    PumpMessages();
    EXPECT_TRUE(Frames().empty());
}

}  // namespace more_pages_test
