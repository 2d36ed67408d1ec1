#include "sim/temp_profile.h"

#include "record_rules.h"
#include "sim/general_commands.h"
#include "sim/monitor_variables.h"
#include "sim/parameter_records.h"

namespace sim::temp {

namespace {

using namespace sim::rules;

constexpr std::uint8_t kDegC = 32, kDegF = 33, kKelvin = 35, kMilliAmpere = 39, kPercent = 57;
// The range units the instrument accepts.
constexpr std::uint8_t kUnits[] = {kDegC, kDegF, kKelvin, kOhm};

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

}  // namespace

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
    return p;
}

}  // namespace sim::temp
