// The program with the simulated B711 pressure transmitter in each of its
// further firmware lines: connecting shows the basic settings page of that
// firmware in the tree, and choosing it reads and shows the settings.
#include "program_fixture.h"

#include "sim/b711_profile.h"

// Named for this file, not anonymous: in a unity build several test files
// share one translation unit, and with it one anonymous namespace.
namespace pressure_basic_settings_test {

using namespace app_test;

struct Firmware {
    const char* profile;
    int present;            // a control of this firmware's page
    int absent;             // a control its page does not have
    const char* faultText;  // the fault current as the page shows it (program in English)
};

class PressureBasicSettingsInTheProgram : public ProgramTest, public testing::WithParamInterface<Firmware> {};

TEST_P(PressureBasicSettingsInTheProgram, ConnectChooseThePageAndSeeTheSettings) {
    RecordMessageBoxes();
    StartHost({{0, "PT-711"}}, "EN", GetParam().profile);
    sim_->ModifyState(0, [](sim::DeviceState& state) {
        sim::b711::Settings s;
        s.rangeUnit = 7;  // bar
        s.damping = 2.5f;
        s.alarmCurrent = 0;
        sim::b711::WriteSettings(state, s);
    });
    ASSERT_TRUE(Connect());
    ASSERT_TRUE(OpenTreeItem("Basic settings")) << TreeLabels() << FirstBox();
    ASSERT_TRUE(Wait([&] { return Text(12003) == "2.500"; })) << Text(12003);
    EXPECT_EQ(Text(12000), "bar");
    EXPECT_EQ(Text(12018), GetParam().faultText);
    EXPECT_NE(PageControl(GetParam().present), nullptr) << "the page of this firmware";
    EXPECT_EQ(PageControl(GetParam().absent), nullptr) << "the page of this firmware";
    EXPECT_TRUE(boxes_.empty()) << FirstBox();
}

// BasicSetPage07 keeps BasicSetPage04's re-enter button (3015); BasicSetPage11
// has its own (4008) and no display; BasicSetPage13 its own display labels
// (12059) and Chinese texts in an English program.
INSTANTIATE_TEST_SUITE_P(B711, PressureBasicSettingsInTheProgram,
                         testing::Values(Firmware{"b711r07", 3015, 4008, "Low: 3.8mA"},
                                         Firmware{"b711r11", 4008, 12006, "Low: 3.8mA"},
                                         Firmware{"b711r13", 12059, 3015, "输出最小值(3.8mA)"}));

}  // namespace pressure_basic_settings_test
