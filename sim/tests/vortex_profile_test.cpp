// The vortex flowmeter's parameter commands: the amplifier block only with
// the channel block mark, write protection, the early firmware's missing
// settings, and a write read back.
#include "sim/vortex_profile.h"

#include <gtest/gtest.h>

#include "test_bytes.h"

#include "platform/implementation_settings.h"
#include "sim/sim_device.h"
#include "sim/sim_frame.h"
#include "frame_path.h"

namespace sim {
namespace {

using Bytes = std::vector<std::uint8_t>;
using namespace test_bytes;
using namespace vortex;

constexpr std::uint8_t kInvalidSelection = 2;
constexpr std::uint8_t kWriteProtected = 7;

Bytes Padded(Bytes b, std::size_t n) {
    b.resize(n, 0);
    return b;
}

class VortexDevice : public testing::TestWithParam<std::string_view> {
protected:
    VortexDevice() : device_(*FindProfile(GetParam()), 0) {}
    FrameReply Send(std::uint8_t command, const Bytes& data = {}) { return SendThroughFrames(device_, command, data); }
    Bytes Guarded(Bytes rest) const {
        Bytes b = Guard();
        b.insert(b.end(), rest.begin(), rest.end());
        return b;
    }
    Bytes Amplifier(std::uint8_t mark) const {
        return Guarded({17, mark, 0, 5, 0, 0, 0, 0, 0x02, 0x00, 0, 4, 2, 0});
    }
    // The channel block mark the pages send after the amplifier block's sub-code.
    static constexpr std::uint8_t Mark() { return 0xBE; }
    SimDevice device_;
};

TEST_P(VortexDevice, AmplifierBlockNeedsTheMarkAndReadsBackThrough150) {
    EXPECT_EQ(Send(149, Amplifier(static_cast<std::uint8_t>(Mark() + 1))).responseCode, kInvalidSelection);
    const FrameReply written = Send(149, Amplifier(Mark()));
    ASSERT_EQ(written.responseCode, 0);
    EXPECT_EQ(written.data, Amplifier(Mark())) << "the reply repeats the request";
    const Bytes block = Send(150).data;
    ASSERT_GE(block.size(), kBlockSize);
    EXPECT_EQ(block[2], 5);
    EXPECT_EQ(block[7], 0x02);
    EXPECT_EQ(block[8], 0x00);
    EXPECT_EQ(block[11], 2);
}

TEST_P(VortexDevice, ConfigurationFloatsAndFlowValuesReadBack) {
    const Bytes lower = Padded(Cat(Guarded({36, 0, 0, 0}), Float(12.5f)), 20);
    ASSERT_EQ(Send(201, lower).responseCode, 0);
    EXPECT_EQ(Send(202, Guarded({36, 0, 0})).data, Cat(Bytes{36, 0, 0, 0}, Float(12.5f)));
    ASSERT_EQ(Send(149, Padded(Guarded({6, 1}), 14)).responseCode, 0);
    EXPECT_EQ(Send(144, {0}).data.at(1), 1) << "the flow mode in both selectors";
    EXPECT_EQ(Send(144, {1}).data.at(1), 1);
}

TEST_P(VortexDevice, WriteProtectedRefusesWritesAndTheTotaliserReset) {
    ASSERT_EQ(Send(169, {1}).responseCode, 0);
    EXPECT_EQ(Send(149, Padded(Guarded({22, 0}), 14)).responseCode, kWriteProtected);
    EXPECT_EQ(Send(143, Guard()).responseCode, kWriteProtected);
    ASSERT_EQ(Send(169, {0}).responseCode, 0);
    EXPECT_EQ(Send(143, Guard()).responseCode, 0);
    EXPECT_EQ(Record(device_.State(), kTotalResetsRecord)[0], 1);
}

INSTANTIATE_TEST_SUITE_P(Firmwares, VortexDevice, testing::Values(kProfileName, kFirstFirmwareName));

TEST(VortexFirstFirmware, HasNoCustomCaliberNorFlowCoefficient) {
    SimDevice device(*FindProfile(vortex::kFirstFirmwareName), 0);
    const auto& g = korvane::GetImplementationSettings().guardPrefix;
    EXPECT_EQ(SendThroughFrames(device, 149, Padded({g[0], g[1], 26, 0, 0, 90}, 14)).responseCode, kInvalidSelection);
    EXPECT_EQ(SendThroughFrames(device, 202, {g[0], g[1], 52, 0, 0}).responseCode, kInvalidSelection);
    EXPECT_EQ(SendThroughFrames(device, 149, Padded({g[0], g[1], 21, 19}, 14)).responseCode, kInvalidSelection)
        << "no custom caliber entry";
}

}  // namespace
}  // namespace sim
