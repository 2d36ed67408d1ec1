#include "sim/density_profile.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "platform/implementation_settings.h"
#include "protocol/byte_order.h"
#include "record_rules.h"
#include "sim/linetrim_table.h"

namespace sim::density {

namespace {

using namespace sim::rules;
static_assert(kPvRecord == sim::density::kPvRecord && kPvWriteProtectAt == sim::density::kPvWriteProtectAt);
static_assert(kTakeOverRecord == sim::density::kTakeOverRecord);

constexpr std::uint8_t kOffsetSubCommand = 32;
constexpr std::uint8_t kDensityVariable = 0;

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
        {34, 4, false, {{0, pv, 11, 4}}},
        {35, 9, false, {{0, pv, 2, 9}}, 0},
        {44, 1, false, {{0, pv, 2, 1}}, 0},
        {163, 1, false, {{0, std::string(kAlarmRecord), 0, 1}}},
        // Byte 0 of the display record means nothing to this instrument.
        {165, 4, false, {{1, std::string(kDisplayRecord), 1, 3}}},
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
        // The closing steps of the compensation table: counted, nothing kept.
        {249, {}},
        {254, {}},
        {kTakeOverSubCommand, {}},
    };
    return rules;
}

const Backups& BackedUpRecords() {
    static const Backups backups{{std::string(kPvRecord), std::string(kAlarmRecord), std::string(kDisplayRecord),
                                  ConfigRecord(0), ConfigRecord(10), ConfigRecord(32), ConfigRecord(56),
                                  ConfigRecord(58)}};
    return backups;
}

CommandReply DensityWrite(const WriteRule& rule, DeviceState& state, std::span<const std::uint8_t> request) {
    const CommandReply reply = Write(rule, state, request, kUnits);
    if (rule.command == 165 && reply.responseCode == kOk) {
        // The reply carries what the instrument now holds.
        const auto display = Record(state, kDisplayRecord);
        return CommandReply{kOk, Bytes(display.begin(), display.end())};
    }
    return reply;
}

// Command 34 with the restore value restores the backup; the protocol
// switches are taken and answered but change nothing here (the instrument
// speaks HART 5 only).
std::optional<CommandReply> DensitySpecialDamping(DeviceState& state, std::span<const std::uint8_t> request) {
    return SpecialDamping(state, request, BackedUpRecords(), false);
}

CommandReply DensityConfigRead(DeviceState& state, std::span<const std::uint8_t> request) {
    CommandReply reply = ConfigRead(ConfigRules(), state, request);
    // Record 70 has one row per operand; the row number leads it.
    if (reply.responseCode == kOk && request[2] == 70 && request.size() >= 4)
        reply.data.insert(reply.data.begin() + 1, request[3]);
    return reply;
}

CommandReply DensityConfigWrite(DeviceState& state, std::span<const std::uint8_t> request) {
    // A temperature offset corrects the reading as it stands: it adds to
    // the offset already in force.
    const bool offsetInForce = (ByteAt(Record(state, ConfigRecord(0)), 0) & kTemperatureCorrectionBit) != 0;
    const float inForce = offsetInForce ? GetFloat(Record(state, ConfigRecord(kOffsetSubCommand)), 3) : 0.0f;
    CommandReply reply = ConfigWrite(ConfigRules(), state, request);
    if (reply.responseCode == kOk && request[2] == kOffsetSubCommand) {
        Bytes& offset = MutableRecord(state, ConfigRecord(kOffsetSubCommand), 12);
        PutFloat(offset, 3, inForce + GetFloat(offset, 3));
    }
    return reply;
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

std::string ConfigRecord(std::uint8_t subCommand) { return ConfigRecordName(subCommand); }

std::string BackupRecord(std::string_view record) { return BackupRecordName(record); }

float SensorTemperature(const DeviceState& state) {
    const float raw = GetFloat(Record(state, kRawTemperatureRecord), 0);
    const bool corrected = (ByteAt(Record(state, ConfigRecord(0)), 0) & kTemperatureCorrectionBit) != 0;
    return corrected ? raw + GetFloat(Record(state, ConfigRecord(32)), 3) : raw;
}

Settings ReadSettings(const DeviceState& state) {
    Settings s;
    const auto pv = Record(state, kPvRecord);
    s.transferFunction = ByteAt(pv, 1);
    ReadPvRange(pv, s);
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
    WritePvRange(pv, s);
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

namespace {

constexpr std::uint8_t kKilogramPerCubicMetre = 92;
constexpr std::size_t kLimitsRequestSize = 13;

// Command 132: the limits in g/cm3, kept in the unit command 14 reports.
CommandReply WriteSensorLimitsCommand(DeviceState& s, std::span<const std::uint8_t> request) {
    if (request.size() < kLimitsRequestSize) return CommandReply{kTooFewDataBytes, {}};
    if (!GuardOk(request)) return CommandReply{kInvalidSelection, {}};
    if (WriteProtected(s)) return CommandReply{kWriteProtected, {}};
    SensorLimits limits = ReadSensorLimits(s);
    const float scale = limits.unit == kKilogramPerCubicMetre ? 1000.0f : 1.0f;
    limits.upper = GetFloat(request, 5) * scale;
    limits.lower = GetFloat(request, 9) * scale;
    WriteSensorLimits(s, limits);
    return Echo(request.first(kLimitsRequestSize));
}

// The sensor configuration records by character selector, the one store
// the sensor page, the clone page and the review report all read and write:
// '0' to '7', '9' and 'A' (48 to 55, 57, 65) are 17 bytes each (the byte
// value, two zero bytes, float A, a zero byte, float B, a zero byte, float
// C), written by 201 from request byte 3 and read back by 202 after the
// selector, through the configuration table store of the line trim tables;
// '8' and ':' (56, 58) are the one-byte records of the settings, answered
// by ConfigRules.  Nothing else answers these selectors.  The defaults are
// an instrument set up for a frequency output.
void AddSelectorTables(DeviceProfile& p) {
    DeviceState s;
    s.records = p.records;
    WriteSelector(s, '0', {0, 500.0f, 1500.0f, 0.0f});   // frequency output, Hz
    WriteSelector(s, '1', {0, 10.0f, 0.0f, 0.0f});       // rate-of-change limit
    WriteSelector(s, '2', {3, 0.0f, 0.0f, 0.0f});        // time limit, s
    WriteSelector(s, '3', {5, 0.0f, 0.0f, 0.0f});        // input median
    WriteSelector(s, '4', {8, 0.0f, 0.0f, 0.0f});        // output average
    WriteSelector(s, '6', {0, 1.0f, 5.0f, 0.0f});        // voltage output, V
    WriteSelector(s, '7', {0, 1.5f, 0.0f, 0.0f});
    WriteSelector(s, '9', {0, 2.65f, 0.0f, 0.0f});       // dry ore density, g/cm3
    WriteSelector(s, 'A', {0, 0.0f, 0.0f, 0.0f});        // output type: frequency
    p.records = s.records;
    linetrim::AddTableCommands(p, linetrim::kDensitySelectorSubs);
}

}  // namespace

SelectorRecord ReadSelector(const DeviceState& state, std::uint8_t selector) {
    const auto r = Record(state, ConfigRecord(selector));
    return SelectorRecord{ByteAt(r, 0), GetFloat(r, 3), GetFloat(r, 8), GetFloat(r, 13)};
}

void WriteSelector(DeviceState& state, std::uint8_t selector, const SelectorRecord& record) {
    const bool own = selector == 56 || selector == 58;   // one byte
    Bytes& r = MutableRecord(state, ConfigRecord(selector), own ? 1 : linetrim::kDensityRecordLength);
    r[0] = record.value;
    if (own) return;
    PutFloat(r, 3, record.a);
    PutFloat(r, 8, record.b);
    PutFloat(r, 13, record.c);
}

SensorLimits ReadSensorLimits(const DeviceState& state) {
    const auto r = Record(state, kSensorRecord);
    return SensorLimits{ByteAt(r, 3), GetFloat(r, 4), GetFloat(r, 8)};
}

void WriteSensorLimits(DeviceState& state, const SensorLimits& limits) {
    Bytes& r = MutableRecord(state, kSensorRecord, 16);
    r[3] = limits.unit;
    PutFloat(r, 4, limits.upper);
    PutFloat(r, 8, limits.lower);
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
        p.commands[r.command].handler = [&r](DeviceState& s, std::span<const std::uint8_t>) { return Read(r, s); };
    }
    for (const WriteRule& r : WriteRules()) {
        p.commands[r.command].handler = [&r](DeviceState& s, std::span<const std::uint8_t> request) {
            if (r.command == 34)
                if (auto special = DensitySpecialDamping(s, request)) return *special;
            return DensityWrite(r, s, request);
        };
    }
    p.commands[169].handler = WriteProtect;
    p.commands[200].handler = ReadVariable;
    p.commands[201].handler = DensityConfigWrite;
    p.commands[202].handler = DensityConfigRead;
    p.commands[240].handler = [](DeviceState& s, std::span<const std::uint8_t> request) {
        return Backup(s, request, BackedUpRecords());
    };
    AddSelectorTables(p);
    // The sensor limits, in g/cm3 on the line (the sensor and clone pages).
    p.commands[132].handler = WriteSensorLimitsCommand;
    return p;
}

}  // namespace sim::density
