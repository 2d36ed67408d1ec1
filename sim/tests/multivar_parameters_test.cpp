// The multi-parameter transmitters' parameter records: what 203 writes 204
// reads back, the refusals, and what the work mode changes.
#include "sim/multivar_profile.h"
#include "sim/parameter_records.h"
#include "sim/linetrim_table.h"

#include <gtest/gtest.h>

#include "frame_path.h"
#include "sim/sim_device.h"
#include "test_bytes.h"

namespace sim {
namespace {

using namespace test_bytes;
namespace prm = parameters;

// Builds the 20-byte request of command 203: guard, selector and index at 2 and 3, the floats at
// 6, 11 and 16, and zeros between them. The last float is 0.
Bytes Record(std::uint8_t selector, std::uint8_t index, float a = 0, float b = 0) {
    Bytes r = Cat(Guard(), {selector, index, 0, 0});
    r = Cat(r, Float(a));
    r.push_back(0);
    r = Cat(r, Float(b));
    r.push_back(0);
    return Cat(r, Float(0));
}
Bytes Read(std::uint8_t selector, std::uint8_t index) { return Cat(Guard(), {selector, index, 0}); }

// Each test runs for both profiles, on a new device every time.
class MultivarParameters : public ::testing::TestWithParam<std::string_view> {
protected:
    MultivarParameters() : device_(*FindProfile(GetParam()), 0) {}
    FrameReply Send(std::uint8_t command, const Bytes& data) { return SendThroughFrames(device_, command, data); }
    SimDevice device_;
};

TEST_P(MultivarParameters, WrittenRecordsReadBack) {
    struct Case { std::uint8_t selector, index; };
    // Some indexes are the last valid ones: 4 for selector 6 and 10 for 0x46. The refusals below
    // use the next index, 5 and 11.
    for (const Case c : {Case{0, 0}, Case{6, 4}, Case{0x47, 9}, Case{33, 5}, Case{0x46, 10}}) {
        const Bytes rec = Record(c.selector, c.index, 12.5f, -3.0f);
        const FrameReply w = Send(203, rec);
        ASSERT_EQ(w.responseCode, 0) << int(c.selector);
        EXPECT_EQ(w.data, rec);
        const FrameReply r = Send(204, Read(c.selector, c.index));
        ASSERT_EQ(r.responseCode, 0);
        // The reply is the stored request without its two guard bytes, 18 of the 20.
        EXPECT_EQ(r.data, Bytes(rec.begin() + 2, rec.end())) << int(c.selector);
    }
}

TEST_P(MultivarParameters, Refusals) {
    struct Case { const char* what; std::uint8_t command; Bytes data; std::uint8_t code; };
    const Bytes whole = Record(0, 0);
    Bytes badGuard = whole;
    // Inverting the byte makes it wrong whatever the configured guard is.
    badGuard[0] ^= 0xFF;
    // The last row is accepted on purpose: command 143 answers 0 in the starting work mode, and
    // the next test shows it refused with 2 after a change of mode.
    const Case cases[] = {
        {"short record", 203, Bytes(whole.begin(), whole.begin() + 19), 5},
        {"guard", 203, badGuard, 2},
        {"unknown selector", 204, Read(8, 0), 2},
        {"row past the table", 204, Read(6, 5), 2},
        {"work mode 4", 203, Record(31, 4), 2},
        {"eleven points", 203, Record(0x46, 11), 2},
        {"totaliser in flow mode", 143, Guard(), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(Send(c.command, c.data).responseCode, c.code) << c.what;
    // Switched on after the table of cases, so that their codes are not replaced by 7.
    ASSERT_EQ(Send(169, {1}).responseCode, 0);
    EXPECT_EQ(Send(203, Record(1, 0)).responseCode, 7) << "write protected";
}

TEST_P(MultivarParameters, WorkModeSetsThePrimaryVariable) {
    EXPECT_EQ(Send(1, {}).data.at(0), 188);
    ASSERT_EQ(Send(143, Guard()).responseCode, 0);
    ASSERT_EQ(Send(203, Record(31, 3)).responseCode, 0);
    // After work mode 3 the unit has to change in three replies at once: byte 0 of command 1, byte
    // 3 of command 14 and byte 2 of command 15.
    EXPECT_EQ(Send(1, {}).data.at(0), 32);
    EXPECT_EQ(Send(14, {}).data.at(3), 32);
    EXPECT_EQ(Send(15, {}).data.at(2), 32);
    EXPECT_EQ(Send(143, Guard()).responseCode, 2);
    EXPECT_EQ(prm::ParameterIndex(device_.State(), 31), 3);
    // One reset was accepted before the mode change and one refused after it, and the record
    // counts just the first. This Record reads the device state; the argument types tell it from
    // the request builder above.
    EXPECT_EQ(Record(device_.State(), multivar::kTotaliserResetRecord)[0], 1);
}

// The sensor trim page's commands: the collection modes written by 149
// read back by 150, the trim points and single values written by 201 read
// back by 202, the raw signals on command 33, and the write protection.
TEST_P(MultivarParameters, SensorTrimRecordsReadBack) {
    EXPECT_EQ(Send(150, {}).data.at(multivar::kCollectionModesAt), 0x10);
    const Bytes modes = Cat(Cat(Guard(), {24, 0x01}), Bytes(10, 0xAA));
    const FrameReply m = Send(149, modes);
    ASSERT_EQ(m.responseCode, 0);
    EXPECT_EQ(m.data, modes);
    // The mode byte 0x01 replaces the 0x10 of a new device. The 0xAA bytes fill up the request and
    // are checked in the echo alone.
    EXPECT_EQ(Send(150, {}).data.at(multivar::kCollectionModesAt), 0x01);

    // The floats stand at 6 and 11 of the request and so at 4 and 9 of the reply, which has no
    // guard.
    Bytes point = Cat(Cat(Cat(Guard(), {27, 0, 0, 0}), Float(40.5f)), Bytes{0});
    point = Cat(Cat(Cat(point, Float(900.0f)), Bytes{0}), Float(0.0f));
    ASSERT_EQ(Send(201, point).responseCode, 0);
    const FrameReply p = Send(202, Cat(Guard(), {27, 0, 0}));
    ASSERT_EQ(p.responseCode, 0);
    EXPECT_EQ(p.data.at(0), 27);
    EXPECT_EQ(Bytes(p.data.begin() + 4, p.data.begin() + 8), Float(40.5f));
    EXPECT_EQ(Bytes(p.data.begin() + 9, p.data.begin() + 13), Float(900.0f));
    EXPECT_EQ(linetrim::ReadSensorTrimPoint(device_.State(), linetrim::kPressureFullSub).calibration, 900.0f);

    // A single value uses the same 20 bytes as a point; the ten 0x55 bytes fill the rest.
    const Bytes value = Cat(Cat(Cat(Guard(), {53, 0, 0, 0}), Float(99.5f)), Bytes(10, 0x55));
    ASSERT_EQ(Send(201, value).responseCode, 0);
    const FrameReply v = Send(202, Cat(Guard(), {53, 0, 0}));
    EXPECT_EQ(Bytes(v.data.begin() + 4, v.data.begin() + 8), Float(99.5f));
    // The identification stays sub-code 255's.
    EXPECT_EQ(Send(202, Cat(Guard(), {255, 0, 0})).responseCode, 0);

    const FrameReply raw = Send(33, {16, 17, 16, 17});
    ASSERT_EQ(raw.responseCode, 0);
    // Each slot takes six bytes, so the second slot's unit is at 6 + 1 = 7.
    EXPECT_EQ(raw.data.at(1), 36);   // mV
    EXPECT_EQ(raw.data.at(7), 37);   // ohm

    ASSERT_EQ(Send(169, {1}).responseCode, 0);
    EXPECT_EQ(Send(149, modes).responseCode, 7);
    EXPECT_EQ(Send(201, point).responseCode, 7);
}

INSTANTIATE_TEST_SUITE_P(Profiles, MultivarParameters,
                         ::testing::Values(multivar::kProfileName, multivar::kDrynessName));

}  // namespace
}  // namespace sim
