// The program with the simulated B712 flow transmitter with user unit factor
// in each of its three firmware forms: connecting shows the basic settings
// page of that form in the tree, and choosing it reads and shows the
// instrument's settings.
#include "program_fixture.h"

#include "sim/b712u_profile.h"

// Named for this file, not anonymous: in a unity build several test files
// share one translation unit, and with it one anonymous namespace.
namespace flow_user_factor_basic_settings_test {

using namespace app_test;

struct Firmware {
    const char* profile;
    int onlyOnThisPage;   // a control this form's page has
    int notOnThisPage;    // and one it lacks (0: none to check)
};

class FlowUserFactorBasicSettingsInTheProgram : public ProgramTest, public testing::WithParamInterface<Firmware> {};

TEST_P(FlowUserFactorBasicSettingsInTheProgram, ConnectChooseThePageAndSeeTheSettings) {
    RecordMessageBoxes();
    StartHost({{0, "FT-712"}}, "EN", GetParam().profile);
    sim_->ModifyState(0, [](sim::DeviceState& state) {
        sim::b712u::Settings s;
        s.rangeUnit = 121;   // Nm3/h
        s.damping = 3.25f;
        s.userFactor = 0.75f;
        sim::b712u::WriteSettings(state, s);
    });
    ASSERT_TRUE(Connect());
    ASSERT_TRUE(OpenTreeItem("Basic settings")) << TreeLabels() << FirstBox();
    ASSERT_TRUE(Wait([&] { return Text(12003) == "3.250"; })) << Text(12003);
    EXPECT_EQ(Text(12000), "Nm3/h");
    EXPECT_EQ(Text(12014), "0.750");
    EXPECT_NE(PageControl(GetParam().onlyOnThisPage), nullptr) << "the page of this form";
    if (GetParam().notOnThisPage != 0) {
        EXPECT_EQ(PageControl(GetParam().notOnThisPage), nullptr);
    }
    EXPECT_TRUE(boxes_.empty()) << FirstBox();
}

// The alarm modes (12063) only on the full form; the local display (12006)
// on all but the compact one.
INSTANTIATE_TEST_SUITE_P(B712, FlowUserFactorBasicSettingsInTheProgram,
                         testing::Values(Firmware{"b712u", 12063, 0}, Firmware{"b712u6", 12006, 12063},
                                         Firmware{"b712u12", 12014, 12006}));

}  // namespace flow_user_factor_basic_settings_test
