// What the information pages read and write of a simulated instrument: the
// universal identity writes (polling address 6, message 12/17, tag block
// 13/18, final assembly number 16/19), the maker's construction record
// (128 read, 129 write) and inspection record (172 read, 173 write), and
// for instruments of other makers the universal settings (1, 14, 15, 34,
// 35, 44, 47).  Everything is kept in the device state, so a write changes
// what a later read returns; a write-protected instrument refuses writes.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sim/device_profile.h"

namespace sim::info {

inline constexpr std::string_view kMessageRecord = "message";              // 24 packed bytes
inline constexpr std::string_view kFinalAssemblyRecord = "final_assembly";  // 3 bytes, big-endian
// Command 128's construction codes: 22 bytes in the process-connection
// layout (the range unit at byte 13 is the one in force), 11 bytes in the
// installation layout.
inline constexpr std::string_view kConstructionRecord = "construction";
inline constexpr std::string_view kInspectionRecord = "inspection";         // 22 bytes as 172 reads them

enum class Construction { ProcessConnection, Installation };

struct Identity {
    std::string message;
    std::uint32_t finalAssembly = 0;
};

// Commands 6, 12, 16, 17, 18 and 19 from the state, with these starting values.
void AddIdentityCommands(DeviceProfile& p, const Identity& identity);
// Commands 128 and 129 over `initial` (its size fixes the record's).
void AddConstructionRecord(DeviceProfile& p, Construction layout, std::vector<std::uint8_t> initial);
// Commands 172 and 173 over 22 bytes.
void AddInspectionRecord(DeviceProfile& p, std::vector<std::uint8_t> initial);
// Commands 1, 14, 15, 34, 35, 44 and 47 as every HART instrument answers
// them, over a range record (unit, upper, lower, damping, write protection)
// and a sensor record.
void AddUniversalSettings(DeviceProfile& p);

// The record's values, for tests.
std::string Message(const DeviceState& state);
std::uint32_t FinalAssembly(const DeviceState& state);
std::vector<std::uint8_t> ConstructionCodes(const DeviceState& state);
std::vector<std::uint8_t> Inspection(const DeviceState& state);
void SetInspection(DeviceState& state, std::span<const std::uint8_t> bytes);
void SetWriteProtect(DeviceState& state, bool on);

// Gives the built-in profiles what their information pages read and write
// (by profile name): the B711 firmwares the process-connection record, the
// B712 firmwares and the 73K5 the installation record with their inspection
// record, the generic instrument the universal settings.
void AddInformationCommands(std::vector<DeviceProfile>& profiles);

// The B6A0 transmitter: the universal fields only.
DeviceProfile MakeB6A0Profile();
// The generic instrument of another maker, with the universal settings.
void AddGenericCommands(DeviceProfile& p);

}  // namespace sim::info
