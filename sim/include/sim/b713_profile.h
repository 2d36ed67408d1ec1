// The maker's B713 level transmitter (HART 7) in its two firmware lines:
//  - "b713": float-type firmware (float 1 alarm limits, primary-variable
//    output mode, custom display unit);
//  - "b713-cutoff": firmware with the pressure transmitters' settings layout
//    (linear output only, small-signal cut-off, genuineness handshake).
// Both answer every command of both lines from the same byte records; they
// differ in their software revision, so each picks its own menu file
// (device keys 5C3DB7130601 and 5C3DB7130602).
//
// Tests drive it through the state: ReadSettings/WriteSettings for the
// settings as values, the record names below for the raw bytes.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "sim/device_profile.h"

namespace sim::b713 {

inline constexpr std::string_view kProfileName = "b713";
inline constexpr std::string_view kCutOffProfileName = "b713-cutoff";

inline constexpr std::uint16_t kManufacturer = 0x5C3D;
inline constexpr std::uint16_t kDeviceType = 0xB713;
inline constexpr std::uint32_t kDeviceId = 0x0B7130;
inline constexpr std::uint8_t kFloatSoftwareRevision = 0x01;
inline constexpr std::uint8_t kCutOffSoftwareRevision = 0x02;
inline constexpr std::array<std::uint8_t, 3> kIdentification{0x03, 0x00, 0x06};

// Records (names of DeviceState::records).
inline constexpr std::string_view kPvRecord = "pv";                   // command 15's reply, 17 bytes
inline constexpr std::string_view kSensorRecord = "sensor";           // command 14's reply, 16 bytes
inline constexpr std::string_view kAlarmRecord = "alarm";             // commands 162/163, 1 byte
inline constexpr std::string_view kDisplayRecord = "display";         // commands 164/165, 4 bytes
inline constexpr std::string_view kMakerInfoRecord = "maker_info";    // command 128's reply
// Custom display unit, 10 bytes: five character codes, factor (float, per
// mille of the typed factor), unit code.  Command 239 answers a leading 0
// and the record; command 238 writes it.
inline constexpr std::string_view kCustomUnitRecord = "custom_unit";
// A limit of command 144/145 by selector (5 float 1 lower alarm limit,
// 6 upper, 7 to 10 further limits): unit, float.
std::string LimitRecord(std::uint8_t selector);
// Configuration records of 202/201 by sub-command ("config/0": flags 0,
// flags 1; "config/10": cut-off mode, 0, unit 57, value; "config/255":
// identification).
std::string ConfigRecord(std::uint8_t subCommand);
std::string BackupRecord(std::string_view record);
inline constexpr std::string_view kTakeOverRecord = "config_takeovers";
inline constexpr std::string_view kRequestedRevisionRecord = "requested_hart_revision";

inline constexpr std::size_t kPvWriteProtectAt = 15;
inline constexpr std::uint8_t kOutputModeBit = 0x20;   // config flags 1: PV = float 1 - float 2
inline constexpr std::uint8_t kSecondFloatBit = 0x40;
inline constexpr std::uint8_t kTemperatureBit = 0x80;
inline constexpr std::uint8_t kCutOffEnableBit = 0x10;  // config flags 1 (configuration byte 2)

struct Settings {
    std::uint8_t writeProtect = 0;
    std::uint8_t transferFunction = 0;
    std::uint8_t rangeUnit = 49;        // mm
    float upperRange = 2000.0f;
    float lowerRange = 0.0f;
    float damping = 1.0f;
    std::uint8_t alarmCurrent = 1;
    std::array<std::uint8_t, 4> display{2, 0, 1, 2};   // variable 1, variable 2, decimals 1, decimals 2
    float lowerAlarmLimit = 100.0f;
    float upperAlarmLimit = 1900.0f;
    std::uint8_t configFlags0 = 0x12;
    std::uint8_t configFlags1 = 0x40;
    std::uint8_t cutOffMode = 1;
    float cutOffValue = 1.0f;
    std::array<std::uint8_t, 5> customUnit{12, 26, 26, 26, 26};   // "M"
    float customFactor = 1000.0f;       // as sent: factor per millimetre times 1000
    std::uint8_t customUnitCode = 0;
};

Settings ReadSettings(const DeviceState& state);
void WriteSettings(DeviceState& state, const Settings& settings);

// The profiles named "b713" and "b713-cutoff".
DeviceProfile MakeFloatProfile();
DeviceProfile MakeCutOffProfile();
// What the level meters' review page reads beside the settings: commands
// 12 and 16, and the counts of command 202 tables 1 and 2.
void AddReviewCommands(DeviceProfile& p);

}  // namespace sim::b713
