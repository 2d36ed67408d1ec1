#include "sim/h7e2c_profile.h"

#include "record_rules.h"
#include "sim/general_commands.h"
#include "sim/information_records.h"
#include "sim/monitor_variables.h"
#include "sim/range_commands.h"

namespace sim::h7e2c {

namespace {

using namespace sim::rules;

constexpr std::uint8_t kDegC = 32, kMilliAmpere = 39, kPercent = 57;

const std::vector<ReadRule>& ReadRules() {
    static const std::vector<ReadRule> rules{{20, std::string(kLongTagRecord)},
                                             {162, std::string(kOutputModeRecord)},
                                             {164, std::string(kDisplayRecord)},
                                             {189, std::string(kAlarmLevelRecord)}};
    return rules;
}

const std::vector<WriteRule>& WriteRules() {
    static const std::vector<WriteRule> rules{
        {22, 32, false, {{0, std::string(kLongTagRecord), 0, 32}}},
        {163, 1, false, {{0, std::string(kOutputModeRecord), 0, 1}}, std::nullopt, 1},
        {165, 4, false, {{0, std::string(kDisplayRecord), 0, 4}}},
        {155, 16, false, {{0, std::string(kAlarmLevelRecord), 0, 16}}},
    };
    return rules;
}

std::vector<monitor::Variable> Variables() {
    return {{0, kMilliAmpere, 12.0f, 4.0f}, {1, kPercent, 50.0f, 25.0f}, {2, kDegC, 50.0f, 25.0f},
            {3, kDegC, 24.5f, 1.5f},        {9, kDegC, 50.1f, 25.0f}};
}

}  // namespace

DeviceProfile MakeProfile() {
    DeviceProfile p;
    p.name = std::string(kProfileName);
    p.summary = "the H7E2C temperature transmitter, served by the device menu library H7E2C (HART 7)";
    p.identity = Identity{.manufacturer = kManufacturer, .deviceType = kDeviceType, .deviceId = kDeviceId,
                          .hartRevision = 7, .deviceRevision = 3, .softwareRevision = kSoftwareRevision,
                          .hardwareRevision = kHardwareRevision, .configChangeCounter = 1,
                          .distributor = kManufacturer};
    p.tag = "TT-H7E2C";
    p.descriptor = "H7E2C TEMP";
    p.date = {7, 5, 124};
    p.commands = UniversalCommands();
    p.commands[202] = IdentificationCommand(kIdentification);

    // Range 0..100 degC, damping 2 s, linear, not write protected.
    Bytes pv(kPvRecordSize, 0);
    pv[2] = kDegC;
    PutFloat(pv, 3, 100.0f);
    PutFloat(pv, 7, 0.0f);
    PutFloat(pv, 11, 2.0f);
    pv[16] = static_cast<std::uint8_t>(kManufacturer);
    p.records[std::string(kPvRecord)] = pv;
    // Sensor: serial number 123456, limits in degC, upper, lower, minimum span.
    Bytes sensor{0x01, 0xE2, 0x40, kDegC};
    PutFloat(sensor, 4, 850.0f);
    PutFloat(sensor, 8, -200.0f);
    PutFloat(sensor, 12, 10.0f);
    p.records["sensor"] = sensor;
    Bytes longTag(32, 0);
    const std::string_view tag = "H7E2C LONG TAG";
    std::copy(tag.begin(), tag.end(), longTag.begin());
    p.records[std::string(kLongTagRecord)] = longTag;
    p.records[std::string(kOutputModeRecord)] = Bytes{1};
    p.records[std::string(kDisplayRecord)] = Bytes{2, 0, 2, 1};
    Bytes alarms;
    for (const float mA : {22.0f, 3.6f, 20.8f, 3.8f}) PutFloat(alarms, alarms.size(), mA);
    p.records[std::string(kAlarmLevelRecord)] = alarms;

    info::AddUniversalSettings(p);
    info::AddIdentityCommands(p, {"H7E2C TEMPERATURE TRANSMITTER", 720001});
    range::AddSensorWrites(p);
    for (const ReadRule& r : ReadRules())
        p.commands[r.command].handler = [&r](DeviceState& s, std::span<const std::uint8_t>) { return Read(r, s); };
    for (const WriteRule& r : WriteRules())
        p.commands[r.command].handler = [&r](DeviceState& s, std::span<const std::uint8_t> request) {
            return Write(r, s, request, {});
        };
    p.commands[169].handler = WriteProtect;
    p.commands[33] = monitor::VariablesCommand(Variables());
    general::AddSelfTest(p, general::kAllKeysUpSingle);
    return p;
}

}  // namespace sim::h7e2c
