/*
 * Builds three flow transmitter profiles through one function, Make, with a Generation value
 * carrying what differs: the texts, software revision, device number and whether the extra display
 * code is accepted. Commands read and write named byte records, mostly by the shared rules of
 * record_rules.h, and ReadSettings and WriteSettings use the same byte layouts. Changing the range
 * unit goes one step further than a plain write: it rescales the stored range through the unit
 * table, so that the range still means the same flow.
 */
#include "sim/b712_profile.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "platform/implementation_settings.h"
#include "protocol/byte_order.h"
#include "record_rules.h"
#include "sim/general_commands.h"

namespace sim::b712 {

namespace {

using namespace sim::rules;
static_assert(kPvRecord == sim::b712::kPvRecord && kPvWriteProtectAt == sim::b712::kPvWriteProtectAt);
static_assert(kTakeOverRecord == sim::b712::kTakeOverRecord &&
              kRequestedRevisionRecord == sim::b712::kRequestedRevisionRecord);

// The flow units the instrument accepts as range unit: volume, then mass.
constexpr std::uint8_t kFlowUnits[] = {29, 19, 131, 28, 138, 17, 24, 188, 189, 190, 186, 123,
                                       185, 26, 15,  130, 22, 16, 136, 137, 18,  30,  134, 135,
                                       79,  78, 77,  76,  75, 74, 73,  72,  71,  70,  82,  83};
// How much of its family's base unit (m3/s, normal m3/s, kg/s) one unit is,
// so that a unit change keeps the range the same flow.
struct UnitScale {
    std::uint8_t code;
    // Conversion is done only within one family. Normal volume is kept apart from volume, and mass
    // from both, because no fixed factor links them without knowing the gas state or the density.
    char family;   // 'v' volume, 'n' normal volume, 'm' mass
    // A value times this factor is in the base unit: 3600 in unit 19 times 1/3600 is 1 m3/s. To
    // convert between two units, divide the old factor by the new one.
    double perBase;
};
constexpr double kDay = 86400.0, kHour = 3600.0, kMinute = 60.0;
constexpr double kCubicFoot = 0.028316846592, kUsGallon = 0.003785411784, kUkGallon = 0.00454609;
// The barrel is 42 US gallons: 42 * 0.003785411784 = 0.158987294928.
constexpr double kBarrel = 0.158987294928, kPound = 0.45359237;
// Holds a row for every code in kFlowUnits. A unit added there but not here would be accepted by
// command 44, yet the range numbers would stay unconverted.
constexpr UnitScale kUnitScales[] = {
    {29, 'v', 1 / kDay},          {19, 'v', 1 / kHour},         {131, 'v', 1 / kMinute},
    {28, 'v', 1},                 {138, 'v', 1e-3 / kHour},     {17, 'v', 1e-3 / kMinute},
    {24, 'v', 1e-3},              {26, 'v', kCubicFoot},        {15, 'v', kCubicFoot / kMinute},
    {130, 'v', kCubicFoot / kHour}, {22, 'v', kUsGallon},       {16, 'v', kUsGallon / kMinute},
    {136, 'v', kUsGallon / kHour}, {137, 'v', kUkGallon},       {18, 'v', kUkGallon / kMinute},
    {30, 'v', kUkGallon / kHour}, {134, 'v', kBarrel / kHour},  {135, 'v', kBarrel / kDay},
    {188, 'n', 1 / kHour},        {189, 'n', 1 / kMinute},      {190, 'n', 1},
    {186, 'n', kCubicFoot},       {123, 'n', kCubicFoot / kMinute}, {185, 'n', kCubicFoot / kHour},
    {79, 'm', 1e3 / kDay},        {78, 'm', 1e3 / kHour},       {77, 'm', 1e3 / kMinute},
    {76, 'm', 1 / kDay},          {75, 'm', 1 / kHour},         {74, 'm', 1 / kMinute},
    {73, 'm', 1},                 {72, 'm', 1e-3 / kHour},      {71, 'm', 1e-3 / kMinute},
    {70, 'm', 1e-3},              {82, 'm', kPound / kHour},    {83, 'm', kPound / kDay},
};

// Returns a pointer into the constant table, or null for a code without a row, which callers must
// test before use.
const UnitScale* ScaleOf(std::uint8_t code) {
    for (const UnitScale& s : kUnitScales)
        if (s.code == code) return &s;
    return nullptr;
}

// What the third display line can show; the velocity firmware adds 25.
constexpr std::uint8_t kThirdLineCodes[] = {0, 1, 4, 18, 19, 20, 21};
constexpr std::uint8_t kVelocityCode = 25;
constexpr std::uint8_t kMaxDecimals = 3;

struct Generation {
    std::string name;
    std::string summary;
    std::uint8_t softwareRevision;
    // True lets command 165 accept code 25 for the third line.
    bool velocity;
    std::uint32_t deviceId;
    std::string tag;
};

const std::vector<ConfigRule>& ConfigRules() {
    // Operands start at request byte 3, so sub-command 49 stores request bytes 3 and 4: the
    // display mode and the byte that WriteSettings sets to zero.
    static const std::vector<ConfigRule> rules{
        {0, {{3, ConfigRecord(0), 0, 2}}},
        {10, {{3, ConfigRecord(10), 0, 7}}},
        {49, {{3, ConfigRecord(49), 0, 2}}, true, 1},   // display mode: 0 or 1
        {kTakeOverSubCommand, {}},
    };
    return rules;
}

const Backups& BackedUpRecords() {
    // The flow kind, the flow values and the sensor data are not on this list, so a backup covers
    // only the range, alarm, display and configuration settings.
    static const Backups backups{{std::string(kPvRecord), std::string(kAlarmLimitsRecord), std::string(kDisplayRecord),
                                  ConfigRecord(0), ConfigRecord(10), ConfigRecord(49)}};
    return backups;
}

CommandReply FlowWrite(const WriteRule& rule, DeviceState& state, std::span<const std::uint8_t> request) {
    // Ties every rule write of this instrument to the one list of flow units.
    return Write(rule, state, request, kFlowUnits);
}

// Command 144: sub-command, flow kind, then the value set asked for.
CommandReply FlowValues(DeviceState& state, std::span<const std::uint8_t> request) {
    if (request.empty()) return CommandReply{kTooFewDataBytes, {}};
    // The first byte selects set 0 or 1. With the starting records the reply is 2 + 9 = 11 bytes
    // for set 0 and 2 + 15 = 17 for set 1.
    const std::uint8_t set = request[0];
    if (set > 1) return CommandReply{kInvalidSelection, {}};
    const auto kind = Record(state, kFlowKindRecord);
    // Without a flow kind record the reply carries 0 in its place, so the values still begin at
    // byte 2.
    Bytes reply{set, kind.empty() ? std::uint8_t{0} : kind[0]};
    const auto values = Record(state, FlowValuesRecord(set));
    // The record is appended as stored, so its layout is the reply's layout and must be kept when
    // the record is changed.
    reply.insert(reply.end(), values.begin(), values.end());
    return CommandReply{kOk, reply};
}

CommandHandler DisplayWrite(bool velocity) {
    // The flag is captured by value because the handler outlives this call and the Generation it
    // came from.
    return [velocity](DeviceState& state, std::span<const std::uint8_t> request) {
        if (request.size() < 2) return CommandReply{kTooFewDataBytes, {}};
        // Tested before the values, so a write-protected instrument gives this reply even to an
        // unknown display code.
        if (WriteProtected(state)) return CommandReply{kWriteProtected, {}};
        const bool known = Contains(kThirdLineCodes, request[0]) || (velocity && request[0] == kVelocityCode);
        // Both bytes are checked before either is stored, so a refused request leaves the old pair
        // intact. Decimals run from 0 to 3.
        if (!known || request[1] > kMaxDecimals) return CommandReply{kInvalidSelection, {}};
        Bytes& display = MutableRecord(state, kDisplayRecord, 2);
        display[0] = request[0];
        display[1] = request[1];
        // Only the two stored bytes are echoed, however long the request was.
        return Echo(request.first(2));
    };
}

// The callers pass a temporary, so no handler may keep a reference to g; the one value a handler
// needs, velocity, is copied.
DeviceProfile Make(const Generation& g) {
    DeviceProfile p;
    p.name = g.name;
    p.summary = g.summary;
    p.identity = Identity{.manufacturer = kManufacturer, .deviceType = kDeviceType, .deviceId = g.deviceId,
                          .hartRevision = 7, .deviceRevision = 1, .softwareRevision = g.softwareRevision,
                          .hardwareRevision = 0x11, .configChangeCounter = 1, .distributor = kManufacturer};
    p.tag = g.tag;
    p.descriptor = "B712 FLOW";
    p.date = {16, 12, 126};
    p.commands = UniversalCommands();

    DeviceState initial;
    WriteSettings(initial, Settings{});
    // Set after WriteSettings, which has created the record; Settings has no field for this byte.
    MutableRecord(initial, kPvRecord, kPvRecordSize)[16] = static_cast<std::uint8_t>(kManufacturer);
    // Sensor: serial number, limit unit (m3/h), upper and lower limit, minimum span.
    Bytes sensor{0x04, 0x56, 0x78, 19};
    sensor.resize(16);
    PutFloat(sensor, 4, 1000.0f);
    PutFloat(sensor, 8, 0.0f);
    PutFloat(sensor, 12, 1.0f);
    initial.records[std::string(kSensorRecord)] = sensor;
    // Value set 0: unit, two values; set 1: three unit-and-value pairs.
    Bytes set0{19};
    // One unit byte and two floats at offsets 1 and 5 make 9 bytes; both values share the unit.
    set0.resize(9);
    PutFloat(set0, 1, 12.5f);
    PutFloat(set0, 5, 250.0f);
    initial.records[FlowValuesRecord(0)] = set0;
    Bytes set1(15);
    // The pairs lie 5 bytes apart. For k = 1 unit 57 goes to byte 5 and 2.0 to byte 6; for k = 2
    // they go to 10 and 11, and the last float ends at byte 14, filling the 15 bytes.
    for (std::size_t k = 0; k < 3; ++k) {
        set1[5 * k] = static_cast<std::uint8_t>(k == 0 ? 19 : 57);
        PutFloat(set1, 5 * k + 1, static_cast<float>(k + 1));
    }
    initial.records[FlowValuesRecord(1)] = set1;
    initial.records[ConfigRecord(kTakeOverSubCommand)] = Bytes(kIdentification.begin(), kIdentification.end());
    p.records = initial.records;

    const auto read = [](std::string_view record) {
        // The rule is built inside the capture and owned by the handler, so nothing refers to a
        // local of Make. Its command number can stay 0, because the map key already selects the
        // handler.
        return CommandEntry{{}, [rule = ReadRule{0, std::string(record)}](DeviceState& s, std::span<const std::uint8_t>) {
                                return Read(rule, s);
                            }};
    };
    p.commands[14] = read(kSensorRecord);
    p.commands[15] = read(kPvRecord);
    p.commands[138] = read(kAlarmLimitsRecord);
    p.commands[164] = read(kDisplayRecord);

    const std::string pv(kPvRecord);
    // The order matters: the handler of command 44 below takes its rule as writes[2]. In the row
    // for 139, the 12 bytes are a 2-byte guard prefix and the 10 bytes of the alarm record.
    const std::vector<WriteRule> writes{
        {34, 4, false, {{0, pv, 11, 4}}, std::nullopt},
        {35, 9, false, {{0, pv, 2, 9}}, 0},
        {44, 1, false, {{0, pv, 2, 1}}, 0},
        {139, 12, true, {{2, std::string(kAlarmLimitsRecord), 0, 10}}, std::nullopt},
    };
    for (const WriteRule& r : writes) {
        // The rule is captured by copy because the vector is local and gone when Make returns. The
        // handler installed here for 44 is replaced right after the loop.
        p.commands[r.command].handler = [r](DeviceState& s, std::span<const std::uint8_t> request) {
            // SpecialDamping sees command 34 first and may answer it in full; without a reply from
            // it, the ordinary damping write follows.
            if (r.command == 34)
                if (auto special = SpecialDamping(s, request, BackedUpRecords())) return *special;
            return FlowWrite(r, s, request);
        };
    }
    // A new range unit of the same family converts the range values.
    p.commands[44].handler = [unit = writes[2]](DeviceState& s, std::span<const std::uint8_t> request) {
        const auto pv = Record(s, kPvRecord);
        // Unit and range are taken before FlowWrite replaces the unit byte. Read afterwards, the
        // old unit would equal the new one and the factor would come out as 1.
        const UnitScale* from = ScaleOf(ByteAt(pv, 2));
        const float upper = GetFloat(pv, 3);
        const float lower = GetFloat(pv, 7);
        CommandReply reply = FlowWrite(unit, s, request);
        // An empty request looks up code 0, which has no row, so the pointer is null and nothing
        // is converted.
        const UnitScale* to = ScaleOf(request.empty() ? 0 : request[0]);
        // A refused write must not touch the range. Between families, say from volume to mass, the
        // new unit is stored and the range numbers stay as they were.
        if (reply.responseCode == kOk && from != nullptr && to != nullptr && from->family == to->family) {
            Bytes& record = MutableRecord(s, kPvRecord, kPvRecordSize);
            // From unit 19 (1/3600) to unit 24 (0.001) the factor is 0.2778, so an upper value of
            // 360 becomes 100. The product is formed in double and rounded to float once.
            const double factor = from->perBase / to->perBase;
            PutFloat(record, 3, static_cast<float>(upper * factor));
            PutFloat(record, 7, static_cast<float>(lower * factor));
        }
        return reply;
    };
    p.commands[144].handler = FlowValues;
    p.commands[165].handler = DisplayWrite(g.velocity);
    p.commands[169].handler = WriteProtect;
    p.commands[201].handler = [](DeviceState& s, std::span<const std::uint8_t> request) {
        return ConfigWrite(ConfigRules(), s, request);
    };
    p.commands[202].handler = [](DeviceState& s, std::span<const std::uint8_t> request) {
        return ConfigRead(ConfigRules(), s, request);
    };
    p.commands[240].handler = [](DeviceState& s, std::span<const std::uint8_t> request) {
        return Backup(s, request, BackedUpRecords());
    };
    general::AddSelfTest(p, general::kAllKeysUpSingle);   // self test and key test
    return p;
}

}  // namespace

// The set number is written as decimal text, so set 1 gives "flow_values/1".
std::string FlowValuesRecord(std::uint8_t set) { return "flow_values/" + std::to_string(set); }
std::string ConfigRecord(std::uint8_t subCommand) { return ConfigRecordName(subCommand); }
std::string BackupRecord(std::string_view record) { return BackupRecordName(record); }

Settings ReadSettings(const DeviceState& state) {
    Settings s;
    const auto pv = Record(state, kPvRecord);
    s.transferFunction = ByteAt(pv, 1);
    ReadPvRange(pv, s);
    const auto alarm = Record(state, kAlarmLimitsRecord);
    s.alarmUnit = ByteAt(alarm, 0);
    s.alarmUpper = GetFloat(alarm, 1);
    // The record is unit, float, unit, float, with the lower value at 6. The second unit at byte 5
    // is not read: if command 139 stores two different units, Settings shows the first.
    s.alarmLower = GetFloat(alarm, 6);
    s.flowKind = ByteAt(Record(state, kFlowKindRecord), 0);
    const auto display = Record(state, kDisplayRecord);
    s.thirdLine = ByteAt(display, 0);
    s.decimals = ByteAt(display, 1);
    s.displayMode = ByteAt(Record(state, ConfigRecord(49)), 0);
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
    pv[1] = s.transferFunction;
    WritePvRange(pv, s);
    Bytes& alarm = MutableRecord(state, kAlarmLimitsRecord, 10);
    alarm[0] = s.alarmUnit;
    PutFloat(alarm, 1, s.alarmUpper);
    // Settings has one alarm unit, so it is written in front of both values.
    alarm[5] = s.alarmUnit;
    PutFloat(alarm, 6, s.alarmLower);
    MutableRecord(state, kFlowKindRecord, 1)[0] = s.flowKind;
    Bytes& display = MutableRecord(state, kDisplayRecord, 2);
    display[0] = s.thirdLine;
    display[1] = s.decimals;
    Bytes& mode = MutableRecord(state, ConfigRecord(49), 2);
    mode[0] = s.displayMode;
    mode[1] = 0;
    Bytes& config0 = MutableRecord(state, ConfigRecord(0), 2);
    config0[0] = s.configByte1;
    config0[1] = s.configByte2;
    Bytes& config10 = MutableRecord(state, ConfigRecord(10), 7);
    config10[0] = s.cutOffMode;
    config10[1] = 0;
    config10[2] = 57;   // per cent
    PutFloat(config10, 3, s.cutOffValue);
}

DeviceProfile MakeProfile() {
    // The fields are given by position: the false is the velocity flag, followed by the device
    // number and the tag.
    return Make({std::string(kProfileName), "the maker's B712 flow transmitter (HART 7, basic settings)",
                 kSoftwareRevision, false, 0x0B7120, "FT-B712"});
}

DeviceProfile MakeVelocityProfile() {
    return Make({std::string(kVelocityProfileName),
                 "the maker's B712 flow transmitter showing flow velocity (HART 7, basic settings)",
                 kVelocitySoftwareRevision, true, 0x0B7121, "FT-B712V"});
}

DeviceProfile MakeFirstFirmwareProfile() {
    return Make({std::string(kFirstFirmwareProfileName), "the first firmware of the maker's B712 flow transmitter (HART 7)",
                 kFirstFirmwareSoftwareRevision, false, 0x0B7110, "FT-B712A"});
}

}  // namespace sim::b712
