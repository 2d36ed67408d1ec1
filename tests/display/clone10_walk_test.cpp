// ClonePage10 on the screen: the page opened from the H672 level
// transmitter's tree, its range read, and written to a second instrument
// that the simulated line presents at polling address 0.
#include "display_harness.h"

#include "sim/clone_firmwares_clone910.h"

namespace clone10_walk {

using display_test::ProgramOnDisplay;

constexpr int kRangeBox = 13000, kRead = 13001, kWrite = 13021;

class Clone10Walk : public ProgramOnDisplay {};

TEST_F(Clone10Walk, TheRangeReadAndWrittenToASecondInstrument) {
    Start({.profile = std::string(sim::clone910::kLevelName), .language = "EN"});
    ConnectByClicking();
    ClickTreeItem(DictionaryText("menu_page_clone"));
    WaitForControl(kRead);
    WaitUntilIdle();
    ClickControl(kRangeBox);

    std::size_t before = Sim().Requests().size();
    ClickControl(kRead);
    WaitUntilIdle(before);
    EXPECT_NE(AnswerMessageBox("OK").find(DictionaryText("note_read_clone_parameters_ok")), std::string::npos);

    // The second instrument: another device id, its range in centimetres.
    Sim().ModifyState(0, [](sim::DeviceState& s) {
        s.identity.deviceId = 0x0B71A1;
        s.records["pv"][2] = 48;
    });
    before = Sim().Requests().size();
    ClickControl(kWrite);
    EXPECT_NE(AnswerMessageBox("Yes").find(DictionaryText("note_write_clone")), std::string::npos);
    WaitForSim([](const sim::DeviceState& s) { return s.identity.deviceId == 0x0B71A1 && s.records.at("pv")[2] == 49; },
               "the range unit written to the second instrument");
    WaitUntilIdle(before);
    ExpectNoTextCut();
    Screenshot("clone10-written");
    EXPECT_EQ(ExitByCloseBox(), 0);
}

}  // namespace clone10_walk
