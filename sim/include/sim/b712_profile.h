// The maker's B712 flow transmitter (HART 7) as its basic settings page sees
// it: the universal commands, the common-practice commands of its settings
// and the maker's own commands (flow value sets 144, alarm limits 138/139,
// display 164/165, configuration records 201/202, backup 240), answered from
// named byte records of the device state so that a write changes what a later
// read returns.
//
// Two firmware generations are served: "b712" (software revision 0x14, whose
// menu lists BasicSetPage14) and "b712d3" (revision 0x15, BasicSetPage15,
// whose display offers the flow velocity on its third line).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "sim/device_profile.h"

namespace sim::b712 {

inline constexpr std::string_view kProfileName = "b712";
inline constexpr std::string_view kVelocityProfileName = "b712d3";

inline constexpr std::uint16_t kManufacturer = 0x5C3D;
inline constexpr std::uint16_t kDeviceType = 0xB712;
inline constexpr std::uint8_t kSoftwareRevision = 0x14;          // key 5C3DB7120414
inline constexpr std::uint8_t kVelocitySoftwareRevision = 0x15;  // key 5C3DB7120415
// The first firmware, whose information page reads the inspection dates as
// day, month and year ("b712v1").
inline constexpr std::string_view kFirstFirmwareProfileName = "b712v1";
inline constexpr std::uint8_t kFirstFirmwareSoftwareRevision = 0x10;  // key 5C3DB7120410
inline constexpr std::array<std::uint8_t, 3> kIdentification{0x02, 0x00, 0x04};

// Records (names of DeviceState::records).
inline constexpr std::string_view kPvRecord = "pv";            // command 15's reply, 17 bytes
inline constexpr std::string_view kSensorRecord = "sensor";    // command 14's reply, 16 bytes
// Commands 138/139: limit unit, upper limit, limit unit, lower limit (10 bytes).
inline constexpr std::string_view kAlarmLimitsRecord = "alarm_limits";
inline constexpr std::string_view kDisplayRecord = "display";  // 164/165: third line, decimals
inline constexpr std::string_view kFlowKindRecord = "flow_kind";   // byte 1 of 144's reply
// Value sets of command 144 after the sub-command and the flow kind.
std::string FlowValuesRecord(std::uint8_t set);
// Configuration records of 202/201 by sub-command, the bytes after the
// sub-command ("config/0": byte 1, byte 2; "config/10": mode, 0, unit 57,
// value; "config/49": display mode, 0; "config/255": identification).
std::string ConfigRecord(std::uint8_t subCommand);
std::string BackupRecord(std::string_view record);
inline constexpr std::string_view kTakeOverRecord = "config_takeovers";
inline constexpr std::string_view kRequestedRevisionRecord = "requested_hart_revision";

inline constexpr std::size_t kPvWriteProtectAt = 15;
inline constexpr std::uint8_t kCutOffEnableBit = 0x10;

// The settings the basic settings page shows, as values.
struct Settings {
    std::uint8_t writeProtect = 0;
    std::uint8_t transferFunction = 0;
    std::uint8_t rangeUnit = 19;     // m3/h
    float upperRange = 100.0f;
    float lowerRange = 0.0f;
    float damping = 2.0f;
    std::uint8_t alarmUnit = 57;     // per cent
    float alarmUpper = 105.0f;
    float alarmLower = -2.5f;
    std::uint8_t flowKind = 0;       // volume flow
    std::uint8_t thirdLine = 1;      // per cent
    std::uint8_t decimals = 2;
    std::uint8_t displayMode = 0;    // three lines
    std::uint8_t configByte1 = 0x21;
    std::uint8_t configByte2 = 0x03; // bit 4 clear: cut-off off
    std::uint8_t cutOffMode = 1;
    float cutOffValue = 1.5f;        // per cent
};

Settings ReadSettings(const DeviceState& state);
void WriteSettings(DeviceState& state, const Settings& settings);

// "b712" and "b712d3".
DeviceProfile MakeProfile();
DeviceProfile MakeVelocityProfile();
DeviceProfile MakeFirstFirmwareProfile();

}  // namespace sim::b712
