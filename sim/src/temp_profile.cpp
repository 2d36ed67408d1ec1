#include "sim/temp_profile.h"

#include "protocol/genuineness.h"
#include "record_rules.h"
#include "sim/general_commands.h"
#include "sim/genuineness_command.h"
#include "sim/monitor_variables.h"
#include "sim/parameter_records.h"

#include <algorithm>

namespace sim::temp {

namespace {

using namespace sim::rules;

constexpr std::uint8_t kDegC = 32, kDegF = 33, kKelvin = 35, kMillivolt = 36, kMilliAmpere = 39, kPercent = 57;
// The range units the instrument accepts (mV for the millivolt inputs).
constexpr std::uint8_t kUnits[] = {kDegC, kDegF, kKelvin, kMillivolt, kOhm};

const std::vector<ReadRule>& ReadRules() {
    static const std::vector<ReadRule> rules{{14, "sensor"}, {15, std::string(kPvRecord)}};
    return rules;
}

const std::vector<WriteRule>& WriteRules() {
    const std::string pv(kPvRecord);
    static const std::vector<WriteRule> rules{
        {34, 4, false, {{0, pv, 11, 4}}, std::nullopt},
        {35, 9, false, {{0, pv, 2, 9}}, 0},
        {44, 1, false, {{0, pv, 2, 1}}, 0},
    };
    return rules;
}

const std::vector<ConfigRule>& ConfigRules() {
    static const std::vector<ConfigRule> rules{
        {0, {{3, ConfigRecordName(0), 0, 2}}},
        {kTakeOverSubCommand, {}},
    };
    return rules;
}

std::vector<monitor::Variable> Variables() {
    return {{0, kMilliAmpere, 12.0f, 4.0f}, {1, kPercent, 50.0f, 25.0f}, {2, kDegC, 50.0f, 25.0f},
            {3, kDegC, 24.5f, 1.5f},        {4, kDegC, 50.2f, 25.0f},    {kResistanceVariable, kOhm, kRestingResistance, 19.0f},
            {kTrimResistanceVariable, kOhm, kRestingResistance, 19.0f}};
}

// The sensor trim: two point rows, the shift, the offset, the flags and
// the closing request that follows a flags write.
void AddSensorTrimRecords(DeviceProfile& p) {
    namespace prm = sim::parameters;
    DeviceState s;
    s.records = p.records;
    for (std::uint8_t row = 0; row < 2; ++row) {
        prm::SetParameterIndex(s, kTrimPointSub, row, row);
        prm::SetParameterFloats(s, kTrimPointSub, row, row == 0 ? 100.0f : 175.84f, row == 0 ? 100.0f : 175.86f);
    }
    prm::SetParameterFloats(s, kShiftSub, 0, 0.0f, 0.0f);
    prm::SetParameterFloats(s, kOffsetSub, 0, 0.0f, 0.0f);
    prm::SetParameterIndex(s, kTrimFlagsSub, 0, 0);
    prm::SetParameterIndex(s, kFlagsCloseSub, 0, 0);
    p.records = s.records;
    prm::AddParameterCommands(p, {{kTrimPointSub, 2}, {kShiftSub}, {kOffsetSub}, {kTrimFlagsSub}, {kFlagsCloseSub}},
                              [](DeviceState& state, std::uint8_t sub) {
                                  if (sub != kFlagsCloseSub) return;
                                  std::uint8_t& count = MutableRecord(state, kFlagsClosesRecord, 1)[0];
                                  count = static_cast<std::uint8_t>(count + 1);
                              });
}

constexpr std::string_view kSetupRecord = "temp/sensor_setup";   // type, connection, cold junction, lead (float)
constexpr std::size_t kSetupRequestSize = 17;

// The unit of a sensor type's limits: the resistance inputs' ohm, the
// millivolt inputs' mV, else degC.
std::uint8_t LimitUnit(std::uint8_t type) {
    if (type == 4 || type == 5) return kOhm;
    if (type == 136 || type == 137) return kMillivolt;
    return kDegC;
}

CommandReply ReadSetup(DeviceState& s, std::span<const std::uint8_t>) {
    const auto r = Record(s, kSetupRecord);
    Bytes reply{ByteAt(r, 0), ByteAt(r, 1), ByteAt(r, 2)};
    PutFloat(reply, 3, GetFloat(r, 3));
    return CommandReply{kOk, reply};
}

CommandReply WriteSetup(DeviceState& s, std::span<const std::uint8_t> request) {
    if (request.size() < kSetupRequestSize) return CommandReply{kTooFewDataBytes, {}};
    if (!GuardOk(request)) return CommandReply{kInvalidSelection, {}};
    if (WriteProtected(s)) return CommandReply{kWriteProtected, {}};
    Bytes& setup = MutableRecord(s, kSetupRecord, 7);
    std::copy(request.begin() + 2, request.begin() + 9, setup.begin());
    // The limits travel upper first; command 14 keeps them in its record.
    Bytes& sensor = MutableRecord(s, "sensor", 16);
    sensor[3] = LimitUnit(request[2]);
    std::copy(request.begin() + 9, request.begin() + 17, sensor.begin() + 4);
    return Echo(request.first(kSetupRequestSize));
}

}  // namespace

void AddSensorSetup(DeviceProfile& p, const SensorSetup& initial) {
    if (p.records.count(std::string(kSetupRecord)) == 0) {
        DeviceState s;
        SetSetup(s, initial);
        p.records[std::string(kSetupRecord)] = s.records[std::string(kSetupRecord)];
    }
    p.commands[144].handler = ReadSetup;
    p.commands[145].handler = WriteSetup;
}

SensorSetup Setup(const DeviceState& state) {
    const auto r = Record(state, kSetupRecord);
    return SensorSetup{ByteAt(r, 0), ByteAt(r, 1), ByteAt(r, 2), GetFloat(r, 3)};
}

void SetSetup(DeviceState& state, const SensorSetup& setup) {
    Bytes& r = MutableRecord(state, kSetupRecord, 7);
    r[0] = setup.type;
    r[1] = setup.connection;
    r[2] = setup.coldJunction;
    PutFloat(r, 3, setup.leadResistance);
}

DeviceProfile MakeProfile() {
    DeviceProfile p;
    p.name = std::string(kProfileName);
    p.summary = "the maker's temperature transmitter with a resistance input (HART 7, two-point linearisation)";
    p.identity = Identity{.manufacturer = kManufacturer, .deviceType = kDeviceType, .deviceId = kDeviceId,
                          .hartRevision = 7, .deviceRevision = 1, .softwareRevision = kSoftwareRevision,
                          .hardwareRevision = 0x11, .configChangeCounter = 1, .distributor = kManufacturer};
    p.tag = "TT-B721";
    p.descriptor = "B721 TEMPERATURE";
    p.date = {16, 12, 126};
    p.commands = UniversalCommands();

    // Range 0..100 degC, damping 1 s, not write protected.
    Bytes pv(kPvRecordSize, 0);
    pv[2] = kDegC;
    PutFloat(pv, 3, 100.0f);
    PutFloat(pv, 7, 0.0f);
    PutFloat(pv, 11, 1.0f);
    pv[16] = static_cast<std::uint8_t>(kManufacturer);
    p.records[std::string(kPvRecord)] = pv;
    // Sensor: serial number, limit unit, upper and lower limit, minimum span.
    Bytes sensor{0x00, 0x72, 0x10, kDegC};
    PutFloat(sensor, 4, 850.0f);
    PutFloat(sensor, 8, -200.0f);
    PutFloat(sensor, 12, 10.0f);
    p.records["sensor"] = sensor;
    p.records[ConfigRecordName(0)] = Bytes{0x00, 0x00};
    p.records[ConfigRecordName(kTakeOverSubCommand)] = Bytes(kIdentification.begin(), kIdentification.end());

    for (const ReadRule& r : ReadRules())
        p.commands[r.command].handler = [&r](DeviceState& s, std::span<const std::uint8_t>) { return Read(r, s); };
    for (const WriteRule& r : WriteRules())
        p.commands[r.command].handler = [&r](DeviceState& s, std::span<const std::uint8_t> request) {
            return Write(r, s, request, kUnits);
        };
    p.commands[169].handler = WriteProtect;
    p.commands[201].handler = [](DeviceState& s, std::span<const std::uint8_t> request) {
        return ConfigWrite(ConfigRules(), s, request);
    };
    p.commands[202].handler = [](DeviceState& s, std::span<const std::uint8_t> request) {
        return ConfigRead(ConfigRules(), s, request);
    };
    p.commands[33] = monitor::VariablesCommand(Variables());
    general::AddSixCharCustomUnit(p);
    AddSensorTrimRecords(p);
    AddSensorSetup(p);
    p.commands[hart::kGenuinenessCommand] = GenuinenessCommand();
    return p;
}

}  // namespace sim::temp
