// The test, monitor and calibration pages of the library through the host
// against the simulated H7E2C: entry reads, the lines they show, and the
// key test's worker, which must be gone before another page sends.
#include "h7e2c_fixture.h"
#include "typed_refusals.h"
#include "sim/general_commands.h"
#include "sim/h7e2c_profile.h"
#include "sim/information_records.h"
#include "sim/temp_profile.h"
#include "sim/trim_commands.h"
#include "pages.h"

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
    return page_test::Guarded(Cat({{32, 0, 0, 0}, FloatBytes(shift), {0}, FloatBytes(0), {0}, FloatBytes(0)}));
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
        EXPECT_EQ(Frames(), (FrameList{{202, page_test::Guarded({32, 0, 0})}}));
        EXPECT_EQ(Text(19008), c.shown);
        if (c.unit == 32) Screenshot("any_shift");
    }
}

TEST_F(H7E2CMorePages, AnyShiftRefusesAndReports) {
    Connect([](sim::DeviceState& s) { sim::h7e2c::SetProcessValue(s, 10, 32, 24.6f); });
    Choose(4, 2);
    // No, an empty or a non-numeric reference: nothing is sent.  A
    // reference that cannot be used is refused before the question.
    struct Refusal {
        const char* reference;
        int answer;
        std::vector<std::string> boxes;
    };
    const std::string ask = "Prompt: Prompt: Are you sure to do any point shift?";
    const std::string notANumber = "Error: Error: The reference value is not a number!";
    const Refusal refusals[] = {
        {"25", IDNO, {ask}},
        {"", IDOK, {"Error: Error: Please input trim value!"}},
        {"abc", IDOK, {notANumber}},
        {"25x", IDOK, {notANumber}},
        {"nan", IDOK, {notANumber}},
        {"1e999", IDOK, {"Error: " + OutOfRange("Reference Value", kFloatLow, kFloatHigh)}},
        {"-4e38", IDOK, {"Error: " + OutOfRange("Reference Value", kFloatLow, kFloatHigh)}},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.reference);
        Type(19007, r.reference);
        Mark();
        boxes_->Answer(r.answer);
        ASSERT_TRUE(uitest::Click(Control(19002)));
        EXPECT_TRUE(Frames().empty());
        EXPECT_EQ(Boxes(), r.boxes);
        EXPECT_EQ(Text(19007), r.reference);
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
        {33, 19002, {33}, Unanswered("Error: Error: Do any point shift failed!", 33)},
        {201, 19002, {33, 201}, Unanswered("Error: Error: Do any point shift failed!", 201)},
        {201, 19000, {201}, Unanswered("Error: Error: Cancel any point shift failed!", 201)},
        {202, 19001, {202}, Unanswered("Error: Error: Read any point shift failed!", 202)},
    };
    Type(19007, "25");
    for (const Failure& f : failures) {
        SCOPED_TRACE(f.failing * 100000 + f.button);
        // Unanswered: the line failed, and the page's own text tells it.
        sim_.SetFault(0, f.failing, sim::Fault{sim::FaultKind::NoAnswer});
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
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Error: " + RefusedSix(1)});
    // Unanswered: the page's own text.
    sim_.ClearFaults();
    sim_.SetFault(0, 1, sim::Fault{sim::FaultKind::NoAnswer});
    Choose(5, 1);
    Choose(4, 2);
    EXPECT_EQ(Boxes(), std::vector<std::string>{Unanswered("Error: Error: Send command failed!", 1)});
}

// --- D/A calibration and loop test ---------------------------------------------------

const Warning kResistanceRange{"Warning", "The resistance must lie between 200 and 600 ohm!", {"OK"}};   // H7E2CSTRING17
const Warning kTrimRefused{"Error", "The transmitter did not take the output trim.", {"OK"}};             // H7E2CSTRING18
const Warning kLoopValueRange{"Error", "The loop current must lie between 3.8 and 22.8 mA!", {"OK"}};     // H7E2CSTRING19
const Warning kReleased{"Warning",
                        "The output trim or the loop test still holds the loop current fixed.\nThe current is released now.",
                        {"OK"}};   // H7E2CSTRING20
const Warning kNoNumber{"Warnings", "Please enter a number!", {"OK"}};

Frame Fixed(float mA) { return {40, FloatBytes(mA)}; }

TEST_F(H7E2CMorePages, OutputTrimWithEachMethod) {
    Connect();
    Choose(4, 1);
    EXPECT_TRUE(Frames().empty());   // nothing is read
    EXPECT_EQ(Text(19007), "4.000");
    EXPECT_FALSE(Enabled(19001));
    EXPECT_FALSE(Enabled(19009));
    Screenshot("da_calibration");
    // Method 2: a voltmeter over 250 ohm.
    Click(19102);
    EXPECT_EQ(Text(19026), "V");
    Click(19000);
    EXPECT_EQ(Frames(), FrameList{Fixed(4)});
    EXPECT_EQ(Text(19007), "1.000");
    EXPECT_FALSE(Enabled(19000));
    EXPECT_FALSE(Enabled(19003));
    EXPECT_FALSE(Enabled(19097));
    EXPECT_TRUE(Enabled(19001));
    Type(19007, "1.002");
    Click(19001);
    EXPECT_EQ(Frames(), (FrameList{{45, FloatBytes(static_cast<float>(1.002 / 250 * 1000))}}));
    ChooseEntry(19018, 1);
    EXPECT_EQ(Frames(), FrameList{Fixed(20)});
    EXPECT_EQ(Text(19007), "5.000");
    Type(19007, "4.99");
    Click(19001);
    EXPECT_EQ(Frames(), (FrameList{{46, FloatBytes(static_cast<float>(4.99 / 250 * 1000))}}));
    EXPECT_FLOAT_EQ(sim::trim::ReadLoop(sim_.StateOf(0)).measuredAt20, static_cast<float>(4.99 / 250 * 1000));
    // A reading that is no number is refused before any frame.
    Type(19007, "4,99");
    Click(19001);
    EXPECT_TRUE(Frames().empty());
    EXPECT_EQ(Warnings(), (WarningList{{"Warnings", NoNumber("Actual Loop Current"), {"OK"}}}));
    Click(19002);
    EXPECT_EQ(Frames(), FrameList{Fixed(0)});
    EXPECT_EQ(sim::trim::ReadLoop(sim_.StateOf(0)).fixed, 0.0f);
    EXPECT_TRUE(Enabled(19000));
    EXPECT_EQ(Text(19026), "mA");
    EXPECT_TRUE(Warnings().empty());

    // Method 3: the resistance is checked before anything is sent.
    struct Case {
        const char* resistance;
        bool starts;
        const char* at4;
        const char* at20;
        Warning refusal = kResistanceRange;
    };
    const Case cases[] = {
        {"200", true, "0.800", "4.000"},
        {"600", true, "2.400", "12.000"},
        {"500", true, "2.000", "10.000"},
        {"199.9", false, "", ""},
        {"600.1", false, "", ""},
        {"5OO", false, "", "", {"Warning", NoNumber("Resistance"), {"OK"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.resistance);
        Click(19103);
        EXPECT_EQ(Text(19009), "500");
        Type(19009, c.resistance);
        Click(19000);
        if (!c.starts) {
            EXPECT_TRUE(Frames().empty());
            EXPECT_EQ(Warnings(), WarningList{c.refusal});
            continue;
        }
        EXPECT_EQ(Frames(), FrameList{Fixed(4)});
        EXPECT_EQ(Text(19007), c.at4);
        EXPECT_FALSE(Enabled(19009));   // the checked resistance stays while trimming
        ChooseEntry(19018, 1);
        EXPECT_EQ(Text(19007), c.at20);
        Click(19001);
        const float r = static_cast<float>(std::stod(c.resistance));
        EXPECT_EQ(Frames(), (FrameList{{46, FloatBytes(static_cast<float>(std::stod(c.at20) / r * 1000))}}));
        Click(19002);
        EXPECT_EQ(Frames(), FrameList{Fixed(0)});
    }
}

TEST_F(H7E2CMorePages, OutputTrimFailures) {
    Connect();
    Choose(4, 1);
    Click(19000);
    // A refused change of the trim point puts the box and the reading back.
    sim_.SetFault(0, 40, kRefused);
    ChooseEntry(19018, 1);
    EXPECT_EQ(Frames(), FrameList{Fixed(20)});
    EXPECT_EQ(Text(19018), "4 mA");
    EXPECT_EQ(Text(19007), "4.000");
    EXPECT_EQ(Warnings(), WarningList{CommandRefused(40)});
    sim_.ClearFaults();
    // The trim refused: the refusal; unanswered: the text file's own text.
    sim_.SetFault(0, 45, kRefused);
    Click(19001);
    EXPECT_EQ(Warnings(), (WarningList{{"Error", RefusedSix(45), {"OK"}}}));
    sim_.ClearFaults();
    sim_.SetFault(0, 45, sim::Fault{sim::FaultKind::NoAnswer});
    Click(19001);
    EXPECT_EQ(Warnings(), (WarningList{{"Error", Unanswered(kTrimRefused.text, 45), {"OK"}}}));
    sim_.ClearFaults();
    // A failed exit resets the controls but keeps the flag: leaving tries again.
    sim_.SetFault(0, 40, kRefused, 1);
    Click(19002);
    EXPECT_EQ(Warnings(), WarningList{CommandRefused(40)});
    EXPECT_TRUE(Enabled(19000));
    Choose(1, 2);
    EXPECT_EQ(Frames(), (FrameList{Fixed(0), {0, {}}}));
    EXPECT_EQ(Warnings(), WarningList{kReleased});
    Choose(4, 1);
    Choose(1, 2);
    EXPECT_EQ(Commands(), std::vector<int>{0});   // released: no warning, nothing more
    EXPECT_TRUE(Warnings().empty());
}

// The host hides the library's page before it asks for the next one: a
// release of the output current that fails is warned about and tried once
// per switch, not once for the hide and again for the next page.
TEST_F(H7E2CMorePages, AFailedReleaseOnASwitchIsTriedOnce) {
    Connect();
    Choose(4, 1);
    Click(19000);
    sim_.SetFault(0, 40, kRefused);
    Choose(1, 2);
    EXPECT_EQ(Frames(), (FrameList{Fixed(0), {0, {}}}));
    EXPECT_EQ(Warnings(), (WarningList{kReleased, CommandRefused(40)}));
    sim_.ClearFaults();
    // Still fixed: the next switch releases it, once, before the next page reads.
    Choose(1, 1);
    const std::vector<Frame> sent = Frames();
    EXPECT_EQ(page_test::Commands(sent), (std::vector<int>{40, 0, 12, 14, 15, 202}));
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.front(), Fixed(0));
    EXPECT_EQ(Warnings(), WarningList{kReleased});
}

TEST_F(H7E2CMorePages, LoopTest) {
    Connect();
    Choose(4, 1);
    Click(19003);
    EXPECT_TRUE(Frames().empty());
    EXPECT_TRUE(Enabled(19039));
    EXPECT_FALSE(Enabled(19000));
    struct Case {
        int radio;   // 0: typed into Others
        const char* value;
        bool sent;
        Warning refusal = kLoopValueRange;
    };
    const Case cases[] = {
        {19104, "3.8", true},
        {19113, "22.8", true},
        {19110, "12.0", true},
        {0, "3.79", false},
        {0, "22.81", false},
        {0, "0.1234", true},
        {0, "", false, {"Error", EmptyField("Loop test"), {"OK"}}},
        {0, "12mA", false, {"Error", NoNumber("Loop test"), {"OK"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        if (c.radio != 0) {
            Click(c.radio);
            EXPECT_EQ(Text(19008), c.value);
            EXPECT_FALSE(Enabled(19008));
        } else {
            Click(19114);
            EXPECT_EQ(Text(19008), "");
            EXPECT_TRUE(Enabled(19008));
            Type(19008, c.value);
        }
        Click(19039);
        if (c.sent) {
            EXPECT_EQ(Frames(), FrameList{Fixed(static_cast<float>(std::stod(c.value)))});
            EXPECT_TRUE(Warnings().empty());
        } else {
            EXPECT_TRUE(Frames().empty());
            EXPECT_EQ(Warnings(), WarningList{c.refusal});
        }
    }
    // Leaving with the current fixed: warned and released before the next page reads.
    Choose(2, 2);
    EXPECT_EQ(Frames(), (FrameList{Fixed(0), {15, {}}, {164, {}}}));
    EXPECT_EQ(Warnings(), WarningList{kReleased});
    EXPECT_EQ(sim::trim::ReadLoop(sim_.StateOf(0)).fixed, 0.0f);
    // Unloading the library releases it too.
    Choose(4, 1);
    Click(19003);
    Click(19104);
    Click(19039);
    EXPECT_EQ(sim::trim::ReadLoop(sim_.StateOf(0)).fixed, 3.8f);
    pages_.UnloadDriver();
    EXPECT_EQ(sim::trim::ReadLoop(sim_.StateOf(0)).fixed, 0.0f);
}

// Every typed field the D/A page sends: refused before any frame, each with
// its own text, the field keeping what was typed; the text file's own texts
// stand for a resistance and a loop current out of their bounds.
TEST_F(H7E2CMorePages, OutputTestTypedValuesAreRefusedBeforeAnyFrame) {
    struct Field {
        int id, send;
        std::string caption;
        TypedRefusals refusals;
    };
    const Field resistance{19009, 19000, "Warning",
                           {{"", EmptyField("Resistance")},
                            {"abc", NoNumber("Resistance")},
                            {"nan", NoNumber("Resistance")},
                            {"1e999", kResistanceRange.text},
                            {"199.9", kResistanceRange.text},
                            {"600.1", kResistanceRange.text}}};
    // The second method's reading: a quarter of it is the current, which a
    // float must hold.
    const std::string most = "8.507059e+37";
    const Field reading{19007, 19001, "Warnings",
                        {{"", EmptyField("Actual Loop Current")},
                         {"abc", NoNumber("Actual Loop Current")},
                         {"nan", NoNumber("Actual Loop Current")},
                         {"1e999", OutOfRange("Actual Loop Current", "-" + most, most)},
                         {"9e37", OutOfRange("Actual Loop Current", "-" + most, most)}}};
    const Field loop{19008, 19039, "Error",
                     {{"", EmptyField("Loop test")},
                      {"abc", NoNumber("Loop test")},
                      {"nan", NoNumber("Loop test")},
                      {"1e999", kLoopValueRange.text},
                      {"22.9", kLoopValueRange.text}}};
    const auto refuseEach = [this](const Field& f) {
        for (const TypedRefusal& r : f.refusals) {
            SCOPED_TRACE(std::to_string(f.id) + " '" + r.typed + "'");
            Type(f.id, r.typed);
            Click(f.send);
            EXPECT_TRUE(Frames().empty());
            EXPECT_EQ(Warnings(), (WarningList{{f.caption, r.shown, {"OK"}}}));
            EXPECT_EQ(Text(f.id), r.typed);
        }
    };
    Connect();
    Choose(4, 1);
    Click(19103);
    refuseEach(resistance);
    Click(19102);
    Click(19000);
    EXPECT_EQ(Frames(), FrameList{Fixed(4)});
    refuseEach(reading);
    Click(19002);
    EXPECT_EQ(Frames(), FrameList{Fixed(0)});
    Click(19003);
    Click(19114);
    refuseEach(loop);
}

TEST_F(H7E2CMorePages, WriteProtectionLocksTheOutputTests) {
    Connect([](sim::DeviceState& s) { sim::info::SetWriteProtect(s, true); });
    Choose(2, 2);   // reads the protection
    Choose(4, 1);
    for (int id : {19000, 19003, 19001, 19002, 19039, 19040, 19097, 19102, 19103, 19104, 19114})
        EXPECT_FALSE(Enabled(id)) << id;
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
        EXPECT_EQ(Warnings(), c.fails ? WarningList{CommandRefused(48)} : WarningList{});
        EXPECT_EQ(Lines(), c.lines);
        sim_.ClearFaults();
    }
    // The entry read fails the same way.
    sim_.SetFault(0, 48, kRefused);
    Choose(5, 2);
    Choose(5, 1);
    EXPECT_EQ(Commands(), std::vector<int>{48});
    EXPECT_EQ(Warnings(), WarningList{CommandRefused(48)});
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

TEST_F(H7E2CWorkerKeys, ChoosingHomeStopsThePoll) {
    Connect();
    Choose(5, 2);
    SetKeys(0x00);
    Click(19000);
    ASSERT_TRUE(ShowsKeys({"Down", "Down", "Down"}));
    Mark();
    pages_.OnMenuItemChosen(korvane::kSelectRoot);
    for (int command : Commands()) EXPECT_EQ(command, 244);   // at most the poll under way
    EXPECT_EQ(Page(), nullptr);
    const std::size_t left = sim_.Requests().size();
    EXPECT_FALSE(WaitWithEvents([&] { return sim_.Requests().size() > left; }, 2000));
    // Back on the page: Start is offered again.
    Choose(5, 2);
    EXPECT_TRUE(Enabled(19000));
}

// --- process variable monitor ------------------------------------------------------

TEST(H7E2CMonitorRules, PvGraphScale) {
    struct Case {
        float upper, lower, bottom, top;
        const char* topLabel;
        const char* bottomLabel;
    };
    const Case cases[] = {
        {100, 0, -11, 111, "100.00", "0.000"},
        {0, 100, -11, 111, "0.000", "100.00"},   // reversed: swapped
        {50, 50, 44.5f, 55.5f, "50.000", "50.000"},
        {0, 0, 0, 100, "0.000", "0.000"},         // no span at 0: the default range
        {-10, -10, 0, 100, "-10.00", "-10.00"},   // widened the wrong way round
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.upper * 1000 + c.lower);
        const h7e2c::PvGraphScale scale = h7e2c::ScalePvGraph(c.upper, c.lower);
        EXPECT_NEAR(scale.bottom, c.bottom, 1e-4);
        EXPECT_NEAR(scale.top, c.top, 1e-4);
        EXPECT_EQ(scale.topLabel, c.topLabel);
        EXPECT_EQ(scale.bottomLabel, c.bottomLabel);
    }
}

TEST(H7E2CMonitorRules, VariableNamesFollowTheSensor) {
    EXPECT_EQ(h7e2c::MonitorVariableNames(0x81)[3], "cold junction temp.");
    EXPECT_EQ(h7e2c::MonitorVariableNames(0x01)[3], "compensating resis");
    EXPECT_EQ(h7e2c::MonitorVariableNames(0).size(), 7u);
}

void FixProcess(sim::DeviceState& s) {
    sim::h7e2c::SetProcessValue(s, 2, 32, 42.5f);
    sim::h7e2c::SetProcessValue(s, 0, 39, 12.34f);
    sim::h7e2c::SetProcessValue(s, 1, 57, 50.0f);
    sim::h7e2c::SetProcessValue(s, 3, 32, 24.5f);
    sim::h7e2c::SetProcessValue(s, 4, 37, 116.5f);
}

// The worker cases: ThreadSanitizer runs these.
class H7E2CWorkerMonitor : public LibraryFixture {
protected:
    std::vector<std::string> Values() { return {Text(19028), Text(19029), Text(19030), Text(19031)}; }
    std::vector<std::string> Units() { return {Text(19108), Text(19109), Text(19118), Text(19119)}; }
    // Waits for the next command 33 after the ones seen so far; its request.
    Bytes NextCycle() {
        const std::size_t seen = sim_.Requests().size();
        Bytes request;
        WaitWithEvents([&] {
            const auto requests = sim_.Requests();
            for (std::size_t i = seen; i < requests.size(); ++i)
                if (requests[i].frame.command == 33 && requests[i].answered) {
                    request = requests[i].frame.data;
                    return true;
                }
            return false;
        }, 20000);
        PumpMessages();   // the worker's control changes of that cycle
        return request;
    }
    bool Shows(const std::vector<std::string>& values) {
        return WaitWithEvents([&] { return Values() == values; }, 20000);
    }
    bool ShowsUnits(const std::vector<std::string>& units) {
        return WaitWithEvents([&] { return Units() == units; }, 20000);
    }
};

TEST_F(H7E2CWorkerMonitor, ShowsTheRangeAndTheLiveValues) {
    Connect(FixProcess);
    Choose(3, 1);
    ASSERT_TRUE(Shows({"42.50", "12.340", "50.000", "24.500"}));
    const std::vector<Frame> sent = Frames();
    ASSERT_GE(sent.size(), 4u);
    EXPECT_EQ(std::vector<Frame>(sent.begin(), sent.begin() + 4),
              (FrameList{{15, {}}, {14, {}}, {144, {}}, {33, {2, 0, 1, 3}}}));
    EXPECT_EQ(Announced(), std::vector<int>{3});
    EXPECT_EQ((std::vector<std::string>{Text(19024), Text(19025), Text(19026), Text(19027)}),
              (std::vector<std::string>{"degC", "100.000", "0.000", "2.000 S"}));
    EXPECT_TRUE(ShowsUnits({"degC", "mA", "%", "degC"}));
    EXPECT_EQ(Text(19032), "Precent");
    EXPECT_EQ(Text(19042), "compensating resis");
    EXPECT_TRUE(Warnings().empty());
    for (int i = 0; i < 3; ++i) NextCycle();   // a few points on the graphs
    Screenshot("process_variable");

    // Row 3 follows its selector from the next cycle; "PV" gives two decimals.
    ChooseEntry(19032, 4);
    Bytes request;
    do request = NextCycle();
    while (request != Bytes{2, 0, 4, 3} && !request.empty());
    EXPECT_EQ(request, (Bytes{2, 0, 4, 3}));
    EXPECT_TRUE(Shows({"42.50", "12.340", "116.500", "24.500"}));
    EXPECT_TRUE(ShowsUnits({"degC", "mA", "ohm", "degC"}));
    ChooseEntry(19032, 2);
    EXPECT_TRUE(Shows({"42.50", "12.340", "42.50", "24.500"}));
    // A PV in mV or ohm gets three decimals (row 3 keeps the PV's two).
    Change([](sim::DeviceState& s) { sim::h7e2c::SetProcessValue(s, 2, 36, 1.25f); });
    EXPECT_TRUE(Shows({"1.250", "12.340", "1.25", "24.500"}));
    // A failed cycle empties the values and units, silently; the next good one fills them.
    sim_.SetFault(0, 33, kRefused);
    EXPECT_TRUE(Shows({"", "", "", ""}));
    EXPECT_TRUE(ShowsUnits({"", "", "", ""}));
    sim_.ClearFaults();
    EXPECT_TRUE(Shows({"1.250", "12.340", "1.25", "24.500"}));
    EXPECT_TRUE(Warnings().empty());
    // The choice is kept for the next visit.
    Choose(1, 2);
    Choose(3, 1);
    EXPECT_EQ(Text(19032), "PV");
    ChooseEntry(19032, 1);   // back to what the other cases expect
}

TEST_F(H7E2CWorkerMonitor, TheCyclePausesAndLeavingStopsItBeforeTheNextPageSends) {
    Connect([](sim::DeviceState& s) {
        FixProcess(s);
        sim::temp::SetSetup(s, sim::temp::SensorSetup{0x81, 3, 0, 0.0f});   // a thermocouple
    });
    Choose(3, 1);
    EXPECT_EQ(Text(19042), "cold junction temp.");
    NextCycle();
    NextCycle();
    NextCycle();
    // Each cycle's 33 follows the reply of the one before by the pause.
    std::vector<sim::RecordedRequest> cycles;
    for (const auto& r : sim_.Requests())
        if (r.frame.command == 33) cycles.push_back(r);
    ASSERT_GE(cycles.size(), 3u);
    for (std::size_t i = 1; i < cycles.size(); ++i) {
        const double gapMs = static_cast<double>(cycles[i].firstByteNs - cycles[i - 1].replyEndNs) / 1e6;
        EXPECT_GE(gapMs, 495.0);
        EXPECT_LE(gapMs, 5000.0);
    }
    // The host holds its bar full once, when the entry read's three
    // commands have reached the range announced; the polls after it (range
    // 0) pass without a hold.
    EXPECT_EQ(shell_.Pauses(), std::vector<int>{700});
    // Leaving: the worker is gone before the information page's first command.
    Choose(1, 1);
    std::vector<int> sent = Commands();
    const std::vector<int> entry{0, 12, 14, 15, 202};
    ASSERT_GE(sent.size(), entry.size());
    EXPECT_EQ(std::vector<int>(sent.end() - 5, sent.end()), entry);
    for (std::size_t i = 0; i + 5 < sent.size(); ++i) EXPECT_EQ(sent[i], 33);
    Mark();
    PumpMessages();
    EXPECT_TRUE(Frames().empty());
    // A failed range read warns; the monitor still starts, and unloading ends it.
    sim_.SetFault(0, 15, kRefused);
    Choose(3, 1);
    EXPECT_EQ(Warnings(), WarningList{CommandRefused(15)});
    EXPECT_FALSE(NextCycle().empty());
    sim_.ClearFaults();
    pages_.UnloadDriver();
    Mark();
    PumpMessages();
    EXPECT_TRUE(Frames().empty());
}

// Choosing the tree's root leaves the page as any other choice does: the
// poll ends with the choice, nothing more goes on the line however many
// cycles pass, and the page comes back polling.
TEST_F(H7E2CWorkerMonitor, ChoosingHomeStopsThePollAndEnteringAgainPollsAgain) {
    Connect(FixProcess);
    Choose(3, 1);
    ASSERT_TRUE(Shows({"42.50", "12.340", "50.000", "24.500"}));
    NextCycle();
    Mark();
    pages_.OnMenuItemChosen(korvane::kSelectRoot);
    for (int command : Commands()) EXPECT_EQ(command, 33);   // at most the cycle under way
    EXPECT_EQ(Page(), nullptr);
    const std::size_t left = sim_.Requests().size();
    // Three cycles and more, serving the view meanwhile (a cycle shows its
    // values through it): a poll still running would have sent by then.
    EXPECT_FALSE(WaitWithEvents([&] { return sim_.Requests().size() > left; }, 4 * 500));

    Choose(3, 1);
    ASSERT_TRUE(Shows({"42.50", "12.340", "50.000", "24.500"}));
    const std::vector<Frame> sent = Frames();
    ASSERT_GE(sent.size(), 4u);
    EXPECT_EQ(std::vector<Frame>(sent.begin(), sent.begin() + 4),
              (FrameList{{15, {}}, {14, {}}, {144, {}}, {33, {2, 0, 1, 3}}}));
    EXPECT_EQ(NextCycle(), (Bytes{2, 0, 1, 3}));
    EXPECT_TRUE(Warnings().empty());
}

}  // namespace more_pages_test
