// The linearisation tables behind 202/201: what a write stores reads back in
// the read's layout, the refusals, and which families answer which table.
#include "sim/linetrim_table.h"
#include "sim/temp_profile.h"

#include <gtest/gtest.h>

#include "platform/implementation_settings.h"
#include "sim/sim_device.h"
#include "test_bytes.h"

namespace sim {
namespace {

using namespace test_bytes;

// A line trim point as the page writes it.
Bytes PointWrite(std::uint8_t index, float collected, float calibration) {
    // Twenty bytes: guard at 0, sub-code 4 and the index at 2 and 3, then three pairs of unit and
    // float with the units at 5, 10 and 15 and the floats at 6, 11 and 16. Unit 12 is kPa.
    return Cat(Cat(Cat(Cat(Cat(Guard(), {4, index, 0, 12}), Float(collected)), Cat({12}, Float(calibration))), {12}),
               Float(136.0f));
}

// The parameter is a profile name. FindProfile's result is dereferenced without a check, so each
// name in the instantiation must exist.
class LineTrimTable : public testing::TestWithParam<const char*> {};

TEST_P(LineTrimTable, WhatIsWrittenReadsBack) {
    SimDevice device(*FindProfile(GetParam()), 0);
    // Sub-code 2 holds the point count. It is written by itself and does not follow from the
    // points that are stored.
    ASSERT_EQ(device.Respond(201, Write20(Cat(Guard(), {2, 3}))).responseCode, 0);
    EXPECT_EQ(device.Respond(202, Cat(Guard(), {2, 0, 0})).data, (Bytes{2, 3}));
    const Bytes write = PointWrite(1, 50.2f, 50.0f);
    const CommandReply echo = device.Respond(201, write);
    ASSERT_EQ(echo.responseCode, 0);
    // The write echoes the whole request with its guard, while the 202 reply below starts at the
    // sub-code. The same point is therefore 20 bytes here and 18 there.
    EXPECT_EQ(echo.data, write);
    EXPECT_EQ(device.Respond(202, Cat(Guard(), {4, 1, 0})).data,
              Cat(Cat(Cat({4, 1, 0, 12}, Float(50.2f)), Cat({12}, Float(50.0f))), Cat({12}, Float(136.0f))));
    const linetrim::LineTrim t = linetrim::ReadLineTrim(device.State());
    // The count stays at the 3 written above although a single point was stored. The point list
    // reaches up to the highest index written, so index 1 gives two entries.
    EXPECT_EQ(t.count, 3);
    ASSERT_EQ(t.points.size(), 2u);
    // Exact comparison is right here, since the float passes through its four bytes without any
    // arithmetic.
    EXPECT_EQ(t.points[1].collected, 50.2f);
    EXPECT_EQ(t.points[1].calibration, 50.0f);
    // The table's end is only counted; the take-over stays the profile's.
    ASSERT_EQ(device.Respond(201, Write20(Cat(Guard(), {250}))).responseCode, 0);
    // One write of sub-code 250 leaves a count of 1 in this record.
    EXPECT_EQ(Bytes(Record(device.State(), linetrim::kTableDoneRecord).begin(), Record(device.State(), linetrim::kTableDoneRecord).end()), (Bytes{1}));
    EXPECT_EQ(device.Respond(201, Write20(Cat(Guard(), {255}))).responseCode, 0);
}

TEST_P(LineTrimTable, RefusesWhatItCannotHold) {
    SimDevice device(*FindProfile(GetParam()), 0);
    // The table has 21 points with indexes 0 to 20, so 21 is the first index refused, for reading
    // and for writing.
    EXPECT_EQ(device.Respond(202, Cat(Guard(), {4, 21, 0})).responseCode, 2) << "a 22nd point";
    EXPECT_EQ(device.Respond(201, PointWrite(21, 1, 1)).responseCode, 2);
    // The sub-code and index are valid but the floats are absent, which gives the length code 5
    // and not 2.
    EXPECT_EQ(device.Respond(201, Cat(Guard(), {4, 0, 0})).responseCode, 5) << "a point without its values";
    // The density meter keeps the two-point table (its temperature meter's
    // linearisation), not the 15-point line's input kind.
    const std::uint8_t foreign = std::string(GetParam()) == "density" ? linetrim::kInputKindSub : 80;
    // For the families other than density the foreign sub-code is 80, the two-point table that the
    // temperature transmitter answers further down.
    EXPECT_EQ(device.Respond(202, Cat(Guard(), {foreign, 0, 0})).responseCode, 2) << "not this family's table";
    // Protection comes last, because the writes above are meant to be refused for their index or
    // length and not with code 7.
    ASSERT_EQ(device.Respond(169, Bytes{1}).responseCode, 0);
    EXPECT_EQ(device.Respond(201, PointWrite(0, 1, 1)).responseCode, 7) << "write protected";
    // Point 0 was not stored, as its write was just refused, and still reads with code 0. An empty
    // place inside the table is not an error.
    EXPECT_EQ(device.Respond(202, Cat(Guard(), {4, 0, 0})).responseCode, 0) << "reads stay open";
}

// Both tests above run once for each of these names. A family added here must have the 21-point
// table and refuse sub-code 80.
INSTANTIATE_TEST_SUITE_P(Families, LineTrimTable,
                         testing::Values("b711", "b711r13", "density", "b711r62", "b711r64", "b711r66", "b713r65",
                                         "b712t", "b711r69"));

// The 15-point line's instruments: the input kind reads back what is
// written, and each answers command 239 the way its page asks it.
TEST(FifteenPointProfiles, InputKindAndUnitRecords) {
    // Sub-code 66 reads 0 on a new device. Writing 2 and reading it back shows that the zero was a
    // stored value and not a fixed answer.
    for (const char* name : {"b711r62", "b711r64", "b711r66", "b713r65", "b711r69"}) {
        SimDevice device(*FindProfile(name), 0);
        EXPECT_EQ(device.Respond(202, Cat(Guard(), {66, 0, 0})).data, (Bytes{66, 0})) << name;
        ASSERT_EQ(device.Respond(201, Write20(Cat(Guard(), {66, 2}))).responseCode, 0) << name;
        EXPECT_EQ(device.Respond(202, Cat(Guard(), {66, 0, 0})).data, (Bytes{66, 2})) << name;
    }
    // Guarded, six characters and two values (the second at 11).
    EXPECT_EQ(SimDevice(*FindProfile("b711r62"), 0).Respond(239, Guard()).data.size(), 15u);
    // Guarded, five characters and three values (the third at 16).
    EXPECT_EQ(SimDevice(*FindProfile("b711r64"), 0).Respond(239, Guard()).data.size(), 20u);
    // The third value starts at 16 and takes four bytes, hence 20. In the shorter layout above,
    // the second value at 11 ends at 15.
    EXPECT_EQ(SimDevice(*FindProfile("b713r65"), 0).Respond(239, Guard()).data.size(), 20u);
    // Without data: five characters, the factor at 6.
    EXPECT_GE(SimDevice(*FindProfile("b711r66"), 0).Respond(239, {}).data.size(), 15u);
    EXPECT_GE(SimDevice(*FindProfile("b711r69"), 0).Respond(239, {}).data.size(), 15u);
}

// Kept apart from the line trim fixture because the two tables are found in different sets of
// families; "b711" and "density" are in both lists.
class UserTrimTable : public testing::TestWithParam<const char*> {};

TEST_P(UserTrimTable, WhatIsWrittenReadsBesideTheLineTrimTable) {
    SimDevice device(*FindProfile(GetParam()), 0);
    // Sub-codes 3 and 5 do for the user trim what 2 and 4 do for the line trim: the count and the
    // points.
    ASSERT_EQ(device.Respond(201, Write20(Cat(Guard(), {3, 5}))).responseCode, 0);
    EXPECT_EQ(device.Respond(202, Cat(Guard(), {3, 0, 0})).data, (Bytes{3, 5}));
    const Bytes write =
        Cat(Cat(Cat(Cat(Cat(Guard(), {5, 14, 0, 12}), Float(99.5f)), Cat({12}, Float(100.0f))), {12}), Float(0.0f));
    ASSERT_EQ(device.Respond(201, write).responseCode, 0);
    EXPECT_EQ(device.Respond(202, Cat(Guard(), {5, 14, 0})).data,
              Cat(Cat(Cat({5, 14, 0, 12}, Float(99.5f)), Cat({12}, Float(100.0f))), Cat({12}, Float(0.0f))));
    // Index 14 was accepted above as the last of 15 points, so 15 is the first one outside.
    EXPECT_EQ(device.Respond(202, Cat(Guard(), {5, 15, 0})).responseCode, 2) << "a 16th point";
    const linetrim::LineTrim t = linetrim::ReadUserTrim(device.State());
    EXPECT_EQ(t.count, 5);
    // Writing index 14 alone makes the list 15 long, while the count stays at the 5 that was
    // written.
    ASSERT_EQ(t.points.size(), 15u);
    EXPECT_EQ(t.points[14].calibration, 100.0f);
    // The two tables use the same point layout, so a mix-up of their storage would show as points
    // appearing here.
    EXPECT_TRUE(linetrim::ReadLineTrim(device.State()).points.empty()) << "the line trim table stays apart";
    ASSERT_EQ(device.Respond(201, Write20(Cat(Guard(), {251}))).responseCode, 0);
    EXPECT_EQ(Record(device.State(), linetrim::kUserTrimDoneRecord).size(), 1u);
    // Sub-code 251 closes the user trim and must leave the record of 250, which closes the line
    // trim, empty.
    EXPECT_TRUE(Record(device.State(), linetrim::kTableDoneRecord).empty());
    // The live value the collection asks for: selector 1, kPa, the measured value.
    const CommandReply live = device.Respond(200, Bytes{1});
    ASSERT_EQ(live.responseCode, 0);
    // Just the selector and the unit are compared; the measured value behind them is left open.
    EXPECT_EQ(Bytes(live.data.begin(), live.data.begin() + 2), (Bytes{1, 12}));
}

INSTANTIATE_TEST_SUITE_P(Families, UserTrimTable, testing::Values("b711", "b711r07", "b711r25", "density"));

TEST(TwoPointTable, TheTemperatureTransmitterKeepsTwoPoints) {
    SimDevice device(*FindProfile("temp"), 0);
    const Bytes write = Cat(Cat(Cat(Guard(), {80, 1, 0, 0}), Float(138.5f)), Cat(Cat({0}, Float(100.0f)), {0, 0, 0, 0, 0}));
    // The count is 2 guard bytes, 4 for sub-code and index, 4 + 1 + 4 for the values with a zero
    // between them, and 5 zeros at the end. The read reply drops the guard and those last zeros,
    // which leaves 13.
    ASSERT_EQ(write.size(), 20u);
    const CommandReply echo = device.Respond(201, write);
    ASSERT_EQ(echo.responseCode, 0);
    EXPECT_EQ(echo.data, write);
    // The point index stands at byte 3 of the read's reply as well.
    EXPECT_EQ(device.Respond(202, Cat(Guard(), {80, 1, 0})).data,
              Cat(Cat({80, 1, 0, 1}, Float(138.5f)), Cat({0}, Float(100.0f))));
    EXPECT_EQ(linetrim::ReadTwoPoint(device.State(), 1).calibration, 100.0f);
    // Indexes 0 and 1 are the whole table.
    EXPECT_EQ(device.Respond(202, Cat(Guard(), {80, 2, 0})).responseCode, 2);
    EXPECT_EQ(device.Respond(202, Cat(Guard(), {4, 0, 0})).responseCode, 2) << "no line trim table";
    // The control byte is the profile's own record.
    ASSERT_EQ(device.Respond(201, Write20(Cat(Guard(), {0, 0x81, 0}))).responseCode, 0);
    // Sub-code 0 shares commands 201 and 202 with the table and must still reach the profile's own
    // record.
    EXPECT_EQ(device.Respond(202, Cat(Guard(), {0, 0, 0})).data, (Bytes{0, 0x81, 0}));
}

TEST(TwoPointTable, TheResistanceRestsWhileOnlyItIsRead) {
    SimDevice device(*FindProfile("temp"), 0);
    // Asks for variable 11 in all four slots, three times over, and expects the same four value
    // bytes each time. The reply is 4 slots of 6 bytes, each with variable, unit and float, so 24.
    for (int pass = 0; pass < 3; ++pass) {
        const CommandReply r = device.Respond(33, Bytes{11, 11, 11, 11});
        ASSERT_EQ(r.responseCode, 0);
        ASSERT_EQ(r.data.size(), 24u);
        EXPECT_EQ(r.data[0], 11);
        EXPECT_EQ(r.data[1], temp::kOhm);
        EXPECT_EQ(Bytes(r.data.begin() + 2, r.data.begin() + 6), Float(temp::kRestingResistance));
    }
    // Asking for other variables waits until the loop is done, since the resistance is expected to
    // rest while it alone is read.
    const CommandReply all = device.Respond(33, Bytes{0, 1, 2, 3});
    EXPECT_EQ(all.data[1], 39);   // mA
    EXPECT_EQ(device.Respond(15, Bytes{}).data[2], 32);   // degC
}

}  // namespace
}  // namespace sim

namespace sim {
namespace {

// The float flow meter's line trim: the user trim sub-codes with a 16th
// point, its own control bytes, and its identification still answered.
TEST(FlowLineTrimTable, SixteenPointsBesideTheControlBytesAndTheIdentification) {
    // Index 15 is valid here, one more than in the user trim table above, although the sub-codes
    // 3, 5 and 251 are the same.
    SimDevice device(*FindProfile("floatflow"), 0);
    const Bytes write =
        Cat(Cat(Cat(Cat(Cat(Guard(), {5, 15, 0, 12}), Float(80.0f)), Cat({12}, Float(55.5f))), {12}), Float(0.0f));
    ASSERT_EQ(device.Respond(201, write).responseCode, 0);
    EXPECT_EQ(device.Respond(202, Cat(Guard(), {5, 15, 0})).data,
              Cat(Cat(Cat({5, 15, 0, 12}, Float(80.0f)), Cat({12}, Float(55.5f))), Cat({12}, Float(0.0f))));
    EXPECT_EQ(device.Respond(202, Cat(Guard(), {5, 16, 0})).responseCode, 2) << "a 17th point";
    ASSERT_EQ(device.Respond(201, Write20(Cat(Guard(), {3, 16}))).responseCode, 0);
    // The point and the count are stored by now, but the control bytes stay 0 until sub-code 0
    // writes them. Filling the table does not put it into effect.
    EXPECT_EQ(device.Respond(202, Cat(Guard(), {0, 0, 0})).data, (Bytes{0, 0, 0})) << "not yet in effect";
    ASSERT_EQ(device.Respond(201, Write20(Cat(Guard(), {0, 0x04, 0x02}))).responseCode, 0);
    const linetrim::LineTrim t = linetrim::ReadFlowLineTrim(device.State());
    EXPECT_EQ(t.control, 0x04);
    EXPECT_EQ(t.direction, 0x02);
    EXPECT_EQ(t.count, 16);
    ASSERT_EQ(t.points.size(), 16u);
    EXPECT_EQ(t.points[15].calibration, 55.5f);
    ASSERT_EQ(device.Respond(201, Write20(Cat(Guard(), {251}))).responseCode, 0);
    // Sub-code 255 is accepted after 251 and must not add to the record, which still reads 1
    // below.
    ASSERT_EQ(device.Respond(201, Write20(Cat(Guard(), {255}))).responseCode, 0);
    EXPECT_EQ(Bytes(Record(device.State(), linetrim::kUserTrimDoneRecord).begin(),
                    Record(device.State(), linetrim::kUserTrimDoneRecord).end()),
              (Bytes{1}));
    // The identification also travels on command 202, so the table's handling must let this
    // request through. Its bytes come from the settings.
    const auto& identify = korvane::GetImplementationSettings().identificationRequest;
    const CommandReply identity = device.Respond(202, Bytes(identify.begin(), identify.end()));
    ASSERT_EQ(identity.responseCode, 0);
    EXPECT_EQ(identity.data.front(), 0xFF);
    // The float's position, steady while only it is read.
    const CommandReply live = device.Respond(33, Bytes{4, 4, 4, 4});
    ASSERT_EQ(live.responseCode, 0);
    EXPECT_EQ(live.data, device.Respond(33, Bytes{4, 4, 4, 4}).data);
}

}  // namespace
}  // namespace sim
