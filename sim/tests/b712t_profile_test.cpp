/*
 * Runs a simulated B712 transmitter through raw command bytes and compares its reply bytes,
 * response codes and decoded settings with fixed expectations. Fixture tests start from a fresh
 * device of the first firmware, while tests of the dryness firmware build their own. Requests go
 * through Respond, which may change the device state, and ReadSettings decodes that state, so a
 * write can be checked apart from its reply. The record commands carry the guard prefix in front
 * of their data. The last test needs no device: it checks that each firmware's key leads to a menu
 * source with the expected pages.
 */
#include "sim/b712t_profile.h"

#include <gtest/gtest.h>

#include "test_bytes.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "menu_source.h"

#include "platform/implementation_settings.h"
#include "protocol/byte_order.h"
#include "sim/b711_profile.h"
#include "sim/sim_device.h"

namespace sim {
namespace {

using Bytes = std::vector<std::uint8_t>;
using namespace test_bytes;

// Takes its argument by value, so the two guard bytes go into a copy and the caller's bytes stay
// as they were.
Bytes Guarded(Bytes rest) {
    const auto& g = korvane::GetImplementationSettings().guardPrefix;
    rest.insert(rest.begin(), {g[0], g[1]});
    return rest;
}

class B712tDevice : public ::testing::Test {
protected:
    CommandReply Send(std::uint8_t command, const Bytes& data = {}) { return device_.Respond(command, data); }
    b712t::Settings Settings() const { return b712t::ReadSettings(device_.State()); }
    SimDevice device_{*FindProfile(b712t::kProfileName), 0};
};

TEST_F(B712tDevice, IdentityPicksItsOwnMenuKeys) {
    const DeviceProfile* first = FindProfile(b712t::kProfileName);
    const DeviceProfile* dryness = FindProfile(b712t::kDrynessProfileName);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(dryness, nullptr);
    EXPECT_EQ(first->identity.manufacturer, 0x5C3D);
    EXPECT_EQ(first->identity.deviceType, 0xB712);
    // The revision ends the menu key, so equal revisions would send both firmwares to the same
    // menu file.
    EXPECT_NE(first->identity.softwareRevision, dryness->identity.softwareRevision);
    // The identification record read at connect.
    const auto id = device_.Respond(202, Guarded({255, 0, 0}));
    ASSERT_EQ(id.responseCode, 0);
    EXPECT_EQ(id.data, (Bytes{255, 0x02, 0x00, 0x05}));
}

TEST_F(B712tDevice, KindRecordReadAndWritten) {
    auto r = Send(204, Guarded({31, 0, 0}));
    ASSERT_EQ(r.responseCode, 0);
    ASSERT_GE(r.data.size(), 2u);
    EXPECT_EQ(r.data[0], 31);
    EXPECT_EQ(r.data[1], b712t::kFlow);
    EXPECT_EQ(Send(204, Guarded({30, 0, 0})).responseCode, 2);
    // Five bytes long like the accepted read above, so the length cannot be the cause of this
    // refusal.
    EXPECT_EQ(Send(204, Bytes{0, 0, 31, 0, 0}).responseCode, 2) << "no guard prefix";

    r = Send(203, Guarded({31, b712t::kTemperature, 0, 0, 0}));
    ASSERT_EQ(r.responseCode, 0);
    EXPECT_EQ(r.data, Guarded({31, b712t::kTemperature, 0, 0, 0}));
    EXPECT_EQ(Settings().pvKind, b712t::kTemperature);
    // The guard and record number are right here and only the length is short, hence 5 and not 2.
    EXPECT_EQ(Send(203, Guarded({31, 1})).responseCode, 5);
}

TEST_F(B712tDevice, UnitChangeConvertsTheRangeWithinItsFamily) {
    // 0..100 m3/h to l/h: the same flow in the new unit.
    ASSERT_EQ(Send(44, {138}).responseCode, 0);
    auto s = Settings();
    EXPECT_EQ(s.rangeUnit, 138);
    // 100 m3/h times 1000 l per m3 gives 100000 l/h.
    EXPECT_FLOAT_EQ(s.upperRange, 100000.0f);
    const auto sensor = Send(14);
    ASSERT_GE(sensor.data.size(), 8u);
    EXPECT_EQ(sensor.data[3], 138);
    // The sensor limit follows the unit byte, in bytes 4 to 7, and is converted too: 500000 l/h is
    // 500 m3/h.
    EXPECT_FLOAT_EQ(hart::GetFloatBE(std::span(sensor.data).subspan(4).first<4>()), 500000.0f);
    // Into another family the numbers stay.
    ASSERT_EQ(Send(44, {75}).responseCode, 0);
    EXPECT_FLOAT_EQ(Settings().upperRange, 100000.0f);
    // A unit it does not know is refused and changes nothing.
    EXPECT_EQ(Send(44, {250}).responseCode, 12);
    EXPECT_EQ(Settings().rangeUnit, 75);
    // Command 35 takes the unit, then the upper and then the lower range value.
    Bytes range{99};
    for (auto b : Float(1.0f)) range.push_back(b);
    for (auto b : Float(0.0f)) range.push_back(b);
    EXPECT_EQ(Send(35, range).responseCode, 12);
    // Only the unit byte changes, which shows that the refusal above came from unit 99 and not
    // from the two floats.
    range[0] = 19;
    EXPECT_EQ(Send(35, range).responseCode, 0);
    EXPECT_EQ(Settings().rangeUnit, 19);
    EXPECT_FLOAT_EQ(Settings().upperRange, 1.0f);
}

TEST_F(B712tDevice, DisplayLinesByFirmware) {
    EXPECT_EQ(Send(165, {1, b712t::kDryness, 0, 0}).responseCode, 2) << "the first firmware has no dryness";
    ASSERT_EQ(Send(165, {1, 6, 0, 0}).responseCode, 0);
    EXPECT_EQ(Settings().line1, 1);
    EXPECT_EQ(Settings().line2, 6);
    EXPECT_EQ(Send(165, {3, 6, 0, 0}).responseCode, 2);

    SimDevice later(*FindProfile(b712t::kDrynessProfileName), 0);
    ASSERT_EQ(later.Respond(165, Bytes{0, b712t::kDryness, 0, 0}).responseCode, 0);
    EXPECT_EQ(b712t::ReadSettings(later.State()).line2, b712t::kDryness);
}

TEST_F(B712tDevice, WriteProtectionRefusesWritesButNotItsOwnSwitch) {
    // Command 169 has to work while protection is on, or the device could not be unlocked again.
    ASSERT_EQ(Send(169, {1}).responseCode, 0);
    EXPECT_EQ(Send(44, {28}).responseCode, 7);
    EXPECT_EQ(Send(165, {0, 3, 0, 0}).responseCode, 7);
    EXPECT_EQ(Send(203, Guarded({31, 2, 0, 0, 0})).responseCode, 7);
    ASSERT_EQ(Send(169, {0}).responseCode, 0);
    // The same request that got 7 above now passes, so protection was the only obstacle.
    EXPECT_EQ(Send(44, {28}).responseCode, 0);
}

TEST_F(B712tDevice, CutOffRecordAndBackupAsTheFamilyKeepsThem) {
    Bytes write = Guarded({10, 0, 0, 57});
    for (auto b : Float(12.5f)) write.push_back(b);
    // Guard, record head and float make 10 bytes; filler brings the request to 20.
    write.resize(20, 0xA5);
    // The backup must be taken before the write, since it is what keeps the old cut-off of 1.5 for
    // the restore.
    ASSERT_EQ(Send(240, Guarded({})).responseCode, 0);
    ASSERT_EQ(Send(201, write).responseCode, 0);
    EXPECT_FLOAT_EQ(Settings().cutOffValue, 12.5f);
    const auto read = Send(202, Guarded({10, 0, 0}));
    ASSERT_EQ(read.responseCode, 0);
    ASSERT_GE(read.data.size(), 8u);
    EXPECT_EQ(read.data[3], 57);
    // Restoring the backup brings the old value back.
    const auto restore = Send(34, Float(korvane::GetImplementationSettings().restoreBackupDamping));
    ASSERT_EQ(restore.responseCode, 0);
    EXPECT_FLOAT_EQ(Settings().cutOffValue, 1.5f);
    EXPECT_EQ(Send(184).responseCode, 64) << "no function flags in this family";
}

// Takes four bits at a time from the top and keeps leading zeros: Hex(5, 2) shifts by 4 and then 0
// and gives "05".
std::string Hex(unsigned value, int digits) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) out.push_back(kDigits[(value >> shift) & 0xF]);
    return out;
}

// Each firmware's device key names a menu source with its own basic settings page.
// The later firmware's dryness records: written, read back, and refused
// when the switch's complement does not match, the temperature lies outside
// 0 < t <= 40 or the firmware has no dryness.
TEST(B712tDryness, RecordsReadBackAndRefusals) {
    SimDevice device{*FindProfile(b712t::kDrynessProfileName), 0};
    // Puts the record number first and pads to 18 bytes, so with the guard each write is 20 bytes
    // long.
    const auto record = [](std::uint8_t sub, Bytes head) {
        head.insert(head.begin(), sub);
        head.resize(18, 0);
        return Guarded(head);
    };
    // Three zero bytes after the record number put the float at bytes 4 to 7, where the read below
    // finds it.
    const auto temperature = [&](float t) { return record(61, Cat(Bytes{0, 0, 0}, Float(t))); };
    auto r = device.Respond(204, Guarded({60, 0, 0}));
    ASSERT_EQ(r.responseCode, 0);
    // The switch starts at 0, followed by its complement 255.
    EXPECT_EQ(Bytes(r.data.begin(), r.data.begin() + 3), (Bytes{60, 0, 255}));
    EXPECT_EQ(device.Respond(203, record(60, {1, 254})).responseCode, 0);
    EXPECT_EQ(device.Respond(204, Guarded({60, 0, 0})).data[1], 1);
    // 40.0 is the upper bound itself and is still accepted; 40.01 below is not.
    EXPECT_EQ(device.Respond(203, temperature(40.0f)).responseCode, 0);
    r = device.Respond(204, Guarded({61, 0, 0}));
    EXPECT_EQ(Bytes(r.data.begin() + 4, r.data.begin() + 8), Float(40.0f));
    // In {2, 253} the complement matches, so it is the switch value 2 that is refused; {1, 1}
    // fails on the complement.
    for (const Bytes& refused : {record(60, {1, 1}), record(60, {2, 253}), temperature(0.0f), temperature(40.01f)})
        EXPECT_EQ(device.Respond(203, refused).responseCode, 2);
    // The stored float still starts with the first byte of 40.0, 0x42, where the refused 0.0 would
    // have left 0x00.
    EXPECT_EQ(device.Respond(204, Guarded({61, 0, 0})).data[4], Float(40.0f)[0]);
    SimDevice first{*FindProfile(b712t::kProfileName), 0};
    EXPECT_EQ(first.Respond(204, Guarded({60, 0, 0})).responseCode, 2);
}

TEST(B712tMenu, EachFirmwareFindsItsBasicSettingsPage) {
    const struct {
        std::uint8_t revision;
        const char* page;
    } cases[] = {{b712t::kSoftwareRevision, "BasicSetPage09.dll"},
                 {b712t::kDrynessSoftwareRevision, "BasicSetPage10.dll"},
                 {b712t::kDrynessSoftwareRevision, "DrynessCompensatePage01.dll"}};
    for (const auto& c : cases) {
        // Four digits each for manufacturer and device type and two each for identification byte
        // and revision make a key of 12 digits.
        const std::string key = Hex(b712t::kManufacturer, 4) + Hex(b712t::kDeviceType, 4) +
                                Hex(b712t::kIdentification[2], 2) + Hex(c.revision, 2);
        SCOPED_TRACE(key);
        std::ifstream in(std::string(KORVANE_MENU_SOURCE_DIR) + "/" + key + "B.menu");
        ASSERT_TRUE(in);
        std::stringstream text;
        text << in.rdbuf();
        const korvane::MenuSourceResult source = korvane::ParseMenuSource(text.str());
        // Stops here on a parse error, since counting pages in a menu that failed to parse would
        // only hide the cause.
        ASSERT_EQ(source.error, "");
        // Counts over all groups, so a missing page (0) fails as well as one listed twice (2).
        int found = 0;
        for (const auto& group : source.menu.groups)
            for (const auto& page : group.pages) found += page.library == c.page;
        EXPECT_EQ(found, 1);
    }
}

}  // namespace
}  // namespace sim
