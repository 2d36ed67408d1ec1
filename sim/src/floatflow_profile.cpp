// The float-type flowmeter: identity, the range record (command 15), the
// medium records (commands 144 and 145) and the totalised flow (143); for
// its line trim the sensor limits (14), the float's position among the
// device variables (33), the control and direction bytes (sub-code 0 of
// 202/201) and the take-over (201/255); the table itself is the shared one
// (sim/linetrim_table.h).
#include "sim/floatflow_profile.h"

#include "record_rules.h"
#include "sim/genuineness_command.h"
#include "sim/information_records.h"
#include "sim/linetrim_table.h"
#include "sim/monitor_variables.h"

#include "protocol/genuineness.h"

#include <algorithm>

namespace sim::floatflow {

namespace {

using namespace sim::rules;

constexpr std::uint8_t kM3h = 19;
constexpr std::size_t kMediumAt = 2;        // in a 145 request, after the guard prefix
constexpr std::size_t kWriteRequestSize = 18;
constexpr std::string_view kSensorRecord = "sensor";   // command 14's reply, 16 bytes
constexpr std::uint8_t kPercent = 57;

// The control and direction bytes of the line trim, and the take-over.
const std::vector<ConfigRule>& ConfigRules() {
    static const std::vector<ConfigRule> rules{
        {0, {{3, ConfigRecordName(0), 0, 2}}},
        {kCutOffTable, {{3, ConfigRecordName(kCutOffTable), 0, 8}}},
        {kTakeOverSubCommand, {}},
    };
    return rules;
}

std::size_t PairsOf(std::uint8_t medium) { return medium == kGas ? kGasPairs : kLiquidPairs; }

// Command 144 [medium]: the medium asked for, the configured medium, then
// that medium's pairs.
CommandReply ReadMedium(DeviceState& s, std::span<const std::uint8_t> rq) {
    if (rq.empty()) return {kTooFewDataBytes, {}};
    if (rq[0] != kLiquid && rq[0] != kGas) return {kInvalidSelection, {}};
    const auto medium = static_cast<Medium>(rq[0]);
    Bytes reply{rq[0], MediumType(s)};
    const auto record = Record(s, MediumRecordName(medium));
    reply.insert(reply.end(), record.begin(), record.end());
    reply.resize(2 + PairsOf(medium) * kPairSize, 0);
    return {kOk, reply};
}

// Command 145 [guard, medium, pairs]: stores the medium's pairs (a liquid
// has two; the bytes of a third are not kept) and makes it the configured
// medium; the reply repeats the request.
CommandReply WriteMedium(DeviceState& s, std::span<const std::uint8_t> rq) {
    if (rq.size() < kWriteRequestSize) return {kTooFewDataBytes, {}};
    if (!GuardOk(rq)) return {kInvalidSelection, {}};
    if (rq[kMediumAt] != kLiquid && rq[kMediumAt] != kGas) return {kInvalidSelection, {}};
    if (WriteProtected(s)) return {kWriteProtected, {}};
    const auto medium = static_cast<Medium>(rq[kMediumAt]);
    const std::size_t size = PairsOf(medium) * kPairSize;
    Bytes& record = MutableRecord(s, MediumRecordName(medium), size);
    std::copy_n(rq.begin() + kMediumAt + 1, size, record.begin());
    MutableRecord(s, kMediumTypeRecord, 1)[0] = medium;
    return Echo(rq.first(kWriteRequestSize));
}

// Command 143 [guard]: the totalised flow back to zero, counted.
CommandReply ResetTotal(DeviceState& s, std::span<const std::uint8_t> rq) {
    if (rq.size() < 2) return {kTooFewDataBytes, {}};
    if (!GuardOk(rq)) return {kInvalidSelection, {}};
    if (WriteProtected(s)) return {kWriteProtected, {}};
    PutFloat(MutableRecord(s, kTotalRecord, 4), 0, 0.0f);
    ++MutableRecord(s, kTotalResetRecord, 1)[0];
    return Echo(rq.first(2));
}

}  // namespace

std::string MediumRecordName(Medium medium) { return "medium/" + std::to_string(medium); }

Pair MediumPair(const DeviceState& state, Medium medium, std::size_t pair) {
    const auto r = Record(state, MediumRecordName(medium));
    return {ByteAt(r, pair * kPairSize), GetFloat(r, pair * kPairSize + 1)};
}

void SetMediumPair(DeviceState& state, Medium medium, std::size_t pair, Pair value) {
    Bytes& r = MutableRecord(state, MediumRecordName(medium), PairsOf(medium) * kPairSize);
    r[pair * kPairSize] = value.unit;
    PutFloat(r, pair * kPairSize + 1, value.value);
}

std::uint8_t MediumType(const DeviceState& state) { return ByteAt(Record(state, kMediumTypeRecord), 0); }

float Total(const DeviceState& state) { return GetFloat(Record(state, kTotalRecord), 0); }

DeviceProfile MakeProfile() {
    DeviceProfile p;
    p.name = std::string(kProfileName);
    p.summary = "the maker's float-type flowmeter (medium properties, totals, the 16-point flow line trim)";
    p.identity = Identity{.manufacturer = kManufacturer, .deviceType = kDeviceType, .deviceId = kDeviceId,
                          .hartRevision = 7, .deviceRevision = 1, .softwareRevision = kSoftwareRevision,
                          .hardwareRevision = 0x11, .configChangeCounter = 1, .distributor = kManufacturer};
    p.tag = "FT-FLOAT";
    p.descriptor = "FLOAT FLOWMETER";
    p.date = {16, 12, 126};
    p.commands = UniversalCommands();

    DeviceState s;
    Bytes pv(kPvRecordSize, 0);
    pv[2] = kM3h;
    PutFloat(pv, 3, 40.0f);
    PutFloat(pv, 7, 0.0f);
    PutFloat(pv, 11, 2.0f);
    pv[16] = 0x3D;
    s.records[std::string(kPvRecord)] = pv;
    // A liquid (water against a stainless float), a gas record of air.
    MutableRecord(s, kMediumTypeRecord, 1)[0] = kLiquid;
    SetMediumPair(s, kLiquid, 0, {1, 0.998f});
    SetMediumPair(s, kLiquid, 1, {1, 7.93f});
    SetMediumPair(s, kGas, 0, {2, 1.293f});
    SetMediumPair(s, kGas, 1, {3, 0.101f});
    SetMediumPair(s, kGas, 2, {4, 293.15f});
    PutFloat(MutableRecord(s, kTotalRecord, 4), 0, 12345.5f);
    // Sensor: serial number, limit unit (m3/h), upper and lower limit, minimum span.
    Bytes sensor{0x00, 0x16, 0x07, kM3h};
    sensor.resize(16);
    PutFloat(sensor, 4, 60.0f);
    PutFloat(sensor, 8, 0.0f);
    PutFloat(sensor, 12, 1.0f);
    s.records[std::string(kSensorRecord)] = sensor;
    MutableRecord(s, ConfigRecordName(0), 2);
    // Alarm limits 105 % and -2 %, low alarm current, the flow and the
    // percentage on the display, "M3" as custom unit, a 1 % cut-off.
    Bytes alarmLimits{kPercent};
    PutFloat(alarmLimits, 1, 105.0f);
    alarmLimits.push_back(kPercent);
    PutFloat(alarmLimits, 6, -2.0f);
    s.records[std::string(kAlarmLimitsRecord)] = alarmLimits;
    s.records[std::string(kAlarmRecord)] = {0};
    s.records[std::string(kDisplayRecord)] = {2, 1, 2, 1};
    Bytes unit{1, 12, 33, 26, 26, 26};
    PutFloat(unit, 6, 1000.0f);
    unit.push_back(253);
    s.records[std::string(kCustomUnitRecord)] = unit;
    PutFloat(MutableRecord(s, ConfigRecordName(kCutOffTable), 8), 3, 1.0f);
    p.records = s.records;

    const ReadRule range{15, std::string(kPvRecord)};
    p.commands[15].handler = [range](DeviceState& state, std::span<const std::uint8_t>) {
        return Read(range, state);
    };
    const ReadRule limits{14, std::string(kSensorRecord)};
    p.commands[14].handler = [limits](DeviceState& state, std::span<const std::uint8_t>) {
        return Read(limits, state);
    };
    // Device variable 4: the float's position, steady while only it is read.
    p.commands[33] = monitor::VariablesCommand({{0, 39, 12.0f, 3.0f}, {1, kPercent, 50.0f, 18.0f},
                                                {2, kM3h, 40.0f, 15.0f}, {4, kPercent, 42.5f, 20.0f}});
    p.commands[169].handler = WriteProtect;
    for (const ReadRule& r : {ReadRule{138, std::string(kAlarmLimitsRecord)}, ReadRule{162, std::string(kAlarmRecord)},
                              ReadRule{164, std::string(kDisplayRecord)}, ReadRule{239, std::string(kCustomUnitRecord)}})
        p.commands[r.command].handler = [r](DeviceState& state, std::span<const std::uint8_t>) { return Read(r, state); };
    p.commands[143].handler = ResetTotal;
    p.commands[144].handler = ReadMedium;
    p.commands[145].handler = WriteMedium;
    p.commands[202] = IdentificationCommand(kIdentification);
    p.commands[201].handler = [](DeviceState& state, std::span<const std::uint8_t> rq) {
        return ConfigWrite(ConfigRules(), state, rq);
    };
    Overlay(p, 202, [](DeviceState& state, std::span<const std::uint8_t> rq) -> std::optional<CommandReply> {
        if (rq.size() < 3 || (rq[2] != 0 && rq[2] != kCutOffTable)) return std::nullopt;   // the identification stays as it was
        return ConfigRead(ConfigRules(), state, rq);
    });
    linetrim::AddTableCommands(p, linetrim::kFlowLineTrimSubs, linetrim::kFlowLineTrimPoints);
    p.commands[hart::kGenuinenessCommand] = GenuinenessCommand();
    info::AddIdentityCommands(p, {"FLOAT FLOWMETER", 716001});
    return p;
}

}  // namespace sim::floatflow
