// ClonePage10 on the screen: the page opened from the H672 level
// transmitter's tree, its range read, and written to a second instrument
// that the simulated line presents at polling address 0.
#include "clone_page_walk.h"

#include "sim/clone_firmwares_clone910.h"

namespace clone10_walk {

constexpr int kRangeBox = 13000;

class Clone10Walk : public clone_page_walk::ClonePageWalk {};

TEST_F(Clone10Walk, TheRangeReadAndWrittenToASecondInstrument) {
    OpenWithGroupTicked(std::string(sim::clone910::kLevelName), "EN", kRangeBox);
    EXPECT_NE(ReadTheGroup().find(DictionaryText("note_read_clone_parameters_ok")), std::string::npos);

    // The second instrument: another device id, its range in centimetres.
    const std::string question = WriteToASecondInstrument(
        [](sim::DeviceState& s) {
            s.identity.deviceId = 0x0B71A1;
            s.records["pv"][2] = 48;
        },
        [](const sim::DeviceState& s) { return s.identity.deviceId == 0x0B71A1 && s.records.at("pv")[2] == 49; },
        "the range unit written to the second instrument");
    EXPECT_NE(question.find(DictionaryText("note_write_clone")), std::string::npos);
    EndTheWalk("clone10-written");
}

}  // namespace clone10_walk
