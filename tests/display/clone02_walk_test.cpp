// ClonePage02 on the screen: the page opened from the density meter's tree,
// the temperature meter's range read, and written to a second instrument
// that the simulated line presents at polling address 0.
#include "display_harness.h"

#include "sim/density_profile.h"
#include "sim/range_commands.h"

namespace clone02_walk {

using display_test::ProgramOnDisplay;

constexpr int kMeterRangeBox = 13012, kRead = 13001, kWrite = 13021;

class Clone02Walk : public ProgramOnDisplay {};

TEST_F(Clone02Walk, TheTemperatureMetersRangeReadAndWrittenToASecondInstrument) {
    Start({.profile = std::string(sim::density::kProfileName), .language = "EN"});
    ConnectByClicking();
    ClickTreeItem(DictionaryText("menu_page_clone"));
    WaitForControl(kRead);
    WaitUntilIdle();
    ClickControl(kMeterRangeBox);

    std::size_t before = Sim().Requests().size();
    ClickControl(kRead);
    WaitUntilIdle(before);
    EXPECT_NE(AnswerMessageBox("OK").find(DictionaryText("note_read_clone_parameters_ok")), std::string::npos);

    // The second instrument: another device id, its meter in degF.
    const std::string record(sim::range::kTemperatureRangeRecord);
    Sim().ModifyState(0, [&record](sim::DeviceState& s) {
        s.identity.deviceId = 0x04B9F7;
        s.records[record][0] = 33;
    });
    before = Sim().Requests().size();
    ClickControl(kWrite);
    EXPECT_NE(AnswerMessageBox("Yes").find(DictionaryText("note_write_clone")), std::string::npos);
    WaitForSim([&record](const sim::DeviceState& s) {
        return s.identity.deviceId == 0x04B9F7 && s.records.at(record)[0] == 32;
    }, "the temperature meter's range written to the second instrument");
    WaitUntilIdle(before);
    ExpectNoTextCut();
    Screenshot("clone02-written");
    EXPECT_EQ(ExitByCloseBox(), 0);
}

}  // namespace clone02_walk
