// The program with the simulated density meter: its identity picks the
// family's own menu file, connecting shows the basic settings page in the
// tree, choosing it reads and shows the instrument's settings, and a write
// from the page is what the instrument then holds.
#include "program_fixture.h"

#include "sim/density_profile.h"

// Named for this file, not anonymous: in a unity build several test files
// share one translation unit, and with it one anonymous namespace.
namespace density_basic_settings_test {

using namespace app_test;

class DensityInTheProgram : public ProgramTest {
protected:
    sim::density::Settings State() { return sim::density::ReadSettings(sim_->StateOf(0)); }
};

TEST_F(DensityInTheProgram, ConnectChooseTheBasicSettingsPageReadAndWrite) {
    RecordMessageBoxes();
    StartHost({{0, "DT-01"}}, "EN", std::string(sim::density::kProfileName));
    sim_->ModifyState(0, [](sim::DeviceState& state) {
        sim::density::Settings s;
        s.rangeUnit = 92;
        s.lowerRange = 500.0f;
        s.upperRange = 1500.0f;
        sim::density::WriteSettings(state, s);
    });
    ASSERT_TRUE(Connect());

    ASSERT_TRUE(OpenTreeItem("Basic settings")) << TreeLabels() << FirstBox();
    ASSERT_TRUE(Wait([&] { return Text(12002) == "1500.000"; })) << Text(12002);
    EXPECT_EQ(Text(12000), "kg/m3");
    EXPECT_EQ(Text(12057), "线性");

    ASSERT_TRUE(Retype(12003, "4.5"));
    ASSERT_TRUE(ClickControl(12013));
    ASSERT_TRUE(Wait([&] { return State().damping == 4.5f && !app_->Busy().IsBusy(); }));
    Settle();
    EXPECT_EQ(Text(12003), "4.500");
    EXPECT_TRUE(boxes_.empty()) << FirstBox();
    HostApp::TearDown();
    EXPECT_TRUE(boxes_.empty()) << FirstBox();
}

}  // namespace density_basic_settings_test
