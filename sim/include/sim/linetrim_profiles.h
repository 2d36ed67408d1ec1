// The instruments of the 15-point line trim pages, each a firmware of a
// family already simulated, with the line trim table (sim/linetrim_table.h)
// and the input kind of sub-code 66 where its page reads it:
//   "b711r62"  key 5C3DB7110462: the B711 with its unit record behind the
//              guard prefix, six characters and two values (LineTrimPage02);
//   "b711r64"  key 5C3DB7110464: the B711 with the five-character,
//              three-value unit record of "b711r21" (LineTrimPage04);
//   "b711r66"  key 5C3DB7110466: the B711 of revision 07, its unit record
//              read without data (LineTrimPage06);
//   "b713r65"  key 5C3DB7130665: the B713 level meter, its table in
//              millimetres, with the three-value unit record (LineTrimPage05);
// and the table added to the flow meter "b712t" (LineTrimPage07, its work
// mode in record 31 of 204).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "sim/device_profile.h"

namespace sim::linetrim {

inline constexpr std::string_view kProfileR62 = "b711r62";
inline constexpr std::string_view kProfileR64 = "b711r64";
inline constexpr std::string_view kProfileR66 = "b711r66";
inline constexpr std::string_view kProfileB713R65 = "b713r65";
// "b711r69" key 5C3DB7110469: the B711 of revision 07 as "b711r66", the
// firmware of the page with fixed Chinese texts (LineTrimPage09).
inline constexpr std::string_view kProfileR69 = "b711r69";

// The input kind record (sub-code 66).
inline constexpr std::string_view kInputKindRecord = "config/66";

// Adds the profiles above, made from the finished profiles they derive
// from, and the table to "b712t".  Runs after every other step
// of the built-in list.
void AddFifteenPointProfiles(std::vector<DeviceProfile>& profiles);

}  // namespace sim::linetrim
