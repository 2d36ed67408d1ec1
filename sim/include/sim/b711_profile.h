// The maker's B711 pressure transmitter (HART 7): the universal commands, the
// common-practice commands of its basic settings and the maker's own
// commands, answered from named byte records of the device state.  Every
// record holds its bytes as the command that reads it returns them, so the
// command table only says which request bytes land where.
//
// Tests drive it through the state: ReadSettings/WriteSettings for the
// settings as values, the record names below for the raw bytes, and
// SetGenuinenessFault to make the handshake answer wrongly.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "sim/device_profile.h"

namespace sim::b711 {

inline constexpr std::string_view kProfileName = "b711";

// Identity: the host builds the device key 5C3DB7110403 from it and so picks
// the menu file 5C3DB7110403B.men.
inline constexpr std::uint16_t kManufacturer = 0x5C3D;
inline constexpr std::uint16_t kDeviceType = 0xB711;
inline constexpr std::uint32_t kDeviceId = 0x0B7110;
inline constexpr std::uint8_t kSoftwareRevision = 0x03;
inline constexpr std::array<std::uint8_t, 3> kIdentification{0x02, 0x00, 0x04};

// Records (names of DeviceState::records).
// Command 15's reply, 17 bytes: alarm selection, transfer function, range
// unit, upper and lower range value, damping, write protection, distributor.
inline constexpr std::string_view kPvRecord = "pv";
inline constexpr std::string_view kSensorRecord = "sensor";           // command 14's reply, 16 bytes
inline constexpr std::string_view kAlarmRecord = "alarm";             // commands 162/163, 1 byte
inline constexpr std::string_view kDisplayRecord = "display";         // commands 164/165, 4 bytes
inline constexpr std::string_view kFunctionFlagsRecord = "function_flags";   // 184/185, 1 byte
inline constexpr std::string_view kMakerInfoRecord = "maker_info";    // command 128's reply
// Configuration records of commands 202 and 201 by sub-command: the operand
// bytes after the sub-command ("config/0": byte 1, byte 2; "config/10":
// cut-off mode, 0, unit 57, cut-off value; "config/255": identification).
std::string ConfigRecord(std::uint8_t subCommand);
// A stored backup of a record (command 240 makes them, a restore reads them).
std::string BackupRecord(std::string_view record);
// Count of configuration take-overs (command 201, sub-command 255), 1 byte.
inline constexpr std::string_view kTakeOverRecord = "config_takeovers";
// The protocol revision asked for with a special damping value (5 or 7), 1 byte.
inline constexpr std::string_view kRequestedRevisionRecord = "requested_hart_revision";
// How the handshake (command 253) answers, 1 byte: a GenuinenessFault.
inline constexpr std::string_view kGenuinenessFaultRecord = "genuineness_fault";

// Offsets in the pv record.
inline constexpr std::size_t kPvWriteProtectAt = 15;

// Bit 4 of function flags: square-root mode; bit 4 of configuration byte 2:
// small-signal cut-off on.
inline constexpr std::uint8_t kSquareRootModeBit = 0x10;
inline constexpr std::uint8_t kCutOffEnableBit = 0x10;

enum class GenuinenessFault : std::uint8_t {
    None = 0,
    WrongPrefix = 1,      // the echoed prefix differs
    WrongSignature = 2,   // another signature text
    WrongAnswer = 3,      // the first answer word is off by one
};

// The settings the basic settings page shows, as values.
struct Settings {
    std::uint8_t writeProtect = 0;
    std::uint8_t alarmSelection = 0;   // command 15 byte 0
    std::uint8_t transferFunction = 0;
    std::uint8_t rangeUnit = 12;       // kPa
    float upperRange = 100.0f;
    float lowerRange = 0.0f;
    float damping = 1.0f;
    std::uint8_t alarmCurrent = 1;     // 0 low, 1 high
    std::array<std::uint8_t, 4> display{2, 0, 3, 2};   // variable 1, variable 2, decimals 1, decimals 2
    std::uint8_t functionFlags = 0x01;
    std::uint8_t configByte1 = 0x40;
    std::uint8_t configByte2 = 0x02;   // bit 4 clear: cut-off off
    std::uint8_t cutOffMode = 1;
    float cutOffValue = 1.0f;          // per cent
};

Settings ReadSettings(const DeviceState& state);
void WriteSettings(DeviceState& state, const Settings& settings);
void SetGenuinenessFault(DeviceState& state, GenuinenessFault fault);

// The profile named "b711".
DeviceProfile MakeProfile();

}  // namespace sim::b711
