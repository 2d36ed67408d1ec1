// The table machinery the simulated maker instruments share: their commands
// read and write named byte records of the device state, so a profile lists
// which request bytes land where and these handlers do the checking, the
// copying and the echo.  Internal to the simulator library.
//
// Every maker profile keeps command 15's reply in the record "pv" (17 bytes,
// write protection at byte 15), its configuration records as "config/N" and
// its backups as "backup/<record>"; the handlers here rely on that.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sim/device_profile.h"

namespace sim::rules {

using Bytes = std::vector<std::uint8_t>;

// Response codes the maker instruments answer with.
inline constexpr std::uint8_t kOk = 0;
inline constexpr std::uint8_t kInvalidSelection = 2;
inline constexpr std::uint8_t kTooFewDataBytes = 5;
inline constexpr std::uint8_t kWriteProtected = 7;
inline constexpr std::uint8_t kInvalidUnitsCode = 12;
inline constexpr std::uint8_t kAccessRestricted = 16;

inline constexpr std::string_view kPvRecord = "pv";
inline constexpr std::size_t kPvRecordSize = 17;
inline constexpr std::size_t kPvWriteProtectAt = 15;
inline constexpr std::string_view kTakeOverRecord = "config_takeovers";
inline constexpr std::string_view kRequestedRevisionRecord = "requested_hart_revision";
// Sub-command 255 of command 201 takes the configuration over: it carries no
// data, the instrument only counts it.
inline constexpr std::uint8_t kTakeOverSubCommand = 255;
// Sub-command 254 commits a configuration write (before the take-over); it
// carries no data either and is counted in "config_commits".
inline constexpr std::uint8_t kCommitSubCommand = 254;
inline constexpr std::string_view kCommitRecord = "config_commits";
// Sub-command 249 stores a written table before the commit (the temperature
// compensation); no data, counted in "config_stores".
inline constexpr std::uint8_t kStoreSubCommand = 249;
inline constexpr std::string_view kStoreRecord = "config_stores";


std::string ConfigRecordName(std::uint8_t subCommand);
std::string BackupRecordName(std::string_view record);

// Request bytes [from, from + length) go to `record` at `at`.
struct Copy {
    std::size_t from;
    std::string record;
    std::size_t at;
    std::size_t length;
};

// A write whose reply echoes the request.  Its checks run in this order:
// length, guard prefix, write protection, unit, highest value.
struct WriteRule {
    std::uint8_t command;
    std::size_t requestSize;                    // fewer bytes: "too few data bytes"
    bool guarded = false;                       // bytes 0 and 1 carry the guard prefix
    std::vector<Copy> copies{};
    std::optional<std::size_t> unitAt{};       // a unit code to check, and where
    std::optional<std::uint8_t> highestValue{};   // byte 0 may not exceed it
    bool lockedByWriteProtect = true;           // false: a service setting taken also while protected
};

// A read: the reply is the record as it stands.
struct ReadRule {
    std::uint8_t command;
    std::string record;
    bool withLeadingZero = false;   // the reply starts with a status byte before the record
};

// A sub-command of 202 (read) and 201 (write); operands follow the
// sub-command in both.  No writes: 201 refuses it, except the take-over.
struct ConfigRule {
    std::uint8_t subCommand;
    std::vector<Copy> writes{};
    bool lockedByWriteProtect = true;
    std::optional<std::uint8_t> highestValue{};   // the first operand may not exceed it
};

// The temperature correction (sub-command 8: slope at operand 3, offset at
// 8) and the pressure direction (sub-command 192: 0 or 1) of 202/201, for
// the families that have them.
ConfigRule TemperatureCorrectionRule();
ConfigRule PressureDirectionRule();
ConfigRule CommitRule();

// The records a backup (command 240) keeps and a restore brings back.
struct Backups {
    std::vector<std::string> records;
    bool skipEmpty = false;   // a record the instrument does not hold is neither saved nor restored
};

bool GuardOk(std::span<const std::uint8_t> request);
bool WriteProtected(const DeviceState& state);
void ApplyCopies(DeviceState& state, const std::vector<Copy>& copies, std::span<const std::uint8_t> request);
std::size_t CopiesEnd(const std::vector<Copy>& copies);
CommandReply Echo(std::span<const std::uint8_t> request);
bool Contains(std::span<const std::uint8_t> codes, std::uint8_t code);

// Big-endian floats and bytes in records; reads past the end give 0, a
// write grows the record.
void PutFloat(Bytes& record, std::size_t at, float value);
float GetFloat(std::span<const std::uint8_t> record, std::size_t at);
std::uint8_t ByteAt(std::span<const std::uint8_t> record, std::size_t at);

// The damping bytes of the pv record (zeros when it is short).
Bytes DampingBytes(const DeviceState& state);

CommandReply Read(const ReadRule& rule, const DeviceState& state);
// `units`: the unit codes the instrument accepts where the rule checks one.
CommandReply Write(const WriteRule& rule, DeviceState& state, std::span<const std::uint8_t> request,
                   std::span<const std::uint8_t> units);

// Command 34 with a special damping value is a command to the instrument,
// not a damping time; the integer part of the value decides.  Nothing when
// the value is an ordinary damping time.  Without `switchesRevision` the
// protocol switches are taken and answered but change nothing.
std::optional<CommandReply> SpecialDamping(DeviceState& state, std::span<const std::uint8_t> request,
                                           const Backups& backups, bool switchesRevision = true);

CommandReply Backup(DeviceState& state, std::span<const std::uint8_t> request, const Backups& backups);
const ConfigRule* FindConfigRule(const std::vector<ConfigRule>& rules, std::uint8_t subCommand);
CommandReply ConfigRead(const std::vector<ConfigRule>& rules, const DeviceState& state,
                        std::span<const std::uint8_t> request);
CommandReply ConfigWrite(const std::vector<ConfigRule>& rules, DeviceState& state,
                         std::span<const std::uint8_t> request);
// A guarded sub-code write of the maker's command 149 (after the guard
// prefix, request byte 2 the sub-code): its request size and where its
// operands land.  The reply echoes the request up to that size.
struct SubCodeWrite {
    std::uint8_t subCode;
    std::size_t requestSize;
    std::vector<Copy> copies;
    std::optional<std::uint8_t> highestCode{};   // request byte 3 may not exceed it
    bool needsMark = false;                      // request byte 3 carries the channel block mark
};
// Checks in this order: guard, known sub-code, length, write protection,
// mark, highest code.
CommandReply SubCodeWriteCommand(const std::vector<SubCodeWrite>& writes, DeviceState& state,
                                 std::span<const std::uint8_t> request);
// Command 169: write protection on (1) or off (0).
CommandReply WriteProtect(DeviceState& state, std::span<const std::uint8_t> request);

// The range part of the pv record (range unit at byte 2, upper and lower
// range value, damping, write protection) to and from a profile's settings,
// which name these fields alike.
template <class Settings>
void ReadPvRange(std::span<const std::uint8_t> pv, Settings& s) {
    s.rangeUnit = ByteAt(pv, 2);
    s.upperRange = GetFloat(pv, 3);
    s.lowerRange = GetFloat(pv, 7);
    s.damping = GetFloat(pv, 11);
    s.writeProtect = ByteAt(pv, kPvWriteProtectAt);
}

template <class Settings>
void WritePvRange(Bytes& pv, const Settings& s) {
    if (pv.size() < kPvRecordSize) pv.resize(kPvRecordSize, 0);
    pv[2] = s.rangeUnit;
    PutFloat(pv, 3, s.upperRange);
    PutFloat(pv, 7, s.lowerRange);
    PutFloat(pv, 11, s.damping);
    pv[kPvWriteProtectAt] = s.writeProtect;
}

// The handler a profile has for `command` (its fixed answer made a handler;
// "not implemented" when it has none).
CommandHandler Previous(const DeviceProfile& p, std::uint8_t command);

// A layer answers what it knows and gives nothing for the rest.
using Layer = std::function<std::optional<CommandReply>(DeviceState&, std::span<const std::uint8_t>)>;
// `layer` first; what it does not answer goes to the handler before it.
void Overlay(DeviceProfile& p, std::uint8_t command, Layer layer);

}  // namespace sim::rules
