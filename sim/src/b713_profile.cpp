#include "sim/b713_profile.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/implementation_settings.h"
#include "protocol/byte_order.h"
#include "protocol/genuineness.h"
#include "sim/genuineness_command.h"

namespace sim::b713 {

namespace {

constexpr std::uint8_t kOk = 0;
constexpr std::uint8_t kInvalidSelection = 2;
constexpr std::uint8_t kTooFewDataBytes = 5;
constexpr std::uint8_t kWriteProtected = 7;
constexpr std::uint8_t kInvalidUnitsCode = 12;
constexpr std::uint8_t kAccessRestricted = 16;

constexpr std::uint8_t kTakeOverSubCommand = 255;
constexpr std::size_t kPvRecordSize = 17;
constexpr std::size_t kCustomUnitSize = 10;
constexpr std::size_t kLimitSize = 5;
constexpr std::uint8_t kFirstLimit = 5;
constexpr std::uint8_t kLastLimit = 10;
constexpr std::uint8_t kHighestUnitChar = 39;

using Bytes = std::vector<std::uint8_t>;

// The level units the instrument accepts for its range and limits.
constexpr std::uint8_t kUnits[] = {49, 48, 45, 44, 47, 253};

bool KnownUnit(std::uint8_t unit) { return std::find(std::begin(kUnits), std::end(kUnits), unit) != std::end(kUnits); }

// Request bytes [from, from + length) go to `record` at `at`.
struct Copy {
    std::size_t from;
    std::string record;
    std::size_t at;
    std::size_t length;
};

struct WriteRule {
    std::uint8_t command;
    std::size_t requestSize;
    std::vector<Copy> copies;
    std::optional<std::size_t> unitAt;
    std::optional<std::uint8_t> highestValue;   // byte 0 may not exceed it
};

struct ReadRule {
    std::uint8_t command;
    std::string record;
};

const std::vector<ReadRule>& ReadRules() {
    static const std::vector<ReadRule> rules{
        {14, std::string(kSensorRecord)},
        {15, std::string(kPvRecord)},
        {162, std::string(kAlarmRecord)},
        {164, std::string(kDisplayRecord)},
        {128, std::string(kMakerInfoRecord)},
    };
    return rules;
}

const std::vector<WriteRule>& WriteRules() {
    const std::string pv(kPvRecord);
    static const std::vector<WriteRule> rules{
        {34, 4, {{0, pv, 11, 4}}, std::nullopt, std::nullopt},
        {35, 9, {{0, pv, 2, 9}}, 0, std::nullopt},
        {44, 1, {{0, pv, 2, 1}}, 0, std::nullopt},
        {47, 1, {{0, pv, 1, 1}}, std::nullopt, 0},   // linear output only
        {163, 1, {{0, std::string(kAlarmRecord), 0, 1}}, std::nullopt, 1},
        {165, 4, {{0, std::string(kDisplayRecord), 0, 4}}, std::nullopt, std::nullopt},
    };
    return rules;
}

// Sub-commands of 202/201 and what a write keeps (none: 201 takes it as a
// command, not data).
struct ConfigRule {
    std::uint8_t subCommand;
    std::vector<Copy> writes;
};

const std::vector<ConfigRule>& ConfigRules() {
    static const std::vector<ConfigRule> rules{
        {0, {{3, ConfigRecord(0), 0, 2}}},
        {10, {{3, ConfigRecord(10), 0, 7}}},
        {kTakeOverSubCommand, {}},
    };
    return rules;
}

std::vector<std::string> BackedUpRecords() {
    std::vector<std::string> records{std::string(kPvRecord), std::string(kAlarmRecord), std::string(kDisplayRecord),
                                     std::string(kCustomUnitRecord), ConfigRecord(0), ConfigRecord(10)};
    for (std::uint8_t s = kFirstLimit; s <= kLastLimit; ++s) records.push_back(LimitRecord(s));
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

CommandReply Echo(std::span<const std::uint8_t> request) { return CommandReply{kOk, Bytes(request.begin(), request.end())}; }

CommandReply Write(const WriteRule& rule, DeviceState& state, std::span<const std::uint8_t> request) {
    if (request.size() < rule.requestSize) return CommandReply{kTooFewDataBytes, {}};
    if (WriteProtected(state)) return CommandReply{kWriteProtected, {}};
    if (rule.unitAt && !KnownUnit(request[*rule.unitAt])) return CommandReply{kInvalidUnitsCode, {}};
    if (rule.highestValue && request[0] > *rule.highestValue) return CommandReply{kInvalidSelection, {}};
    ApplyCopies(state, rule.copies, request);
    return Echo(request.first(rule.requestSize));
}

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
        return CommandReply{kOk, damping()};
    }
    for (const auto& [special, revision] :
         {std::pair{s.switchToHart7Damping, 7}, std::pair{s.switchToHart5Damping, 5}}) {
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
    if (rule == nullptr) return CommandReply{kInvalidSelection, {}};
    std::size_t end = 0;
    for (const Copy& c : rule->writes) end = std::max(end, c.from + c.length);
    if (request.size() < end) return CommandReply{kTooFewDataBytes, {}};
    if (WriteProtected(state)) return CommandReply{kWriteProtected, {}};
    if (rule->subCommand == kTakeOverSubCommand) {
        std::uint8_t& count = MutableRecord(state, kTakeOverRecord, 1)[0];
        count = static_cast<std::uint8_t>(count + 1);
    }
    ApplyCopies(state, rule->writes, request);
    return Echo(request);
}

CommandReply WriteProtect(DeviceState& state, std::span<const std::uint8_t> request) {
    if (request.empty()) return CommandReply{kTooFewDataBytes, {}};
    if (request[0] > 1) return CommandReply{kInvalidSelection, {}};
    MutableRecord(state, kPvRecord, kPvRecordSize)[kPvWriteProtectAt] = request[0];
    return Echo(request.first(1));
}

bool KnownLimit(std::uint8_t selector) { return selector >= kFirstLimit && selector <= kLastLimit; }

// 144 [selector]: selector, unit, float.
CommandReply LimitRead(DeviceState& state, std::span<const std::uint8_t> request) {
    if (request.empty()) return CommandReply{kTooFewDataBytes, {}};
    if (!KnownLimit(request[0])) return CommandReply{kInvalidSelection, {}};
    Bytes reply{request[0]};
    const auto record = Record(state, LimitRecord(request[0]));
    reply.insert(reply.end(), record.begin(), record.end());
    reply.resize(1 + kLimitSize, 0);
    return CommandReply{kOk, reply};
}

// 145 [guard, selector, unit, float]: the reply repeats the request.
CommandReply LimitWrite(DeviceState& state, std::span<const std::uint8_t> request) {
    if (request.size() < 8) return CommandReply{kTooFewDataBytes, {}};
    if (!GuardOk(request) || !KnownLimit(request[2])) return CommandReply{kInvalidSelection, {}};
    if (WriteProtected(state)) return CommandReply{kWriteProtected, {}};
    if (!KnownUnit(request[3])) return CommandReply{kInvalidUnitsCode, {}};
    ApplyCopies(state, {{3, LimitRecord(request[2]), 0, kLimitSize}}, request);
    return Echo(request.first(8));
}

// 239: a leading 0, then the custom unit record.
CommandReply CustomUnitRead(DeviceState& state, std::span<const std::uint8_t>) {
    Bytes reply{0};
    const auto record = Record(state, kCustomUnitRecord);
    reply.insert(reply.end(), record.begin(), record.end());
    reply.resize(1 + kCustomUnitSize, 0);
    return CommandReply{kOk, reply};
}

// 238 [guard, five character codes, factor, code]: the reply repeats it.
CommandReply CustomUnitWrite(DeviceState& state, std::span<const std::uint8_t> request) {
    if (request.size() < 2 + kCustomUnitSize) return CommandReply{kTooFewDataBytes, {}};
    if (!GuardOk(request)) return CommandReply{kInvalidSelection, {}};
    if (WriteProtected(state)) return CommandReply{kWriteProtected, {}};
    for (std::size_t k = 2; k < 7; ++k)
        if (request[k] > kHighestUnitChar) return CommandReply{kInvalidSelection, {}};
    ApplyCopies(state, {{2, std::string(kCustomUnitRecord), 0, kCustomUnitSize}}, request);
    return Echo(request.first(2 + kCustomUnitSize));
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
    p.commands = UniversalCommands();

    DeviceState initial;
    WriteSettings(initial, Settings{});
    Bytes& pv = MutableRecord(initial, kPvRecord, kPvRecordSize);
    pv[16] = static_cast<std::uint8_t>(kManufacturer);
    // Sensor: serial number, limit unit (mm), upper and lower limit, minimum span.
    Bytes sensor{0x00, 0x71, 0x30, 49};
    sensor.resize(16);
    PutFloat(sensor, 4, 6000.0f);
    PutFloat(sensor, 8, 0.0f);
    PutFloat(sensor, 12, 50.0f);
    initial.records[std::string(kSensorRecord)] = sensor;
    initial.records[std::string(kMakerInfoRecord)] =
        Bytes{kIdentification[0], kIdentification[1], kIdentification[2], softwareRevision, 26, 12, 16, 0};
    initial.records[ConfigRecord(kTakeOverSubCommand)] = Bytes(kIdentification.begin(), kIdentification.end());
    for (std::uint8_t s = 7; s <= kLastLimit; ++s) {
        Bytes limit(kLimitSize, 0);
        limit[0] = 49;
        initial.records[LimitRecord(s)] = limit;
    }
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
    p.commands[144].handler = LimitRead;
    p.commands[145].handler = LimitWrite;
    p.commands[169].handler = WriteProtect;
    p.commands[201].handler = ConfigWrite;
    p.commands[202].handler = ConfigRead;
    p.commands[238].handler = CustomUnitWrite;
    p.commands[239].handler = CustomUnitRead;
    p.commands[240].handler = Backup;
    p.commands[hart::kGenuinenessCommand] = GenuinenessCommand();
    return p;
}

}  // namespace

std::string LimitRecord(std::uint8_t selector) { return "limit/" + std::to_string(selector); }
std::string ConfigRecord(std::uint8_t subCommand) { return "config/" + std::to_string(subCommand); }
std::string BackupRecord(std::string_view record) { return "backup/" + std::string(record); }

Settings ReadSettings(const DeviceState& state) {
    Settings s;
    const auto pv = Record(state, kPvRecord);
    s.transferFunction = ByteAt(pv, 1);
    s.rangeUnit = ByteAt(pv, 2);
    s.upperRange = GetFloat(pv, 3);
    s.lowerRange = GetFloat(pv, 7);
    s.damping = GetFloat(pv, 11);
    s.writeProtect = ByteAt(pv, kPvWriteProtectAt);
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
    pv[2] = s.rangeUnit;
    PutFloat(pv, 3, s.upperRange);
    PutFloat(pv, 7, s.lowerRange);
    PutFloat(pv, 11, s.damping);
    pv[kPvWriteProtectAt] = s.writeProtect;
    MutableRecord(state, kAlarmRecord, 1)[0] = s.alarmCurrent;
    Bytes& display = MutableRecord(state, kDisplayRecord, s.display.size());
    std::copy(s.display.begin(), s.display.end(), display.begin());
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
    config10[1] = 0;
    config10[2] = 57;   // per cent
    PutFloat(config10, 3, s.cutOffValue);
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
