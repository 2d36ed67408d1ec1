// The program with each family's simulated instrument: connecting puts the
// monitor page in the tree, choosing it shows the polled values, and after
// the user leaves the page (the device item of the tree) no further command
// 33 is sent: a monitor page reads only while it is shown, and writes nothing.
#include "program_fixture.h"

#include <string>

// Named for this file, not anonymous: in a unity build several test files
// share one translation unit, and with it one anonymous namespace.
namespace monitor_test {

using namespace app_test;

struct Family {
    const char* profile;
    int valueField;  // filled by the first good cycle
};

class MonitorInTheProgram : public ProgramTest, public testing::WithParamInterface<Family> {
protected:
    std::size_t Count33() {
        std::size_t n = 0;
        for (const auto& r : sim_->Requests()) n += r.frame.command == 33;
        return n;
    }
};

TEST_P(MonitorInTheProgram, OpenThePageSeeTheValuesLeaveAndPollingStops) {
    RecordMessageBoxes();
    StartHost({{0, "MON-01"}}, "EN", GetParam().profile);
    ASSERT_TRUE(Connect());
    ASSERT_TRUE(OpenTreeItem("Process monitor")) << TreeLabels() << FirstBox();
    const int field = GetParam().valueField;
    ASSERT_TRUE(Wait([&] { return !Text(field).empty() && Text(field) != "<none>"; })) << Text(field) << FirstBox();
    EXPECT_NE(Text(field).find('.'), std::string::npos) << Text(field);
    for (const auto& r : sim_->Requests()) {
        // Nothing the monitor sends writes to the instrument.
        EXPECT_NE(r.frame.command, 34);
        EXPECT_NE(r.frame.command, 35);
        EXPECT_NE(r.frame.command, 201);
    }
    // The device item heads the tree.
    const std::string labels = TreeLabels();
    ASSERT_TRUE(ClickTreeItem(labels.substr(1, labels.find(']') - 1))) << labels;
    ASSERT_TRUE(Wait([&] { return PageControl(field) == nullptr || !app_->Busy().IsBusy(); }));
    Settle();
    const std::size_t after = Count33();
    Settle();
    EXPECT_EQ(Count33(), after);
    EXPECT_TRUE(boxes_.empty()) << FirstBox();
}

INSTANTIATE_TEST_SUITE_P(Families, MonitorInTheProgram,
                         testing::Values(Family{"b711", 24007}, Family{"b711r07", 24007}, Family{"b711r11", 24007},
                                         Family{"b713", 24007}, Family{"density", 24007}, Family{"b712t", 24007},
                                         Family{"73k5", 24007}, Family{"vortex", 24007}, Family{"vortex-v2", 24007},
                                         Family{"multivar", 24007}, Family{"multivar-dry", 24007}),
                         [](const testing::TestParamInfo<Family>& info) {
                             std::string name = info.param.profile;
                             for (char& c : name)
                                 if (c == '-') c = '_';
                             return name;
                         });

}  // namespace monitor_test
