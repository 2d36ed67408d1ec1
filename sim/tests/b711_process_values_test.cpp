// Commands 1 and 2 of the B711 and of the firmware derived from it: the
// process values by default (command 33's pressure, the current it gives
// over the range) and as a test sets them.
#include "sim/b711_process_values.h"

#include <gtest/gtest.h>

#include "frame_path.h"
#include "protocol/byte_order.h"
#include "sim/b711_profile.h"
#include "sim/simulator.h"

#include <string>

namespace b711_process_values_test {

using namespace sim;

float FloatIn(const std::vector<std::uint8_t>& data, std::size_t at) {
    if (data.size() < at + 4) return -1.0e9f;
    return hart::GetFloatBE(std::span(data).subspan(at).first<4>());
}

class ProcessValues : public testing::TestWithParam<const char*> {
protected:
    ProcessValues() : device_(*FindProfile(GetParam()), 0) {}
    SimDevice device_;
};

TEST_P(ProcessValues, CommandsOneAndTwoReportTheProcess) {
    // Command 33's pressure at its first step with the current it gives
    // over the range 0 to 100 kPa.
    FrameReply pv = SendThroughFrames(device_, 1);
    ASSERT_EQ(pv.responseCode, 0);
    ASSERT_EQ(pv.data.size(), 5u);
    EXPECT_EQ(pv.data[0], 12);
    EXPECT_FLOAT_EQ(FloatIn(pv.data, 1), 50.0f);
    FrameReply loop = SendThroughFrames(device_, 2);
    ASSERT_EQ(loop.responseCode, 0);
    ASSERT_EQ(loop.data.size(), 8u);
    EXPECT_FLOAT_EQ(FloatIn(loop.data, 0), 12.0f);
    EXPECT_FLOAT_EQ(FloatIn(loop.data, 4), 50.0f);

    // Set by a test, over another range.
    b711::Settings s = b711::ReadSettings(device_.State());
    s.lowerRange = -100.0f;
    s.upperRange = 300.0f;
    b711::WriteSettings(device_.State(), s);
    b711::SetProcessValues(device_.State(), 0.0f);
    EXPECT_FLOAT_EQ(FloatIn(SendThroughFrames(device_, 1).data, 1), 0.0f);
    loop = SendThroughFrames(device_, 2);
    EXPECT_FLOAT_EQ(FloatIn(loop.data, 0), 8.0f);
    EXPECT_FLOAT_EQ(FloatIn(loop.data, 4), 25.0f);
    b711::SetProcessValues(device_.State(), 100.0f, 12.25f);
    EXPECT_FLOAT_EQ(FloatIn(SendThroughFrames(device_, 2).data, 0), 12.25f);

    // A zero span never divides.
    s.upperRange = s.lowerRange;
    b711::WriteSettings(device_.State(), s);
    b711::SetProcessValues(device_.State(), 5.0f);
    EXPECT_FLOAT_EQ(FloatIn(SendThroughFrames(device_, 2).data, 0), 4.0f);
}

INSTANTIATE_TEST_SUITE_P(Firmware, ProcessValues, testing::Values("b711", "b711r07", "b711r11", "b711r13", "b711r25"),
                         [](const testing::TestParamInfo<const char*>& i) { return std::string(i.param); });

}  // namespace b711_process_values_test
