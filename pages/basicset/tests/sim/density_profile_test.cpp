// The simulated density meter on its own: its identity picks the family's
// menu file, every write is read back, and the refusals an instrument makes.
#include "sim/density_profile.h"

#include <gtest/gtest.h>

#include "device/device_key.h"
#include "platform/implementation_settings.h"
#include "protocol/byte_order.h"
#include "sim/sim_device.h"

#include <fstream>
#include <sstream>

namespace density_profile_test {

using Bytes = std::vector<std::uint8_t>;
using namespace sim;

// The first argument is taken by value, so the caller's bytes stay as they are. Nested calls build
// a request from left to right.
Bytes Cat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
// The two leading bytes come from the implementation settings, so the tests follow whatever value
// is configured there.
Bytes Guard() {
    const auto& g = korvane::GetImplementationSettings().guardPrefix;
    return {g[0], g[1]};
}
// Gives the four bytes as they travel, highest byte first: 1.0 becomes 3F 80 00 00.
Bytes Float(float v) {
    Bytes b(4);
    hart::PutFloatBE(std::span(b).first<4>(), v);
    return b;
}
// Fills a request up to the 20 bytes that command 201 is sent with here. Guard and three bytes
// make 5, so 15 filler bytes follow. The filler is not zero, so padding taken for a setting would
// not pass as 0.
Bytes Request20(Bytes head) {
    head.resize(20, 0xA5);
    return head;
}

// Commands go straight into the device's Respond, with no line or host between. Each test gets a
// new fixture and so a device in its starting state.
class DensityDevice : public ::testing::Test {
protected:
    CommandReply Send(std::uint8_t command, const Bytes& data = {}) { return device_.Respond(command, data); }
    density::Settings Settings() const { return density::ReadSettings(device_.State()); }
    SimDevice device_{*FindProfile(density::kProfileName), 0};
};

// The key is built from the simulated identity and then used to open the menu file in the source
// tree, so a change to either the identity or the file name breaks this test.
TEST_F(DensityDevice, IdentityPicksTheFamilyMenu) {
    const Identity& id = device_.State().identity;
    const std::string key = korvane::MakeDeviceKey(id.manufacturer, id.deviceType, 0, id.softwareRevision);
    EXPECT_EQ(key, "009E004B0002");
    EXPECT_EQ(id.hartRevision, 5);
    std::ifstream in(std::string(KORVANE_SOURCE_DIR) + "/runtime/menus/" + key + "B.menu");
    ASSERT_TRUE(in.good());
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("BasicSetPage08.dll"), std::string::npos);
}

// Each row writes with one command and looks for the bytes in the reply to another, so a write
// that is merely acknowledged but not kept fails.
TEST_F(DensityDevice, EveryWriteIsReadBack) {
    struct Case {
        const char* name;
        std::uint8_t write;
        Bytes request;
        std::uint8_t read;
        Bytes readRequest;
        // Offset in the read reply at which the expected bytes begin.
        std::size_t at;
        Bytes expected;
    };
    const Bytes g = Guard();
    // In the reply to command 15 the unit stands at 2 and the two range values at 3 and 7, so
    // damping begins at 2 + 1 + 4 + 4 = 11. A 202 reply begins with the record number, so those
    // rows compare from 0.
    const std::vector<Case> cases{
        {"range", 35, Cat(Cat({92}, Float(1800.0f)), Float(600.0f)), 15, {}, 2,
         Cat(Cat({92}, Float(1800.0f)), Float(600.0f))},
        {"damping", 34, Float(4.0f), 15, {}, 11, Float(4.0f)},
        {"unit", 44, {105}, 15, {}, 2, {105}},
        {"fault current", 163, {0}, 162, {}, 0, {0}},
        {"display", 165, {9, 6, 2, 0}, 164, {}, 1, {6, 2, 0}},
        {"config bytes", 201, Request20(Cat(g, {0, 0x40, 0x90})), 202, Cat(g, {0, 0, 0}), 0, {0, 0x40, 0x90}},
        {"cut-off", 201, Request20(Cat(Cat(g, {10, 6, 0, 57}), Float(5.0f))), 202, Cat(g, {10, 0, 0}), 0,
         Cat({10, 6, 0, 57}, Float(5.0f))},
        {"concentration kind", 201, Request20(Cat(g, {56, 4})), 202, Cat(g, {56, 0, 0}), 0, {56, 4}},
        {"measured quantity", 201, Request20(Cat(g, {58, 1})), 202, Cat(g, {58, 0, 0}), 0, {58, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new device for each row keeps a value written by an earlier row from satisfying a
        // later one.
        device_ = SimDevice(*FindProfile(density::kProfileName), 0);
        const CommandReply w = Send(c.write, c.request);
        ASSERT_EQ(w.responseCode, 0);
        const CommandReply r = Send(c.read, c.readRequest);
        ASSERT_EQ(r.responseCode, 0);
        // The length is asserted before the iterators are formed, as a short reply would put them
        // past its end. The damping row needs at least 11 + 4 = 15 bytes.
        ASSERT_GE(r.data.size(), c.at + c.expected.size());
        EXPECT_EQ(Bytes(r.data.begin() + std::ptrdiff_t(c.at), r.data.begin() + std::ptrdiff_t(c.at + c.expected.size())),
                  c.expected);
    }
}

TEST_F(DensityDevice, SensorTemperatureAndItsCorrection) {
    CommandReply r = Send(200, {4});
    ASSERT_EQ(r.responseCode, 0);
    EXPECT_EQ(r.data, Cat({4, density::kDegC}, Float(20.0f)));
    // The offset counts only once bit 6 of configuration byte 1 is set.
    ASSERT_EQ(Send(201, Request20(Cat(Cat(Guard(), {32, 0, 0, 0}), Float(1.5f)))).responseCode, 0);
    EXPECT_FLOAT_EQ(density::SensorTemperature(device_.State()), 20.0f);
    // 0x40 sets bit 6 of configuration byte 1. The offset of 1.5 sent earlier was kept, so 20.0
    // now reads as 21.5.
    ASSERT_EQ(Send(201, Request20(Cat(Guard(), {0, 0x40, 0x00}))).responseCode, 0);
    EXPECT_EQ(Send(200, {4}).data, Cat({4, density::kDegC}, Float(21.5f)));
    // 1.5 and -0.5 make 1.0, hence 21.0; if the second offset replaced the first, the reading
    // would be 19.5.
    ASSERT_EQ(Send(201, Request20(Cat(Cat(Guard(), {32, 0, 0, 0}), Float(-0.5f)))).responseCode, 0);
    EXPECT_EQ(Send(200, {4}).data, Cat({4, density::kDegC}, Float(21.0f))) << "offsets add up";
    EXPECT_EQ(Send(200, {0}).data[0], 0);
    EXPECT_EQ(Send(200, {9}).responseCode, 2);
    // An empty request is refused for its length with 5, while the unknown selector 9 above is
    // refused with 2.
    EXPECT_EQ(Send(200, {}).responseCode, 5);
}

TEST_F(DensityDevice, Refusals) {
    EXPECT_EQ(Send(44, {12}).responseCode, 12) << "a pressure unit is no density unit";
    EXPECT_EQ(Send(202, Cat({0, 0}, {0, 0, 0})).responseCode, 2) << "wrong guard";
    EXPECT_EQ(Send(202, Cat(Guard(), {99, 0, 0})).responseCode, 2) << "unknown record";
    EXPECT_EQ(Send(201, Request20(Cat(Guard(), {70, 1}))).responseCode, 2) << "record 70 is read only";
    // Request20 is left out on purpose here: guard and two bytes are only 4 bytes, so the length
    // is what gets refused.
    EXPECT_EQ(Send(201, Cat(Guard(), {10, 1})).responseCode, 5) << "too short";
    // With protection on, both a range write and a 201 write are answered with 7.
    ASSERT_EQ(Send(169, {1}).responseCode, 0);
    EXPECT_EQ(Send(35, Cat(Cat({91}, Float(1.0f)), Float(0.0f))).responseCode, 7);
    EXPECT_EQ(Send(201, Request20(Cat(Guard(), {0, 0, 0}))).responseCode, 7);
    ASSERT_EQ(Send(169, {0}).responseCode, 0);
    // Record 70 refused a write above but can be read; its reply repeats the record number and the
    // 1 that was asked for.
    const CommandReply row = Send(202, Cat(Guard(), {70, 1, 0}));
    ASSERT_EQ(row.responseCode, 0);
    EXPECT_EQ(row.data[0], 70);
    EXPECT_EQ(row.data[1], 1);
}

TEST_F(DensityDevice, BackupAndRestore) {
    // Restoring has no command of its own: it is a damping write, command 34, with a reserved
    // value taken from the settings.
    const float restore = korvane::GetImplementationSettings().restoreBackupDamping;
    EXPECT_EQ(Send(34, Float(restore)).responseCode, 16) << "no backup yet";
    ASSERT_EQ(Send(240, Guard()).responseCode, 0);
    // Damping and fault current are changed after the backup, so the restore has something visible
    // to bring back.
    ASSERT_EQ(Send(34, Float(7.0f)).responseCode, 0);
    ASSERT_EQ(Send(163, {0}).responseCode, 0);
    // A value 0.9 above the reserved one still counts as the restore request. The reply carries
    // the restored damping of 1.0, not the value that was sent.
    const CommandReply r = Send(34, Float(restore + 0.9f));
    ASSERT_EQ(r.responseCode, 0);
    EXPECT_EQ(r.data, Float(1.0f));
    EXPECT_FLOAT_EQ(Settings().damping, 1.0f);
    EXPECT_EQ(Settings().alarmCurrent, 1);
}

}  // namespace density_profile_test
