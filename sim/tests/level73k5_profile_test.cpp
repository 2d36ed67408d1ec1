/*
 * Sends framed requests to a simulated level instrument and checks the response codes, the reply
 * bytes and the settings decoded from the device state. The fixture gives each test its own
 * device; a test changes it with a write command, then looks at the result with the matching read
 * command or in the state itself. Requests 201 and 202 start with two guard bytes that the 202
 * reply leaves out, so a value sits two places lower in that reply than in the 201 request. The
 * last two tests need no device: they check the menu source found by the identification and the
 * override of the accepted pin state.
 */
#include "sim/level73k5_profile.h"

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
namespace l = level73k5;

constexpr std::uint8_t kWriteProtected = 7;
// Expected from 238 and 240 while the service pin state is not the accepted one.
constexpr std::uint8_t kAccessRestricted = 16;

// Four bytes must follow the offset, because first<4>() does not check the length: offset 9 needs
// a reply of at least 13 bytes.
float FloatAt(const Bytes& b, std::size_t at) { return hart::GetFloatBE(std::span(b).subspan(at).first<4>()); }

using Reply = FrameReply;

class Level73K5Device : public ::testing::Test {
protected:
    Level73K5Device() : device_(*FindProfile(l::kProfileName), 0) {}

    // The check is EXPECT and not ASSERT because ASSERT can only be used in a function that
    // returns void. The test therefore goes on with a reply whose code is 0xFF. The command is
    // cast to int so that it prints as a number and not as a character.
    Reply Send(std::uint8_t command, const Bytes& data = {}) {
        Reply r = SendThroughFrames(device_, command, data);
        EXPECT_NE(r.responseCode, 0xFF) << "no valid reply to " << int(command);
        return r;
    }
    // Decoded from the state at each call, so call it again after a write; a copy taken earlier
    // keeps the old values.
    l::Settings Settings() const { return l::ReadSettings(device_.State()); }
    // Reaches the state without a command, which the tests use to put the service pin into a
    // chosen state.
    void Modify(const std::function<void(DeviceState&)>& change) { change(device_.State()); }

    SimDevice device_;
};

struct ReadAfterWrite {
    const char* name;
    std::uint8_t writeCommand;
    Bytes writeData;
    std::uint8_t readCommand;
    Bytes readData;
    // Offset into the read reply where the expected bytes start; bytes before and after them are
    // not compared.
    std::size_t readAt;
    Bytes expected;
};

TEST_F(Level73K5Device, EveryWriteIsReadBack) {
    const Bytes g = Guard();
    // Three rows share the reply to command 15: the range unit and its two floats fill bytes 2 to
    // 10, the damping bytes 11 to 14, and the protection flag is byte 15. In the minimum level row
    // the unit goes out as 0 and reads back as 49, so what is stored can differ from the echoed
    // request.
    const std::vector<ReadAfterWrite> cases{
        {"range 35", 35, Cat(Cat({48}, Float(150.0f)), Float(10.0f)), 15, {}, 2, Cat(Cat({48}, Float(150.0f)), Float(10.0f))},
        {"damping 34", 34, Float(0.5f), 15, {}, 11, Float(0.5f)},
        {"alarm current 163", 163, {1}, 162, {}, 0, {1}},
        {"display 165", 165, {7, 8, 3, 0}, 164, {}, 0, {7, 8, 3, 0}},
        {"lower alarm limit 145", 145, Cat(Cat(g, {5, 49}), Float(12.5f)), 144, {5}, 0, Cat({5, 49}, Float(12.5f))},
        {"float 2 offset 145", 145, Cat(Cat(g, {10, 49}), Float(-3.0f)), 144, {10}, 2, Float(-3.0f)},
        {"custom unit 238", 238, Cat(g, Cat({0, 29, 39, 26, 26}, Cat(Float(500.0f), {253}))), 239, {}, 1,
         Cat({0, 29, 39, 26, 26}, Cat(Float(500.0f), {253}))},
        {"configuration 201/0", 201, Cat(g, {0, 0x11, 0xC0}), 202, Cat(g, {0, 0, 0}), 0, {0, 0x11, 0xC0}},
        {"output mode 201/92", 201, Cat(g, {92, 1, 0, 0}), 202, Cat(g, {92, 0, 0}), 0, {92, 1}},
        {"write protection 169", 169, {1}, 15, {}, 15, {1}},
        {"sensor serial number 49", 49, {0x12, 0x34, 0x56}, 14, {}, 0, {0x12, 0x34, 0x56}},
        {"float 2 additional offset 145, no unit", 145, Cat(Cat(g, {11, 0}), Float(-99.5f)), 144, {11}, 2,
         Float(-99.5f)},
        {"bottom offset 145, in millimetres", 145, Cat(Cat(g, {1, 0}), Float(42.0f)), 144, {1}, 2, Float(42.0f)},
        {"minimum level 145", 145, Cat(Cat(g, {2, 0}), Float(7.5f)), 144, {2}, 0, Cat({2, 49}, Float(7.5f))},
        {"sensor block 147", 147, Cat(g, {9, 9, 9, 161, 0x02, 0x00, 0x00, 0x20, 0x01, 0x00, 7, 193, 2, 0}), 146, {},
         2, {9, 9, 9, 161, 0x02, 0x00, 0x00, 0x20, 0x01, 0x00, 7, 193, 2, 0}},
        {"user trim count 201/3", 201, Cat(g, {3, 4}), 202, Cat(g, {3, 0, 0}), 0, {3, 4}},
    };
    for (const ReadAfterWrite& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row needs a fresh device. The row that turns write protection on would otherwise
        // make the 145 writes after it answer 7.
        device_ = SimDevice(*FindProfile(l::kProfileName), 0);
        const Reply write = Send(c.writeCommand, c.writeData);
        ASSERT_EQ(write.responseCode, 0);
        // Compares the shorter of the two lengths, so the reply may be shorter or longer than the
        // request without running past either end.
        EXPECT_EQ(Bytes(write.data.begin(), write.data.begin() + std::min(write.data.size(), c.writeData.size())),
                  Bytes(c.writeData.begin(), c.writeData.begin() + std::min(write.data.size(), c.writeData.size())))
            << "the reply repeats the request";
        const Reply read = Send(c.readCommand, c.readData);
        ASSERT_EQ(read.responseCode, 0);
        // Must come before the iterators below are formed. The sensor block row, for example,
        // needs 2 + 14 = 16 bytes.
        ASSERT_GE(read.data.size(), c.readAt + c.expected.size());
        EXPECT_EQ(Bytes(read.data.begin() + static_cast<std::ptrdiff_t>(c.readAt),
                        read.data.begin() + static_cast<std::ptrdiff_t>(c.readAt + c.expected.size())),
                  c.expected);
    }
}

TEST_F(Level73K5Device, AUserTrimPointNotHeldIsRefusedAndTheInspectionFirmwareIsItsOwnInstrument) {
    const Bytes g = Guard();
    EXPECT_EQ(Send(202, Cat(g, {5, 0, 0})).responseCode, 2) << "no point held yet";
    // Index 0; the two values at request bytes 6 and 11 of the 20.
    const Bytes write = Cat(Cat(Cat(g, {5, 0, 0, 0}), Cat(Float(10.0f), {0})), Cat(Float(20.0f), {0, 0, 0, 0, 0}));
    ASSERT_EQ(Send(201, write).responseCode, 0);
    const Reply point = Send(202, Cat(g, {5, 0, 0}));
    ASSERT_EQ(point.responseCode, 0);
    ASSERT_GE(point.data.size(), 13u);
    // The request had the values at 6 and 11; without the two guard bytes they stand at 4 and 9.
    EXPECT_FLOAT_EQ(FloatAt(point.data, 4), 10.0f);
    EXPECT_FLOAT_EQ(FloatAt(point.data, 9), 20.0f);
    // Index 11 gets the same code 2 that index 0 got above before its point was written.
    EXPECT_EQ(Send(202, Cat(g, {5, 11, 0})).responseCode, 2) << "11 points";

    const DeviceProfile* inspection = FindProfile(l::kInspectionProfileName);
    ASSERT_NE(inspection, nullptr);
    EXPECT_EQ(inspection->identity.softwareRevision, l::kInspectionSoftwareRevision);
    // The inspection profile differs in its software revision but must still carry the commands of
    // the full profile, here 172 and 146.
    EXPECT_TRUE(inspection->commands.count(172) != 0 && inspection->commands.count(146) != 0)
        << "made from the finished 73K5 profile";
}

TEST_F(Level73K5Device, OutputModeAndFlagBitFollowEachOther) {
    const Bytes g = Guard();
    ASSERT_EQ(Send(201, Cat(g, {92, 1, 0, 0})).responseCode, 0);
    // The mode was written through sub-code 92, yet the bit shows in the flags that sub-code 0
    // writes.
    EXPECT_EQ(Settings().configFlags1 & l::kOutputModeBit, l::kOutputModeBit);
    ASSERT_EQ(Send(201, Cat(g, {0, 0x12, 0x40})).responseCode, 0);
    // The other direction: these flag bytes leave the mode bit clear, so the mode falls from 1
    // back to 0.
    EXPECT_EQ(Settings().outputMode, 0);
    EXPECT_EQ(Send(201, Cat(g, {92, 2, 0, 0})).responseCode, 2) << "two modes only";
    EXPECT_EQ(Send(201, Cat(g, {7, 0, 0, 0})).responseCode, 2);
}

TEST_F(Level73K5Device, ServiceQueryReportsThePinStateAndWords) {
    // Taken from the settings and not written as a number, because the accepted state can be
    // overridden.
    const std::uint8_t accepted = korvane::GetImplementationSettings().servicePinAcceptedState;
    Reply r = Send(169, {0, 0});
    ASSERT_EQ(r.responseCode, 0);
    EXPECT_EQ(r.data, (Bytes{0, 0, 0, accepted}));
    Modify([](DeviceState& s) { l::SetServicePin(s, 3, 0x1234, 0xABCD); });
    r = Send(169, {0, 1});
    ASSERT_EQ(r.responseCode, 0);
    // After the echoed query come the state as 0, 3 and then both words, high byte first.
    EXPECT_EQ(r.data, (Bytes{0, 1, 0, 3, 0x12, 0x34, 0xAB, 0xCD}));
    EXPECT_EQ(Send(169, {0, 2}).responseCode, 2);
    // Two data bytes ask, while the single byte {1} used in other tests switches protection on.
    EXPECT_EQ(Settings().writeProtect, 0) << "a query changes no protection";
}

TEST_F(Level73K5Device, CustomUnitAndSavingNeedTheAcceptedPin) {
    const Bytes g = Guard();
    const Bytes unit = Cat(g, Cat({12, 33, 26, 26, 26}, Cat(Float(2000.0f), {253})));
    // State 0 can stand for a pin that is not accepted: the built-in accepted state is not 0, and
    // an override of "00" is refused.
    Modify([](DeviceState& s) { l::SetServicePin(s, 0); });
    EXPECT_EQ(Send(238, unit).responseCode, kAccessRestricted);
    EXPECT_EQ(Send(240, g).responseCode, kAccessRestricted);
    Modify([](DeviceState& s) { l::SetServicePin(s, korvane::GetImplementationSettings().servicePinAcceptedState); });
    EXPECT_EQ(Send(238, unit).responseCode, 0);
    EXPECT_FLOAT_EQ(Settings().customFactor, 2000.0f);

    // Saved settings come back with the load value of the damping command.
    ASSERT_EQ(Send(240, g).responseCode, 0);
    // Changed after the save on purpose. The saved value is 0, this write makes it 1, and the 0
    // found at the end can then only come from the saved settings.
    ASSERT_EQ(Send(163, {1}).responseCode, 0);
    ASSERT_EQ(Send(34, Float(korvane::GetImplementationSettings().restoreBackupDamping)).responseCode, 0);
    EXPECT_EQ(Settings().alarmCurrent, 0);
}

TEST_F(Level73K5Device, UnitChangeConvertsTheKeptValues) {
    ASSERT_EQ(Send(44, {45}).responseCode, 0);   // mm to m
    const l::Settings s = Settings();
    EXPECT_EQ(s.rangeUnit, 45);
    // The kept lengths are divided by 1000: an upper range of 2000 mm becomes 2 m, and 1900 mm
    // becomes 1.9 m.
    EXPECT_FLOAT_EQ(s.upperRange, 2.0f);
    EXPECT_FLOAT_EQ(s.values[0], 0.1f);
    EXPECT_FLOAT_EQ(s.values[1], 1.9f);
    const Reply r = Send(144, {6});
    ASSERT_EQ(r.responseCode, 0);
    EXPECT_EQ(r.data[1], 45);
    // Selector 6 reads the same value as values[1], in the new unit.
    EXPECT_FLOAT_EQ(FloatAt(r.data, 2), 1.9f);
    EXPECT_EQ(Send(44, {7}).responseCode, 12) << "not a length unit";
    EXPECT_EQ(Send(144, {4}).responseCode, 2);
    EXPECT_EQ(Send(144, {}).responseCode, 5);
}

TEST_F(Level73K5Device, WriteProtectionRefusesChanges) {
    // The writes below have the same form as ones accepted in the read-back table, so their code 7
    // comes from the protection and not from their content. Reading with command 15 still works.
    ASSERT_EQ(Send(169, {1}).responseCode, 0);
    const Bytes g = Guard();
    EXPECT_EQ(Send(35, Cat(Cat({49}, Float(1.0f)), Float(0.0f))).responseCode, kWriteProtected);
    EXPECT_EQ(Send(145, Cat(Cat(g, {5, 49}), Float(1.0f))).responseCode, kWriteProtected);
    EXPECT_EQ(Send(201, Cat(g, {92, 1, 0, 0})).responseCode, kWriteProtected);
    EXPECT_EQ(Send(165, {0, 1, 2, 3}).responseCode, kWriteProtected);
    EXPECT_EQ(Send(15).data[15], 1);
}

// Upper-case digits, highest first, cut to the given width. Hex(0x5C3D, 4) shifts by 12, 8, 4 and
// 0 and gives "5C3D".
std::string Hex(unsigned value, int digits) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) out.push_back(kDigits[(value >> shift) & 0xF]);
    return out;
}

TEST(Level73K5Menu, SourceNamesTheBasicSettingsPage) {
    const std::string key = Hex(l::kManufacturer, 4) + Hex(l::kDeviceType, 4) + Hex(l::kIdentification[2], 2) +
                            Hex(l::kSoftwareRevision, 2);
    // The key is part of the menu file's name, so a changed identification constant shows up here
    // before the file is looked for.
    EXPECT_EQ(key, "5C3D73C50101");
    std::ifstream in(std::string(KORVANE_MENU_SOURCE_DIR) + "/" + key + "B.menu");
    ASSERT_TRUE(in) << key;
    std::stringstream text;
    text << in.rdbuf();
    const korvane::MenuSourceResult source = korvane::ParseMenuSource(text.str());
    ASSERT_EQ(source.error, "");
    // Each match adds 1, so both a missing page and a second one fail the check below.
    int found = 0;
    for (const auto& group : source.menu.groups)
        for (const auto& page : group.pages) found += page.library == "BasicSetPage01.dll";
    EXPECT_EQ(found, 1);
}

}  // namespace
}  // namespace sim

namespace sim {
namespace {

TEST(ServicePinSetting, OverrideTakesTwoHexDigitsButNeverZero) {
    // Starts from the defaults at each call and offers a value for one key alone. It returns how
    // many overrides were applied together with the resulting state.
    const auto apply = [](const char* text) {
        korvane::ImplementationSettings s = korvane::DefaultImplementationSettings();
        const int applied = korvane::ApplyImplementationOverrides(s, [text](const char* key) -> std::optional<std::string> {
            if (std::string(key) == "SERVICE_PIN_ACCEPTED_STATE") return std::string(text);
            return std::nullopt;
        });
        return std::pair{applied, s.servicePinAcceptedState};
    };
    EXPECT_NE(korvane::DefaultImplementationSettings().servicePinAcceptedState, 0);
    EXPECT_EQ(apply("3C"), (std::pair{1, std::uint8_t{0x3C}}));
    const std::uint8_t builtIn = korvane::DefaultImplementationSettings().servicePinAcceptedState;
    // Two digits with the value zero, too few digits, too many, and letters that are not hex: each
    // leaves the count at 0 and the built-in state in place.
    for (const char* refused : {"00", "3", "3C4", "ZZ", ""}) {
        SCOPED_TRACE(refused);
        EXPECT_EQ(apply(refused), (std::pair{0, builtIn}));
    }
}

}  // namespace
}  // namespace sim
