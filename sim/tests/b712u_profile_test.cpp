// The B712 flow transmitters with the user unit factor: each form answers
// what its page sends, keeps what is written, and has its own menu file.
#include "sim/b712u_profile.h"

#include <gtest/gtest.h>

#include "test_bytes.h"

#include <fstream>
#include <sstream>

#include "menu_source.h"
#include "platform/implementation_settings.h"
#include "protocol/byte_order.h"
#include "sim/sim_device.h"

namespace sim {
namespace {

using Bytes = std::vector<std::uint8_t>;
using namespace test_bytes;

// Expected response codes of the replies. Success (0) and too few data bytes (5) are written as
// plain numbers in the tests.
constexpr std::uint8_t kInvalidSelection = 2;
constexpr std::uint8_t kWriteProtected = 7;
constexpr std::uint8_t kInvalidUnitsCode = 12;
constexpr std::uint8_t kNotImplemented = 64;

Bytes Guarded(const Bytes& rest) {
    const auto& g = korvane::GetImplementationSettings().guardPrefix;
    return Cat({g[0], g[1]}, rest);
}
// Brings a 201 request to 20 bytes. The filler is not zero, so filler that slipped into a stored
// record would show when the record is read back.
Bytes Request20(Bytes head) {
    head.resize(20, 0xA5);
    return head;
}

// The profile is a constructor argument so that derived fixtures can run the same helpers on
// another form. The default argument lets gtest construct this fixture itself, once for each test.
class B712uDevice : public ::testing::Test {
protected:
    explicit B712uDevice(std::string_view profile = b712u::kProfileName) : device_(*FindProfile(profile), 0) {}
    CommandReply Send(std::uint8_t command, const Bytes& data = {}) { return device_.Respond(command, data); }
    b712u::Settings Settings() const { return b712u::ReadSettings(device_.State()); }
    SimDevice device_;
};

TEST_F(B712uDevice, WritesAreReadBack) {
    // Unit and upper limit, then unit and lower limit: 10 bytes, or 12 with the guard. The read by
    // 138 returns them without the guard.
    const Bytes limits = Cat(Cat(Cat({57}, Float(110.0f)), {57}), Float(-5.0f));
    ASSERT_EQ(Send(139, Guarded(limits)).responseCode, 0);
    EXPECT_EQ(Send(138).data, limits);

    // Five text characters, a float, a code and a second float make 14 bytes. The first float is
    // the user factor that Settings reports as 3.5.
    const Bytes custom = Cat(Cat(Cat({'A', 'B', 'C', 'D', 'E'}, Float(3.5f)), {19}), Float(1.0f));
    const CommandReply echo = Send(238, Guarded(custom));
    ASSERT_EQ(echo.responseCode, 0);
    EXPECT_EQ(echo.data, Guarded(custom)) << "238 repeats its request";
    EXPECT_EQ(Send(239).data, Cat({0}, custom)) << "239: a status byte, then the record";

    ASSERT_EQ(Send(201, Request20(Guarded({64, 1}))).responseCode, 0);
    // The reply ends after the mode byte, so none of the 16 filler bytes of the write come back.
    EXPECT_EQ(Send(202, Guarded({64, 0, 0})).data, (Bytes{64, 1}));
    ASSERT_EQ(Send(201, Request20(Cat(Guarded({10, 0, 0, 57}), Float(12.0f)))).responseCode, 0);
    EXPECT_EQ(Send(202, Guarded({10, 0, 0})).data, Cat({10, 0, 0, 57}, Float(12.0f)));
    // Four different values, so that two display bytes swapped on the way would be noticed.
    ASSERT_EQ(Send(165, {0, 1, 2, 3}).responseCode, 0);
    EXPECT_EQ(Send(164).data, (Bytes{0, 1, 2, 3}));

    // Decodes the device state directly, which proves that the writes reached the settings and
    // were not merely echoed by the read commands.
    const auto s = Settings();
    EXPECT_FLOAT_EQ(s.upperLimit, 110.0f);
    EXPECT_EQ(s.unitText, "ABCDE");
    EXPECT_FLOAT_EQ(s.userFactor, 3.5f);
    EXPECT_EQ(s.alarmMode, 1);
    EXPECT_FLOAT_EQ(s.cutOffValue, 12.0f);
}

TEST_F(B712uDevice, WriteProtectionLocksTheBasicSettingsNotTheServiceOnes) {
    ASSERT_EQ(Send(169, {1}).responseCode, 0);
    EXPECT_EQ(Send(35, Cat(Cat({19}, Float(1.0f)), Float(0.0f))).responseCode, kWriteProtected);
    EXPECT_EQ(Send(163, {0}).responseCode, kWriteProtected);
    // Protection in 201 depends on the record: record 0 is locked, while record 64 below is still
    // written.
    EXPECT_EQ(Send(201, Request20(Guarded({0, 0, 0}))).responseCode, kWriteProtected);
    // Zeros are enough here, as the length and guard are right and only protection is being
    // tested.
    EXPECT_EQ(Send(139, Guarded(Bytes(10, 0))).responseCode, 0);
    EXPECT_EQ(Send(238, Guarded(Bytes(14, 0))).responseCode, 0);
    EXPECT_EQ(Send(201, Request20(Guarded({64, 1}))).responseCode, 0);
}

TEST_F(B712uDevice, RefusesWhatItDoesNotKnow) {
    EXPECT_EQ(Send(44, {12}).responseCode, kInvalidUnitsCode) << "kPa is no flow unit";
    // 253 is accepted although it names no particular flow unit; HART uses it for special units.
    EXPECT_EQ(Send(44, {253}).responseCode, 0);
    // Twelve bytes is the full length of a guarded 139 request, so only the guard can be at fault.
    EXPECT_EQ(Send(139, Bytes(12, 0)).responseCode, kInvalidSelection) << "no guard prefix";
    // The guard is right, but 2 bytes follow where the record takes 14.
    EXPECT_EQ(Send(238, Guarded({1, 2})).responseCode, 5) << "too few data bytes";
    EXPECT_EQ(Send(202, Guarded({99, 0, 0})).responseCode, kInvalidSelection);
}

class B712u6Device : public B712uDevice {
protected:
    B712u6Device() : B712uDevice(b712u::kProfileNameNoAlarmModes) {}
};
// Reading and writing record 64 are both refused, while the display command 164 still answers.
// This form lacks the alarm record only.
TEST_F(B712u6Device, HasNoAlarmModes) {
    EXPECT_EQ(Send(202, Guarded({64, 0, 0})).responseCode, kInvalidSelection);
    EXPECT_EQ(Send(201, Request20(Guarded({64, 1}))).responseCode, kInvalidSelection);
    EXPECT_EQ(Send(164).responseCode, 0);
}

class B712u12Device : public B712uDevice {
protected:
    B712u12Device() : B712uDevice(b712u::kProfileNameCompact) {}
};
TEST_F(B712u12Device, HasNoAlarmModesNorDisplay) {
    EXPECT_EQ(Send(202, Guarded({64, 0, 0})).responseCode, kInvalidSelection);
    // A missing command answers 64. A missing record inside a command that exists, as with 202
    // above, answers 2.
    EXPECT_EQ(Send(164).responseCode, kNotImplemented);
    EXPECT_EQ(Send(165, {0, 0, 0, 0}).responseCode, kNotImplemented);
}

// Gives exactly the asked number of digits, as the menu file name has fixed-width parts:
// Hex(0x5C3D, 4) takes shifts 12, 8, 4 and 0 and yields "5C3D".
std::string Hex(unsigned value, int digits) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) out.push_back(kDigits[(value >> shift) & 0xF]);
    return out;
}

TEST(B712uMenus, EachFormHasItsKeyAndItsPage) {
    const struct {
        std::string_view profile;
        const char* page;
    } forms[] = {{b712u::kProfileName, "BasicSetPage03.dll"},
                 {b712u::kProfileNameNoAlarmModes, "BasicSetPage06.dll"},
                 {b712u::kProfileNameCompact, "BasicSetPage12.dll"}};
    for (const auto& form : forms) {
        const DeviceProfile* p = FindProfile(form.profile);
        // Must stop the test on null, because the profile is dereferenced from here on.
        ASSERT_NE(p, nullptr) << form.profile;
        EXPECT_EQ(p->identity.manufacturer, 0x5C3D);
        EXPECT_EQ(p->identity.deviceType, 0xB712);
        // Built from the profile's own identity, so the key starts with 5C3DB712 and the forms
        // differ by their software revision in the last two digits.
        const std::string key = Hex(p->identity.manufacturer, 4) + Hex(p->identity.deviceType, 4) +
                                Hex(b712u::kIdentification[2], 2) + Hex(p->identity.softwareRevision, 2);
        std::ifstream in(std::string(KORVANE_MENU_SOURCE_DIR) + "/" + key + "B.menu");
        ASSERT_TRUE(in) << key;
        std::stringstream text;
        text << in.rdbuf();
        const korvane::MenuSourceResult source = korvane::ParseMenuSource(text.str());
        ASSERT_EQ(source.error, "") << key;
        // Exactly one page in all groups together may name the library; none or two would both
        // fail.
        int found = 0;
        for (const auto& group : source.menu.groups)
            for (const auto& page : group.pages) found += page.library == form.page;
        EXPECT_EQ(found, 1) << key;
        // Its identification answers as the host asks for it at connect.
        SimDevice device(*p, 0);
        // Uses the request held in the settings, guard included, instead of a copy in the test, so
        // a change there is tested here too.
        const auto& ask = korvane::GetImplementationSettings().identificationRequest;
        const CommandReply id = device.Respond(202, ask);
        ASSERT_EQ(id.responseCode, 0);
        // The record number 0xFF comes first, then the three identification bytes, the last of
        // which is also part of the menu key.
        EXPECT_EQ(id.data, (Bytes{0xFF, b712u::kIdentification[0], b712u::kIdentification[1], b712u::kIdentification[2]}));
    }
}

}  // namespace
}  // namespace sim
