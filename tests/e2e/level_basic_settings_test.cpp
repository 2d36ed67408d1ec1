// The program with the simulated B713 level transmitter in each of its two
// firmware lines: connecting shows the basic settings page of that firmware
// in the tree, and choosing it reads and shows the instrument's settings.
#include "program_fixture.h"

#include "sim/b713_profile.h"

// Named for this file, not anonymous: in a unity build several test files
// share one translation unit, and with it one anonymous namespace.
namespace level_basic_settings_test {

using namespace app_test;

struct Firmware {
    const char* profile;
    int onlyOnThisPage;  // a control the other firmware's page does not have
};

class LevelBasicSettingsInTheProgram : public ProgramTest, public testing::WithParamInterface<Firmware> {};

TEST_P(LevelBasicSettingsInTheProgram, ConnectChooseThePageAndSeeTheSettings) {
    RecordMessageBoxes();
    StartHost({{0, "LT-713"}}, "EN", GetParam().profile);
    sim_->ModifyState(0, [](sim::DeviceState& state) {
        sim::b713::Settings s;
        s.rangeUnit = 48;  // cm
        s.upperRange = 180.0f;
        s.damping = 1.5f;
        sim::b713::WriteSettings(state, s);
    });
    ASSERT_TRUE(Connect());
    ASSERT_TRUE(OpenTreeItem("Basic settings")) << TreeLabels() << FirstBox();
    ASSERT_TRUE(Wait([&] { return Text(12003) == "1.500"; })) << Text(12003);
    EXPECT_EQ(Text(12000), "cm");
    EXPECT_NE(PageControl(GetParam().onlyOnThisPage), nullptr) << "the page of this firmware";
    EXPECT_TRUE(boxes_.empty()) << FirstBox();
}

// The float firmware's page has the custom unit (12015); the cut-off
// firmware's the output characteristic (12004).
INSTANTIATE_TEST_SUITE_P(B713, LevelBasicSettingsInTheProgram,
                         testing::Values(Firmware{"b713", 12015}, Firmware{"b713-cutoff", 12004}));

}  // namespace level_basic_settings_test
