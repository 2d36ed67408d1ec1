// The further B711 firmware profiles: each has its own device key and menu
// naming its basic settings page, and answers the command set and the range
// units of its firmware.
#include "sim/b711_firmware_profiles.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "menu_source.h"
#include "platform/implementation_settings.h"
#include "protocol/byte_order.h"
#include "sim/b711_profile.h"
#include "sim/sim_device.h"
#include "sim/sim_frame.h"
#include "frame_path.h"

namespace sim {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint8_t kNotImplemented = 64;
constexpr std::uint8_t kInvalidUnitsCode = 12;

// Takes the low 4 * digits bits of value, highest nibble first, so leading zeros stay: Hex(0x1A,
// 4) gives "001A". Anything above those bits is dropped, so digits must be wide enough for the
// field.
std::string Hex(unsigned value, int digits) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) out.push_back(kDigits[(value >> shift) & 0xF]);
    return out;
}

// The response code and data of one request through the frame path.
std::pair<std::uint8_t, Bytes> Send(SimDevice& device, std::uint8_t command, const Bytes& data = {}) {
    FrameReply r = SendThroughFrames(device, command, data);
    return {r.responseCode, std::move(r.data)};
}

// The nine data bytes of command 35: the unit, the upper range value 10.0 at offset 1 and the
// lower one at offset 5. The lower value is the zero fill of resize, which reads as 0.0.
Bytes Range(std::uint8_t unit) {
    Bytes b{unit};
    b.resize(9);
    hart::PutFloatBE(std::span(b).subspan(1).first<4>(), 10.0f);
    return b;
}

struct FirmwareCase {
    std::string_view profile;
    std::uint8_t softwareRevision;
    const char* page;
    bool display;                     // 164, 165, 184, 185 answered
    std::vector<std::uint8_t> units;  // a sample of accepted units
    // Units the firmware answers with code 12, both in command 44 and in command 35.
    std::vector<std::uint8_t> refused;
};

// The order within units matters: the last entry is the one left in force when the refused units
// are tried, so for R07 that is 44.
const std::vector<FirmwareCase>& Cases() {
    static const std::vector<FirmwareCase> cases{
        {b711::kProfileR07, b711::kSoftwareRevisionR07, "BasicSetPage07.dll", true, {242, 45, 44}, {200}},
        {b711::kProfileR11, b711::kSoftwareRevisionR11, "BasicSetPage11.dll", false, {45, 253}, {242, 44, 47}},
        {b711::kProfileR13, b711::kSoftwareRevisionR13, "BasicSetPage13.dll", true, {44, 47}, {242}},
    };
    return cases;
}

TEST(B711Firmware, MenuOfItsDeviceKeyNamesItsBasicSettingsPage) {
    for (const FirmwareCase& c : Cases()) {
        SCOPED_TRACE(std::string(c.profile));
        const DeviceProfile* p = FindProfile(c.profile);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->identity.softwareRevision, c.softwareRevision);
        // Twelve hex digits: four for the manufacturer, four for the device type, two for the
        // third identification byte and two for the software revision. A wrong digit shows up as a
        // menu file that does not open.
        const std::string key = Hex(p->identity.manufacturer, 4) + Hex(p->identity.deviceType, 4) +
                                Hex(b711::kIdentification[2], 2) + Hex(p->identity.softwareRevision, 2);
        std::ifstream in(std::string(KORVANE_MENU_SOURCE_DIR) + "/" + key + "B.menu");
        ASSERT_TRUE(in) << key;
        std::stringstream text;
        text << in.rdbuf();
        const korvane::MenuSourceResult source = korvane::ParseMenuSource(text.str());
        ASSERT_EQ(source.error, "");
        int found = 0;
        for (const auto& group : source.menu.groups)
            for (const auto& page : group.pages) found += page.library == c.page;
        // The comparison adds 0 or 1 for a page, so this fails on a missing page as well as on one
        // listed twice.
        EXPECT_EQ(found, 1);
    }
}

TEST(B711Firmware, AnswersTheCommandsAndUnitsOfItsFirmware) {
    const auto& g = korvane::GetImplementationSettings().guardPrefix;
    for (const FirmwareCase& c : Cases()) {
        SCOPED_TRACE(std::string(c.profile));
        SimDevice device(*FindProfile(c.profile), 0);
        // Compares two truth values: the commands must succeed where display is set and must fail
        // where it is not.
        for (const std::uint8_t command : {164, 184}) EXPECT_EQ(Send(device, command).first == 0, c.display);
        EXPECT_EQ(Send(device, 165, {0, 1, 2, 3}).first == 0, c.display);
        // The flags byte goes with its bitwise complement: 0x10 ^ 0xFF is 0xEF.
        EXPECT_EQ(Send(device, 185, {g[0], g[1], 0x10, 0xEF}).first == 0, c.display);
        if (!c.display) {
            // The check above accepts any failure; this one insists on the code for a command the
            // firmware does not have.
            EXPECT_EQ(Send(device, 164).first, kNotImplemented);
        }
        for (const std::uint8_t unit : c.units) {
            EXPECT_EQ(Send(device, 44, {unit}), (std::pair<std::uint8_t, Bytes>{0, {unit}})) << int(unit);
            // Command 35 carries the same unit again, so both ways of setting it have to accept it
            // and the unit in force stays this one.
            EXPECT_EQ(Send(device, 35, Range(unit)).first, 0) << int(unit);
        }
        const std::uint8_t kept = c.units.back();
        for (const std::uint8_t unit : c.refused) {
            EXPECT_EQ(Send(device, 44, {unit}).first, kInvalidUnitsCode) << int(unit);
            EXPECT_EQ(Send(device, 35, Range(unit)).first, kInvalidUnitsCode) << int(unit);
        }
        // Read from the device state and not from a reply, after both commands have been refused
        // for the units in the list.
        EXPECT_EQ(b711::ReadSettings(device.State()).rangeUnit, kept) << "a refused unit changes nothing";
        EXPECT_EQ(Send(device, 44, {}).first, 5) << "too few data bytes";
        // The construction record is the B711's, with the range unit in force.
        const auto construction = Send(device, 128);
        ASSERT_EQ(construction.second.size(), 22u);
        // Byte 13 follows the setting: for R11 it must be 253, the last unit accepted above.
        EXPECT_EQ(construction.second[13], kept);
        // The rest is the B711's: the cut-off record is read and written alike.
        EXPECT_EQ(Send(device, 202, {g[0], g[1], 10, 0, 0}).first, 0);
    }
}

}  // namespace
}  // namespace sim
