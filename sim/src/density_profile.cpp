#include "sim/density_profile.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "platform/implementation_settings.h"
#include "protocol/byte_order.h"

namespace sim::density {

namespace {

constexpr std::uint8_t kOk = 0;
constexpr std::uint8_t kInvalidSelection = 2;
constexpr std::uint8_t kTooFewDataBytes = 5;
constexpr std::uint8_t kWriteProtected = 7;
constexpr std::uint8_t kInvalidUnitsCode = 12;
constexpr std::uint8_t kAccessRestricted = 16;

constexpr std::uint8_t kTakeOverSubCommand = 255;
constexpr std::uint8_t kOffsetSubCommand = 32;
constexpr std::uint8_t kDensityVariable = 0;
constexpr std::size_t kPvRecordSize = 17;

using Bytes = std::vector<std::uint8_t>;

// Request bytes [from, from + length) go to `record` at `at`.
struct Copy {
    std::size_t from;
    std::string record;
    std::size_t at;
    std::size_t length;
};

struct WriteRule {
    std::uint8_t command;
    std::size_t requestSize;            // fewer bytes: "too few data bytes"
    std::vector<Copy> copies;
    bool checksUnit;                    // request byte 0 is a range unit
};

struct ReadRule {
    std::uint8_t command;
    std::string record;
};

// A sub-command of 202 (read) and 201 (write).  `writes` empty: read only.
struct ConfigRule {
    std::uint8_t subCommand;
    std::vector<Copy> writes;
};

// The units a density and concentration meter measures in.
constexpr std::uint8_t kUnits[] = {55, 91, 92, 101, 102, 103, 105, 106, 108};

const std::vector<ReadRule>& ReadRules() {
    static const std::vector<ReadRule> rules{
        {14, std::string(kSensorRecord)},
        {15, std::string(kPvRecord)},
        {162, std::string(kAlarmRecord)},
        {164, std::string(kDisplayRecord)},
    };
    return rules;
}

const std::vector<WriteRule>& WriteRules() {
    const std::string pv(kPvRecord);
    static const std::vector<WriteRule> rules{
        {34, 4, {{0, pv, 11, 4}}, false},
        {35, 9, {{0, pv, 2, 9}}, true},
        {44, 1, {{0, pv, 2, 1}}, true},
        {163, 1, {{0, std::string(kAlarmRecord), 0, 1}}, false},
        // Byte 0 of the display record means nothing to this instrument.
        {165, 4, {{1, std::string(kDisplayRecord), 1, 3}}, false},
    };
    return rules;
}

const std::vector<ConfigRule>& ConfigRules() {
    static const std::vector<ConfigRule> rules{
        {0, {{3, ConfigRecord(0), 0, 2}}},
        {8, {{3, ConfigRecord(8), 0, 12}}},
        {10, {{3, ConfigRecord(10), 0, 7}}},
        {32, {{3, ConfigRecord(32), 0, 12}}},
        {56, {{3, ConfigRecord(56), 0, 1}}},
        {58, {{3, ConfigRecord(58), 0, 1}}},
        {70, {}},
        {kTakeOverSubCommand, {}},
    };
    return rules;
}

const std::vector<std::string>& BackedUpRecords() {
    static const std::vector<std::string> records{
        std::string(kPvRecord), std::string(kAlarmRecord), std::string(kDisplayRecord),
        ConfigRecord(0),        ConfigRecord(10),          ConfigRecord(32),
        ConfigRecord(56),       ConfigRecord(58)};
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

void PutFloat(Bytes& record, std::size_t at, float value) {
    if (record.size() < at + 4) record.resize(at + 4, 0);
    hart::PutFloatBE(std::span(record).subspan(at).first<4>(), value);
}

float GetFloat(std::span<const std::uint8_t> record, std::size_t at) {
    if (record.size() < at + 4) return 0.0f;
    return hart::GetFloatBE(record.subspan(at).first<4>());
}

std::uint8_t ByteAt(std::span<const std::uint8_t> record, std::size_t at) {
    return at < record.size() ? record[at] : 0;
}

bool KnownUnit(std::uint8_t unit) { return std::find(std::begin(kUnits), std::end(kUnits), unit) != std::end(kUnits); }

CommandReply Write(const WriteRule& rule, DeviceState& state, std::span<const std::uint8_t> request) {
    if (request.size() < rule.requestSize) return CommandReply{kTooFewDataBytes, {}};
    if (WriteProtected(state)) return CommandReply{kWriteProtected, {}};
    if (rule.checksUnit && !KnownUnit(request[0])) return CommandReply{kInvalidUnitsCode, {}};
    ApplyCopies(state, rule.copies, request);
    if (rule.command == 165) {
        // The reply carries what the instrument now holds.
        const auto display = Record(state, kDisplayRecord);
        return CommandReply{kOk, Bytes(display.begin(), display.end())};
    }
    return Echo(request.first(rule.requestSize));
}

Bytes DampingBytes(const DeviceState& state) {
    const auto pv = Record(state, kPvRecord);
    return pv.size() >= 15 ? Bytes(pv.begin() + 11, pv.begin() + 15) : Bytes(4, 0);
}

// Command 34 with the restore value restores the backup; the protocol
// switches are taken and answered but change nothing here (the instrument
// speaks HART 5 only).  The integer part of the value decides.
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
            state.records[name] = Bytes(backup.begin(), backup.end());
        }
        return CommandReply{kOk, DampingBytes(state)};
    }
    if (is(s.switchToHart7Damping) || is(s.switchToHart5Damping)) {
        if (WriteProtected(state)) return CommandReply{kWriteProtected, {}};
        return CommandReply{kOk, DampingBytes(state)};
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
    // Record 70 has one row per operand; the row number leads it.
    if (sub == 70 && request.size() >= 4) reply.insert(reply.begin() + 1, request[3]);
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
    // A temperature offset corrects the reading as it stands: it adds to
    // the offset already in force.
    const bool offsetInForce = (ByteAt(Record(state, ConfigRecord(0)), 0) & kTemperatureCorrectionBit) != 0;
    const float inForce = offsetInForce ? GetFloat(Record(state, ConfigRecord(kOffsetSubCommand)), 3) : 0.0f;
    ApplyCopies(state, rule->writes, request);
    if (rule->subCommand == kOffsetSubCommand) {
        Bytes& offset = MutableRecord(state, ConfigRecord(kOffsetSubCommand), 12);
        PutFloat(offset, 3, inForce + GetFloat(offset, 3));
    }
    return Echo(request);
}

CommandReply WriteProtect(DeviceState& state, std::span<const std::uint8_t> request) {
    if (request.empty()) return CommandReply{kTooFewDataBytes, {}};
    if (request[0] > 1) return CommandReply{kInvalidSelection, {}};
    MutableRecord(state, kPvRecord, kPvRecordSize)[kPvWriteProtectAt] = request[0];
    return Echo(request.first(1));
}

// Command 200: one device variable by its code: the code, its unit, its value.
CommandReply ReadVariable(DeviceState& state, std::span<const std::uint8_t> request) {
    if (request.empty()) return CommandReply{kTooFewDataBytes, {}};
    std::uint8_t variable = request[0];
    if (const auto forced = Record(state, kAnswerVariableRecord); !forced.empty()) variable = forced[0];
    Bytes reply{variable};
    if (variable == kSensorTemperatureVariable) {
        reply.push_back(kDegC);
        PutFloat(reply, 2, SensorTemperature(state));
    } else if (variable == kDensityVariable) {
        const auto pv = Record(state, kPvRecord);
        reply.push_back(ByteAt(pv, 2));
        // Mid-range: a steady process.
        PutFloat(reply, 2, (GetFloat(pv, 3) + GetFloat(pv, 7)) / 2.0f);
    } else {
        return CommandReply{kInvalidSelection, {}};
    }
    return CommandReply{kOk, reply};
}

}  // namespace

std::string ConfigRecord(std::uint8_t subCommand) { return "config/" + std::to_string(subCommand); }

std::string BackupRecord(std::string_view record) { return "backup/" + std::string(record); }

float SensorTemperature(const DeviceState& state) {
    const float raw = GetFloat(Record(state, kRawTemperatureRecord), 0);
    const bool corrected = (ByteAt(Record(state, ConfigRecord(0)), 0) & kTemperatureCorrectionBit) != 0;
    return corrected ? raw + GetFloat(Record(state, ConfigRecord(32)), 3) : raw;
}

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
    s.displayVariable = ByteAt(display, 1);
    s.densityDecimals = ByteAt(display, 2);
    s.concentrationDecimals = ByteAt(display, 3);
    const auto config0 = Record(state, ConfigRecord(0));
    s.configByte1 = ByteAt(config0, 0);
    s.configByte2 = ByteAt(config0, 1);
    const auto config10 = Record(state, ConfigRecord(10));
    s.cutOffMode = ByteAt(config10, 0);
    s.cutOffValue = GetFloat(config10, 3);
    s.concentrationKind = ByteAt(Record(state, ConfigRecord(56)), 0);
    s.measuredQuantity = ByteAt(Record(state, ConfigRecord(58)), 0);
    s.rawTemperature = GetFloat(Record(state, kRawTemperatureRecord), 0);
    s.temperatureOffset = GetFloat(Record(state, ConfigRecord(32)), 3);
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
    Bytes& display = MutableRecord(state, kDisplayRecord, 4);
    display[1] = s.displayVariable;
    display[2] = s.densityDecimals;
    display[3] = s.concentrationDecimals;
    Bytes& config0 = MutableRecord(state, ConfigRecord(0), 2);
    config0[0] = s.configByte1;
    config0[1] = s.configByte2;
    Bytes& config10 = MutableRecord(state, ConfigRecord(10), 7);
    config10[0] = s.cutOffMode;
    config10[1] = 0;
    config10[2] = 57;   // per cent
    PutFloat(config10, 3, s.cutOffValue);
    MutableRecord(state, ConfigRecord(56), 1)[0] = s.concentrationKind;
    MutableRecord(state, ConfigRecord(58), 1)[0] = s.measuredQuantity;
    PutFloat(MutableRecord(state, kRawTemperatureRecord, 4), 0, s.rawTemperature);
    PutFloat(MutableRecord(state, ConfigRecord(32), 12), 3, s.temperatureOffset);
}

DeviceProfile MakeProfile() {
    DeviceProfile p;
    p.name = std::string(kProfileName);
    p.summary = "a density and concentration meter of the older identity (HART 5, basic settings)";
    p.identity = Identity{.manufacturer = kManufacturer, .deviceType = kDeviceType, .deviceId = kDeviceId,
                          .hartRevision = 5, .deviceRevision = 1, .softwareRevision = kSoftwareRevision,
                          .hardwareRevision = 0x09};
    p.tag = "DT-4B";
    p.descriptor = "DENSITY METER";
    p.date = {16, 12, 126};
    p.commands = UniversalCommands();

    DeviceState initial;
    WriteSettings(initial, Settings{});
    Bytes& pv = MutableRecord(initial, kPvRecord, kPvRecordSize);
    pv[16] = static_cast<std::uint8_t>(kManufacturer);   // distributor
    // Sensor: serial number, limit unit (g/cm3), upper and lower limit, minimum span.
    Bytes sensor{0x00, 0x4B, 0x01, 91};
    PutFloat(sensor, 4, 3.0f);
    PutFloat(sensor, 8, 0.0f);
    PutFloat(sensor, 12, 0.1f);
    initial.records[std::string(kSensorRecord)] = sensor;
    Bytes config8(12, 0);
    PutFloat(config8, 3, 998.2f);
    PutFloat(config8, 8, 0.5f);
    initial.records[ConfigRecord(8)] = config8;
    initial.records[ConfigRecord(70)] = Bytes{0x01, 0x00, 0x00, 0x00};
    initial.records[ConfigRecord(kTakeOverSubCommand)] = Bytes{0x01, 0x00, 0x02};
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
    p.commands[200].handler = ReadVariable;
    p.commands[201].handler = ConfigWrite;
    p.commands[202].handler = ConfigRead;
    p.commands[240].handler = Backup;
    return p;
}

}  // namespace sim::density
