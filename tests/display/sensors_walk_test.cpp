// The sensor pages of the temperature transmitter and the density meter as
// their user sees them: each opened from its instrument's tree, read,
// changed and written, and held by the instrument.
#include "display_harness.h"

#include "sim/density_profile.h"
#include "sim/temp_profile.h"

namespace sensors_walk_test {

using display_test::ProgramOnDisplay;

class SensorPagesWalk : public ProgramOnDisplay {};

TEST_F(SensorPagesWalk, TemperatureSensorTypeAndColdJunction) {
    Start({.profile = "temp", .language = "EN"});
    ConnectByClicking();
    ClickTreeItem(DictionaryText("menu_page_sensor_config"));
    WaitForText(2009, "PT100, a=385");
    WaitForText(2011, "850.0");
    WaitUntilIdle();
    ExpectNoTextCut();

    // The instrument changed behind the page: Read shows it.
    Sim().ModifyState(0, [](sim::DeviceState& s) { sim::temp::SetSetup(s, {1, 2, 0, 1.5f}); });
    ClickControl(2015);
    WaitForText(2012, "1.500");
    WaitUntilIdle();
    ChooseComboEntry(2009, "T/C typ K");
    ChooseComboEntry(2014, "开启内部冷补");
    ClickControl(2017);
    WaitForSim([](const sim::DeviceState& s) {
        const sim::temp::SensorSetup setup = sim::temp::Setup(s);
        return setup.type == 131 && setup.coldJunction == 2;
    }, "the thermocouple with internal cold junction written");
    // The refresh shows the limits the instrument now reports.
    WaitForText(2011, "1372.0");
    WaitUntilIdle();
    Screenshot("sensors_temperature_written");
    EXPECT_EQ(ExitByCloseBox(), 0);
}

TEST_F(SensorPagesWalk, DensityFilteringAndRateLimit) {
    Start({.profile = "density", .language = "EN"});
    ConnectByClicking();
    ClickTreeItem(DictionaryText("menu_page_sensor_config"));
    WaitForText(2055, "10.000");
    WaitUntilIdle();
    ExpectNoTextCut();

    Sim().ModifyState(0, [](sim::DeviceState& s) { sim::density::WriteSelector(s, '4', {9}); });
    ClickControl(2057);   // read
    WaitForText(2054, "9");
    WaitUntilIdle();
    Retype(2053, "7");
    Retype(2055, "12.5");
    ClickControl(2058);
    WaitForSim([](const sim::DeviceState& s) {
        return sim::density::ReadSelector(s, '3').value == 7 && sim::density::ReadSelector(s, '1').a == 12.5f;
    }, "the input median and the rate-of-change limit written");
    WaitUntilIdle();
    Screenshot("sensors_density_written");
    EXPECT_EQ(ExitByCloseBox(), 0);
}

}  // namespace sensors_walk_test
