/*
 * Tests the simulated float flow meter by calling its command handler directly, without frames. It
 * covers the medium records for gas and liquid, the reset of the total, write protection and the
 * presence of its menu file. Writes are checked in the reply as well as in the device state.
 */
#include "sim/floatflow_profile.h"

#include <gtest/gtest.h>

#include "test_bytes.h"

#include <cstdio>
#include <filesystem>

#include "sim/sim_device.h"

namespace sim {
namespace {

using Bytes = std::vector<std::uint8_t>;
using namespace test_bytes;
namespace ff = floatflow;

// Guard, medium and pairs of 5 bytes (number and float), padded with zeros to 18. Three gas pairs
// fill it exactly: 2 + 1 + 15.
Bytes Write145(std::uint8_t medium, const Bytes& pairs) {
    Bytes b = Cat(Guard(), Bytes{medium});
    b = Cat(b, pairs);
    b.resize(18, 0);
    return b;
}

TEST(FloatFlow, MediumRecordsWrittenReadBackAndTotalsReset) {
    SimDevice device{*FindProfile(ff::kProfileName), 0};
    auto r = device.Respond(144, Bytes{ff::kGas});
    ASSERT_EQ(r.responseCode, 0);
    // Two medium bytes and three pairs of 5 bytes give 17; the liquid reply below has two pairs
    // and so 12.
    ASSERT_EQ(r.data.size(), 17u);
    EXPECT_EQ(r.data[0], ff::kGas);
    EXPECT_EQ(r.data[1], ff::kLiquid);   // the configured medium
    // The third pair starts at 2 + 5 + 5 = 12 with its number, so its value lies at 13 to 16.
    EXPECT_EQ(Bytes(r.data.begin() + 13, r.data.end()), Float(293.15f));

    // A gas record makes the gas the configured medium; the liquid stays.
    const Bytes gas = Cat(Cat(Cat(Bytes{2}, Float(1.2f)), Cat(Bytes{3}, Float(0.5f))), Cat(Bytes{4}, Float(300.0f)));
    r = device.Respond(145, Write145(ff::kGas, gas));
    ASSERT_EQ(r.responseCode, 0);
    EXPECT_EQ(r.data, Write145(ff::kGas, gas));
    EXPECT_EQ(ff::MediumType(device.State()), ff::kGas);
    // The index counts from 0, so 2 is the third pair, written above with number 4.
    EXPECT_FLOAT_EQ(ff::MediumPair(device.State(), ff::kGas, 2).value, 300.0f);
    EXPECT_FLOAT_EQ(ff::MediumPair(device.State(), ff::kLiquid, 1).value, 7.93f);
    r = device.Respond(144, Bytes{ff::kLiquid});
    ASSERT_EQ(r.data.size(), 12u);
    EXPECT_EQ(r.data[1], ff::kGas);

    // The total must be above zero first, or the zero after the reset would prove nothing.
    EXPECT_GT(ff::Total(device.State()), 0.0f);
    EXPECT_EQ(device.Respond(143, Guard()).responseCode, 0);
    EXPECT_EQ(ff::Total(device.State()), 0.0f);

    // Refusals: unknown medium, no guard, short requests.
    EXPECT_EQ(device.Respond(144, Bytes{2}).responseCode, 2);
    EXPECT_EQ(device.Respond(144, Bytes{}).responseCode, 5);
    EXPECT_EQ(device.Respond(145, Write145(2, gas)).responseCode, 2);
    Bytes noGuard = Write145(ff::kGas, gas);
    noGuard[0] ^= 0xFF;
    EXPECT_EQ(device.Respond(145, noGuard).responseCode, 2);
    Bytes shortWrite = Write145(ff::kGas, gas);
    // Guard and medium survive the cut, so only the length is wrong.
    shortWrite.resize(10);
    EXPECT_EQ(device.Respond(145, shortWrite).responseCode, 5);
}

TEST(FloatFlow, WriteProtectionRefusesWritesAndTheReset) {
    // Works on a copy, so the protection byte set here does not reach the shared profile or other
    // tests.
    DeviceProfile profile = *FindProfile(ff::kProfileName);
    profile.records["pv"][15] = 1;
    SimDevice device{profile, 0};
    EXPECT_EQ(device.Respond(145, Write145(ff::kLiquid, Cat(Bytes{1}, Float(1.0f)))).responseCode, 7);
    EXPECT_EQ(device.Respond(143, Guard()).responseCode, 7);
    EXPECT_GT(ff::Total(device.State()), 0.0f);
}

TEST(FloatFlow, ItsMenuFileExists) {
    // 4 + 4 + 2 + 2 digits and the closing null take 13 of the 16 characters.
    char key[16];
    std::snprintf(key, sizeof key, "%04X%04X%02X%02X", ff::kManufacturer, ff::kDeviceType, ff::kIdentification[2],
                  ff::kSoftwareRevision);
    EXPECT_TRUE(std::filesystem::exists(std::string(KORVANE_MENU_SOURCE_DIR) + "/" + key + "B.menu")) << key;
}

}  // namespace
}  // namespace sim
