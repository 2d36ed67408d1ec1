// A closed page really goes: its plug-in is unloaded with its static page
// data, so the page of the next instrument with the same device key shows
// that instrument's values, not the ones read from the instrument before.
#include <dlfcn.h>

#include "page_fixture.h"

#include "sim/b711_profile.h"

namespace reconnect_test {

using namespace page_test;

constexpr int kRangeUnit = 12000, kLower = 12001, kUpper = 12002, kDamping = 12003;

sim::b711::Settings Values(float lower, float upper, float damping, std::uint8_t unit) {
    sim::b711::Settings s;
    s.rangeUnit = unit;
    s.lowerRange = lower;
    s.upperRange = upper;
    s.damping = damping;
    return s;
}

class ReconnectTest : public PageFixture {
protected:
    bool Resident(const std::string& library) const {
        const std::string path = folder_.Path() + "Driver/" + library;
        void* probe = ::dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (probe != nullptr) ::dlclose(probe);
        return probe != nullptr;
    }
};

TEST_F(ReconnectTest, TheNextInstrumentOfTheSameKeyShowsItsOwnValues) {
    const sim::b711::Settings first = Values(-10.0f, 250.5f, 2.0f, 12);     // kPa
    const sim::b711::Settings second = Values(0.0f, 16.25f, 0.5f, 237);     // MPa
    Open({"BasicSetPage04", "b711", "5C3DB7110403B.men"}, [&](sim::Simulator& sim) {
        sim.ModifyState(0, [&](sim::DeviceState& state) { sim::b711::WriteSettings(state, first); });
        // Another instrument of the same kind on the line, at address 1.
        const std::size_t other = sim.AddDevice(*sim::FindProfile("b711"), 1);
        sim.ModifyState(other, [&](sim::DeviceState& state) {
            state.identity.deviceId ^= 0x5A5A5A;
            sim::b711::WriteSettings(state, second);
        });
    });
    ASSERT_TRUE(EnterUntilShown(kLower, Fixed3(first.lowerRange))) << Text(kLower);
    EXPECT_EQ(Text(kUpper), Fixed3(first.upperRange));
    EXPECT_EQ(Text(kRangeUnit), "kPa");
    ASSERT_TRUE(Resident("BasicSetPage04.so"));

    ASSERT_EQ(connector_.CloseDevice(), 1);
    EXPECT_EQ(Page(), nullptr);
    EXPECT_FALSE(Resident("BasicSetPage04.so")) << "the plug-in stays loaded after its page was closed";

    ASSERT_EQ(connector_.ConnectDevice(1), 1);
    ASSERT_TRUE(Resident("BasicSetPage04.so"));
    ASSERT_TRUE(EnterUntilShown(kLower, Fixed3(second.lowerRange))) << Text(kLower);
    EXPECT_EQ(Text(kUpper), Fixed3(second.upperRange));
    EXPECT_EQ(Text(kDamping), Fixed3(second.damping));
    EXPECT_EQ(Text(kRangeUnit), "MPa");
    EXPECT_TRUE(Boxes().empty());
}

}  // namespace reconnect_test
