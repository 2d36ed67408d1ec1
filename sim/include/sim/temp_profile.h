// The maker's temperature transmitter with a resistance input ("temp",
// HART 7, device key 5C3DB7210101): the universal commands, its range and
// sensor limits in degC (14, 15, 35, 44), the dynamic variables of command
// 33 (loop current, per cent of range, PV, terminal temperature, sensor
// temperature and the sensor resistance, device variable 11, in ohm), the
// custom unit record (239), write protection (169) and the configuration
// records of 202/201 (sub-code 0: control and direction byte; 255: the
// identification and the take-over).  The two-point linearisation of the
// resistance input is the linearisation table's (sim/linetrim_table.h).
// The sensor trim records of 204/203 (parameter_records.h): the two trim
// points by sub-code '0' (row 0 lower, 1 upper), the shift at the present
// temperature '1', the temperature offset '2', the trim flags '(' (in the
// index byte) and the closing request '7', counted; the sensor resistance
// is also device variable 33.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "sim/device_profile.h"

namespace sim::temp {

inline constexpr std::string_view kProfileName = "temp";

inline constexpr std::uint16_t kManufacturer = 0x5C3D;
inline constexpr std::uint16_t kDeviceType = 0xB721;
inline constexpr std::uint32_t kDeviceId = 0x0B7210;
inline constexpr std::uint8_t kSoftwareRevision = 0x01;
inline constexpr std::array<std::uint8_t, 3> kIdentification{0x02, 0x00, 0x01};

// Device variable 11: the sensor resistance in ohm (unit 37); it rests at
// this value while nobody reads the loop current.
inline constexpr std::uint8_t kResistanceVariable = 11;
inline constexpr std::uint8_t kOhm = 37;
inline constexpr float kRestingResistance = 100.12345f;

// Command 33 answers the resistance under this code too.
inline constexpr std::uint8_t kTrimResistanceVariable = 33;
// Sub-codes of the sensor trim records.
inline constexpr std::uint8_t kTrimPointSub = '0';
inline constexpr std::uint8_t kShiftSub = '1';
inline constexpr std::uint8_t kOffsetSub = '2';
inline constexpr std::uint8_t kTrimFlagsSub = '(';
inline constexpr std::uint8_t kFlagsCloseSub = '7';
inline constexpr std::string_view kFlagsClosesRecord = "temp/flag_closes";
inline constexpr std::uint8_t kShiftedFlag = 0x08;

// The profile named "temp".
DeviceProfile MakeProfile();

// The sensor input set-up: command 144 reads the sensor type, connection,
// cold-junction mode and lead resistance; 145 (behind the guard prefix)
// writes them with the type's sensor limits, which command 14 then reports
// in the type's unit.  Shared by the transmitters with this input.
struct SensorSetup {
    std::uint8_t type = 1;   // PT100
    std::uint8_t connection = 3;
    std::uint8_t coldJunction = 0;
    float leadResistance = 0.0f;
};
void AddSensorSetup(DeviceProfile& profile, const SensorSetup& initial = {});
SensorSetup Setup(const DeviceState& state);
void SetSetup(DeviceState& state, const SensorSetup& setup);

}  // namespace sim::temp
