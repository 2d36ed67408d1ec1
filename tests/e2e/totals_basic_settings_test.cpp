// The program with the simulated B712 flow transmitter with totals in each of
// its two firmware lines: connecting shows the basic settings page of that
// firmware in the tree, and choosing it reads and shows the instrument's
// settings, with the range units of a flow instrument.
#include "program_fixture.h"

#include "sim/b712t_profile.h"

// Named for this file, not anonymous: in a unity build several test files
// share one translation unit, and with it one anonymous namespace.
namespace totals_basic_settings_test {

using namespace app_test;

struct Firmware {
    const char* profile;
    int secondLineEntries;  // the later firmware adds dryness
};

class TotalsBasicSettingsInTheProgram : public ProgramTest, public testing::WithParamInterface<Firmware> {};

TEST_P(TotalsBasicSettingsInTheProgram, ConnectChooseThePageAndSeeTheSettings) {
    RecordMessageBoxes();
    StartHost({{0, "FT-712"}}, "EN", GetParam().profile);
    sim_->ModifyState(0, [](sim::DeviceState& state) {
        sim::b712t::Settings s;
        s.rangeUnit = 188;  // Nm3/h
        s.upperRange = 900.0f;
        s.damping = 2.5f;
        sim::b712t::WriteSettings(state, s);
    });
    ASSERT_TRUE(Connect());
    ASSERT_TRUE(OpenTreeItem("Basic settings")) << TreeLabels() << FirstBox();
    ASSERT_TRUE(Wait([&] { return Text(12003) == "2.500"; })) << Text(12003);
    EXPECT_EQ(Text(12000), "Nm3/h");
    EXPECT_EQ(Text(12002), "900.000");
    EXPECT_EQ(ComboCount(12008), GetParam().secondLineEntries) << "the page of this firmware";
    EXPECT_TRUE(boxes_.empty()) << FirstBox();
}

INSTANTIATE_TEST_SUITE_P(B712t, TotalsBasicSettingsInTheProgram,
                         testing::Values(Firmware{"b712t", 4}, Firmware{"b712t10", 5}));

}  // namespace totals_basic_settings_test
