// The program with the simulated 73K5 level transmitter: connecting shows the
// family's basic settings page in the tree, and choosing it reads the
// service PIN state and the settings and shows them.
#include "program_fixture.h"

#include "sim/level73k5_profile.h"

// Named for this file, not anonymous: in a unity build several test files
// share one translation unit, and with it one anonymous namespace.
namespace level73k5_basic_settings_test {

using namespace app_test;

using Level73K5BasicSettingsInTheProgram = ProgramTest;

TEST_F(Level73K5BasicSettingsInTheProgram, ConnectChooseThePageAndSeeTheSettings) {
    RecordMessageBoxes();
    StartHost({{0, "LT-73K5"}}, "EN", std::string(sim::level73k5::kProfileName));
    sim_->ModifyState(0, [](sim::DeviceState& state) {
        sim::level73k5::Settings s;
        s.rangeUnit = 48;  // cm
        s.upperRange = 180.0f;
        s.damping = 1.5f;
        sim::level73k5::WriteSettings(state, s);
        sim::level73k5::SetServicePin(state, 0);
    });
    ASSERT_TRUE(Connect());
    ASSERT_TRUE(OpenTreeItem("Basic settings")) << FirstBox() << TreeLabels();
    ASSERT_TRUE(Wait([&] { return Text(12003) == "1.500"; })) << Text(12003);
    EXPECT_EQ(Text(12000), "cm");
    EXPECT_EQ(Text(12004), "Service PIN State: Invalid");
    EXPECT_EQ(PageControl(12005), nullptr) << "the family's page: no write-protection choice";
    EXPECT_TRUE(boxes_.empty()) << FirstBox();
}

}  // namespace level73k5_basic_settings_test
