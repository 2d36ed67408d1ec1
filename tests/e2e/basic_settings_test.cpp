// The program with the simulated B711 pressure transmitter: connecting shows
// the basic settings page in the tree; choosing it reads and shows the
// instrument's settings; a range and damping written from the page are what
// the instrument then holds.
#include <algorithm>

#include "program_fixture.h"

#include "dictionary/dictionary_files.h"
#include "platform/ui/app.h"
#include "sim/b711_profile.h"

// Named for this file, not anonymous: in a unity build several test files
// share one translation unit, and with it one anonymous namespace.
namespace basic_settings_test {

using namespace app_test;

class BasicSettingsInTheProgram : public ProgramTest {
protected:
    sim::b711::Settings State() { return sim::b711::ReadSettings(sim_->StateOf(0)); }
};

TEST_F(BasicSettingsInTheProgram, ConnectChooseTheBasicSettingsPageReadAndWrite) {
    RecordMessageBoxes();
    StartHost({{0, "PT-711"}}, "EN", "b711");
    sim_->ModifyState(0, [](sim::DeviceState& state) {
        sim::b711::Settings s;
        s.lowerRange = 0.0f;
        s.upperRange = 160.0f;
        s.damping = 1.5f;
        sim::b711::WriteSettings(state, s);
    });
    ASSERT_TRUE(Connect());

    ASSERT_TRUE(OpenTreeItem("Basic settings")) << "the tree holds: " << TreeLabels() << " boxes: " << FirstBox();
    ASSERT_TRUE(Wait([&] { return Text(12002) == "160.000"; })) << Text(12002);
    EXPECT_EQ(Text(12001), "0.000");
    EXPECT_EQ(Text(12003), "1.500");
    EXPECT_EQ(Text(12000), "kPa");

    for (const auto& [id, text] : {std::pair{12001, "10"}, std::pair{12002, "250"}, std::pair{12003, "3.25"}})
        ASSERT_TRUE(Retype(id, text)) << id;
    ASSERT_TRUE(ClickControl(12013));
    // The page shows what the instrument answered once the write is done.
    ASSERT_TRUE(Wait([&] { return State().damping == 3.25f && Text(12001) == "10.000"; })) << Text(12001);
    EXPECT_EQ(State().lowerRange, 10.0f);
    EXPECT_EQ(State().upperRange, 250.0f);

    // Read all shows what the instrument now holds.
    const std::size_t sent = sim_->Requests().size();
    ASSERT_TRUE(ClickControl(12012));
    // The read ends with the cut-off record (202, sub-command 10).
    ASSERT_TRUE(Wait([&] {
        const auto requests = sim_->Requests();
        return requests.size() > sent && requests.back().frame.command == 202 && !app_->Busy().IsBusy();
    }));
    Settle();
    EXPECT_EQ(Text(12002), "250.000");
    EXPECT_EQ(Text(12003), "3.250");
    EXPECT_TRUE(boxes_.empty()) << FirstBox();
    // Closing the program with the page open raises nothing either.
    HostApp::TearDown();
    EXPECT_TRUE(boxes_.empty()) << FirstBox();
}

// The modem's terminal goes away while the page's enter read waits for a
// reply: one box, the page's, says what was not done and that the port was
// lost under the command it was sending; the frame adds no box of its own
// and no box blames a port that is merely "not open".
TEST_F(BasicSettingsInTheProgram, APortLostUnderTheEnterReadIsToldInOneBox) {
    RecordMessageBoxes();
    StartHost({{0, "PT-711"}}, "EN", "b711");
    ASSERT_TRUE(Connect());
    boxes_.clear();
    sim_->SetFault(0, sim::kAnyCommand, sim::Fault{sim::FaultKind::NoAnswer});
    const std::size_t before = sim_->Requests().size();
    ASSERT_TRUE(OpenTreeItem("Basic settings")) << "the tree holds: " << TreeLabels();
    ASSERT_TRUE(Wait([&] { return sim_->Requests().size() > before; }));
    const int command = sim_->Requests()[before].frame.command;
    sim_->Stop();
    const std::string cause = korvane::LookupFormatted("cause_port_lost", {command});
    const std::string notOpen = korvane::LookupText("com_handle_err");
    // The page's box, right or wrong; what the frame posted at the loss has
    // been served by then.
    const auto pageBoxCame = [&] {
        return std::any_of(boxes_.begin(), boxes_.end(), [&](const std::string& box) {
            return box.find(cause) != std::string::npos || box.find(notOpen) != std::string::npos;
        });
    };
    ASSERT_TRUE(Wait([&] { return pageBoxCame() && !app_->Busy().IsBusy(); })) << "no box of the page";
    PumpMessages();
    std::string all;
    for (const std::string& box : boxes_) all += "[" + box + "]";
    ASSERT_EQ(boxes_.size(), 1u) << all;
    EXPECT_NE(boxes_[0].find("\n" + cause + "/"), std::string::npos) << all;
}

}  // namespace basic_settings_test
