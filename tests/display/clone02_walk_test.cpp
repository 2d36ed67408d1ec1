// ClonePage02 on the screen: the page opened from the density meter's tree,
// the temperature meter's range read, and written to a second instrument
// that the simulated line presents at polling address 0.
#include "clone_page_walk.h"

#include "sim/density_profile.h"
#include "sim/range_commands.h"

namespace clone02_walk {

constexpr int kMeterRangeBox = 13012;

class Clone02Walk : public clone_page_walk::ClonePageWalk {};

TEST_F(Clone02Walk, TheTemperatureMetersRangeReadAndWrittenToASecondInstrument) {
    OpenWithGroupTicked(std::string(sim::density::kProfileName), "EN", kMeterRangeBox);
    EXPECT_NE(ReadTheGroup().find(DictionaryText("note_read_clone_parameters_ok")), std::string::npos);

    // The second instrument: another device id, its meter in degF.
    const std::string record(sim::range::kTemperatureRangeRecord);
    const std::string question = WriteToASecondInstrument(
        [&record](sim::DeviceState& s) {
            s.identity.deviceId = 0x04B9F7;
            s.records[record][0] = 33;
        },
        [&record](const sim::DeviceState& s) {
            return s.identity.deviceId == 0x04B9F7 && s.records.at(record)[0] == 32;
        },
        "the temperature meter's range written to the second instrument");
    EXPECT_NE(question.find(DictionaryText("note_write_clone")), std::string::npos);
    EndTheWalk("clone02-written");
}

}  // namespace clone02_walk
