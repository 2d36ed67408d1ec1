// The self-test, key-test and additional-functions commands the maker's
// instruments share: what each family answers, what it refuses, and that a
// write reads back.
#include "sim/general_commands.h"

#include <gtest/gtest.h>

#include "frame_path.h"
#include "platform/implementation_settings.h"
#include "sim/b711_firmware_profiles.h"
#include "sim/b711_profile.h"
#include "sim/b713_profile.h"

namespace sim {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Puts the guard in front of a copy of the data; Guard({}) is the guard alone, which is the whole
// request for some reads.
Bytes Guard(Bytes rest) {
    const auto& g = korvane::GetImplementationSettings().guardPrefix;
    rest.insert(rest.begin(), {g[0], g[1]});
    return rest;
}

// One request with the response code it must get. The profile is part of the case because families
// treat the same command differently: 239 without data answers 5 on the b711 profile but 0 on the
// R11 one.
struct Exchange {
    const char* what;
    std::string_view profile;
    std::uint8_t command;
    Bytes request;
    std::uint8_t responseCode;
};

TEST(GeneralCommands, RefusalsAndAnswersOfEachFamily) {
    const auto& s = korvane::GetImplementationSettings();
    const Exchange cases[] = {
        {"key state", b711::kProfileName, 244, {}, 0},
        {"self test", b713::kProfileName, 48, {}, 0},
        {"raw temperature", b711::kProfileName, 200, {4}, 0},
        {"raw temperature, other selector", b711::kProfileName, 200, {5}, 2},
        {"custom unit read without the guard", b711::kProfileName, 239, {}, 5},
        {"custom unit read", b711::kProfileName, 239, Guard({}), 0},
        {"238 with an unknown selector", b711::kProfileName, 238, {s.guardPrefix[0], 0x00, 1, 2, 3, 4}, 2},
        {"238 density", b711::kProfileName, 238, {s.guardPrefix[0], s.customUnitValueSelector, 0x3F, 0x80, 0, 0}, 0},
        {"direction 2", b711::kProfileName, 201, Guard({192, 2, 0}), 2},
        {"commit", b711::kProfileName, 201, Guard({254}), 0},
        {"LCD unit code past the table", b711::kProfileR11, 238, Guard({31, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), 2},
        {"LCD unit read needs no data", b711::kProfileR11, 239, {}, 0},
        {"level correction read", b713::kProfileName, 202, Guard({8, 0, 0}), 0},
    };
    for (const Exchange& c : cases) {
        // A new device for each case, so that a write such as the density or the commit cannot
        // influence the cases after it.
        SimDevice device(*FindProfile(c.profile), 0);
        EXPECT_EQ(SendThroughFrames(device, c.command, c.request).responseCode, c.responseCode) << c.what;
    }
}

TEST(GeneralCommands, KeysAndWritesReadBack) {
    SimDevice device(*FindProfile(b711::kProfileName), 0);
    EXPECT_EQ(SendThroughFrames(device, 244).data, (Bytes{general::kAllKeysUpPaired, 0, 0}));
    // Sets the key in the device state, not by a command, standing in for a key pressed on the
    // instrument.
    general::SetKeyState(device.State(), 0x10);
    // at() throws on an empty reply, where [] would be undefined behaviour.
    EXPECT_EQ(SendThroughFrames(device, 244).data.at(0), 0x10);

    // After the guard, the slope takes bytes 4 to 7 and the offset bytes 9 to 12, counted from the
    // record number 8. The read returns them at the same places; 41 C8 00 00 is 25.0.
    const Bytes correction = Guard({8, 0, 0, 0, 0xBC, 0xC6, 0x53, 0x7A, 0, 0x41, 0xC8, 0, 0, 0, 0, 0, 0, 0, 0});
    ASSERT_EQ(SendThroughFrames(device, 201, correction).responseCode, 0);
    const Bytes read = SendThroughFrames(device, 202, Guard({8, 0, 0})).data;
    // The ranges below reach up to byte 12, so a shorter reply has to stop the test here.
    ASSERT_GE(read.size(), 13u);
    EXPECT_EQ(Bytes(read.begin() + 4, read.begin() + 8), (Bytes{0xBC, 0xC6, 0x53, 0x7A})) << "slope";
    EXPECT_EQ(Bytes(read.begin() + 9, read.begin() + 13), (Bytes{0x41, 0xC8, 0, 0})) << "offset";

    SendThroughFrames(device, 201, Guard({254}));
    // The commit shows in the device state: the first byte of its record becomes 1.
    EXPECT_EQ(Record(device.State(), general::kCommitRecord)[0], 1);
}

}  // namespace
}  // namespace sim
