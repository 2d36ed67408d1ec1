// The multi-parameter flow transmitter (differential pressure): flow as PV,
// medium pressure and temperature, the three totals, the differential
// pressure and its sensor.  Two firmware profiles: "multivar" and
// "multivar-dry" (a later firmware that also reports the dryness).
#pragma once

#include "sim/device_profile.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace sim::multivar {

inline constexpr std::string_view kProfileName = "multivar";
inline constexpr std::string_view kDrynessName = "multivar-dry";
inline constexpr std::uint16_t kManufacturer = 0x5C3D;
inline constexpr std::uint16_t kDeviceType = 0xB715;
inline constexpr std::uint32_t kDeviceId = 0x0B7501;
inline constexpr std::uint8_t kDeviceRevision = 1;
inline constexpr std::uint8_t kSoftwareRevision = 1;
inline constexpr std::uint8_t kDrynessSoftwareRevision = 2;

DeviceProfile MakeProfile();
DeviceProfile MakeDrynessProfile();

// The parameter records (commands 203 and 204, parameter_records.h) with the
// selectors of the flow computation, the work mode and the pressure and
// temperature correction tables, and the commands the parameter pages send
// beside them (1, 14, 15, 143 totaliser reset, 169 write protection, the
// sensor block of 150 and its 149 write), for both
// multi-parameter profiles.  The work mode (selector 31) sets what the
// primary variable, its unit, range and sensor limits are.
void AddParameterCommands(std::vector<DeviceProfile>& profiles);
// What the review pages read beside the parameter records, for both
// profiles: the message (12) and final assembly number (16), the display
// lines (164) and the alarm setting (162), and the configuration tables of
// command 202: the trim states (0), the temperature compensation (1, 11,
// 12, 13), the linearisation (2, 4), the user trim (3, 5), the small-signal
// value (10) and the sensor front end (64 amplification, 65 excitation mode,
// 68 excitation current).  202 table 255 stays the identification read.
void AddReviewCommands(std::vector<DeviceProfile>& profiles);
// The trim state flags of table 0 (bits 0..5) the profiles start with.
inline constexpr std::uint8_t kTrimStates = 0x2F;
// Selectors and the record the totaliser resets are counted in.
inline constexpr std::uint8_t kWorkModeSelector = 31;
inline constexpr std::uint8_t kCorrectionCountSelector = 0x46;
inline constexpr std::uint8_t kCorrectionRowSelector = 0x47;
// The medium-temperature correction table beside the pressure one.
inline constexpr std::uint8_t kTemperatureCountSelector = 0x26;
inline constexpr std::uint8_t kTemperatureRowSelector = 0x27;
inline constexpr std::string_view kTotaliserResetRecord = "totaliser_resets";
// The sensor block command 150 reads (from its first byte on): byte 16 a
// marker, byte 23 the collection modes of the two sensors (pressure in bits
// 4..7, temperature in bits 0..3, 0 typed in, 1 collected), which 149
// sub-code 24 writes.
inline constexpr std::string_view kSensorBlockRecord = "multivar/150";
inline constexpr std::size_t kSensorBlockSize = 25;
inline constexpr std::size_t kCollectionModesAt = 23;
inline constexpr std::uint8_t kCollectionModesSubCode = 24;
// The raw sensor signals command 33 answers: pressure in mV, temperature in ohm.
inline constexpr std::uint8_t kRawPressureVariable = 16;
inline constexpr std::uint8_t kRawTemperatureVariable = 17;

// The same transmitter on the B712 firmware the clone pages copy between
// (5C3D/B712): the finished multivar profile under its own name and device
// key, its identification a record ("identification", the three bytes after
// the echoed 0xFF, as the B711 family keeps it), and everything a clone page
// reads and writes: the configuration tables 0, 8, 10, 64, 65, 68 and the
// closing sub-codes of 201 (249 to 255), the take-overs of the pressure
// sensor trim (203 selectors 0x37 to 0x39, kept as written), the range,
// damping, transfer function, alarm and display writes, and the
// construction record of 128/129.  Added after every other profile.
inline constexpr std::string_view kCloneName = "multivar-b712";
inline constexpr std::uint16_t kCloneDeviceType = 0xB712;
inline constexpr std::uint32_t kCloneDeviceId = 0x0B7120;
inline constexpr std::uint8_t kCloneSoftwareRevision = 3;
inline constexpr std::string_view kIdentificationRecord = "identification";
void AddCloneProfile(std::vector<DeviceProfile>& profiles);
// The H5736T3 firmware of the same transmitter (ClonePage04): the B712
// clone profile under its own name, software revision and device id, so
// that its own menu is picked.  Added by AddCloneProfile after it.
inline constexpr std::string_view kH5736Name = "multivar-h5736";
inline constexpr std::uint32_t kH5736DeviceId = 0x0B7230;
inline constexpr std::uint8_t kH5736SoftwareRevision = 8;

}  // namespace sim::multivar
