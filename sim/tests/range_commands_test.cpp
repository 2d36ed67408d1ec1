// The range pages' commands in the simulated instruments: the sensor serial
// number and limits written into what command 14 reads, refusals, the
// three-value custom unit of b711r21, and the temperature range of 141/142.
#include "sim/range_commands.h"

#include <gtest/gtest.h>

#include <cstring>

#include "frame_path.h"
#include "platform/implementation_settings.h"

namespace sim {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Takes its argument by value and puts the two configured guard bytes in front, so the caller's
// bytes stay unchanged.
Bytes Guard(Bytes rest) {
    const auto& g = korvane::GetImplementationSettings().guardPrefix;
    rest.insert(rest.begin(), {g[0], g[1]});
    return rest;
}

// Shifting out the high byte first gives the wire order on any host: 4.0f has the bits 0x40800000
// and becomes 40 80 00 00.
Bytes FloatBytes(float f) {
    std::uint32_t bits;
    std::memcpy(&bits, &f, 4);
    return {std::uint8_t(bits >> 24), std::uint8_t(bits >> 16), std::uint8_t(bits >> 8), std::uint8_t(bits)};
}

Bytes Cat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(RangeCommands, SerialAndLimitsReadBackWithCommand14) {
    for (const char* profile : {"b711", "b711r21", "b711r23", "b713", "b712", "b712t", "b712u", "temp", "temp-range"}) {
        SimDevice device(*FindProfile(profile), 0);
        ASSERT_EQ(SendThroughFrames(device, 49, {0x12, 0x34, 0x56}).responseCode, 0) << profile;
        const Bytes limits = Cat(Cat({0, 0, 12}, FloatBytes(500.0f)), FloatBytes(-20.0f));
        ASSERT_EQ(SendThroughFrames(device, 132, Guard(limits)).responseCode, 0) << profile;
        const Bytes sensor = SendThroughFrames(device, 14).data;
        ASSERT_GE(sensor.size(), 12u) << profile;
        // Two commands fill one reply: the three serial bytes come from 49, the unit 12 and both
        // limits from 132. The two zeros in front of the unit in the 132 request are not among
        // these 12 bytes.
        EXPECT_EQ(Bytes(sensor.begin(), sensor.begin() + 12),
                  Cat(Cat({0x12, 0x34, 0x56, 12}, FloatBytes(500.0f)), FloatBytes(-20.0f)))
            << profile;
    }
}

TEST(RangeCommands, Refusals) {
    struct Case {
        const char* what;
        std::uint8_t command;
        Bytes request;
        bool protect;
        std::uint8_t responseCode;
    };
    // Each request has one thing wrong. The 13 zero bytes have the full length of a limits
    // request, 2 + 11, so their code 2 comes from the guard and not from the length.
    const Case cases[] = {
        {"short serial", 49, {1, 2}, false, 5},
        {"serial while protected", 49, {1, 2, 3}, true, 7},
        {"limits without the guard", 132, Bytes(13, 0), false, 2},
        {"limits short", 132, Guard({0, 0, 12}), false, 5},
        {"limits while protected", 132, Guard(Bytes(11, 0)), true, 7},
    };
    for (const Case& c : cases) {
        SimDevice device(*FindProfile("b711"), 0);
        // Sets the protection flag directly in the record, so the case does not depend on command
        // 169.
        if (c.protect) MutableRecord(device.State(), "pv", 17)[15] = 1;
        EXPECT_EQ(SendThroughFrames(device, c.command, c.request).responseCode, c.responseCode) << c.what;
    }
}

TEST(RangeCommands, TheThreeValueCustomUnitKeepsTheDivisorThird) {
    const auto& s = korvane::GetImplementationSettings();
    SimDevice device(*FindProfile(range::kProfileThreeValueUnit), 0);
    EXPECT_EQ(SendThroughFrames(device, 239).responseCode, 5) << "the guard prefix is needed";
    const Bytes divisor = {s.guardPrefix[0], s.customUnitValueSelector, 0x40, 0x80, 0, 0};   // 4.0
    // This short form keeps the first guard byte and puts the value selector in place of the
    // second, followed by one float.
    ASSERT_EQ(SendThroughFrames(device, 238, divisor).responseCode, 0);
    const Bytes reply = SendThroughFrames(device, 239, Guard({})).data;
    ASSERT_EQ(reply.size(), 20u);
    EXPECT_EQ(Bytes(reply.begin() + 16, reply.end()), FloatBytes(4.0f));
    // The factor keeps its 1.0, so writing the divisor must not touch the values before it.
    EXPECT_EQ(Bytes(reply.begin() + 6, reply.begin() + 10), FloatBytes(1.0f)) << "the factor";
}

TEST(RangeCommands, TemperatureRangeWritesAndConvertsOnAUnitChange) {
    // A copy, so that adding the temperature range leaves the registered profile as it was.
    DeviceProfile profile = *FindProfile("b711");
    range::AddTemperatureRange(profile);
    SimDevice device(profile, 0);
    EXPECT_EQ(SendThroughFrames(device, 141, {0}).data,
              Cat(Cat({0, 32}, FloatBytes(150.0f)), FloatBytes(-50.0f)));
    EXPECT_EQ(SendThroughFrames(device, 141, {1}).responseCode, 2);
    // Unit only: degF, the same temperatures.
    const Bytes unitOnly = Guard(Cat({0, 33}, Bytes(8, 0)));
    ASSERT_EQ(SendThroughFrames(device, 142, unitOnly).responseCode, 0);
    // With a first byte of 0 the eight value bytes are ignored and the kept range is converted:
    // 150 × 1.8 + 32 = 302 and -50 × 1.8 + 32 = -58.
    EXPECT_EQ(SendThroughFrames(device, 141, {0}).data, Cat(Cat({0, 33}, FloatBytes(302.0f)), FloatBytes(-58.0f)));
    // Unit and values.
    const Bytes range = Guard(Cat(Cat({1, 32}, FloatBytes(80.0f)), FloatBytes(10.0f)));
    ASSERT_EQ(SendThroughFrames(device, 142, range).responseCode, 0);
    // A first byte of 1 takes the values as given in the new unit, with no conversion from degF.
    EXPECT_EQ(SendThroughFrames(device, 141, {0}).data, Cat(Cat({0, 32}, FloatBytes(80.0f)), FloatBytes(10.0f)));
    // Two different twelves: the request carries unit code 12, kPa, and the device refuses it with
    // response code 12.
    EXPECT_EQ(SendThroughFrames(device, 142, Guard(Cat({1, 12}, Bytes(8, 0)))).responseCode, 12) << "kPa";
    EXPECT_EQ(SendThroughFrames(device, 142, Guard(Cat({2, 32}, Bytes(8, 0)))).responseCode, 2);
}

}  // namespace
}  // namespace sim
