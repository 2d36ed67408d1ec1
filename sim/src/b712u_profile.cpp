#include "sim/b712u_profile.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/implementation_settings.h"
#include "protocol/byte_order.h"

namespace sim::b712u {

namespace {

constexpr std::uint8_t kOk = 0;
constexpr std::uint8_t kInvalidSelection = 2;
constexpr std::uint8_t kTooFewDataBytes = 5;
constexpr std::uint8_t kWriteProtected = 7;
constexpr std::uint8_t kInvalidUnitsCode = 12;
constexpr std::uint8_t kAccessRestricted = 16;

constexpr std::uint8_t kAlarmModeSubCommand = 64;
constexpr std::uint8_t kTakeOverSubCommand = 255;
constexpr std::size_t kPvRecordSize = 17;
constexpr std::size_t kLimitsRecordSize = 10;
constexpr std::size_t kCustomUnitRecordSize = 14;
constexpr std::size_t kUnitTextSize = 5;

using Bytes = std::vector<std::uint8_t>;

struct Copy {
    std::size_t from;
    std::string record;
    std::size_t at;
    std::size_t length;
};

// A write; the reply echoes the request.  The alarm limits, the user unit and
// the alarm mode are service settings the instrument takes also while its
// write protection is on.
struct WriteRule {
    std::uint8_t command;
    std::size_t requestSize;
    bool guarded;
    bool lockedByWriteProtect;
    std::vector<Copy> copies;
    std::optional<std::size_t> unitAt;
};

struct ReadRule {
    std::uint8_t command;
    std::string record;
    bool withLeadingZero;   // the reply starts with a status byte before the record
};

struct ConfigRule {
    std::uint8_t subCommand;
    std::vector<Copy> writes;
    bool lockedByWriteProtect;
};

// The flow units the instrument accepts as its range unit.
constexpr std::uint8_t kFlowUnits[] = {121, 182, 122, 175, 19, 131, 24, 17, 138, 78, 75, 74, 72, 186, 123,
                                       185, 26,  15,  130, 22, 16,  136, 137, 18, 30, 80, 81, 82, 253};

bool HasDisplay(Form form) { return form != Form::Compact; }
bool HasAlarmModes(Form form) { return form == Form::AlarmModes; }

std::vector<ReadRule> ReadRules(Form form) {
    std::vector<ReadRule> rules{
        {14, std::string(kSensorRecord), false},      {15, std::string(kPvRecord), false},
        {138, std::string(kLimitsRecord), false},     {162, std::string(kAlarmRecord), false},
        {128, std::string(kMakerInfoRecord), false},  {239, std::string(kCustomUnitRecord), true},
    };
    if (HasDisplay(form)) rules.push_back({164, std::string(kDisplayRecord), false});
    return rules;
}

std::vector<WriteRule> WriteRules(Form form) {
    const std::string pv(kPvRecord);
    std::vector<WriteRule> rules{
        {34, 4, false, true, {{0, pv, 11, 4}}, std::nullopt},
        {35, 9, false, true, {{0, pv, 2, 9}}, 0},
        {44, 1, false, true, {{0, pv, 2, 1}}, 0},
        {139, 12, true, false, {{2, std::string(kLimitsRecord), 0, kLimitsRecordSize}}, std::nullopt},
        {163, 1, false, true, {{0, std::string(kAlarmRecord), 0, 1}}, std::nullopt},
        {238, 16, true, false, {{2, std::string(kCustomUnitRecord), 0, kCustomUnitRecordSize}}, std::nullopt},
    };
    if (HasDisplay(form)) rules.push_back({165, 4, false, true, {{0, std::string(kDisplayRecord), 0, 4}}, std::nullopt});
    return rules;
}

std::vector<ConfigRule> ConfigRules(Form form) {
    std::vector<ConfigRule> rules{
        {0, {{3, ConfigRecord(0), 0, 2}}, true},
        {10, {{3, ConfigRecord(10), 0, 7}}, true},
        {kTakeOverSubCommand, {}, true},
    };
    if (HasAlarmModes(form)) rules.push_back({kAlarmModeSubCommand, {{3, ConfigRecord(kAlarmModeSubCommand), 0, 1}}, false});
    return rules;
}

std::vector<std::string> BackedUpRecords() {
    return {std::string(kPvRecord), std::string(kAlarmRecord), std::string(kDisplayRecord), std::string(kLimitsRecord),
            std::string(kCustomUnitRecord), ConfigRecord(0), ConfigRecord(10), ConfigRecord(kAlarmModeSubCommand)};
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
    if (rule.lockedByWriteProtect && WriteProtected(state)) return CommandReply{kWriteProtected, {}};
    if (rule.unitAt &&
        std::find(std::begin(kFlowUnits), std::end(kFlowUnits), request[*rule.unitAt]) == std::end(kFlowUnits))
        return CommandReply{kInvalidUnitsCode, {}};
    ApplyCopies(state, rule.copies, request);
    return Echo(request.first(rule.requestSize));
}

Bytes Damping(const DeviceState& state) {
    const auto pv = Record(state, kPvRecord);
    return pv.size() >= 15 ? Bytes(pv.begin() + 11, pv.begin() + 15) : Bytes(4, 0);
}

// Command 34 with a special damping value is a command, not a damping time.
std::optional<CommandReply> SpecialDamping(DeviceState& state, std::span<const std::uint8_t> request) {
    if (request.size() < 4) return std::nullopt;
    const float value = hart::GetFloatBE(request.first<4>());
    if (!std::isfinite(value)) return std::nullopt;
    const auto& s = korvane::GetImplementationSettings();
    const auto is = [value](float special) { return std::trunc(value) == std::trunc(special); };
    if (is(s.restoreBackupDamping)) {
        if (WriteProtected(state)) return CommandReply{kWriteProtected, {}};
        if (Record(state, BackupRecord(kPvRecord)).empty()) return CommandReply{kAccessRestricted, {}};
        for (const std::string& name : BackedUpRecords()) {
            const auto backup = Record(state, BackupRecord(name));
            if (!backup.empty()) state.records[name] = Bytes(backup.begin(), backup.end());
        }
        return CommandReply{kOk, Damping(state)};
    }
    for (const auto& [special, revision] : {std::pair{s.switchToHart7Damping, 7}, std::pair{s.switchToHart5Damping, 5}}) {
        if (!is(special)) continue;
        if (WriteProtected(state)) return CommandReply{kWriteProtected, {}};
        MutableRecord(state, kRequestedRevisionRecord, 1)[0] = static_cast<std::uint8_t>(revision);
        return CommandReply{kOk, Damping(state)};
    }
    return std::nullopt;
}

CommandReply Backup(DeviceState& state, std::span<const std::uint8_t> request) {
    if (request.size() < 2) return CommandReply{kTooFewDataBytes, {}};
    if (!GuardOk(request)) return CommandReply{kInvalidSelection, {}};
    for (const std::string& name : BackedUpRecords()) {
        const auto live = Record(state, name);
        if (!live.empty()) state.records[BackupRecord(name)] = Bytes(live.begin(), live.end());
    }
    return Echo(request.first(2));
}

const ConfigRule* FindConfigRule(const std::vector<ConfigRule>& rules, std::uint8_t subCommand) {
    for (const ConfigRule& r : rules)
        if (r.subCommand == subCommand) return &r;
    return nullptr;
}

CommandReply ConfigRead(const std::vector<ConfigRule>& rules, DeviceState& state, std::span<const std::uint8_t> request) {
    if (request.size() < 3) return CommandReply{kTooFewDataBytes, {}};
    if (!GuardOk(request)) return CommandReply{kInvalidSelection, {}};
    const std::uint8_t sub = request[2];
    if (FindConfigRule(rules, sub) == nullptr) return CommandReply{kInvalidSelection, {}};
    Bytes reply{sub};
    const auto record = Record(state, ConfigRecord(sub));
    reply.insert(reply.end(), record.begin(), record.end());
    return CommandReply{kOk, reply};
}

CommandReply ConfigWrite(const std::vector<ConfigRule>& rules, DeviceState& state, std::span<const std::uint8_t> request) {
    if (request.size() < 3) return CommandReply{kTooFewDataBytes, {}};
    if (!GuardOk(request)) return CommandReply{kInvalidSelection, {}};
    const ConfigRule* rule = FindConfigRule(rules, request[2]);
    if (rule == nullptr || (rule->writes.empty() && rule->subCommand != kTakeOverSubCommand))
        return CommandReply{kInvalidSelection, {}};
    if (request.size() < CopiesEnd(rule->writes)) return CommandReply{kTooFewDataBytes, {}};
    if (rule->lockedByWriteProtect && WriteProtected(state)) return CommandReply{kWriteProtected, {}};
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

struct FormIdentity {
    const char* name;
    const char* summary;
    std::uint8_t softwareRevision;
    std::uint32_t deviceId;
    const char* tag;
};

FormIdentity IdentityOf(Form form) {
    switch (form) {
    case Form::AlarmModes:
        return {"b712u", "the maker's B712 flow transmitter with user unit factor and alarm modes (HART 7)",
                kRevisionAlarmModes, 0x0B7261, "FT-B712U"};
    case Form::NoAlarmModes:
        return {"b712u6", "the maker's B712 flow transmitter with user unit factor, no alarm modes (HART 7)",
                kRevisionNoAlarmModes, 0x0B7266, "FT-B712V"};
    case Form::Compact:
        return {"b712u12", "the maker's compact B712 flow transmitter with user unit factor (HART 7)",
                kRevisionCompact, 0x0B726C, "FT-B712W"};
    }
    return {"b712u", "", kRevisionAlarmModes, 0x0B7261, "FT-B712U"};
}

}  // namespace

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
    s.alarmDirection = ByteAt(Record(state, kAlarmRecord), 0);
    const auto display = Record(state, kDisplayRecord);
    for (std::size_t k = 0; k < s.display.size(); ++k) s.display[k] = ByteAt(display, k);
    const auto limits = Record(state, kLimitsRecord);
    s.upperLimitUnit = ByteAt(limits, 0);
    s.upperLimit = GetFloat(limits, 1);
    s.lowerLimitUnit = ByteAt(limits, 5);
    s.lowerLimit = GetFloat(limits, 6);
    const auto config0 = Record(state, ConfigRecord(0));
    s.configByte1 = ByteAt(config0, 0);
    s.configByte2 = ByteAt(config0, 1);
    s.cutOffValue = GetFloat(Record(state, ConfigRecord(10)), 3);
    s.alarmMode = ByteAt(Record(state, ConfigRecord(kAlarmModeSubCommand)), 0);
    const auto custom = Record(state, kCustomUnitRecord);
    s.unitText.clear();
    for (std::size_t k = 0; k < kUnitTextSize && k < custom.size(); ++k) s.unitText.push_back(static_cast<char>(custom[k]));
    s.userFactor = GetFloat(custom, 5);
    s.customUnitCode = ByteAt(custom, 9);
    s.customSecondValue = GetFloat(custom, 10);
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
    MutableRecord(state, kAlarmRecord, 1)[0] = s.alarmDirection;
    Bytes& display = MutableRecord(state, kDisplayRecord, s.display.size());
    std::copy(s.display.begin(), s.display.end(), display.begin());
    Bytes& limits = MutableRecord(state, kLimitsRecord, kLimitsRecordSize);
    limits[0] = s.upperLimitUnit;
    PutFloat(limits, 1, s.upperLimit);
    limits[5] = s.lowerLimitUnit;
    PutFloat(limits, 6, s.lowerLimit);
    Bytes& config0 = MutableRecord(state, ConfigRecord(0), 2);
    config0[0] = s.configByte1;
    config0[1] = s.configByte2;
    Bytes& config10 = MutableRecord(state, ConfigRecord(10), 7);
    config10[0] = 0;
    config10[1] = 0;
    config10[2] = 57;   // per cent
    PutFloat(config10, 3, s.cutOffValue);
    MutableRecord(state, ConfigRecord(kAlarmModeSubCommand), 1)[0] = s.alarmMode;
    Bytes& custom = MutableRecord(state, kCustomUnitRecord, kCustomUnitRecordSize);
    for (std::size_t k = 0; k < kUnitTextSize; ++k)
        custom[k] = k < s.unitText.size() ? static_cast<std::uint8_t>(s.unitText[k]) : std::uint8_t{' '};
    PutFloat(custom, 5, s.userFactor);
    custom[9] = s.customUnitCode;
    PutFloat(custom, 10, s.customSecondValue);
}

DeviceProfile MakeProfile(Form form) {
    const FormIdentity id = IdentityOf(form);
    DeviceProfile p;
    p.name = id.name;
    p.summary = id.summary;
    p.identity = Identity{.manufacturer = kManufacturer, .deviceType = kDeviceType, .deviceId = id.deviceId,
                          .hartRevision = 7, .deviceRevision = 1, .softwareRevision = id.softwareRevision,
                          .hardwareRevision = 0x11, .configChangeCounter = 5, .distributor = kManufacturer};
    p.tag = id.tag;
    p.descriptor = "B712 FLOW";
    p.date = {16, 12, 126};
    p.commands = UniversalCommands();

    DeviceState initial;
    WriteSettings(initial, Settings{});
    if (!HasDisplay(form)) initial.records.erase(std::string(kDisplayRecord));
    if (!HasAlarmModes(form)) initial.records.erase(ConfigRecord(kAlarmModeSubCommand));
    MutableRecord(initial, kPvRecord, kPvRecordSize)[16] = static_cast<std::uint8_t>(kManufacturer);
    // Sensor: serial number, limit unit (m3/h), upper and lower limit, minimum span.
    Bytes sensor{0x04, 0x56, 0x78, 19};
    sensor.resize(16);
    PutFloat(sensor, 4, 2000.0f);
    PutFloat(sensor, 8, 0.0f);
    PutFloat(sensor, 12, 1.0f);
    initial.records[std::string(kSensorRecord)] = sensor;
    initial.records[std::string(kMakerInfoRecord)] =
        Bytes{kIdentification[0], kIdentification[1], kIdentification[2], id.softwareRevision, 26, 12, 16, 0};
    initial.records[ConfigRecord(kTakeOverSubCommand)] = Bytes(kIdentification.begin(), kIdentification.end());
    p.records = initial.records;

    for (const ReadRule& r : ReadRules(form)) {
        p.commands[r.command].handler = [r](DeviceState& s, std::span<const std::uint8_t>) {
            const auto bytes = Record(s, r.record);
            Bytes reply;
            if (r.withLeadingZero) reply.push_back(0);
            reply.insert(reply.end(), bytes.begin(), bytes.end());
            return CommandReply{kOk, reply};
        };
    }
    for (const WriteRule& r : WriteRules(form)) {
        p.commands[r.command].handler = [r](DeviceState& s, std::span<const std::uint8_t> request) {
            if (r.command == 34)
                if (auto special = SpecialDamping(s, request)) return *special;
            return Write(r, s, request);
        };
    }
    const std::vector<ConfigRule> config = ConfigRules(form);
    p.commands[169].handler = WriteProtect;
    p.commands[201].handler = [config](DeviceState& s, std::span<const std::uint8_t> r) { return ConfigWrite(config, s, r); };
    p.commands[202].handler = [config](DeviceState& s, std::span<const std::uint8_t> r) { return ConfigRead(config, s, r); };
    p.commands[240].handler = Backup;
    return p;
}

}  // namespace sim::b712u
