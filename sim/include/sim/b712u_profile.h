// The maker's B712 flow transmitters with the user unit factor (HART 7), in
// three firmware forms: the full one with the alarm modes (standard or NAMUR
// NE43 signal levels), one without the alarm modes, and a compact one that
// also has no local display settings.  Each form has its own software
// revision, so the host picks its own menu file for it.
//
// Like the B711 profile the state is a set of named byte records laid out as
// the commands that read them return them; tests drive it through
// ReadSettings/WriteSettings.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "sim/device_profile.h"

namespace sim::b712u {

enum class Form {
    AlarmModes,   // profile "b712u"
    NoAlarmModes, // profile "b712u6"
    Compact,      // profile "b712u12": no alarm modes, no local display
};

inline constexpr std::string_view kProfileName = "b712u";
inline constexpr std::string_view kProfileNameNoAlarmModes = "b712u6";
inline constexpr std::string_view kProfileNameCompact = "b712u12";

inline constexpr std::uint16_t kManufacturer = 0x5C3D;
inline constexpr std::uint16_t kDeviceType = 0xB712;
// Identification bytes (command 202 sub-command 255); byte 3 is in the
// device key.
inline constexpr std::array<std::uint8_t, 3> kIdentification{0x02, 0x00, 0x0D};
// Software revisions of the three forms: device keys 5C3DB7120D61,
// 5C3DB7120D66 and 5C3DB7120D6C.
inline constexpr std::uint8_t kRevisionAlarmModes = 0x61;
inline constexpr std::uint8_t kRevisionNoAlarmModes = 0x66;
inline constexpr std::uint8_t kRevisionCompact = 0x6C;

// Records.
inline constexpr std::string_view kPvRecord = "pv";               // command 15's reply, 17 bytes
inline constexpr std::string_view kSensorRecord = "sensor";       // command 14's reply
inline constexpr std::string_view kAlarmRecord = "alarm";         // commands 162/163, 1 byte
inline constexpr std::string_view kDisplayRecord = "display";     // commands 164/165, 4 bytes
// Commands 138/139: upper limit unit, upper limit, lower limit unit, lower limit.
inline constexpr std::string_view kLimitsRecord = "alarm_limits";
// Commands 238/239: unit text (5), factor, unit code, second value.
inline constexpr std::string_view kCustomUnitRecord = "custom_unit";
inline constexpr std::string_view kMakerInfoRecord = "maker_info"; // command 128's reply
// Operands of configuration sub-commands ("config/0": bytes 1 and 2;
// "config/10": 0, 0, unit 57, cut-off value; "config/64": alarm mode;
// "config/255": identification).
std::string ConfigRecord(std::uint8_t subCommand);
std::string BackupRecord(std::string_view record);
inline constexpr std::string_view kTakeOverRecord = "config_takeovers";
inline constexpr std::string_view kRequestedRevisionRecord = "requested_hart_revision";

inline constexpr std::size_t kPvWriteProtectAt = 15;
inline constexpr std::uint8_t kCutOffEnableBit = 0x10;

struct Settings {
    std::uint8_t writeProtect = 0;
    std::uint8_t transferFunction = 0;
    std::uint8_t rangeUnit = 19;          // m3/h
    float upperRange = 100.0f;
    float lowerRange = 0.0f;
    float damping = 2.0f;
    std::uint8_t alarmDirection = 1;
    std::array<std::uint8_t, 4> display{2, 1, 3, 1};   // variable 1, variable 2, decimals 1, decimals 2
    std::uint8_t upperLimitUnit = 57;
    float upperLimit = 105.0f;
    std::uint8_t lowerLimitUnit = 57;
    float lowerLimit = -2.5f;
    std::uint8_t configByte1 = 0x21;
    std::uint8_t configByte2 = 0x04;      // bit 4 clear: cut-off off
    float cutOffValue = 5.0f;
    std::uint8_t alarmMode = 0;
    std::string unitText = "KNM3H";       // 5 characters
    float userFactor = 1.5f;
    std::uint8_t customUnitCode = 121;
    float customSecondValue = 0.25f;
};

Settings ReadSettings(const DeviceState& state);
void WriteSettings(DeviceState& state, const Settings& settings);

DeviceProfile MakeProfile(Form form);

}  // namespace sim::b712u
