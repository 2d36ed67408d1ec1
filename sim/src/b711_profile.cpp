#include "sim/b711_profile.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/implementation_settings.h"
#include "protocol/byte_order.h"
#include "protocol/genuineness.h"

namespace sim::b711 {

namespace {

constexpr std::uint8_t kOk = 0;
constexpr std::uint8_t kInvalidSelection = 2;
constexpr std::uint8_t kTooFewDataBytes = 5;
constexpr std::uint8_t kWriteProtected = 7;
constexpr std::uint8_t kInvalidUnitsCode = 12;
constexpr std::uint8_t kAccessRestricted = 16;

constexpr std::uint8_t kTakeOverSubCommand = 255;
constexpr std::size_t kPvRecordSize = 17;

using Bytes = std::vector<std::uint8_t>;

// Request bytes [from, from + length) go to `record` at `at`.
struct Copy {
    std::size_t from;
    std::string record;
    std::size_t at;
    std::size_t length;
};

// A write of a common-practice or maker command: the reply echoes the request.
struct WriteRule {
    std::uint8_t command;
    std::size_t requestSize;            // fewer bytes: "too few data bytes"
    bool guarded;                       // bytes 0 and 1 carry the guard prefix
    std::vector<Copy> copies;
    std::optional<std::size_t> unitAt;  // a unit code to check, and where
};

// A read: the reply is the record as it stands.
struct ReadRule {
    std::uint8_t command;
    std::string record;
};

// A sub-command of 202 (read) and 201 (write); operands follow the
// sub-command in both.
struct ConfigRule {
    std::uint8_t subCommand;
    std::vector<Copy> writes;   // from 201's request; none: 201 refuses it
};

// The range units the instrument accepts (its pressure and level units).
constexpr std::uint8_t kUnits[] = {1,   2,   3,   4,   5,   6,   7,   8,  9,  10, 11, 12, 13, 14,
                                   237, 238, 239, 240, 241, 242, 45, 49, 48, 44, 47, 32, 33, 253};

const std::vector<ReadRule>& ReadRules() {
    static const std::vector<ReadRule> rules{
        {14, std::string(kSensorRecord)},   {15, std::string(kPvRecord)},
        {162, std::string(kAlarmRecord)},   {164, std::string(kDisplayRecord)},
        {184, std::string(kFunctionFlagsRecord)}, {128, std::string(kMakerInfoRecord)},
    };
    return rules;
}

const std::vector<WriteRule>& WriteRules() {
    const std::string pv(kPvRecord);
    static const std::vector<WriteRule> rules{
        {34, 4, false, {{0, pv, 11, 4}}, std::nullopt},
        {35, 9, false, {{0, pv, 2, 9}}, 0},
        {44, 1, false, {{0, pv, 2, 1}}, 0},
        {47, 1, false, {{0, pv, 1, 1}}, std::nullopt},
        {163, 1, false, {{0, std::string(kAlarmRecord), 0, 1}}, std::nullopt},
        {165, 4, false, {{0, std::string(kDisplayRecord), 0, 4}}, std::nullopt},
        {185, 4, true, {{2, std::string(kFunctionFlagsRecord), 0, 1}}, std::nullopt},
    };
    return rules;
}

const std::vector<ConfigRule>& ConfigRules() {
    static const std::vector<ConfigRule> rules{
        {0, {{3, ConfigRecord(0), 0, 2}}},
        {10, {{3, ConfigRecord(10), 0, 7}}},
        {kTakeOverSubCommand, {}},
    };
    return rules;
}

// The records a backup keeps and a restore brings back.
const std::vector<std::string>& BackedUpRecords() {
    static const std::vector<std::string> records{std::string(kPvRecord),     std::string(kAlarmRecord),
                                                  std::string(kDisplayRecord), std::string(kFunctionFlagsRecord),
                                                  ConfigRecord(0),             ConfigRecord(10)};
    return records;
}

bool GuardOk(std::span<const std::uint8_t> request) {
    const auto& prefix = korvane::GetImplementationSettings().guardPrefix;
    return request.size() >= 2 && request[0] == prefix[0] && request[1] == prefix[1];
}

bool WriteProtected(const DeviceState& state) {
    const auto pv = Record(state, kPvRecord);
    return pv.size() > kPvWriteProtectAt && pv[kPvWriteProtectAt] != 0;
}

void ApplyCopies(DeviceState& state, const std::vector<Copy>& copies, std::span<const std::uint8_t> request) {
    for (const Copy& c : copies) {
        std::vector<std::uint8_t>& record = MutableRecord(state, c.record, c.at + c.length);
        std::copy_n(request.begin() + static_cast<std::ptrdiff_t>(c.from), c.length,
                    record.begin() + static_cast<std::ptrdiff_t>(c.at));
    }
}

std::size_t CopiesEnd(const std::vector<Copy>& copies) {
    std::size_t end = 0;
    for (const Copy& c : copies) end = std::max(end, c.from + c.length);
    return end;
}

CommandReply Echo(std::span<const std::uint8_t> request) { return CommandReply{kOk, Bytes(request.begin(), request.end())}; }

CommandReply Write(const WriteRule& rule, DeviceState& state, std::span<const std::uint8_t> request) {
    if (request.size() < rule.requestSize) return CommandReply{kTooFewDataBytes, {}};
    if (rule.guarded && !GuardOk(request)) return CommandReply{kInvalidSelection, {}};
    if (WriteProtected(state)) return CommandReply{kWriteProtected, {}};
    if (rule.unitAt && std::find(std::begin(kUnits), std::end(kUnits), request[*rule.unitAt]) == std::end(kUnits))
        return CommandReply{kInvalidUnitsCode, {}};
    ApplyCopies(state, rule.copies, request);
    return Echo(request.first(rule.requestSize));
}

// Command 34 with one of the special damping values is a command to the
// instrument, not a damping time: the integer part of the value decides.
std::optional<CommandReply> SpecialDamping(DeviceState& state, std::span<const std::uint8_t> request) {
    if (request.size() < 4) return std::nullopt;
    const float value = hart::GetFloatBE(request.first<4>());
    if (!std::isfinite(value)) return std::nullopt;
    const auto& s = korvane::GetImplementationSettings();
    const auto is = [value](float special) { return std::trunc(value) == std::trunc(special); };
    const auto damping = [&state] {
        const auto pv = Record(state, kPvRecord);
        return pv.size() >= 15 ? Bytes(pv.begin() + 11, pv.begin() + 15) : Bytes(4, 0);
    };
    if (is(s.restoreBackupDamping)) {
        if (WriteProtected(state)) return CommandReply{kWriteProtected, {}};
        if (Record(state, BackupRecord(kPvRecord)).empty()) return CommandReply{kAccessRestricted, {}};
        for (const std::string& name : BackedUpRecords()) {
            const auto backup = Record(state, BackupRecord(name));
            state.records[name] = Bytes(backup.begin(), backup.end());
        }
        // The reply carries the damping now in force, so a page shows it.
        return CommandReply{kOk, damping()};
    }
    for (const auto& [special, revision] : {std::pair{s.switchToHart7Damping, 7}, std::pair{s.switchToHart5Damping, 5}}) {
        if (!is(special)) continue;
        if (WriteProtected(state)) return CommandReply{kWriteProtected, {}};
        MutableRecord(state, kRequestedRevisionRecord, 1)[0] = static_cast<std::uint8_t>(revision);
        return CommandReply{kOk, damping()};
    }
    return std::nullopt;
}

CommandReply Backup(DeviceState& state, std::span<const std::uint8_t> request) {
    if (request.size() < 2) return CommandReply{kTooFewDataBytes, {}};
    if (!GuardOk(request)) return CommandReply{kInvalidSelection, {}};
    for (const std::string& name : BackedUpRecords()) {
        const auto live = Record(state, name);
        state.records[BackupRecord(name)] = Bytes(live.begin(), live.end());
    }
    return Echo(request.first(2));
}

const ConfigRule* FindConfigRule(std::uint8_t subCommand) {
    for (const ConfigRule& r : ConfigRules())
        if (r.subCommand == subCommand) return &r;
    return nullptr;
}

CommandReply ConfigRead(DeviceState& state, std::span<const std::uint8_t> request) {
    if (request.size() < 3) return CommandReply{kTooFewDataBytes, {}};
    if (!GuardOk(request)) return CommandReply{kInvalidSelection, {}};
    const std::uint8_t sub = request[2];
    if (FindConfigRule(sub) == nullptr) return CommandReply{kInvalidSelection, {}};
    Bytes reply{sub};
    const auto record = Record(state, ConfigRecord(sub));
    reply.insert(reply.end(), record.begin(), record.end());
    return CommandReply{kOk, reply};
}

CommandReply ConfigWrite(DeviceState& state, std::span<const std::uint8_t> request) {
    if (request.size() < 3) return CommandReply{kTooFewDataBytes, {}};
    if (!GuardOk(request)) return CommandReply{kInvalidSelection, {}};
    const ConfigRule* rule = FindConfigRule(request[2]);
    if (rule == nullptr || (rule->writes.empty() && rule->subCommand != kTakeOverSubCommand))
        return CommandReply{kInvalidSelection, {}};
    if (request.size() < CopiesEnd(rule->writes)) return CommandReply{kTooFewDataBytes, {}};
    if (WriteProtected(state)) return CommandReply{kWriteProtected, {}};
    if (rule->subCommand == kTakeOverSubCommand) {
        std::uint8_t& count = MutableRecord(state, kTakeOverRecord, 1)[0];
        count = static_cast<std::uint8_t>(count + 1);
    }
    ApplyCopies(state, rule->writes, request);
    return Echo(request);   // the reply repeats the whole request
}

CommandReply WriteProtect(DeviceState& state, std::span<const std::uint8_t> request) {
    if (request.empty()) return CommandReply{kTooFewDataBytes, {}};
    if (request[0] > 1) return CommandReply{kInvalidSelection, {}};
    MutableRecord(state, kPvRecord, kPvRecordSize)[kPvWriteProtectAt] = request[0];
    return Echo(request.first(1));
}

CommandReply Genuineness(DeviceState& state, std::span<const std::uint8_t> request) {
    if (request.size() < hart::kChallengeSize) return CommandReply{kTooFewDataBytes, {}};
    if (!GuardOk(request) || request[2] != hart::kGenuinenessCommand) return CommandReply{kInvalidSelection, {}};
    const auto challenge = request.first<hart::kChallengeSize>();
    const hart::Answer answer = hart::GenuinenessAnswer(challenge);
    const auto faultRecord = Record(state, kGenuinenessFaultRecord);
    const auto fault = faultRecord.empty() ? GenuinenessFault::None : static_cast<GenuinenessFault>(faultRecord[0]);

    Bytes reply(challenge.begin(), challenge.begin() + hart::kGenuinenessPrefixSize);
    for (std::size_t k = 0; k < answer.size(); ++k) {
        std::uint16_t word = answer[k];
        if (k == 0 && fault == GenuinenessFault::WrongAnswer) word = static_cast<std::uint16_t>(word + 1);
        reply.push_back(static_cast<std::uint8_t>(word >> 8));
        reply.push_back(static_cast<std::uint8_t>(word));
    }
    const auto& signature = korvane::GetImplementationSettings().genuinenessSignature;
    reply.insert(reply.end(), signature.begin(), signature.end());
    if (fault == GenuinenessFault::WrongPrefix) reply[0] ^= 0xFF;
    if (fault == GenuinenessFault::WrongSignature) reply[hart::kGenuinenessPrefixSize + hart::kAnswerSize] ^= 0x20;
    return CommandReply{kOk, reply};
}

void PutFloat(Bytes& record, std::size_t at, float value) {
    hart::PutFloatBE(std::span(record).subspan(at).first<4>(), value);
}

float GetFloat(std::span<const std::uint8_t> record, std::size_t at) {
    if (record.size() < at + 4) return 0.0f;
    return hart::GetFloatBE(record.subspan(at).first<4>());
}

std::uint8_t ByteAt(std::span<const std::uint8_t> record, std::size_t at) {
    return at < record.size() ? record[at] : 0;
}

}  // namespace

std::string ConfigRecord(std::uint8_t subCommand) { return "config/" + std::to_string(subCommand); }

std::string BackupRecord(std::string_view record) { return "backup/" + std::string(record); }

Settings ReadSettings(const DeviceState& state) {
    Settings s;
    const auto pv = Record(state, kPvRecord);
    s.alarmSelection = ByteAt(pv, 0);
    s.transferFunction = ByteAt(pv, 1);
    s.rangeUnit = ByteAt(pv, 2);
    s.upperRange = GetFloat(pv, 3);
    s.lowerRange = GetFloat(pv, 7);
    s.damping = GetFloat(pv, 11);
    s.writeProtect = ByteAt(pv, kPvWriteProtectAt);
    s.alarmCurrent = ByteAt(Record(state, kAlarmRecord), 0);
    const auto display = Record(state, kDisplayRecord);
    for (std::size_t k = 0; k < s.display.size(); ++k) s.display[k] = ByteAt(display, k);
    s.functionFlags = ByteAt(Record(state, kFunctionFlagsRecord), 0);
    const auto config0 = Record(state, ConfigRecord(0));
    s.configByte1 = ByteAt(config0, 0);
    s.configByte2 = ByteAt(config0, 1);
    const auto config10 = Record(state, ConfigRecord(10));
    s.cutOffMode = ByteAt(config10, 0);
    s.cutOffValue = GetFloat(config10, 3);
    return s;
}

void WriteSettings(DeviceState& state, const Settings& s) {
    Bytes& pv = MutableRecord(state, kPvRecord, kPvRecordSize);
    pv[0] = s.alarmSelection;
    pv[1] = s.transferFunction;
    pv[2] = s.rangeUnit;
    PutFloat(pv, 3, s.upperRange);
    PutFloat(pv, 7, s.lowerRange);
    PutFloat(pv, 11, s.damping);
    pv[kPvWriteProtectAt] = s.writeProtect;
    MutableRecord(state, kAlarmRecord, 1)[0] = s.alarmCurrent;
    Bytes& display = MutableRecord(state, kDisplayRecord, s.display.size());
    std::copy(s.display.begin(), s.display.end(), display.begin());
    MutableRecord(state, kFunctionFlagsRecord, 1)[0] = s.functionFlags;
    Bytes& config0 = MutableRecord(state, ConfigRecord(0), 2);
    config0[0] = s.configByte1;
    config0[1] = s.configByte2;
    Bytes& config10 = MutableRecord(state, ConfigRecord(10), 7);
    config10[0] = s.cutOffMode;
    config10[1] = 0;
    config10[2] = 57;   // per cent
    PutFloat(config10, 3, s.cutOffValue);
}

void SetGenuinenessFault(DeviceState& state, GenuinenessFault fault) {
    MutableRecord(state, kGenuinenessFaultRecord, 1)[0] = static_cast<std::uint8_t>(fault);
}

DeviceProfile MakeProfile() {
    DeviceProfile p;
    p.name = std::string(kProfileName);
    p.summary = "the maker's B711 pressure transmitter (HART 7, basic settings)";
    p.identity = Identity{.manufacturer = kManufacturer, .deviceType = kDeviceType, .deviceId = kDeviceId,
                          .hartRevision = 7, .deviceRevision = 1, .softwareRevision = kSoftwareRevision,
                          .hardwareRevision = 0x11, .configChangeCounter = 3, .distributor = kManufacturer};
    p.tag = "PT-B711";
    p.descriptor = "B711 PRESSURE";
    p.date = {16, 12, 126};
    p.commands = UniversalCommands();

    DeviceState initial;
    WriteSettings(initial, Settings{});
    Bytes& pv = MutableRecord(initial, kPvRecord, kPvRecordSize);
    pv[16] = static_cast<std::uint8_t>(kManufacturer);   // distributor code (its low byte in the HART 5 field)
    // Sensor: serial number, limit unit (kPa), upper and lower limit, minimum span.
    Bytes sensor{0x01, 0x23, 0x45, 12};
    sensor.resize(16);
    PutFloat(sensor, 4, 4000.0f);
    PutFloat(sensor, 8, -100.0f);
    PutFloat(sensor, 12, 10.0f);
    initial.records[std::string(kSensorRecord)] = sensor;
    // The maker's information: identification, software revision, build date.
    initial.records[std::string(kMakerInfoRecord)] =
        Bytes{kIdentification[0], kIdentification[1], kIdentification[2], kSoftwareRevision, 26, 12, 16, 0};
    initial.records[ConfigRecord(kTakeOverSubCommand)] = Bytes(kIdentification.begin(), kIdentification.end());
    p.records = initial.records;

    for (const ReadRule& r : ReadRules()) {
        p.commands[r.command].handler = [record = r.record](DeviceState& s, std::span<const std::uint8_t>) {
            const auto bytes = Record(s, record);
            return CommandReply{kOk, Bytes(bytes.begin(), bytes.end())};
        };
    }
    for (const WriteRule& r : WriteRules()) {
        p.commands[r.command].handler = [&r](DeviceState& s, std::span<const std::uint8_t> request) {
            if (r.command == 34)
                if (auto special = SpecialDamping(s, request)) return *special;
            return Write(r, s, request);
        };
    }
    p.commands[169].handler = WriteProtect;
    p.commands[201].handler = ConfigWrite;
    p.commands[202].handler = ConfigRead;
    p.commands[240].handler = Backup;
    p.commands[hart::kGenuinenessCommand].handler = Genuineness;
    return p;
}

}  // namespace sim::b711
