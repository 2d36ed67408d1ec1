/*
 * Tests the simulated B713 level instrument through whole request and reply frames, so framing and
 * check byte take part along with the command itself. The fixture sends a command, takes the reply
 * apart and decodes the settings from the device state for comparison. The tests cover writes that
 * read back, refusals that leave the settings alone, and write protection together with backup and
 * restore. The last test builds each firmware's menu key and looks for its page in the menu
 * source.
 */
#include "sim/b713_profile.h"

#include <gtest/gtest.h>

#include "test_bytes.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "menu_source.h"
#include "platform/implementation_settings.h"
#include "protocol/byte_order.h"
#include "sim/sim_device.h"
#include "sim/sim_frame.h"
#include "frame_path.h"

namespace sim {
namespace {

using Bytes = std::vector<std::uint8_t>;
using namespace test_bytes;

constexpr std::uint8_t kWriteProtected = 7;

// Joins a list of parts in order, which lets a request be written as guard, codes and floats side
// by side without nested calls.
Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

using Reply = FrameReply;

class B713Device : public ::testing::Test {
protected:
    B713Device() : device_(*FindProfile(b713::kProfileName), 0) {}

    Reply Send(std::uint8_t command, const Bytes& data = {}) {
        Reply r = SendThroughFrames(device_, command, data);
        // 0xFF is what SendThroughFrames leaves when no valid reply came back. EXPECT is needed
        // because a gtest ASSERT cannot be used in a function that returns a value.
        EXPECT_NE(r.responseCode, 0xFF) << "no valid reply to " << int(command);
        return r;
    }

    b713::Settings Settings() const { return b713::ReadSettings(device_.State()); }

    SimDevice device_;
};

TEST_F(B713Device, LevelCommandsAreKeptAndReadBack) {
    // Float 1 alarm limits: 145 writes unit and value, 144 reads them with its selector.
    const Bytes lower = Cat({Guard(), {5, 48}, Float(12.5f)});
    ASSERT_EQ(Send(145, lower).data, lower) << "the reply repeats the request";
    // The request carries the selector alone, without guard; the answer is selector, unit and
    // value.
    EXPECT_EQ(Send(144, {5}).data, Cat({{5, 48}, Float(12.5f)}));
    EXPECT_FLOAT_EQ(Settings().lowerAlarmLimit, 12.5f);
    // Selector 6 is the upper limit. It still has its own unit 49 and 1900, so writing selector 5
    // did not touch it.
    EXPECT_EQ(Send(144, {6}).data, Cat({{6, 49}, Float(1900.0f)}));

    // Custom unit: 238 writes codes, factor and code; 239 reads them after a 0,
    // with the unit block float the additional functions page writes.
    const Bytes unit = Cat({Guard(), {12, 33, 26, 26, 26}, Float(500.0f), {2}});
    ASSERT_EQ(Send(238, unit).data, unit);
    // 15 bytes: the leading 0, five codes, the factor, the closing code and the unit block float,
    // still 0 as nothing has written it.
    EXPECT_EQ(Send(239).data, Cat({{0, 12, 33, 26, 26, 26}, Float(500.0f), {2}, Float(0.0f)}));

    // Configuration flags and the identification record.
    Bytes config = Cat({Guard(), {0, 0x12, 0x60}});
    // Guard and three record bytes make 5; zeros fill the request up to 20.
    config.resize(20, 0);
    ASSERT_EQ(Send(201, config).responseCode, 0);
    EXPECT_EQ(Send(202, Cat({Guard(), {0, 0, 0}})).data, (Bytes{0, 0x12, 0x60}));
    EXPECT_EQ(Send(202, Cat({Guard(), {255, 0, 0}})).data, (Bytes{255, 0x03, 0x00, 0x06}));
}

TEST_F(B713Device, RefusesWhatTheInstrumentCannotTake) {
    // Inverting the first byte makes it differ whatever the guard is, while the second byte and
    // the length stay right.
    const Bytes wrongGuard{static_cast<std::uint8_t>(Guard()[0] ^ 0xFF), Guard()[1]};
    // One refused request and its expected code: 12 for a unit that does not fit, 2 for a bad
    // guard, selector or value, 5 for too few bytes.
    struct Bad {
        const char* name;
        std::uint8_t command;
        Bytes data;
        std::uint8_t responseCode;
    } cases[] = {
        {"pressure unit", 44, {12}, 12},
        {"limit in a pressure unit", 145, Cat({Guard(), {5, 12}, Float(1.0f)}), 12},
        {"limit without guard", 145, Cat({wrongGuard, {5, 49}, Float(1.0f)}), 2},
        {"unknown limit", 144, {4}, 2},
        {"short limit", 145, Cat({Guard(), {5, 49}}), 5},
        {"unit code past the table", 238, Cat({Guard(), {40, 0, 0, 0, 0}, Float(1.0f), {0}}), 2},
        {"short custom unit", 238, Cat({Guard(), {0, 0}}), 5},
        {"square root", 47, {1}, 2},
    };
    // Taken before the loop, as all cases run on the same device: a refused request that still
    // changed one of the compared fields would show afterwards.
    const b713::Settings before = Settings();
    for (const Bad& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Send(c.command, c.data).responseCode, c.responseCode);
    }
    const b713::Settings after = Settings();
    EXPECT_EQ(after.rangeUnit, before.rangeUnit);
    EXPECT_EQ(after.customUnit, before.customUnit);
    EXPECT_EQ(after.transferFunction, 0);
}

TEST_F(B713Device, WriteProtectionAndBackup) {
    // The backup is taken while the upper limit is still 1900, before the next line changes it to
    // 1000.
    ASSERT_EQ(Send(240, Guard()).responseCode, 0);
    ASSERT_EQ(Send(145, Cat({Guard(), {6, 49}, Float(1000.0f)})).responseCode, 0);
    ASSERT_EQ(Send(169, {1}).responseCode, 0);
    EXPECT_EQ(Send(145, Cat({Guard(), {6, 49}, Float(5.0f)})).responseCode, kWriteProtected);
    EXPECT_EQ(Send(238, Cat({Guard(), {0, 0, 0, 0, 0}, Float(1.0f), {0}})).responseCode, kWriteProtected);
    EXPECT_EQ(Send(163, {0}).responseCode, kWriteProtected);
    // Neither the refused 5.0 nor the backup's 1900, but the last value written before protection
    // went on.
    EXPECT_FLOAT_EQ(Settings().upperAlarmLimit, 1000.0f);
    ASSERT_EQ(Send(169, {0}).responseCode, 0);

    // This one damping value makes command 34 restore the backup. It comes from the settings so
    // that test and device agree on it.
    const float restore = korvane::GetImplementationSettings().restoreBackupDamping;
    ASSERT_EQ(Send(34, Float(restore)).responseCode, 0);
    EXPECT_FLOAT_EQ(Settings().upperAlarmLimit, 1900.0f) << "the backup's limit is back";
}

// The width is fixed by digits: small values get leading zeros, and bits above the width are
// dropped.
std::string Hex(unsigned value, int digits) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) out.push_back(kDigits[(value >> shift) & 0xF]);
    return out;
}

TEST(B713Menu, EachFirmwareHasItsOwnKeyAndBasicSettingsPage) {
    // Pairs each firmware's profile with the page its menu must contain; the page differs because
    // the firmwares have different basic settings.
    for (const auto& [name, page] : {std::pair{b713::kProfileName, "BasicSetPage02.dll"},
                                     std::pair{b713::kCutOffProfileName, "BasicSetPage05.dll"}}) {
        SCOPED_TRACE(std::string(name));
        const DeviceProfile* profile = FindProfile(name);
        ASSERT_NE(profile, nullptr);
        const std::string key = Hex(profile->identity.manufacturer, 4) + Hex(profile->identity.deviceType, 4) +
                                Hex(b713::kIdentification[2], 2) + Hex(profile->identity.softwareRevision, 2);
        std::ifstream in(std::string(KORVANE_MENU_SOURCE_DIR) + "/" + key + "B.menu");
        ASSERT_TRUE(in) << key;
        std::stringstream text;
        text << in.rdbuf();
        const korvane::MenuSourceResult source = korvane::ParseMenuSource(text.str());
        ASSERT_EQ(source.error, "");
        // Adds one for each matching page in any group, so the final 1 means present and not
        // repeated.
        int found = 0;
        for (const auto& group : source.menu.groups)
            for (const auto& p : group.pages) found += p.library == page;
        EXPECT_EQ(found, 1);
    }
}

}  // namespace
}  // namespace sim
