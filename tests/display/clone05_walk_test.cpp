// ClonePage05 on the screen: the page opened from the B711's tree on its
// Z4917U4 firmware, the range read, and written to a second instrument that
// the simulated line presents at polling address 0 (its sensor limits sent
// back in kilopascal).
#include "clone_page_walk.h"

#include "sim/b711_profile.h"
#include "sim/clone_pressure_profiles.h"
#include "sim/general_commands.h"

namespace clone05_walk {

constexpr int kRangeBox = 13000;

class Clone05Walk : public clone_page_walk::ClonePageWalk {};

TEST_F(Clone05Walk, TheRangeReadAndWrittenToASecondInstrument) {
    OpenWithGroupTicked(std::string(sim::clonepressure::kProfileR51), "EN", kRangeBox);
    EXPECT_NE(ReadTheGroup().find(DictionaryText("note_read_clone_parameters_ok")), std::string::npos);

    // The second instrument: another device id, its sensor limits cleared.
    const std::string sensor(sim::b711::kSensorRecord);
    const std::string question = WriteToASecondInstrument(
        [&sensor](sim::DeviceState& s) {
            s.identity.deviceId = 0x0B7160;
            std::fill(s.records[sensor].begin() + 4, s.records[sensor].begin() + 12, 0);
        },
        // The first instrument's limits, 4000 and -100 kPa.
        [&sensor](const sim::DeviceState& s) {
            const auto& r = s.records.at(sensor);
            return s.identity.deviceId == 0x0B7160 && r[4] == 0x45 && r[5] == 0x7A && r[8] == 0xC2 && r[9] == 0xC8;
        },
        "the sensor limits written to the second instrument");
    EXPECT_NE(question.find(DictionaryText("note_write_clone")), std::string::npos);
    EndTheWalk("clone05-written");
}

}  // namespace clone05_walk
