// The trim layer of the simulated instruments: what each family answers to
// the trim commands, what it refuses, and that what is written reads back.
#include "sim/trim_commands.h"

#include <gtest/gtest.h>

#include "sim/sim_device.h"
#include "test_bytes.h"

namespace sim {
namespace {

using namespace test_bytes;

Bytes Request20(Bytes head) {
    head.resize(20, 0);
    return head;
}

struct Case {
    const char* profile;
    std::uint8_t command;
    Bytes request;
    std::uint8_t responseCode;
    const char* why;
};

class TrimRefusals : public testing::TestWithParam<Case> {};

TEST_P(TrimRefusals, AnswerWithTheirResponseCode) {
    const Case& c = GetParam();
    SimDevice device(*FindProfile(c.profile), 0);
    EXPECT_EQ(device.Respond(c.command, c.request).responseCode, c.responseCode) << c.why;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TrimRefusals,
    testing::Values(Case{"b711", 131, {12, 0, 0}, 5, "a trim without its value"},
                    Case{"b711", 239, {}, 5, "the unit record behind the guard prefix"},
                    Case{"b711r07", 239, {}, 0, "revision 07 reads it without"},
                    Case{"b711", 202, Cat(Guard(), {99, 0, 0}), 2, "a sub-command nobody knows"},
                    Case{"density", 202, Cat(Guard(), {6, 2, 0}), 2, "only channel 1 holds trim points"},
                    Case{"density", 201, Request20(Cat(Guard(), {9, 2})), 2, "nor takes them"},
                    Case{"density", 200, {7}, 2, "a selector the meter does not have"},
                    Case{"generic", 36, {}, 0, "the upper range value from the PV"}));

TEST(TrimLayer, WritesReadBackAndWriteProtectionHolds) {
    SimDevice device(*FindProfile("b711"), 0);
    trim::TrimState t = trim::ReadTrim(device.State());
    t.measured = 12.0f;
    trim::WriteTrim(device.State(), t);
    ASSERT_EQ(device.Respond(131, Cat({7}, Float(0.5f))).responseCode, 0);   // 0.5 bar
    const CommandReply lower = device.Respond(202, Cat(Guard(), {6, 0, 0}));
    EXPECT_EQ(lower.data, Cat({6, 0, 0, 0}, Cat(Float(12.0f), Cat({0}, Float(50.0f)))));
    EXPECT_EQ(trim::ReadTrim(device.State()).flags & trim::kLowerTrimmed, trim::kLowerTrimmed);
    ASSERT_EQ(device.Respond(201, Request20(Cat(Cat(Guard(), {9, 0, 0, 0}), Float(-1.0f)))).responseCode, 0);
    EXPECT_EQ(device.Respond(202, Cat(Guard(), {9, 0, 0})).data, Cat({9, 0, 0, 0}, Float(-1.0f)));
    // The flags travel in the profile's own configuration record 0.
    EXPECT_EQ(device.Respond(202, Cat(Guard(), {0, 0, 0})).data[1], trim::ReadTrim(device.State()).flags);

    device.State().records["pv"][15] = 1;
    EXPECT_EQ(device.Respond(43, {}).responseCode, 7);
    EXPECT_EQ(device.Respond(130, Cat({12}, Float(1.0f))).responseCode, 7);
    EXPECT_EQ(device.Respond(201, Request20(Cat(Guard(), {254}))).responseCode, 7);
}

}  // namespace
}  // namespace sim
