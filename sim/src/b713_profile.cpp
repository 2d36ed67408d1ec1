/*
 * Builds the simulated profiles of the B713 level transmitters, a float type and one with
 * small-signal cut-off, which differ in name, summary and software revision. Plain reads and
 * writes run from rule tables, while the limits and the custom unit have handlers of their own
 * because their requests need further checks. MakeProfile fills the start records through
 * WriteSettings, binds the handlers and then adds the general functions with their records. The
 * handlers work on the named records of DeviceState, and ReadSettings and WriteSettings map the
 * same bytes to Settings, so the offsets must stay the same throughout.
 */
#include "sim/b713_profile.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/implementation_settings.h"
#include "protocol/byte_order.h"
#include "protocol/genuineness.h"
#include "record_rules.h"
#include "sim/genuineness_command.h"
#include "sim/general_commands.h"

namespace sim::b713 {

namespace {

using namespace sim::rules;
static_assert(kPvRecord == sim::b713::kPvRecord && kPvWriteProtectAt == sim::b713::kPvWriteProtectAt);
static_assert(kTakeOverRecord == sim::b713::kTakeOverRecord &&
              kRequestedRevisionRecord == sim::b713::kRequestedRevisionRecord);

// The part Settings covers: five character codes, a four-byte factor at 5 and the unit code at 9.
// The longer block below adds a float at 10, which WriteSettings does not set.
constexpr std::size_t kCustomUnitSize = 10;
// Command 184's byte, read by the additional functions page.
constexpr std::string_view kFunctionFlagsRecord = "function_flags";
constexpr float kRawTemperature = -1033.0f;
// Start value for the float at offset 3 of configuration record 8, set at the end of MakeProfile.
constexpr float kFactorySlope = -0.024208655f;
// The unit block float after the code: written by the additional functions
// page, not by the basic settings page.
constexpr std::size_t kCustomUnitBlockSize = 14;
// One unit byte followed by a four-byte float.
constexpr std::size_t kLimitSize = 5;
// Selectors 5 and 6 hold the lower and upper alarm limit of Settings; 7 to 10 are reached through
// commands 144 and 145 and have no field there.
constexpr std::uint8_t kFirstLimit = 5;
constexpr std::uint8_t kLastLimit = 10;
// Highest character code accepted in a custom unit: 39 passes, 40 is refused.
constexpr std::uint8_t kHighestUnitChar = 39;

// The level units the instrument accepts for its range and limits.
constexpr std::uint8_t kUnits[] = {49, 48, 45, 44, 47, 253};

bool KnownUnit(std::uint8_t unit) { return Contains(kUnits, unit); }

// The vector is static because the handlers keep references to its elements. It must not be turned
// into a temporary or changed after the profile is made.
const std::vector<ReadRule>& ReadRules() {
    static const std::vector<ReadRule> rules{
        {14, std::string(kSensorRecord)},
        {15, std::string(kPvRecord)},
        {162, std::string(kAlarmRecord)},
        {164, std::string(kDisplayRecord)},
        {128, std::string(kMakerInfoRecord)},
        {184, std::string(kFunctionFlagsRecord)},
    };
    return rules;
}

const std::vector<WriteRule>& WriteRules() {
    const std::string pv(kPvRecord);
    // Commands 35 and 44 have their unit code in request byte 0, which is what the 0 after their
    // copies points to; it is checked against the level units. Command 35 covers pv offsets 2 to
    // 10, that is the unit and both range values, while command 44 covers the unit byte alone.
    static const std::vector<WriteRule> rules{
        {34, 4, false, {{0, pv, 11, 4}}, std::nullopt, std::nullopt},
        {35, 9, false, {{0, pv, 2, 9}}, 0, std::nullopt},
        {44, 1, false, {{0, pv, 2, 1}}, 0, std::nullopt},
        {47, 1, false, {{0, pv, 1, 1}}, std::nullopt, 0},   // linear output only
        {163, 1, false, {{0, std::string(kAlarmRecord), 0, 1}}, std::nullopt, 1},
        {165, 4, false, {{0, std::string(kDisplayRecord), 0, 4}}, std::nullopt, std::nullopt},
    };
    return rules;
}

const std::vector<ConfigRule>& ConfigRules() {
    static const std::vector<ConfigRule> rules{
        {0, {{3, ConfigRecord(0), 0, 2}}},
        {10, {{3, ConfigRecord(10), 0, 7}}},
        {kTakeOverSubCommand, {}},
        TemperatureCorrectionRule(), CommitRule(),
    };
    return rules;
}

const Backups& BackedUpRecords() {
    static const Backups backups = [] {
        Backups b{{std::string(kPvRecord), std::string(kAlarmRecord), std::string(kDisplayRecord),
                   std::string(kCustomUnitRecord), ConfigRecord(0), ConfigRecord(10)}};
        // Adds the six limit records, selectors 5 to 10, to the six named above, so a backup holds
        // twelve entries. Raising kLastLimit extends the backup as well.
        for (std::uint8_t s = kFirstLimit; s <= kLastLimit; ++s) b.records.push_back(LimitRecord(s));
        return b;
    }();
    return backups;
}

bool KnownLimit(std::uint8_t selector) { return selector >= kFirstLimit && selector <= kLastLimit; }

// 144 [selector]: selector, unit, float.
CommandReply LimitRead(DeviceState& state, std::span<const std::uint8_t> request) {
    // The length has to be checked first, since the selector is read from byte 0.
    if (request.empty()) return CommandReply{kTooFewDataBytes, {}};
    if (!KnownLimit(request[0])) return CommandReply{kInvalidSelection, {}};
    Bytes reply{request[0]};
    const auto record = Record(state, LimitRecord(request[0]));
    reply.insert(reply.end(), record.begin(), record.end());
    // A missing or short record is filled up with zeros, so the reply always has six bytes:
    // selector, unit and float.
    reply.resize(1 + kLimitSize, 0);
    return CommandReply{kOk, reply};
}

// 145 [guard, selector, unit, float]: the reply repeats the request.
CommandReply LimitWrite(DeviceState& state, std::span<const std::uint8_t> request) {
    // Two guard bytes, selector, unit and float: 2 + 1 + 1 + 4 = 8. The checks below read bytes 2
    // and 3 and depend on this.
    if (request.size() < 8) return CommandReply{kTooFewDataBytes, {}};
    if (!GuardOk(request) || !KnownLimit(request[2])) return CommandReply{kInvalidSelection, {}};
    // The order decides which code the host sees: a wrong guard or selector is reported even under
    // write protection, a wrong unit only when writing is allowed.
    if (WriteProtected(state)) return CommandReply{kWriteProtected, {}};
    if (!KnownUnit(request[3])) return CommandReply{kInvalidUnitsCode, {}};
    // Unit and float are stored together. With selector 7, request bytes 3 to 7 go to the record
    // "limit/7".
    ApplyCopies(state, {{3, LimitRecord(request[2]), 0, kLimitSize}}, request);
    return Echo(request.first(8));
}

// 239: a leading 0, then the custom unit record.
CommandReply CustomUnitRead(DeviceState& state, std::span<const std::uint8_t>) {
    Bytes reply{0};
    const auto record = Record(state, kCustomUnitRecord);
    reply.insert(reply.end(), record.begin(), record.end());
    // The start record holds 10 bytes, so the last four of the 15 reply bytes are zero until a
    // longer block has been written.
    reply.resize(1 + kCustomUnitBlockSize, 0);
    return CommandReply{kOk, reply};
}

// 238 [guard, five character codes, factor, code, and the unit block float
// where given]: the reply repeats it.
CommandReply CustomUnitWrite(DeviceState& state, std::span<const std::uint8_t> request) {
    // The short form without the last float is enough: 2 + 10 = 12 bytes.
    if (request.size() < 2 + kCustomUnitSize) return CommandReply{kTooFewDataBytes, {}};
    if (!GuardOk(request)) return CommandReply{kInvalidSelection, {}};
    if (WriteProtected(state)) return CommandReply{kWriteProtected, {}};
    // Bytes 2 to 6 are the five character codes behind the guard. All are checked before anything
    // is stored, so a refused request leaves the old unit in place.
    for (std::size_t k = 2; k < 7; ++k)
        if (request[k] > kHighestUnitChar) return CommandReply{kInvalidSelection, {}};
    // A 12-byte request stores 10 bytes and a 16-byte request 14. Whatever follows byte 16 is
    // neither stored nor repeated in the reply.
    const std::size_t length = std::min(request.size() - 2, kCustomUnitBlockSize);
    ApplyCopies(state, {{2, std::string(kCustomUnitRecord), 0, length}}, request);
    return Echo(request.first(2 + length));
}

DeviceProfile MakeProfile(std::string name, std::string summary, std::uint8_t softwareRevision) {
    DeviceProfile p;
    p.name = std::move(name);
    p.summary = std::move(summary);
    p.identity = Identity{.manufacturer = kManufacturer, .deviceType = kDeviceType, .deviceId = kDeviceId,
                          .hartRevision = 7, .deviceRevision = 1, .softwareRevision = softwareRevision,
                          .hardwareRevision = 0x11, .configChangeCounter = 1, .distributor = kManufacturer};
    p.tag = "LT-B713";
    p.descriptor = "B713 LEVEL";
    p.date = {16, 12, 126};
    // Replaces the whole command table, so it has to stay ahead of the handlers set below.
    p.commands = UniversalCommands();

    DeviceState initial;
    WriteSettings(initial, Settings{});
    Bytes& pv = MutableRecord(initial, kPvRecord, kPvRecordSize);
    pv[16] = static_cast<std::uint8_t>(kManufacturer);
    // Sensor: serial number, limit unit (mm), upper and lower limit, minimum span.
    Bytes sensor{0x00, 0x71, 0x30, 49};
    // Room for the floats at 4, 8 and 12 behind the serial number and the unit.
    sensor.resize(16);
    PutFloat(sensor, 4, 6000.0f);
    PutFloat(sensor, 8, 0.0f);
    PutFloat(sensor, 12, 50.0f);
    initial.records[std::string(kSensorRecord)] = sensor;
    // Byte 3 carries the same software revision as the identity above; the two must not drift
    // apart.
    initial.records[std::string(kMakerInfoRecord)] =
        Bytes{kIdentification[0], kIdentification[1], kIdentification[2], softwareRevision, 26, 12, 16, 0};
    initial.records[ConfigRecord(kTakeOverSubCommand)] = Bytes(kIdentification.begin(), kIdentification.end());
    // Starts at 7 because WriteSettings has already made limits 5 and 6 from the settings;
    // beginning at 5 would overwrite them. The others start as 0 mm.
    for (std::uint8_t s = 7; s <= kLastLimit; ++s) {
        Bytes limit(kLimitSize, 0);
        limit[0] = 49;
        initial.records[LimitRecord(s)] = limit;
    }
    // Replaces the records of the profile as a whole. Records added straight to p.records, such as
    // the function flags and the temperature correction, therefore have to come after this line.
    p.records = initial.records;

    for (const ReadRule& r : ReadRules()) {
        // Capturing by reference works here because the rules are static and outlive the profile's
        // handlers.
        p.commands[r.command].handler = [&r](DeviceState& s, std::span<const std::uint8_t>) { return Read(r, s); };
    }
    for (const WriteRule& r : WriteRules()) {
        p.commands[r.command].handler = [&r](DeviceState& s, std::span<const std::uint8_t> request) {
            // Special damping values are answered by SpecialDamping, which gets the backup list;
            // the rest fall through to the normal write at pv offset 11.
            if (r.command == 34)
                if (auto special = SpecialDamping(s, request, BackedUpRecords())) return *special;
            return Write(r, s, request, kUnits);
        };
    }
    p.commands[144].handler = LimitRead;
    p.commands[145].handler = LimitWrite;
    p.commands[169].handler = WriteProtect;
    p.commands[201].handler = [](DeviceState& s, std::span<const std::uint8_t> request) {
        return ConfigWrite(ConfigRules(), s, request);
    };
    p.commands[202].handler = [](DeviceState& s, std::span<const std::uint8_t> request) {
        return ConfigRead(ConfigRules(), s, request);
    };
    p.commands[238].handler = CustomUnitWrite;
    p.commands[239].handler = CustomUnitRead;
    p.commands[240].handler = [](DeviceState& s, std::span<const std::uint8_t> request) {
        return Backup(s, request, BackedUpRecords());
    };
    // Sets the complete command entry, not just its handler as the lines above do.
    p.commands[hart::kGenuinenessCommand] = GenuinenessCommand();
    // Self test, key test and the additional functions.
    general::AddSelfTest(p, general::kAllKeysUpSingle);
    general::AddRawTemperature(p, kRawTemperature);
    p.records[std::string(kFunctionFlagsRecord)] = Bytes{0x01};
    Bytes correction(12, 0);
    // Only the slope is given a value; the other bytes of the twelve stay 0.
    PutFloat(correction, 3, kFactorySlope);
    p.records[ConfigRecord(8)] = correction;
    return p;
}

}  // namespace

std::string LimitRecord(std::uint8_t selector) { return "limit/" + std::to_string(selector); }
std::string ConfigRecord(std::uint8_t subCommand) { return ConfigRecordName(subCommand); }
std::string BackupRecord(std::string_view record) { return BackupRecordName(record); }

// Reads the alarm limits as bare floats from offset 1. Their unit bytes are not passed on, since
// Settings is taken to hold them in the range unit.
Settings ReadSettings(const DeviceState& state) {
    Settings s;
    const auto pv = Record(state, kPvRecord);
    s.transferFunction = ByteAt(pv, 1);
    ReadPvRange(pv, s);
    s.alarmCurrent = ByteAt(Record(state, kAlarmRecord), 0);
    const auto display = Record(state, kDisplayRecord);
    for (std::size_t k = 0; k < s.display.size(); ++k) s.display[k] = ByteAt(display, k);
    s.lowerAlarmLimit = GetFloat(Record(state, LimitRecord(5)), 1);
    s.upperAlarmLimit = GetFloat(Record(state, LimitRecord(6)), 1);
    const auto config0 = Record(state, ConfigRecord(0));
    s.configFlags0 = ByteAt(config0, 0);
    s.configFlags1 = ByteAt(config0, 1);
    const auto config10 = Record(state, ConfigRecord(10));
    s.cutOffMode = ByteAt(config10, 0);
    s.cutOffValue = GetFloat(config10, 3);
    const auto unit = Record(state, kCustomUnitRecord);
    for (std::size_t k = 0; k < s.customUnit.size(); ++k) s.customUnit[k] = ByteAt(unit, k);
    s.customFactor = GetFloat(unit, 5);
    s.customUnitCode = ByteAt(unit, 9);
    return s;
}

void WriteSettings(DeviceState& state, const Settings& s) {
    Bytes& pv = MutableRecord(state, kPvRecord, kPvRecordSize);
    pv[1] = s.transferFunction;
    WritePvRange(pv, s);
    MutableRecord(state, kAlarmRecord, 1)[0] = s.alarmCurrent;
    Bytes& display = MutableRecord(state, kDisplayRecord, s.display.size());
    std::copy(s.display.begin(), s.display.end(), display.begin());
    // Both alarm limits get the range unit as their own unit, so the values in Settings must be
    // given in that unit. The float follows the unit byte at offset 1.
    for (const auto& [selector, value] : {std::pair{std::uint8_t{5}, s.lowerAlarmLimit},
                                          std::pair{std::uint8_t{6}, s.upperAlarmLimit}}) {
        Bytes& limit = MutableRecord(state, LimitRecord(selector), kLimitSize);
        limit[0] = s.rangeUnit;
        PutFloat(limit, 1, value);
    }
    Bytes& config0 = MutableRecord(state, ConfigRecord(0), 2);
    config0[0] = s.configFlags0;
    config0[1] = s.configFlags1;
    Bytes& config10 = MutableRecord(state, ConfigRecord(10), 7);
    config10[0] = s.cutOffMode;
    // No field of Settings stands for this byte, so it is set back to 0 on each call.
    config10[1] = 0;
    config10[2] = 57;   // per cent
    PutFloat(config10, 3, s.cutOffValue);
    // Asks for the 10 bytes that Settings covers: codes at 0 to 4, factor at 5 to 8, unit code at
    // 9.
    Bytes& unit = MutableRecord(state, kCustomUnitRecord, kCustomUnitSize);
    std::copy(s.customUnit.begin(), s.customUnit.end(), unit.begin());
    PutFloat(unit, 5, s.customFactor);
    unit[9] = s.customUnitCode;
}

DeviceProfile MakeFloatProfile() {
    return MakeProfile(std::string(kProfileName), "the maker's B713 float-type level transmitter (HART 7)",
                       kFloatSoftwareRevision);
}

DeviceProfile MakeCutOffProfile() {
    return MakeProfile(std::string(kCutOffProfileName),
                       "the maker's B713 level transmitter, firmware with small-signal cut-off (HART 7)",
                       kCutOffSoftwareRevision);
}

}  // namespace sim::b713
