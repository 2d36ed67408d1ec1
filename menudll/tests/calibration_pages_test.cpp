// The user calibration, sensor set-up, settings report and manufacturer
// calibration pages through the host against the simulated H7E2C: the
// entry reads, each action's requests in order, the checks that refuse
// before any frame, the boxes on failure, and what the transmitter keeps.
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <regex>

#include <unistd.h>

#include "h7e2c_fixture.h"
#include "typed_refusals.h"
#include "platform/ui/file_dialog.h"
#include "dialog_driver.h"
#include "sim/h7e2c_profile.h"
#include "sim/information_records.h"
#include "sim/linetrim_table.h"
#include "sim/temp_profile.h"
#include "pages.h"
#include "tables.h"

namespace calibration_pages_test {

using namespace h7e2c_test;
using page_test::Guarded;
using FrameList = std::vector<Frame>;
using WarningList = std::vector<Warning>;
using Texts = std::vector<std::string>;

// The simulator answers with response code 6; RefusedSix gives the text the boxes are expected to
// show for it.
constexpr sim::Fault kRefused{sim::FaultKind::ResponseCode, 6};

// 202 of a sub-command (5 bytes) and 201 of one with bytes 3 on (20 bytes).
Frame Read202(std::uint8_t sub, std::uint8_t index = 0) { return {202, Guarded({sub, index, 0})}; }
Frame Write201(std::uint8_t sub, const Bytes& from3 = {}) {
    Bytes data = Guarded(Cat({{sub}, from3}));
    // Padding with zeros to 20 bytes lets a test list just the bytes that matter: Write201(251) is
    // the sub-command followed by zeros.
    data.resize(20, 0);
    return {201, data};
}
Frame Flags(std::uint8_t first, std::uint8_t second) { return Write201(0, {first, second}); }
Frame PointWrite(std::uint8_t index, float collected, float input) {
    // Lists the 17 bytes from position 3 to 19: index, a zero, then three floats with 12 in front
    // of each. The page sets two of the floats and the third is expected as zero.
    return Write201(5, Cat({{index, 0, 12}, FloatBytes(collected), {12}, FloatBytes(input), {12}, FloatBytes(0)}));
}
Frame Damping(float seconds) { return {34, FloatBytes(seconds)}; }

void StoreCalibration(sim::DeviceState& s, const std::vector<sim::linetrim::Point>& points, std::uint8_t direction = 0) {
    sim::linetrim::LineTrim table;
    // Control 4 is the in-force bit by itself, so the page treats the stored points as a
    // calibration in use.
    table.control = 4;
    table.direction = direction;
    table.count = static_cast<std::uint8_t>(points.size());
    table.points = points;
    sim::linetrim::WriteUserTrim(s, table);
}

// Joins bytes 11 to 14 of the record, highest byte first, and copies the bits into a float. A
// damping of 2 s is stored as 40 00 00 00.
float DeviceDamping(const sim::DeviceState& s) {
    const auto pv = sim::Record(s, "pv");
    const std::uint32_t bits = (std::uint32_t{pv[11]} << 24) | (std::uint32_t{pv[12]} << 16) |
                               (std::uint32_t{pv[13]} << 8) | pv[14];
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// --- user calibration: the checks as rules ------------------------------------------

TEST(H7E2CCalibrationRules, PointChecksInTheirOrder) {
    using h7e2c::PointCheck;
    // The refusal defaults to empty, so the rows without one also check that no text comes with
    // the other verdicts.
    struct Case {
        Texts collected, input;
        PointCheck check;
        int direction;
        std::string refusal = {};
    };
    const std::string outside = " is out of range. Enter a value from " + kFloatLow + " to " + kFloatHigh + ".";
    // Several rows contain more than one fault to pin which check wins. With "x" collected and "y"
    // as input, the refusal names Collection Value 1, because the collected texts are examined
    // first. 1e39 is a number to a double but lies beyond a float, so it is refused as out of
    // range and not as a word.
    const Case cases[] = {
        {{"0.3", "50.2", "98.7"}, {"0", "50", "100"}, PointCheck::Ok, 0},
        {{"98.7", "50.2", "0.3"}, {"100", "50", "0"}, PointCheck::Ok, 1},
        {{"98.7", "50.2", "0.3"}, {"0", "50", "100"}, PointCheck::Ok, 1},   // the directions need not agree
        {{"0.3", "", "98.7"}, {"0", "50", "100"}, PointCheck::Empty, 0},
        {{"0.3", "x", "98.7"}, {"", "50", "100"}, PointCheck::Empty, 0},    // empty comes first
        {{"0.3", "5O.2", "98.7"}, {"0", "50", "100"}, PointCheck::Refused, 0, NoNumber("Collection Value 2")},
        {{"0.3", "1e39", "98.7"}, {"0", "50", "100"}, PointCheck::Refused, 0, "Collection Value 2" + outside},
        {{"0.3", "50.2", "98.7"}, {"0", "nan", "100"}, PointCheck::Refused, 0, NoNumber("Input Value 2")},
        {{"0.3", "50.2", "98.7"}, {"0", "50", "-1e999"}, PointCheck::Refused, 0, "Input Value 3" + outside},
        {{"x", "50.2", "98.7"}, {"0", "y", "100"}, PointCheck::Refused, 0, NoNumber("Collection Value 1")},
        {{"0.3", "50.2", "98.7"}, {"0", "50", "50"}, PointCheck::InputNotMonotonic, 0},
        {{"0.3", "50.2", "98.7"}, {"0", "60", "50"}, PointCheck::InputNotMonotonic, 0},
        {{"0.3", "0.3", "98.7"}, {"0", "50", "100"}, PointCheck::CollectNotMonotonic, 0},
        {{"0.3", "60", "50"}, {"0", "50", "100"}, PointCheck::CollectNotMonotonic, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.collected[1] + "/" + c.input[1] + "/" + c.input[2]);
        const h7e2c::PointVerdict v = h7e2c::CheckCalibrationPoints(c.collected, c.input);
        EXPECT_EQ(v.check, c.check);
        EXPECT_EQ(v.direction, c.direction);
        EXPECT_EQ(v.refusal, c.refusal);
    }
}

TEST(H7E2CCalibrationRules, EqualDivision) {
    // The step is 100 / 3. The list is filled from the last place downwards, so the top value is
    // the given limit and not a sum of rounded steps.
    EXPECT_EQ(h7e2c::EqualDivision(100, 0, 4), (Texts{"0.000", "33.333", "66.667", "100.000"}));
    // With the upper limit below the lower one the step is -100 and the points fall.
    EXPECT_EQ(h7e2c::EqualDivision(0, 100, 2), (Texts{"100.000", "0.000"}));
    // Four steps of 25 between five points, with both limits negative.
    EXPECT_EQ(h7e2c::EqualDivision(-50, -150, 5), (Texts{"-150.000", "-125.000", "-100.000", "-75.000", "-50.000"}));
}

// --- user calibration through the host ----------------------------------------------

class H7E2CUserCalibration : public LibraryFixture {
protected:
    // Copies of the page's row ids in row order, kept apart from the page's constants so that a
    // changed id there shows up here.
    static constexpr int kCollect[] = {19011, 19012, 19013, 19014, 19015};
    static constexpr int kInput[] = {19016, 19017, 19050, 19051, 19052};
    static constexpr int kCollectButton[] = {19003, 19039, 19040, 19053, 19054};
    // Fills one row per collected text; the inputs need at least as many entries. Rows beyond that
    // keep what they held.
    void TypePoints(const Texts& collected, const Texts& input) {
        for (std::size_t i = 0; i < collected.size(); ++i) {
            Type(kCollect[i], collected[i]);
            Type(kInput[i], input[i]);
        }
    }
    Texts Points(const int (&ids)[5]) {
        Texts texts;
        for (int id : ids) texts.push_back(Text(id));
        return texts;
    }
    // A row counts as open when both edits and its button are enabled, so a half-open row reads as
    // closed.
    std::vector<bool> PointsEnabled() {
        std::vector<bool> on;
        for (std::size_t i = 0; i < 5; ++i)
            on.push_back(Enabled(kCollect[i]) && Enabled(kInput[i]) && Enabled(kCollectButton[i]));
        return on;
    }
    std::vector<std::string> WarningTexts() {
        std::vector<std::string> texts;
        for (const Warning& w : Warnings()) texts.push_back(w.text);
        return texts;
    }
    // Clicks Collect of point i; the acquisition dialog is closed with OK
    // once it shows a value.  The value it showed.
    std::string CollectWithDialog(int i) {
        CWnd* page = Page();
        std::string shown;
        Mark();
        {
            // The script is set up before the click because the click does not return until the
            // modal dialog has closed. In that dialog 19007 is the measured value, whereas on the
            // page the same number is the collection unit.
            dialog_driver::DialogScript script([&](dialog_driver::DialogScript& s) {
                CWnd* box = s.Dialog(&view_, page, 19021);
                s.Until([&] { return box != nullptr && !uitest::ReadText(uitest::FindControl(box, 19007)).empty(); });
                shown = uitest::ReadText(uitest::FindControl(box, 19007));
                uitest::Click(uitest::FindControl(box, IDOK));
            });
            EXPECT_TRUE(uitest::Click(Control(kCollectButton[i])));
        }
        return shown;
    }
};

TEST_F(H7E2CUserCalibration, EntryAndReadWithAndWithoutPoints) {
    Connect();
    Choose(6, 1);
    // Opening the page costs a single read; the stored points wait for the Read button.
    EXPECT_EQ(Frames(), (FrameList{{15, {}}}));
    EXPECT_EQ(Announced(), std::vector<int>{1});
    EXPECT_EQ((Texts{Text(19056), Text(19007), Text(19008), Text(19009), Text(19010), Text(19055), Text(19018)}),
              (Texts{"degC", "degC", "degC", "100.000", "0.000", "", ""}));
    EXPECT_EQ(PointsEnabled(), std::vector<bool>(5, false));
    EXPECT_FALSE(Enabled(19009));
    // No calibration in force: five points read, shown, left disabled.
    Click(19000);
    // Flags first, then the count, then five points: without a calibration in force the page reads
    // every row it holds.
    FrameList reads{Read202(0), Read202(3)};
    for (std::uint8_t i = 0; i < 5; ++i) reads.push_back(Read202(5, i));
    EXPECT_EQ(Frames(), reads);
    // The flags and count go out before the progress is announced, so just the five point reads
    // are counted.
    EXPECT_EQ(Announced(), std::vector<int>{5});
    EXPECT_EQ(Text(19055), "No user calibration");
    EXPECT_EQ(Points(kCollect), Texts(5, "0.00000"));
    // The values are shown, but the rows open only for a calibration in force.
    EXPECT_EQ(PointsEnabled(), std::vector<bool>(5, false));
    EXPECT_TRUE(Warnings().empty());

    // Three points in force, the PV in degF: "3" chosen, points 1 to 3 open,
    // the values in the PV unit.
    Change([](sim::DeviceState& s) {
        StoreCalibration(s, {{0.5f, 0.0f}, {50.0f, 50.0f}, {99.5f, 100.0f}});
        s.records["pv"][2] = 33;
    });
    // Leaving and coming back makes the page take in the changed unit, which it learns from its
    // entry read.
    Choose(1, 2);
    Choose(6, 1);
    EXPECT_EQ(Text(19056), "degF");
    Click(19000);
    EXPECT_EQ(Frames(), (FrameList{Read202(0), Read202(3), Read202(5, 0), Read202(5, 1), Read202(5, 2)}));
    EXPECT_EQ(Announced(), std::vector<int>{3});
    EXPECT_EQ(Text(19055), "3 points user calibration");
    EXPECT_EQ(Text(19018), "3");
    // Stored in degC and shown in degF: 0.5 x 1.8 + 32 = 32.9 and 99.5 x 1.8 + 32 = 211.1. The
    // last two rows are blank because the entry cleared them and the read stopped at three points.
    EXPECT_EQ(Points(kCollect), (Texts{"32.9000", "122.000", "211.100", "", ""}));
    EXPECT_EQ(Points(kInput), (Texts{"32.0000", "122.000", "212.000", "", ""}));
    EXPECT_EQ(PointsEnabled(), (std::vector<bool>{true, true, true, false, false}));
    Screenshot("user_calibration");

    // A failed read: the box (the refusal, or the page's own text for an
    // unanswered read), the points already shown stay.
    sim_.SetFault(0, 202, kRefused, 1);
    Click(19000);
    // The first failing read ends the sequence, so neither the count nor a point is asked for.
    EXPECT_EQ(Frames(), (FrameList{Read202(0)}));
    EXPECT_EQ(WarningTexts(), Texts{RefusedSix(202)});
    EXPECT_EQ(Text(19011), "32.9000");
    // Set without a count, this fault lasts until ClearFaults, so repeated attempts go unanswered
    // too.
    sim_.SetFault(0, 202, sim::Fault{sim::FaultKind::NoAnswer});
    Click(19000);
    EXPECT_EQ(Frames(), (FrameList{Read202(0)}));
    EXPECT_EQ(WarningTexts(), Texts{Unanswered("Read data failed!!!", 202)});
    EXPECT_EQ(Text(19011), "32.9000");
    sim_.ClearFaults();
    // A failed entry read warns and fills the page from what is known.
    sim_.SetFault(0, 15, kRefused, 1);
    Choose(1, 2);
    Choose(6, 1);
    EXPECT_EQ(Warnings(), WarningList{CommandRefused(15)});
    // The point texts are cleared on entry even when the entry read fails.
    EXPECT_EQ(Text(19011), "");
}

TEST_F(H7E2CUserCalibration, ChecksRefuseBeforeAnyFrame) {
    Connect();
    Choose(6, 1);
    // Nothing chosen: no points, no box.
    Click(19001);
    EXPECT_TRUE(Frames().empty());
    EXPECT_TRUE(Warnings().empty());
    // Entry 1 is three points, which opens rows 1 to 3 and also the two range fields.
    ChooseEntry(19018, 1);
    EXPECT_TRUE(Enabled(19009));
    EXPECT_EQ(PointsEnabled(), (std::vector<bool>{true, true, true, false, false}));
    struct Case {
        Texts collected, input;
        const char* warning;
    };
    // One row for each check of CheckCalibrationPoints, in the order it applies them. In the last
    // row 0.3, 99, 98.7 first rises and then falls, so the collected values have no direction.
    const Case cases[] = {
        {{"0.3", "", "98.7"}, {"0", "50", "100"}, "The data cannot be empty!"},
        {{"0.3", "50,2", "98.7"}, {"0", "50", "100"}, "Collection Value 2 is not a number. Enter a number."},
        {{"0.3", "50.2", "98.7"}, {"0", "50", "50"}, "The input value is unreasonable,please retry!!!"},
        {{"0.3", "99", "98.7"}, {"0", "50", "100"}, "The data error!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.warning);
        TypePoints(c.collected, c.input);
        Click(19001);
        EXPECT_TRUE(Frames().empty());
        EXPECT_EQ(WarningTexts(), Texts{c.warning});
    }
    // Declined at the question.
    TypePoints({"0.3", "50.2", "98.7"}, {"0", "50", "100"});
    // This answer declines the question. It is set back to 0 straight after, so that later
    // questions are accepted again.
    answerer_->SetButton(19002);
    Click(19001);
    answerer_->SetButton(0);
    EXPECT_TRUE(Frames().empty());
    EXPECT_EQ(WarningTexts(),
              Texts{"Warn: the new data will be downloaded! the primal data will be lost. Do you want to continue?"});
    // A PV unit "Special" is refused first.
    Change([](sim::DeviceState& s) { s.records["pv"][2] = 253; });
    Choose(1, 2);
    Choose(6, 1);
    EXPECT_EQ(Text(19007), "KPa");
    ChooseEntry(19018, 1);
    TypePoints({"0.3", "50.2", "98.7"}, {"0", "50", "100"});
    Click(19001);
    // The typed points would pass the checks, so it is the unit that stops the write, and it does
    // so before the question is asked.
    EXPECT_TRUE(Frames().empty());
    EXPECT_EQ(WarningTexts(), Texts{"Cali. unit shouldn't be 'Special',please change PV unit to 'degC'"});
}

TEST_F(H7E2CUserCalibration, WriteSendsThePointsInDegCWithTheirDirection) {
    struct Case {
        std::uint8_t unit;
        Texts collected, input;
        std::vector<std::pair<float, float>> sent;   // degC
        std::uint8_t direction;
    };
    // Repeats the conversion in the same mix of float and double, because the frames are compared
    // byte by byte and a result one bit off would fail. 212 degF gives 100 and 32 degF gives 0.
    const auto f = [](double degF) { return static_cast<float>((static_cast<float>(degF) - 32) / 1.8); };
    // The first case collects falling values in degC and expects the direction bit set, 0x05
    // becoming 0x07. The second rises in degF and leaves the byte at 0x05.
    const Case cases[] = {
        {32, {"98.7", "50.2", "0.3"}, {"100", "50", "0"}, {{98.7f, 100}, {50.2f, 50}, {0.3f, 0}}, 0x07},
        {33, {"32.5", "212.4"}, {"32", "212"}, {{f(32.5), f(32)}, {f(212.4), f(212)}}, 0x05},
    };
    Connect([](sim::DeviceState& s) { s.records["config/0"] = Bytes{0x3D, 0x05}; });
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.unit));
        Change([&c](sim::DeviceState& s) {
            s.records["pv"][2] = c.unit;
            // Put back for each case, since the write before it left other flags in the
            // transmitter.
            s.records["config/0"] = Bytes{0x3D, 0x05};
        });
        Choose(1, 2);
        Choose(6, 1);
        // The list starts at two points, so three points are entry 1 and two points entry 0.
        ChooseEntry(19018, static_cast<int>(c.collected.size()) - 2);
        TypePoints(c.collected, c.input);
        Click(19001);
        // 0x3D masked with 0xC3 leaves 0x01; the second byte goes back as it was read.
        FrameList expected{Read202(0), Flags(0x01, 0x05), Write201(3, {static_cast<std::uint8_t>(c.sent.size())})};
        for (std::size_t i = 0; i < c.sent.size(); ++i)
            expected.push_back(PointWrite(static_cast<std::uint8_t>(i), c.sent[i].first, c.sent[i].second));
        // After the points the flags are read again, 0x01 gains the in-force bit and becomes 0x05,
        // and the two closing sub-commands follow. A different order would fail here, as the whole
        // list is compared.
        expected.insert(expected.end(), {Read202(0), Flags(0x05, c.direction), Write201(251), Write201(255)});
        EXPECT_EQ(Frames(), expected);
        // Three points announce 10 steps and two points 9, matching the number of frames listed
        // above.
        EXPECT_EQ(Announced(), std::vector<int>{static_cast<int>(c.sent.size()) + 7});
        EXPECT_EQ(Text(19055), std::to_string(c.sent.size()) + " points user calibration");
        // Reads the table back from the simulator, so the test covers what was stored as well as
        // what was sent.
        const sim::linetrim::LineTrim stored = sim::linetrim::ReadUserTrim(sim_.StateOf(0));
        EXPECT_EQ(stored.control, 0x05);
        EXPECT_EQ(stored.count, c.sent.size());
        EXPECT_EQ(stored.direction, c.direction);
    }
}

TEST_F(H7E2CUserCalibration, ACountBeyondFivePointsReadsTheFiveThePageHolds) {
    Connect([](sim::DeviceState& s) {
        StoreCalibration(s, {{0, 0}, {10, 10}, {20, 20}, {30, 30}, {40, 40}});
        // Overwrites the count alone: the transmitter now claims seven points while five are
        // stored.
        s.records["config/3"] = Bytes{7};
    });
    Choose(6, 1);
    Click(19000);
    FrameList reads{Read202(0), Read202(3)};
    for (std::uint8_t i = 0; i < 5; ++i) reads.push_back(Read202(5, i));
    EXPECT_EQ(Frames(), reads);
    // The state line repeats the reported count, although the reads stop at the fifth point.
    EXPECT_EQ(Text(19055), "7 points user calibration");
    EXPECT_EQ(Text(19015), "40.0000");
    EXPECT_TRUE(Warnings().empty());
}

TEST_F(H7E2CUserCalibration, AnUntouchedReadIsWrittenAtFullPrecision) {
    // Values with more digits than the page shows, so that rounding on the way through the edits
    // would change the frames.
    const float collected[] = {0.123456f, 49.987654f}, input[] = {0.0f, 50.000049f};
    Connect([&](sim::DeviceState& s) { StoreCalibration(s, {{collected[0], input[0]}, {collected[1], input[1]}}); });
    Choose(6, 1);
    Click(19000);
    // The read also chose two points, so the write further down needs no entry chosen by hand.
    EXPECT_EQ(Text(19011), "0.12346");
    // The first point's collected value typed anew is sent as typed.
    Type(19011, "0.12");
    Click(19001);
    const FrameList sent = Frames();
    // Guards the indexing below. Places 0 to 2 are the flags read, the flags write and the count,
    // so the points start at place 3.
    ASSERT_GE(sent.size(), 5u);
    EXPECT_EQ(sent[3], PointWrite(0, 0.12f, input[0]));
    // The second row was left alone, so both values return with the precision they were read with;
    // so does the input of the first row, which is checked above.
    EXPECT_EQ(sent[4], PointWrite(1, collected[1], input[1]));
}

TEST_F(H7E2CUserCalibration, WriteAndCancelFailures) {
    Connect();
    Choose(6, 1);
    ChooseEntry(19018, 0);
    TypePoints({"0", "100"}, {"0", "100"});
    // A refused point: the box, the state emptied, the corrections left off.
    Change([](sim::DeviceState& s) { s.records["config/0"] = Bytes{0x04, 0}; });
    sim_.SetFault(0, 201, kRefused, 1);
    Click(19001);
    // The refused flags write is the second command, and neither the count nor a point follows it.
    EXPECT_EQ(Commands(), (std::vector<int>{202, 201}));
    EXPECT_EQ(WarningTexts(), (Texts{"Warn: the new data will be downloaded! the primal data will be lost. Do you want "
                                     "to continue?",
                                     RefusedSix(201)}));
    EXPECT_EQ(Text(19055), "");
    sim_.ClearFaults();
    // Cancel: declined sends nothing; a refusal gives its box; taken, it reads again.
    Mark();
    // The answer is set before the click, because the question is asked while the click is being
    // handled.
    boxes_->Answer(IDNO);
    ASSERT_TRUE(uitest::Click(Control(19075)));
    EXPECT_TRUE(Frames().empty());
    Mark();
    boxes_->Answer(IDYES);
    sim_.SetFault(0, 201, kRefused);
    ASSERT_TRUE(uitest::Click(Control(19075)));
    // 0x04 masked with 0xC3 is 0. The refusal stops the cancel before sub-command 255, and the
    // page is not read again.
    EXPECT_EQ(Frames(), (FrameList{Read202(0), Flags(0, 0)}));
    EXPECT_EQ(Boxes(), (Texts{"Warning: Cancel user calibration?", "Error: " + RefusedSix(201)}));
    sim_.ClearFaults();
    Change([](sim::DeviceState& s) { StoreCalibration(s, {{0, 0}, {100, 100}}); });
    Mark();
    boxes_->Answer(IDYES);
    ASSERT_TRUE(uitest::Click(Control(19075)));
    // A cancel sends 255 without the 251 that a write sends. The read that follows finds the
    // in-force bit cleared and therefore asks for all five rows, although two points were stored.
    FrameList expected{Read202(0), Flags(0, 0), Write201(255), Read202(0), Read202(3)};
    for (std::uint8_t i = 0; i < 5; ++i) expected.push_back(Read202(5, i));
    EXPECT_EQ(Frames(), expected);
    EXPECT_EQ(sim::linetrim::ReadUserTrim(sim_.StateOf(0)).control, 0);
    EXPECT_EQ(Text(19055), "No user calibration");
}

TEST_F(H7E2CUserCalibration, WriteProtectionLocksCountWriteAndDivision) {
    Connect([](sim::DeviceState& s) { sim::info::SetWriteProtect(s, true); });
    Choose(6, 1);
    // The point count, the write and the equal division.
    for (int id : {19018, 19001, 19002}) EXPECT_FALSE(Enabled(id)) << id;
    // Reading and cancelling stay open under write protection.
    for (int id : {19000, 19075}) EXPECT_TRUE(Enabled(id)) << id;
}

// Every typed field of the page's sends and of its equal division: refused
// before any frame, each with its own text (the page's own for an empty
// point), the field keeping what was typed.
TEST_F(H7E2CUserCalibration, TypedValuesAreRefusedBeforeAnyFrame) {
    // One field under test, the button that has to refuse it, and the texts it must refuse with
    // their messages.
    struct Field {
        int id, button;
        TypedRefusals refusals;
    };
    TypedRefusals collect2 = FloatField("Collection Value 2"), input3 = FloatField("Input Value 3");
    // The first entry stands for the empty text. OnWrite checks for empty points before it reads
    // numbers, so the page's own sentence takes the place of the framework's.
    for (TypedRefusals* point : {&collect2, &input3}) point->front().shown = "The data cannot be empty!";
    const Field fields[] = {
        {19012, 19001, collect2},
        {19050, 19001, input3},
        {19009, 19002, FloatField("PV URV")},
        {19010, 19002, FloatField("PV LRV")},
    };
    Connect();
    Choose(6, 1);
    ChooseEntry(19018, 1);
    for (const Field& f : fields) {
        // Good values go back into every field first, so that the field under test is the only one
        // that can be refused.
        TypePoints({"0.3", "50.2", "98.7"}, {"0", "50", "100"});
        Type(19009, "100");
        Type(19010, "0");
        for (const TypedRefusal& r : f.refusals) {
            SCOPED_TRACE(std::to_string(f.id) + " '" + r.typed + "'");
            Type(f.id, r.typed);
            Click(f.button);
            EXPECT_TRUE(Frames().empty());
            EXPECT_EQ(Warnings(), (WarningList{{"Warnings", r.shown, {"OK"}}}));
            EXPECT_EQ(Text(f.id), r.typed);
            // Unchanged inputs show that a refused limit stops the division before it fills a row.
            // 19050 is itself one of the tested fields and then holds the refused text.
            EXPECT_EQ((Texts{Text(19016), Text(19017), Text(19050)}), (Texts{"0", "50", f.id == 19050 ? r.typed : "100"}))
                << "the division filled nothing";
        }
    }
}

TEST_F(H7E2CUserCalibration, EqualDivisionFillsTheInputs) {
    Connect();
    Choose(6, 1);
    // Entry 2 is four points; the limits 100 and 0 were filled in by the entry read.
    ChooseEntry(19018, 2);
    Click(19002);
    EXPECT_TRUE(Frames().empty());
    // Three steps of 33.333 cover the four rows, and the fifth, which is closed, is left blank.
    EXPECT_EQ(Points(kInput), (Texts{"0.000", "33.333", "66.667", "100.000", ""}));
}

// Collecting switches damping and corrections off; what restores them.
class H7E2CCollection : public H7E2CUserCalibration {
protected:
    // Older software (before 35): the page switches the corrections off to collect.
    void ConnectOlder() {
        Connect([](sim::DeviceState& s) {
            // 0x22 is 34, the last version below the limit of 35 at which the page stops switching
            // anything off.
            sim::h7e2c::SetEmbeddedSwVersion(s, 0x22);
            s.records["config/0"] = Bytes{0x3D, 0x05};
            sim::h7e2c::SetProcessValue(s, 2, 32, 42.5f);
        });
        Choose(1, 1);   // reads the software version
        Choose(6, 1);
        ChooseEntry(19018, 0);
        // Collect refuses a row without an input value, so both inputs are filled in advance.
        Type(19016, "0");
        Type(19017, "100");
    }
    // Command 33 is the acquisition dialog's repeated measurement. How many go out depends on how
    // long the dialog is open, so they are dropped before lists are compared.
    static FrameList WithoutPolls(const FrameList& frames) {
        FrameList kept;
        for (const Frame& f : frames)
            if (f.command != 33) kept.push_back(f);
        return kept;
    }
    Bytes DeviceFlags() {
        const sim::DeviceState state = sim_.StateOf(0);
        const auto flags = sim::Record(state, "config/0");
        return Bytes(flags.begin(), flags.end());
    }
};

TEST_F(H7E2CCollection, LeavingAfterACollectionRestoresDampingAndFlags) {
    ConnectOlder();
    Type(19016, "");
    Click(19003);
    // The missing input is noticed before the damping is touched, so a refused collection leaves
    // nothing to restore.
    EXPECT_TRUE(Frames().empty());
    EXPECT_EQ(Warnings(), (WarningList{{"Warnings", "Please input trim value first!", {"OK"}}}));
    Type(19016, "0");
    // Compares the first four characters, which leaves the number of decimals to the page's
    // format.
    EXPECT_EQ(CollectWithDialog(0).substr(0, 4), "42.5");
    const FrameList sent = Frames();
    // The damping goes first, then the flags are read and written back masked, 0x3D becoming 0x01.
    EXPECT_EQ(WithoutPolls(sent), (FrameList{Damping(0), Read202(0), Flags(0x01, 0x05)}));
    EXPECT_EQ(sent.back().command, 33);
    EXPECT_EQ(sent.back().data, (Bytes{2, 0, 1, 2}));
    EXPECT_EQ(Text(19011).substr(0, 4), "42.5");
    // The transmitter itself runs without damping now; this is the state that leaving must undo.
    EXPECT_EQ(DeviceDamping(sim_.StateOf(0)), 0.0f);
    // The second point: the mode is on, only the dialog's polls go out.
    CollectWithDialog(1);
    EXPECT_TRUE(WithoutPolls(Frames()).empty());
    // Leaving: a warning, then damping and flags as found, then the next page.
    Choose(1, 2);
    // Damping and flags return to the values found before the collection, ahead of the next page's
    // own command 0.
    EXPECT_EQ(Frames(), (FrameList{Damping(2.0f), Flags(0x3D, 0x05), {0, {}}}));
    EXPECT_EQ(WarningTexts(), Texts{"The collection left the damping or the corrections of the transmitter switched "
                                    "off.\nThey are restored now."});
    EXPECT_EQ(DeviceDamping(sim_.StateOf(0)), 2.0f);
    EXPECT_EQ(DeviceFlags(), (Bytes{0x3D, 0x05}));
    Choose(6, 1);
    Choose(1, 2);
    // The marks were cleared by the successful restore, so a second visit and departure send
    // nothing more.
    EXPECT_EQ(Commands(), std::vector<int>{0});   // restored once
}

TEST_F(H7E2CCollection, AFailedWriteLeavesBothToRestoreAndATakenOneOnlyTheDamping) {
    ConnectOlder();
    CollectWithDialog(0);
    // The dialog filled the first collected value with about 42.5, so 99.5 here makes the two rise
    // and the write passes its checks.
    Type(19012, "99.5");
    // A failed write keeps both to restore: leaving (here by unloading) does it.
    sim_.SetFault(0, 202, kRefused, 1);
    Click(19001);
    // The write ends at its first read, before it has changed a flag, and both restore marks
    // survive.
    EXPECT_EQ(Commands(), std::vector<int>{202});
    Mark();
    pages_.UnloadDriver();
    // Unloading the driver leaves the page as well, and the same restoring frames go out.
    EXPECT_EQ(WithoutPolls(Frames()), (FrameList{Damping(2.0f), Flags(0x3D, 0x05)}));
    EXPECT_EQ(DeviceDamping(sim_.StateOf(0)), 2.0f);

    // A write that takes: its sequence as ever, then only the damping.
    ConnectOlder();
    CollectWithDialog(0);
    Type(19011, "0.5");
    Type(19012, "99.5");
    Click(19001);
    const FrameList sent = Frames();
    ASSERT_GE(sent.size(), 2u);
    EXPECT_EQ(sent[1], Flags(0x01, 0x05));   // read as the collection left them
    // The damping comes back after the sequence is complete, so a failure there cannot interrupt
    // the calibration.
    EXPECT_EQ(sent.back(), Damping(2.0f));
    EXPECT_EQ(sent[sent.size() - 2], Write201(255));
    // 0x01 plus the in-force bit is 0x05. The other bits of the original 0x3D do not return,
    // because a successful write drops the flags waiting to be restored.
    EXPECT_EQ(DeviceFlags(), (Bytes{0x05, 0x05}));
    Choose(1, 2);
    // Leaving after a write that took finds nothing pending, so the next page's command is the
    // only one.
    EXPECT_EQ(Commands(), std::vector<int>{0});
    EXPECT_TRUE(Warnings().empty());

    // A cancel that takes: nothing restored but the damping.
    Choose(6, 1);
    ChooseEntry(19018, 0);
    Type(19016, "0");
    // Gives the flags their full value again, so that the collection has bits to clear and the end
    // of the test can show they stay cleared.
    Change([](sim::DeviceState& s) { s.records["config/0"] = Bytes{0x3D, 0x05}; });
    CollectWithDialog(0);
    Mark();
    boxes_->Answer(IDYES);
    ASSERT_TRUE(uitest::Click(Control(19075)));
    const FrameList cancel = WithoutPolls(Frames());
    ASSERT_GE(cancel.size(), 4u);
    // The collection had already reduced the flags to 0x01, so the cancel reads and writes that
    // same value before it takes over.
    EXPECT_EQ(FrameList(cancel.begin(), cancel.begin() + 3), (FrameList{Read202(0), Flags(0x01, 0x05), Write201(255)}));
    // The cancel reads the points again first; the damping is the last frame after that read.
    EXPECT_EQ(cancel.back(), Damping(2.0f));
    Choose(1, 2);
    EXPECT_EQ(Commands(), std::vector<int>{0});
    // Had leaving restored the saved flags, 0x3D would be back here.
    EXPECT_EQ(DeviceFlags(), (Bytes{0x01, 0x05}));
}

TEST_F(H7E2CCollection, NewerSoftwareCollectsWithoutSwitchingAnythingOff) {
    // 35 is the first version that collects without switching over.
    Connect([](sim::DeviceState& s) { sim::h7e2c::SetEmbeddedSwVersion(s, 35); });
    Choose(1, 1);
    Choose(6, 1);
    ChooseEntry(19018, 0);
    Type(19016, "0");
    CollectWithDialog(0);
    const FrameList sent = Frames();
    ASSERT_FALSE(sent.empty());
    for (const Frame& f : sent) {
        EXPECT_EQ(f.command, 33);
        // The polls differ by version as well: the first byte is 9 here and 2 with the older
        // software.
        EXPECT_EQ(f.data, (Bytes{9, 0, 1, 2}));
    }
    Choose(1, 2);
    // No damping and no flags were noted, so leaving is silent.
    EXPECT_EQ(Commands(), std::vector<int>{0});
    EXPECT_TRUE(Warnings().empty());
}

TEST_F(H7E2CCollection, AFailedSwitchOffIsReported) {
    ConnectOlder();
    sim_.SetFault(0, 34, kRefused, 1);
    Click(19003);
    // The refused damping command ends the switch-over: no flags are read and the dialog sends no
    // poll.
    EXPECT_EQ(Frames(), (FrameList{Damping(0)}));
    EXPECT_EQ(Boxes(), Texts{"Warning: " + RefusedSix(34)});
    Choose(1, 2);
    EXPECT_EQ(Commands(), std::vector<int>{0});   // nothing was changed
}


// --- sensor set-up ------------------------------------------------------------------

namespace sensor_setup {

Frame SetupWrite(std::uint8_t type, std::uint8_t wires, std::uint8_t coldJunction, float resistance, double upper,
                 double lower) {
    // The expected limits are widened by 0.002 on both sides, so 850 and -200 go out as 850.002
    // and -200.002. The sum is made in double and narrowed afterwards, as the bytes have to match
    // exactly.
    return {145, Guarded(Cat({{type, wires, coldJunction}, FloatBytes(resistance),
                              FloatBytes(static_cast<float>(upper + 0.002)), FloatBytes(static_cast<float>(lower - 0.002))}))};
}
// Sent with sub-command 0 and then 255 when the sensor type changes. Write201 pads the 13 listed
// bytes to the full length.
Frame Reset(std::uint8_t sub) { return Write201(sub, {0, 0, 1, 0, 0, 0, 0, 2, 0, 0, 0, 0, 3}); }
Frame Unit(std::uint8_t code) { return {44, {code}}; }
const Frame kLimits{14, {}}, kRange{15, {}};

}  // namespace sensor_setup

class H7E2CSensorSetup : public LibraryFixture {
protected:
    // Stores a set-up and flags of 0x04 and 0x02, then opens the page anew from another one so
    // that its entry reads see them. The in-force bit lets a test tell whether a write cleared the
    // corrections.
    void Visit(const sim::temp::SensorSetup& setup = {0x01, 3, 0, 0.0f}) {
        Change([&setup](sim::DeviceState& s) {
            sim::temp::SetSetup(s, setup);
            s.records["config/0"] = Bytes{0x04, 0x02};
        });
        Choose(1, 2);
        Choose(7, 1);
    }
    int Entries(int id) { return dynamic_cast<CComboBox*>(Control(id))->GetCount(); }
    // Class, the label of the type list, type, wires, wire resistance and cold junction, in that
    // order.
    Texts Shown() { return {Text(19018), Text(19021), Text(19019), Text(19032), Text(19007), Text(19042)}; }
    // Class, type, wires, wire resistance, cold junction and the write button; the expected lists
    // below follow this order.
    std::vector<bool> Editable() {
        std::vector<bool> on;
        for (int id : {19018, 19019, 19032, 19007, 19042, 19001}) on.push_back(Enabled(id));
        return on;
    }
};

TEST_F(H7E2CSensorSetup, EntryShowsTheSetupOfEachClass) {
    Connect();
    Choose(7, 1);
    EXPECT_EQ(Frames(), (FrameList{{15, {}}, {14, {}}, {144, {}}}));
    EXPECT_EQ(Announced(), std::vector<int>{3});
    EXPECT_EQ(Shown(), (Texts{"RTD", "RTD:", "PT100, a=385", "3-wire", "0.000", "No Cold Comp."}));
    // With three wires at a resistance thermometer, neither the wire resistance nor the cold
    // junction can be edited.
    EXPECT_EQ(Editable(), (std::vector<bool>{true, true, true, false, false, true}));
    EXPECT_EQ(Entries(19019), 16);
    EXPECT_EQ((Texts{Text(19008), Text(19009), Text(19027)}), (Texts{"850.0", "-200.0", "degC"}));
    Screenshot("sensor_setup");
    // A type K thermocouple with the internal cold junction.
    Visit({131, 3, 2, 0.0f});
    EXPECT_EQ(Shown(), (Texts{"TC", "TC:", "T/C typ K", "3-wire", "0.000", "Int Cold Comp."}));
    // For a thermocouple it is the other way round: the wires are locked and the cold junction is
    // open.
    EXPECT_EQ(Editable(), (std::vector<bool>{true, true, false, false, true, true}));
    EXPECT_EQ(Entries(19019), 14);
    // Two wires open the wire resistance; a code the table lacks selects no type.
    Visit({0x01, 2, 0, 1.25f});
    EXPECT_EQ(Text(19007), "1.250");
    EXPECT_TRUE(Enabled(19007));
    Visit({0x55, 4, 0, 0.0f});
    // The class still shows "RTD" for an unknown code while the type stays blank, and a write then
    // asks for a type instead of sending the code back.
    EXPECT_EQ(Shown(), (Texts{"RTD", "RTD:", "", "4-wire", "0.000", "No Cold Comp."}));
    Click(19001);
    EXPECT_TRUE(Frames().empty());
    EXPECT_EQ(Boxes(), Texts{"Warning: Please select sensor type!"});
}

TEST_F(H7E2CSensorSetup, WritesTheChangedSetup) {
    using namespace sensor_setup;
    Connect();
    // Wires only: no corrections cleared, progress 4.
    Visit();
    // Entry 0 is the two-wire connection, the one that opens the wire resistance.
    ChooseEntry(19032, 0);
    EXPECT_TRUE(Enabled(19007));
    Type(19007, "1.5");
    Click(19001);
    // The set-up goes first, then the unit, then the limits and range are read again: four frames
    // for the four announced steps.
    EXPECT_EQ(Frames(), (FrameList{SetupWrite(1, 2, 0, 1.5f, 850, -200), Unit(32), kLimits, kRange}));
    EXPECT_EQ(Announced(), std::vector<int>{4});
    EXPECT_EQ(sim::temp::Setup(sim_.StateOf(0)).connection, 2);
    EXPECT_EQ(sim::linetrim::ReadUserTrim(sim_.StateOf(0)).control, 0x04);   // corrections kept
    EXPECT_EQ(Text(19007), "1.500");
    // The type: corrections cleared and taken over, progress 6.
    Visit();
    ChooseEntry(19019, 0);
    EXPECT_EQ(Text(19019), "PT50,  a=385");
    Click(19001);
    // A changed type adds the two resets between the set-up and the unit, which makes six steps
    // out of four.
    EXPECT_EQ(Frames(),
              (FrameList{SetupWrite(0, 3, 0, 0, 850, -200), Reset(0), Reset(255), Unit(32), kLimits, kRange}));
    EXPECT_EQ(Announced(), std::vector<int>{6});
    EXPECT_EQ(sim::linetrim::ReadUserTrim(sim_.StateOf(0)).control, 0);
    // A resistance input: its limits and unit from the table, the PV unit ohm.
    Visit();
    // Entry 14 is type code 4, an input in ohm; the shown limits and units switch on choosing it,
    // before anything is written.
    ChooseEntry(19019, 14);
    EXPECT_EQ((Texts{Text(19008), Text(19009), Text(19027), Text(19028)}), (Texts{"600.0", "0.0", "ohm", "ohm"}));
    Click(19001);
    EXPECT_EQ(Frames(),
              (FrameList{SetupWrite(4, 3, 0, 0, 600, 0), Reset(0), Reset(255), Unit(37), kLimits, kRange}));
    // The transmitter's PV unit has followed the sensor to code 37, the ohm shown above.
    EXPECT_EQ(sim_.StateOf(0).records.at("pv")[2], 37);
    // The class: no type until one is chosen; then the thermocouple's set-up.
    Visit();
    ChooseEntry(19018, 1);
    EXPECT_EQ(Text(19019), "");
    EXPECT_FALSE(Enabled(19032));
    // Changing the class swaps the open fields at once, although no type is chosen yet.
    EXPECT_TRUE(Enabled(19042));
    Click(19001);
    EXPECT_TRUE(Frames().empty());
    EXPECT_EQ(Boxes(), Texts{"Warning: Please select sensor type!"});
    ChooseEntry(19019, 3);
    ChooseEntry(19042, 2);
    Click(19001);
    // The wire count goes out as 3 although its field is locked for this class, with the limits
    // 1372 and -200 of the chosen type.
    EXPECT_EQ(Frames(),
              (FrameList{SetupWrite(131, 3, 2, 0, 1372, -200), Reset(0), Reset(255), Unit(32), kLimits, kRange}));
    EXPECT_EQ(Shown(), (Texts{"TC", "TC:", "T/C typ K", "3-wire", "0.000", "Int Cold Comp."}));
    // Nothing changed: nothing sent.
    Click(19001);
    // The page compares against what was just written, so a second click finds nothing to send.
    EXPECT_TRUE(Frames().empty());
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(H7E2CSensorSetup, RefusalsAndFailures) {
    using namespace sensor_setup;
    Connect();
    // A refused set-up ends the write: the corrections are not cleared after it.
    Visit();
    ChooseEntry(19019, 0);
    sim_.SetFault(0, 145, kRefused, 1);
    Click(19001);
    // Neither reset nor unit follows a refused set-up, so the corrections still belong to the
    // sensor that is in force.
    EXPECT_EQ(Commands(), std::vector<int>{145});
    EXPECT_EQ(Boxes(), Texts{"Error: " + RefusedSix(145)});
    EXPECT_EQ(sim::linetrim::ReadUserTrim(sim_.StateOf(0)).control, 0x04);
    EXPECT_EQ(Text(19019), "PT100, a=385");   // shown again as the transmitter has it
    // A refused unit stops before the reads.
    Visit();
    ChooseEntry(19032, 2);
    sim_.SetFault(0, 44, kRefused, 1);
    Click(19001);
    // The set-up has been taken by then; the refused unit skips the limits and range reads.
    EXPECT_EQ(Commands(), (std::vector<int>{145, 44}));
    EXPECT_EQ(Boxes(), Texts{"Error: " + RefusedSix(44)});
    // Unanswered: the page's own text.
    Visit();
    ChooseEntry(19032, 2);
    // This fault has no count, so it stays until ClearFaults below.
    sim_.SetFault(0, 44, sim::Fault{sim::FaultKind::NoAnswer});
    Click(19001);
    EXPECT_EQ(Commands(), (std::vector<int>{145, 44}));
    EXPECT_EQ(Boxes(), Texts{Unanswered("Error: Write data failed!", 44)});
    sim_.ClearFaults();
    // A wire resistance that is no number is refused before any frame.
    Visit();
    ChooseEntry(19032, 0);
    // Runs the shared list of refused texts through the field. The box shows the text of that
    // refusal and the field keeps the typed characters.
    for (const TypedRefusal& r : FloatField("Wire resistance")) {
        SCOPED_TRACE(r.typed);
        Type(19007, r.typed);
        Click(19001);
        EXPECT_TRUE(Frames().empty());
        EXPECT_EQ(Boxes(), Texts{"Warning: " + r.shown});
        EXPECT_EQ(Text(19007), r.typed);
    }
    Type(19007, "1,5");
    Click(19001);
    EXPECT_TRUE(Frames().empty());
    EXPECT_EQ(Boxes(), Texts{"Warning: " + NoNumber("Wire resistance")});
    // The limits go back in degC whatever the PV unit.
    Change([](sim::DeviceState& s) { s.records["pv"][2] = 33; });
    Visit();
    EXPECT_EQ(Text(19008), "850.0");
    ChooseEntry(19032, 2);
    Click(19001);
    // The unit written is 32 although the PV stood at 33, and the limits match those of the degC
    // cases above.
    EXPECT_EQ(Frames(), (FrameList{SetupWrite(1, 4, 0, 0, 850, -200), Unit(32), kLimits, kRange}));
}

TEST_F(H7E2CSensorSetup, WriteProtectionLocksTheSetup) {
    Connect([](sim::DeviceState& s) { sim::info::SetWriteProtect(s, true); });
    Choose(7, 1);
    for (int id : {19001, 19018, 19019, 19032, 19042}) EXPECT_FALSE(Enabled(id)) << id;
    // For the wire resistance the test looks at the read-only style, not at the enabled state.
    EXPECT_NE(Control(19007)->GetStyle() & ES_READONLY, 0u);
    EXPECT_TRUE(Enabled(19000));
}


// --- settings report and backup -------------------------------------------------------

namespace report {

std::string FileBytes(const std::string& path) {
    // Opened as binary so that line ends are compared as they stand on disk. A file that cannot be
    // opened gives an empty text.
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

std::string Fixture(const char* name) { return FileBytes(std::string(H7E2C_TEST_DATA) + "/" + name); }

// The report's time line set to the fixture's.
std::string WithFixtureTime(std::string report) {
    // Both positions point at line ends. The first is skipped with + 2 and the second is left in
    // place, so the replaced line keeps its frame. A report without a time line comes back
    // unchanged.
    const std::size_t at = report.find("\r\nTime:");
    if (at == std::string::npos) return report;
    const std::size_t end = report.find("\r\n", at + 2);
    return report.replace(at + 2, end - at - 2, "Time:2026-12-17 20:56");
}

h7e2c::SettingsReportValues Values() {
    h7e2c::SettingsReportValues v;
    v.message = "H7E2C TEMPERATURE TRANSMITTER   ";
    v.year = 2026, v.month = 12, v.day = 17, v.hour = 20, v.minute = 56;
    v.lowerSensorLimit = -200, v.upperSensorLimit = 850, v.sensorLimitUnit = 32;
    v.pvUnit = 32, v.lowerRangeValue = 0, v.upperRangeValue = 100, v.damping = 2, v.transferFunction = 0;
    v.upperAlarmLimit = 105, v.lowerAlarmLimit = -5;
    v.calibrationRead = true;
    // Six pairs, the last two zero. SetLinePoints stores the same ones in the simulator, so a
    // report built from these values and one saved through the page can be held against the same
    // fixture.
    v.line = {{{4.0f, 3.998f}, {20.0f, 20.002f}, {4.0f, 4.01f}, {20.0f, 19.99f}, {0, 0}, {0, 0}}};
    return v;
}

void SetLinePoints(sim::DeviceState& s) {
    const h7e2c::SettingsReportValues v = Values();
    // The pairs go to points 24 to 29, the sub-commands the report page reads.
    for (std::uint8_t i = 0; i < 6; ++i)
        sim::linetrim::WriteSensorTrimPoint(s, static_cast<std::uint8_t>(24 + i), {v.line[i].first, v.line[i].second});
}

}  // namespace report

TEST(H7E2CReportRules, TheFileMatchesTheFixturesByteForByte) {
    h7e2c::SettingsReportValues v = report::Values();
    EXPECT_EQ(h7e2c::SettingsReportFile(v), report::Fixture("settings_report.txt"));
    // The same values with two calibration points added give the second fixture.
    v.calibrationInForce = true;
    v.pointCount = 2;
    v.points = {{0.1f, 0.0f}, {100.0f, 100.0f}};
    EXPECT_EQ(h7e2c::SettingsReportFile(v), report::Fixture("settings_report_points.txt"));
    // Square root; the point values in the PV unit; the calibration unread.
    v.transferFunction = 1;
    v.pvUnit = 33;
    const Texts lines = h7e2c::SettingsReportLines(v);
    EXPECT_EQ(lines[17], "Transfer func:Square");
    // The unit in the heading and the points beneath follow the PV unit: 0.1 degC is 0.1 x 1.8 +
    // 32 = 32.18 degF.
    EXPECT_EQ(lines[26], "                        Collect Value(degF)         Calib. Value(degF)");
    EXPECT_EQ(lines[27], "                        32.180                  32.000");
    v.calibrationRead = false;
    // A calibration that could not be read is reported as such, although calibrationInForce and
    // the points are still set.
    EXPECT_EQ(h7e2c::SettingsReportLines(v)[25], "        User Calibration:Could not be read");
}

class H7E2CReport : public LibraryFixture {
protected:
    void SetUp() override {
        // The base fixture comes up first and goes down last; the recorder of file dialogs lives
        // in between.
        LibraryFixture::SetUp();
        files_ = std::make_unique<uitest::FileDialogRecorder>();
    }
    void TearDown() override {
        files_.reset();
        LibraryFixture::TearDown();
    }
    std::string Folder() { return folder_.Path() + "/reports"; }
    std::unique_ptr<uitest::FileDialogRecorder> files_;
};

TEST_F(H7E2CReport, SaveWritesTheReportWithAndWithoutCalibration) {
    std::filesystem::create_directories(Folder());
    Connect(report::SetLinePoints);
    Choose(7, 2);
    EXPECT_TRUE(Frames().empty());
    Screenshot("additional_functions");
    FrameList lineReads;
    // Six reads, one for each of the pairs stored by SetLinePoints.
    for (std::uint8_t sub = 24; sub <= 29; ++sub) lineReads.push_back(Read202(sub));
    // A name without extension gets ".txt".
    files_->Answer(Folder() + "/plain");
    Click(19000);
    // With no calibration in force the report skips the count and the points and goes from the
    // flags straight to the six pairs.
    FrameList expected{{12, {}}, {14, {}}, {15, {}}, {138, {}}, Read202(0)};
    expected.insert(expected.end(), lineReads.begin(), lineReads.end());
    EXPECT_EQ(Frames(), expected);
    ASSERT_EQ(files_->Requests().size(), 1u);
    const FileDialogRequest asked = files_->Requests()[0];
    EXPECT_FALSE(asked.open);
    EXPECT_EQ(asked.title, "Save File");
    EXPECT_EQ(asked.filter, "(*.txt)|*.txt|");
    EXPECT_EQ(asked.defaultExt, "txt");
    EXPECT_EQ(asked.fileName, "");
    // The clock's own time is swapped for the fixture's before the bytes are compared.
    EXPECT_EQ(report::WithFixtureTime(report::FileBytes(Folder() + "/plain.txt")), report::Fixture("settings_report.txt"));
    // The time is checked for its shape alone, since the comparison above replaced it. The 21
    // characters are "Time:" and 16 for the date, a space and the time.
    const std::string time = report::FileBytes(Folder() + "/plain.txt").substr(8 + 32 + 2 + 68 + 4, 21);
    EXPECT_TRUE(std::regex_match(time, std::regex(R"(Time:\d{4}-\d\d-\d\d \d\d:\d\d)"))) << time;
    // Two points.
    Change([](sim::DeviceState& s) { StoreCalibration(s, {{0.1f, 0.0f}, {100.0f, 100.0f}}); });
    files_->Answer(Folder() + "/points.txt");
    Click(19000);
    // With two points in force the count is read and then just those two points, not all five.
    expected = {{12, {}}, {14, {}}, {15, {}}, {138, {}}, Read202(0), Read202(3), Read202(5, 0), Read202(5, 1)};
    expected.insert(expected.end(), lineReads.begin(), lineReads.end());
    EXPECT_EQ(Frames(), expected);
    EXPECT_EQ(report::WithFixtureTime(report::FileBytes(Folder() + "/points.txt")),
              report::Fixture("settings_report_points.txt"));
    EXPECT_TRUE(Boxes().empty());
    // Two saves leave two files, so nothing else was left in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Folder()), std::filesystem::directory_iterator()), 2);
}

TEST_F(H7E2CReport, FailuresNeitherStopTheReportNorLeaveHalfAFile) {
    std::filesystem::create_directories(Folder());
    Connect();
    // A visit to this page puts the sensor limits in memory; the failed read of command 14 below
    // falls back on them.
    Choose(2, 1);   // the sensor limits known
    Choose(7, 2);
    // Cancelled: nothing read.
    files_->Answer(std::nullopt);
    Click(19000);
    EXPECT_TRUE(Frames().empty());
    // A folder that is not there: the box before any read, no file.
    files_->Answer(Folder() + "/missing/report.txt");
    Click(19000);
    // The target is tried before the transmitter is asked, so a wrong folder costs no reads.
    EXPECT_TRUE(Frames().empty());
    EXPECT_EQ(Boxes(), Texts{"Error: The file cannot be written: " + Folder() +
                             "/missing/report.txt\nThe file or its folder does not exist."});
    // Failed reads go on; without the flags the section says so.
    sim_.SetFault(0, 14, kRefused, 1);
    sim_.SetFault(0, 202, kRefused, 1);
    files_->Answer(Folder() + "/partial.txt");
    Click(19000);
    // The first 202 is the refused flags read and the other six are the pairs. Count and points
    // are not asked for when the flags are unknown.
    EXPECT_EQ(Commands(), (std::vector<int>{12, 14, 15, 138, 202, 202, 202, 202, 202, 202, 202}));
    const std::string written = report::FileBytes(Folder() + "/partial.txt");
    EXPECT_NE(written.find("\r\n        User Calibration:Could not be read\r\n"), std::string::npos);
    // The limits come from the visit made before the fault, which is why the line is complete.
    EXPECT_NE(written.find("Snsr Range:-200.000 \xA1\xAB 850.000 degC\r\n"), std::string::npos);   // known before
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Folder()), std::filesystem::directory_iterator()), 1);
}

// A report the system refuses: the library's text, then why; what stood at
// the chosen name stays, and no temporary is left beside it.
TEST_F(H7E2CReport, AReportThatCannotBeWrittenIsToldWithItsReason) {
    // A folder stands at the chosen file name, and a file inside it shows later that the folder
    // was left alone.
    std::filesystem::create_directories(Folder() + "/taken.txt");
    std::ofstream(Folder() + "/taken.txt/inside") << "kept";
    // An older report on a disk that is full: the file the save writes first
    // (beside the chosen one, named for this process) is a link to the
    // kernel's /dev/full, which answers every write with "no space left".
    const std::string older = Folder() + "/older.txt";
    std::ofstream(older) << "older report";
    std::filesystem::create_symlink("/dev/full", older + ".tmp" + std::to_string(::getpid()));
    Connect();
    Choose(7, 2);
    // The flag tells the failures apart: a missing folder is noticed before the transmitter is
    // read, the other two when the finished report is written.
    const struct {
        std::string path;
        bool reads;   // the report is read before the file fails
        std::string reason;
    } cases[] = {
        {Folder() + "/missing/report.txt", false, "The file or its folder does not exist."},
        {Folder() + "/taken.txt", true, "System error " + std::to_string(EISDIR) + ": Is a directory."},
        {older, true, "No space is left on the disk."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        files_->Answer(c.path);
        Click(19000);
        EXPECT_EQ(!Frames().empty(), c.reads);
        // A name that is taken is asked about first (the save dialog's question).
        const Texts boxes = Boxes();
        // An existing name adds the question ahead of the error box, hence two boxes for the last
        // two cases and one for the first.
        ASSERT_EQ(boxes.size(), std::filesystem::exists(c.path) ? 2u : 1u);
        EXPECT_EQ(boxes.back(), "Error: The file cannot be written: " + c.path + "\n" + c.reason);
    }
    EXPECT_EQ(report::FileBytes(Folder() + "/taken.txt/inside"), "kept");
    EXPECT_EQ(report::FileBytes(older), "older report") << "the older report as it was";
    // The temporary was a link to the device; removing it must take away the link and not the
    // target.
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));
    // What remains is the folder "taken.txt" and the older report.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Folder()), std::filesystem::directory_iterator()), 2)
        << "no temporary left";
}

TEST_F(H7E2CReport, BackupAsksThenStores) {
    Connect();
    Choose(7, 2);
    // Declines the question; the answer goes back to 0 so that the next click is accepted.
    answerer_->SetButton(19002);
    Click(19001);
    answerer_->SetButton(0);
    EXPECT_TRUE(Frames().empty());
    EXPECT_EQ(Warnings().size(), 1u);
    EXPECT_EQ(Warnings()[0].text, "Save data to device?");
    Click(19001);
    // Command 240 carries nothing beyond the bytes Guarded puts in front.
    EXPECT_EQ(Frames(), (FrameList{{240, Guarded({})}}));
    EXPECT_EQ(sim_.StateOf(0).records.at(std::string(sim::h7e2c::kBackupRecord)), Bytes{1});
    sim_.SetFault(0, 240, kRefused, 1);
    Click(19001);
    EXPECT_EQ(Commands(), std::vector<int>{240});
    EXPECT_EQ(Warnings().back(), CommandRefused(240));
    // Write protected: no backup.
    Change([](sim::DeviceState& s) { sim::info::SetWriteProtect(s, true); });
    Choose(2, 2);
    Choose(7, 2);
    // After write protection is switched on and the page opened again, the backup is locked while
    // saving the report stays possible.
    EXPECT_FALSE(Enabled(19001));
    EXPECT_TRUE(Enabled(19000));
}


// --- manufacturer calibration: no item shows it, so the test opens it from
// this program's own copy of the library, wired to the same host ----------------

class H7E2CMakerCalibration : public LibraryFixture {
protected:
    // Short waits in milliseconds: the first before polling begins, the second between polls. They
    // are handed to the page in Open and serve as lower bounds for the measured pauses.
    static constexpr int kFirstWaitMs = 300, kPollWaitMs = 60;
    void Open(std::uint8_t busyPolls = 0) {
        Connect([busyPolls](sim::DeviceState& s) {
            sim::h7e2c::SetCalibrationBusyPolls(s, busyPolls);
            // Four pairs at 64 to 67: 1.5 and 0, 2.5 and 0.25, 3.5 and 0.5, 4.5 and 0.75.
            for (std::uint8_t k = 0; k < 4; ++k)
                sim::linetrim::WriteSensorTrimPoint(s, static_cast<std::uint8_t>(64 + k), {1.5f + k, 0.25f * k});
        });
        const korvane::PluginLinks links = korvane::HostPluginLinks();
        // The view and the callbacks are set before the page is shown, so the page has a parent
        // window and a way to send. The closing Mark leaves earlier traffic out of the frames a
        // test sees.
        h7e2c::SetMainDlg(&view_);
        h7e2c::SetHostCallbacks(links.sendCommand, links.copyReply, links.setRequest, links.alwaysOne, links.progress);
        Page8().SetWaitsForTesting(kFirstWaitMs, kPollWaitMs);
        Page8().ShowPage();
        Mark();
    }
    void TearDown() override {
        // The pages go first, while callbacks and view still exist, and then both are cleared. The
        // variables are reset because this copy of the library lives on in the process and the
        // next test would find them.
        h7e2c::DestroyAllPages();
        h7e2c::SetHostCallbacks(nullptr, nullptr, nullptr, nullptr, nullptr);
        h7e2c::SetMainDlg(nullptr);
        h7e2c::ResetVarsForTesting();
        LibraryFixture::TearDown();
    }
    static h7e2c::CDialog8_1& Page8() { return h7e2c::ManufacturerCalibrationPage(); }
    void Write(int answer = IDYES) {
        Mark();
        // Remembers where this write starts in the request log, for PausesMs to measure from.
        writeMark_ = mark_;
        boxes_->Answer(answer);
        ASSERT_TRUE(uitest::Click(Control(19000)));
    }
    // The pauses before each 202: from the end of the reply before.
    std::vector<double> PausesMs() {
        std::vector<double> pauses;
        const auto requests = sim_.Requests();
        // Starts at 1 at the earliest, because a pause is measured from the reply of the request
        // before. The times are in nanoseconds and are divided by 1e6 to give milliseconds.
        for (std::size_t i = std::max<std::size_t>(writeMark_, 1); i < requests.size(); ++i)
            if (requests[i].frame.command == 202)
                pauses.push_back(static_cast<double>(requests[i].firstByteNs - requests[i - 1].replyEndNs) / 1e6);
        return pauses;
    }
    static Frame Request(std::uint8_t type, float resistance, float voltage) {
        const std::uint8_t guard0 = Guarded({})[0];
        // The first guard byte is repeated at position 3, followed by the type. With the two
        // values and the zeros this fills positions 3 to 19 exactly, so nothing is padded.
        return Write201(100, Cat({{guard0, type, 0}, FloatBytes(resistance), {0}, FloatBytes(voltage), {0}, FloatBytes(0)}));
    }
    // Boxes are recorded as caption, colon and text; the word appears twice because it is both the
    // caption and the start of the text.
    const std::string kPrompt = "Prompt: Prompt: Please be sure to do manufacturer calibration.";
    std::size_t writeMark_ = 0;
};

TEST_F(H7E2CMakerCalibration, TypeChoicesSetTheEdits) {
    Open();
    EXPECT_TRUE(Frames().empty());
    EXPECT_EQ((Texts{Text(19018), Text(19007), Text(19008)}), (Texts{"RTD", "150", "50.0"}));
    EXPECT_TRUE(Enabled(19007));
    EXPECT_FALSE(Enabled(19008));
    Screenshot("manufacturer_calibration");
    struct Case {
        int entry;
        const char* resistance;
        bool resistanceOn, voltageOn;
    };
    // Entry 0 opens the resistance alone, entry 1 the voltage alone with the resistance set to
    // 250, and entry 2 opens both. Ending on entry 0 shows that the first state comes back.
    for (const Case& c : {Case{1, "250", false, true}, Case{2, "250", true, true}, Case{0, "150", true, false}}) {
        SCOPED_TRACE(c.entry);
        ChooseEntry(19018, c.entry);
        EXPECT_EQ(Text(19007), c.resistance);
        EXPECT_EQ(Enabled(19007), c.resistanceOn);
        EXPECT_EQ(Enabled(19008), c.voltageOn);
    }
    // Hidden with the other pages, gone with them.
    h7e2c::HideAllPages();
    // Hiding leaves the page's windows in place; they are gone after DestroyAllPages, which the
    // next check looks at.
    EXPECT_EQ(Page(), nullptr);
    h7e2c::DestroyAllPages();
    EXPECT_EQ(uitest::FindControl(&view_, 19121), nullptr);
}

TEST_F(H7E2CMakerCalibration, WriteWaitsThenPollsUntilTheTransmitterIsDone) {
    struct Case {
        std::uint8_t busyPolls;
        std::size_t polls;
        bool fails;
    };
    // A transmitter that is busy for two polls answers the third. With five busy polls the page
    // gives up after the fifth, which makes five the limit and not six.
    const Case cases[] = {{0, 1, false}, {2, 3, false}, {5, 5, true}};
    Open();
    ChooseEntry(19018, 1);
    Type(19008, "45.5");
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.busyPolls));
        Change([&c](sim::DeviceState& s) { sim::h7e2c::SetCalibrationBusyPolls(s, c.busyPolls); });
        Write();
        // Each poll is the same read, sent again by the page: one frame each.
        FrameList expected{Request(2, 250, 45.5f)};
        expected.insert(expected.end(), c.polls, Read202(100));
        EXPECT_EQ(Frames(), expected);
        EXPECT_EQ(Announced(), std::vector<int>{2});
        const std::vector<double> pauses = PausesMs();
        ASSERT_EQ(pauses.size(), c.polls);
        // Lower bounds with 5 ms of tolerance; there is no upper bound, so a slow machine does not
        // fail the test.
        EXPECT_GE(pauses[0], kFirstWaitMs - 5);
        for (std::size_t i = 1; i < pauses.size(); ++i) EXPECT_GE(pauses[i], kPollWaitMs - 5);
        Texts boxes{kPrompt};
        if (c.fails) boxes.push_back("Error: Error: Calibration failed!");
        EXPECT_EQ(Boxes(), boxes);
    }
    const Frame last = Request(2, 250, 45.5f);
    const sim::DeviceState state = sim_.StateOf(0);
    const auto kept = sim::Record(state, sim::h7e2c::kMakerCalibrationRecord);
    // The transmitter keeps the request from byte 3 on, without the guard bytes and the
    // sub-command.
    EXPECT_EQ(Bytes(kept.begin(), kept.end()), Bytes(last.data.begin() + 3, last.data.end()));
}

TEST_F(H7E2CMakerCalibration, WriteRefusalsAndFailures) {
    Open();
    // Declined, a type missing, a value that is no number: nothing sent.
    Write(IDNO);
    EXPECT_TRUE(Frames().empty());
    EXPECT_EQ(Boxes(), Texts{kPrompt});
    ChooseEntry(19018, 2);
    Type(19008, "4x");
    Write();
    EXPECT_TRUE(Frames().empty());
    // The number is checked after the prompt was accepted, so both boxes appear, in this order.
    EXPECT_EQ(Boxes(), (Texts{kPrompt, "Error: " + NoNumber("Voltage value of resistance")}));
    // Each typed field's refusals, each its own text, the field keeping it.
    for (const auto& [id, name] : {std::pair{19007, "Resistance value"}, std::pair{19008, "Voltage value of resistance"}}) {
        // The good text is put back after the loop, or the first field's last bad text would be
        // refused in place of the second field's.
        const std::string before = Text(id);
        for (const TypedRefusal& r : FloatField(name)) {
            SCOPED_TRACE(std::to_string(id) + " '" + r.typed + "'");
            Type(id, r.typed);
            Write();
            EXPECT_TRUE(Frames().empty());
            EXPECT_EQ(Boxes(), (Texts{kPrompt, "Error: " + r.shown}));
            EXPECT_EQ(Text(id), r.typed);
        }
        Type(id, before);
    }
    // Clears the choice directly, since the list has no entry for "none".
    dynamic_cast<CComboBox*>(Control(19018))->SetCurSel(-1);
    Write();
    EXPECT_TRUE(Frames().empty());
    // The prompt is absent: a missing type is reported before the question is asked.
    EXPECT_EQ(Boxes(), Texts{"Error: Error: Please select calibration type!"});
    // A refused request is not polled; a refused poll ends the wait.
    ChooseEntry(19018, 2);
    Type(19008, "12.5");
    for (int failing : {201, 202}) {
        SCOPED_TRACE(failing);
        sim_.SetFault(0, failing, kRefused, 1);
        Write();
        const FrameList sent = Frames();
        // A refused 201 sends no poll, and a refused 202 is not repeated although the limit is
        // five.
        EXPECT_EQ(page_test::Commands(sent), failing == 201 ? std::vector<int>{201} : (std::vector<int>{201, 202}));
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(sent.front(), Request(3, 250, 12.5f));
        EXPECT_EQ(Boxes(), (Texts{kPrompt, "Error: Error: Calibration failed!"}));
    }
}

TEST_F(H7E2CMakerCalibration, ReadShowsTheFourPairs) {
    Open();
    Click(19001);
    // One read for each pair, matching the four announced steps.
    EXPECT_EQ(Frames(), (FrameList{Read202(64), Read202(65), Read202(66), Read202(67)}));
    EXPECT_EQ(Announced(), std::vector<int>{4});
    // Pairs in reading order with six decimals, filling the ids 19010 to 19017.
    const Texts shown{"1.500000", "0.000000", "2.500000", "0.250000", "3.500000", "0.500000", "4.500000", "0.750000"};
    Texts texts;
    for (int id = 19010; id <= 19017; ++id) texts.push_back(uitest::ReadText(uitest::FindControl(&view_, id)));
    EXPECT_EQ(texts, shown);
    EXPECT_TRUE(Boxes().empty());
    // A failed read: the box, the texts kept.
    Change([](sim::DeviceState& s) { sim::linetrim::WriteSensorTrimPoint(s, 64, {9, 9}); });
    sim_.SetFault(0, 202, kRefused, 1);
    Click(19001);
    EXPECT_EQ(Commands(), std::vector<int>{202});
    EXPECT_EQ(Boxes(), Texts{"Error: Error: Read calibration data failed!"});
    // The stored pair is now 9 and 9, so the old text shows that the failed read changed nothing
    // on the page.
    EXPECT_EQ(Text(19010), "1.500000");
}

}  // namespace calibration_pages_test
