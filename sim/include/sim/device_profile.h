// A simulated instrument is data: its identity, its texts and a table from
// command number to the answer.  A profile is such a record; later device
// families and the maker's commands are added as more entries.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

struct Identity {
    std::uint16_t manufacturer = 0;       // 8 bits used in the HART 5 layout
    std::uint16_t deviceType = 0;         // 8 bits used in the HART 5 layout
    std::uint32_t deviceId = 0;           // 24 bits
    std::uint8_t hartRevision = 5;        // 5 or 7 selects the command-0 layout
    std::uint8_t deviceRevision = 1;
    std::uint8_t softwareRevision = 1;
    std::uint8_t hardwareRevision = 1;    // as sent: revision and signalling code
    std::uint8_t flags = 0;
    std::uint8_t minPreambles = 5;        // master to device
    // HART 7 only.
    std::uint8_t replyPreambles = 5;      // device to master
    std::uint8_t maxDeviceVariables = 4;
    std::uint16_t configChangeCounter = 0;
    std::uint8_t extendedStatus = 0;
    std::uint16_t distributor = 0;
    std::uint8_t deviceProfile = 1;
};

// What a device holds and a command may read or change.
struct DeviceState {
    Identity identity;
    std::uint8_t pollingAddress = 0;
    std::string tag;            // up to 8 characters
    std::string descriptor;     // up to 16 characters
    std::array<std::uint8_t, 3> date{};   // day, month, year - 1900
    std::uint8_t deviceStatus = 0;
    // A profile's own settings, by name: byte records laid out as the
    // commands that read and write them carry them, so a write changes what
    // a later read returns.  Tests read and set them directly.
    std::map<std::string, std::vector<std::uint8_t>, std::less<>> records;
};

// The record of that name; empty when the device has none.
std::span<const std::uint8_t> Record(const DeviceState& state, std::string_view name);
// The record of that name, made (zero-filled) or grown to at least `size` bytes.
std::vector<std::uint8_t>& MutableRecord(DeviceState& state, std::string_view name, std::size_t size);

struct CommandReply {
    std::uint8_t responseCode = 0;
    std::vector<std::uint8_t> data;   // after the two status bytes
};

using CommandHandler = std::function<CommandReply(DeviceState& state, std::span<const std::uint8_t> request)>;

// One command of a profile: fixed reply data, or a handler when the answer
// depends on the state or the request.
struct CommandEntry {
    std::vector<std::uint8_t> data;
    CommandHandler handler;
};

using CommandTable = std::map<std::uint8_t, CommandEntry>;

struct DeviceProfile {
    std::string name;
    std::string summary;
    Identity identity;
    std::string tag;
    std::string descriptor;
    std::array<std::uint8_t, 3> date{};
    CommandTable commands;
    std::map<std::string, std::vector<std::uint8_t>, std::less<>> records;   // the state's starting records
};

// The commands every profile answers (0 and 13), built from the state.
CommandTable UniversalCommands();

// The maker's identification record, read with DeviceConfigRead (command
// 202) at connect: a request of the implementation's identification request
// bytes is answered with the sub-command 0xFF and the three identification
// bytes; any other request with response code 2 (invalid selection).
CommandEntry IdentificationCommand(std::array<std::uint8_t, 3> identification);

// Command 0's data bytes in the layout of the identity's HART revision
// (7: the HART 7 layout; anything else: the HART 5 layout).
std::vector<std::uint8_t> Command0Data(const Identity& identity);
// Command 13's data: tag and descriptor in packed ASCII, then the date.
std::vector<std::uint8_t> Command13Data(const DeviceState& state);
// The five bytes the master addresses the device by in long frames.
std::array<std::uint8_t, 5> UniqueAddress(const Identity& identity);

const std::vector<DeviceProfile>& BuiltinProfiles();
// nullptr when no profile has that name.
const DeviceProfile* FindProfile(std::string_view name);

}  // namespace sim
