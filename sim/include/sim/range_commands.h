// What the range pages need of the simulated instruments beyond their basic
// settings: the sensor serial number (command 49) and the sensor limits
// (command 132) written into the sensor record that command 14 reads, and
// two further B711 firmware forms that the range pages serve:
//   "b711r21"  key 5C3DB7110421: the 27 range units of firmware 13 and a
//              custom unit of five characters and three values, read with
//              the guard prefix (command 239: 0, text 5, factor, 0, second
//              value, 0, length divisor; RerangePage03);
//   "b711r23"  key 5C3DB7110423: firmware 11's 25 range units and its
//              five-character custom unit read without data, range texts
//              built in (RerangePage13);
// and a firmware form of the temperature transmitter ("temp"):
//   "temp-range" key 5C3DB7210142: its range read and written with the
//              maker's commands 141 and 142 (TempRangePage01).
#pragma once

#include <string_view>
#include <vector>

#include "sim/device_profile.h"

namespace sim::range {

inline constexpr std::string_view kProfileThreeValueUnit = "b711r21";
inline constexpr std::string_view kProfileBuiltInTexts = "b711r23";
inline constexpr std::uint8_t kSoftwareRevisionThreeValueUnit = 0x21;
inline constexpr std::uint8_t kSoftwareRevisionBuiltInTexts = 0x23;
inline constexpr std::string_view kProfileTemperatureRange = "temp-range";
inline constexpr std::uint8_t kSoftwareRevisionTemperatureRange = 0x42;

// The custom unit record of "b711r21", 19 bytes as command 239 answers it
// after its status byte.
inline constexpr std::string_view kThreeValueUnitRecord = "custom_unit3";
inline constexpr std::size_t kThreeValueFactorAt = 5;
inline constexpr std::size_t kThreeValueSecondAt = 10;
inline constexpr std::size_t kThreeValueDivisorAt = 15;

// Commands 49 and 132 over the profile's "sensor" record (command 14's
// reply: serial number 0-2, limits unit 3, upper 4-7, lower 8-11): both
// refused while write-protected; 132 carries the guard prefix, a unit byte
// (4) and the upper and lower limit (5-8, 9-12) and keeps them as sent.
void AddSensorWrites(DeviceProfile& profile);

// The range of a temperature meter behind the maker's commands 141 (read,
// selector 0: 0, unit, upper, lower) and 142 (write: guard prefix, sub-code
// 0 unit only or 1 unit and values, unit, upper, lower), degC or degF, kept
// in the record below (unit, upper, lower: 9 bytes).  A new unit converts
// the kept temperatures, so the range stays the same.
inline constexpr std::string_view kTemperatureRangeRecord = "temp_range";
void AddTemperatureRange(DeviceProfile& profile);

// Adds the range commands to the profiles the range pages serve, and the
// two firmware forms above.
void AddToBuiltinProfiles(std::vector<DeviceProfile>& profiles);

}  // namespace sim::range
