// The vortex flowmeter's parameter commands: flow values by selector (144),
// the amplifier, caliber and pulse block (150) that the guarded sub-codes of
// 149 write, the meter factor and flow range as configuration sub-codes of
// 201/202, the sensor record (14) and the totaliser reset (143).  The early
// firmware lacks the automatic gain, the start suppression, the custom
// caliber and the flow coefficient.
#include "record_rules.h"
#include "sim/vortex_profile.h"

#include "platform/implementation_settings.h"

#include <algorithm>

namespace sim::vortex {

namespace {

using namespace sim::rules;

constexpr std::uint8_t kCaliberCustom = 19;

std::vector<SubCodeWrite> BlockWrites(bool firstFirmware) {
    const std::string block(kBlockRecord);
    const std::string values0(kFlowValuesRecord0);
    const std::string values1(kFlowValuesRecord1);
    std::vector<SubCodeWrite> writes{
        {6, 14, {{3, values0, 1, 1}, {3, values1, 1, 1}}, 7},
        {8, 14, {{4, values0, 3, 4}}},
        {11, 14, {{4, values1, 3, 4}}},
        {12, 14, {{4, values1, 8, 4}}},
        {13, 14, {{4, values1, 13, 4}}},
        {21, 14, {{3, block, 15, 1}}, firstFirmware ? std::uint8_t{18} : kCaliberCustom},
        {22, 14, {{3, block, 16, 1}}, 1},
        {23, 14, {{4, block, 19, 4}}},
        {24, 14, {{3, block, 23, 1}}},
        {25, 14, {{3, block, 24, 1}}},
    };
    // The amplifier block: channels, maximum gain, work mode; the full
    // instrument also takes start suppression and automatic gain.
    SubCodeWrite amplifier{17, 16, {{5, block, 2, 1}, {10, block, 7, 2}, {14, block, 11, 1}}, {}, true};
    if (!firstFirmware) {
        amplifier.copies.push_back({13, block, 10, 1});
        amplifier.copies.push_back({15, block, 12, 1});
        writes.push_back({26, 14, {{4, block, 26, 2}}});
    }
    writes.push_back(amplifier);
    return writes;
}

CommandReply FlowValues(const DeviceState& s, std::span<const std::uint8_t> request) {
    if (request.empty()) return CommandReply{kTooFewDataBytes, {}};
    if (request[0] > 1) return CommandReply{kInvalidSelection, {}};
    const auto record = Record(s, request[0] == 0 ? kFlowValuesRecord0 : kFlowValuesRecord1);
    return CommandReply{kOk, Bytes(record.begin(), record.end())};
}

std::vector<ConfigRule> ConfigRules(bool firstFirmware) {
    const auto floatRule = [](std::uint8_t sub) { return ConfigRule{sub, {{3, ConfigRecordName(sub), 0, 7}}}; };
    // 255 closes a user trim write or cancel: counted, no data.
    std::vector<ConfigRule> rules{ConfigRule{0, {{3, ConfigRecordName(0), 0, 2}}}, floatRule(11), floatRule(36),
                                  floatRule(37), floatRule(48), ConfigRule{kTakeOverSubCommand, {}}};
    if (!firstFirmware) rules.push_back(floatRule(52));
    return rules;
}

Bytes FloatOperands(float value) {
    Bytes operands(3, 0);
    PutFloat(operands, 3, value);
    return operands;
}

void StartingRecords(DeviceProfile& p, bool firstFirmware) {
    Bytes values0(11, 0);
    values0[0] = 0;
    values0[1] = 2;   // gas volume
    PutFloat(values0, 3, 0.998f);
    Bytes values1(17, 0);
    values1[0] = 1;
    values1[1] = 2;
    PutFloat(values1, 3, 1.205f);
    PutFloat(values1, 8, 101.325f);
    PutFloat(values1, 13, 20.0f);
    p.records[std::string(kFlowValuesRecord0)] = values0;
    p.records[std::string(kFlowValuesRecord1)] = values1;

    Bytes block(kBlockSize, 0);
    block[2] = 0x07;                    // X1, X2, X3 on
    block[7] = 0x01;                    // maximum gain 500
    block[8] = 0xF4;
    block[11] = 1;                      // standard mode
    block[15] = 7;                      // caliber row 7 (80 mm)
    block[16] = 1;                      // gas
    PutFloat(block, 19, 2300.0f);       // pulse coefficient
    block[24] = 43;                     // m3
    if (!firstFirmware) {
        block[10] = 3;                  // start suppression
        block[12] = 1;                  // automatic gain on
        block[26] = 0x00;               // custom caliber 90 mm
        block[27] = 90;
    }
    p.records[std::string(kBlockRecord)] = block;

    p.records[ConfigRecordName(0)] = Bytes{0x00, 0x00};
    p.records[ConfigRecordName(11)] = FloatOperands(2300.0f);
    p.records[ConfigRecordName(36)] = FloatOperands(90.0f);
    p.records[ConfigRecordName(37)] = FloatOperands(900.0f);
    p.records[ConfigRecordName(48)] = FloatOperands(1.0f);
    if (!firstFirmware) p.records[ConfigRecordName(52)] = FloatOperands(1.0f);

    // Sensor serial number, limits unit, upper and lower limit, minimum span.
    Bytes sensor{0x00, 0x30, 0x39, 19};
    PutFloat(sensor, 4, 1200.0f);
    PutFloat(sensor, 8, 0.0f);
    PutFloat(sensor, 12, 10.0f);
    p.records["vortex/14"] = sensor;
}

}  // namespace

void AddParameterCommands(DeviceProfile& p, bool firstFirmware) {
    StartingRecords(p, firstFirmware);
    const CommandHandler identification = p.commands[202].handler;
    p.commands[14].handler = [](DeviceState& s, std::span<const std::uint8_t>) {
        return Read(ReadRule{14, "vortex/14"}, s);
    };
    p.commands[143].handler = [](DeviceState& s, std::span<const std::uint8_t> request) {
        if (request.size() < 2) return CommandReply{kTooFewDataBytes, {}};
        if (!GuardOk(request)) return CommandReply{kInvalidSelection, {}};
        if (WriteProtected(s)) return CommandReply{kWriteProtected, {}};
        std::uint8_t& count = MutableRecord(s, kTotalResetsRecord, 1)[0];
        count = static_cast<std::uint8_t>(count + 1);
        return Echo(request.first(2));
    };
    p.commands[144].handler = [](DeviceState& s, std::span<const std::uint8_t> request) {
        return FlowValues(s, request);
    };
    p.commands[149].handler = [writes = BlockWrites(firstFirmware)](DeviceState& s,
                                                                    std::span<const std::uint8_t> request) {
        return SubCodeWriteCommand(writes, s, request);
    };
    p.commands[150].handler = [](DeviceState& s, std::span<const std::uint8_t>) {
        return Read(ReadRule{150, std::string(kBlockRecord)}, s);
    };
    p.commands[169].handler = WriteProtect;
    const std::vector<ConfigRule> rules = ConfigRules(firstFirmware);
    p.commands[201].handler = [rules](DeviceState& s, std::span<const std::uint8_t> request) {
        return ConfigWrite(rules, s, request);
    };
    // Sub-code 255 stays the identification record the host asks for.
    p.commands[202].handler = [rules, identification](DeviceState& s, std::span<const std::uint8_t> request) {
        if (request.size() >= 3 && request[2] == 0xFF && identification) return identification(s, request);
        return ConfigRead(rules, s, request);
    };
}

}  // namespace sim::vortex
