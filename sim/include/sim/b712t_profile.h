// The maker's B712 flow transmitters whose local display shows flow totals on
// its second line, in two firmware generations: "b712t" (second line: forward,
// reverse and differential total, differential pressure) and "b712t10" (the
// same plus dryness).  They answer as the B711 does from named byte records
// (sim/b711_profile.h names them), with flow range units that the instrument
// converts its range into on a unit change, and the maker's configuration
// record 31 (commands 204 read, 203 write) that holds the kind of the primary
// variable.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "sim/device_profile.h"

namespace sim::b712t {

inline constexpr std::string_view kProfileName = "b712t";
inline constexpr std::string_view kDrynessProfileName = "b712t10";

// Identity: device keys 5C3DB7120509 and 5C3DB712050A pick the menu files
// 5C3DB7120509B.men and 5C3DB712050AB.men.
inline constexpr std::uint16_t kManufacturer = 0x5C3D;
inline constexpr std::uint16_t kDeviceType = 0xB712;
inline constexpr std::uint32_t kDeviceId = 0x0B7209;
inline constexpr std::array<std::uint8_t, 3> kIdentification{0x02, 0x00, 0x05};
inline constexpr std::uint8_t kSoftwareRevision = 0x09;
inline constexpr std::uint8_t kDrynessSoftwareRevision = 0x0A;

// The record of commands 204/203 by sub-command (operand bytes after the
// sub-command); record 31 starts with the primary variable's kind.
std::string KindRecord(std::uint8_t subCommand);
inline constexpr std::uint8_t kPvKindSubCommand = 31;
// The later firmware's dryness compensation: sub-command 60 the switch (its
// record: the switch byte, 0 off or 1 on, then its one's complement),
// sub-command 61 the liquefaction temperature (degC, a float at request
// byte 6, above 0 up to 40).  Their records are the 17 request bytes after
// the sub-command.
inline constexpr std::uint8_t kDrynessSwitchSubCommand = 60;
inline constexpr std::uint8_t kLiquefactionSubCommand = 61;
inline constexpr std::size_t kDrynessRecordSize = 17;
inline constexpr std::size_t kLiquefactionAt = 6;

// Kinds of the primary variable.
enum PvKind : std::uint8_t { kFlow = 0, kLevel = 1, kDifferentialPressure = 2, kTemperature = 3 };

// Second-line display codes; dryness only in the later firmware.
inline constexpr std::uint8_t kDryness = 7;

// The settings the basic settings page shows, as values.
struct Settings {
    std::uint8_t writeProtect = 0;
    std::uint8_t transferFunction = 0;
    std::uint8_t rangeUnit = 19;        // m3/h
    float upperRange = 100.0f;
    float lowerRange = 0.0f;
    float damping = 2.0f;
    std::uint8_t alarmCurrent = 0;      // 0 low, 1 high
    std::uint8_t line1 = 2;             // PV
    std::uint8_t line2 = 3;             // forward total
    float cutOffValue = 1.5f;           // per cent
    std::uint8_t pvKind = kFlow;
};

Settings ReadSettings(const DeviceState& state);
void WriteSettings(DeviceState& state, const Settings& settings);

// The profiles named "b712t" and "b712t10".
DeviceProfile MakeProfile();
DeviceProfile MakeDrynessProfile();

}  // namespace sim::b712t
