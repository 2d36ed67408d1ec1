// The B712 flow transmitters with totals: the B711's command machinery (its
// records, reads, writes, configuration records, backup and handshake) with
// this family's identity, flow range units and the record of the primary
// variable's kind.
#include "sim/b712t_profile.h"

#include <algorithm>
#include <array>
#include <optional>

#include "platform/implementation_settings.h"
#include "protocol/byte_order.h"
#include "record_rules.h"
#include "sim/b711_profile.h"
#include "sim/general_commands.h"

namespace sim::b712t {

namespace {

using namespace sim::rules;
static_assert(kPvRecord == b711::kPvRecord && kPvWriteProtectAt == b711::kPvWriteProtectAt);

constexpr std::size_t kKindRecordSize = 4;
constexpr std::size_t kDisplayRecordSize = 4;

// Offsets in the pv record (command 15's reply) and the sensor record
// (command 14's reply).
constexpr std::size_t kPvUnitAt = 2;
constexpr std::size_t kPvUpperAt = 3;
constexpr std::size_t kPvLowerAt = 7;
constexpr std::size_t kSensorUnitAt = 3;
constexpr std::size_t kSensorUpperAt = 4;
constexpr std::size_t kSensorLowerAt = 8;
constexpr std::size_t kSensorSpanAt = 12;

// A unit the instrument accepts, with the factor to the base unit of its
// family; values convert on a unit change only within one family.
enum class Family { Volume, NormalVolume, Mass, Pressure, Other };
struct Unit {
    std::uint8_t code;
    Family family;
    double factor;
};

constexpr double kHour = 3600.0;
constexpr Unit kUnits[] = {
    // Flow.
    {28, Family::Volume, 1.0}, {19, Family::Volume, 1.0 / kHour}, {24, Family::Volume, 0.001},
    {138, Family::Volume, 0.001 / kHour}, {190, Family::NormalVolume, 1.0}, {188, Family::NormalVolume, 1.0 / kHour},
    {73, Family::Mass, 1.0}, {75, Family::Mass, 1.0 / kHour}, {78, Family::Mass, 1000.0 / kHour},
    // Pressure (kPa base) and the other units of the primary variable's kinds.
    {12, Family::Pressure, 1.0}, {11, Family::Pressure, 0.001}, {237, Family::Pressure, 1000.0},
    {7, Family::Pressure, 100.0}, {8, Family::Pressure, 0.1}, {6, Family::Pressure, 6.894757},
    {1, Family::Other, 1}, {2, Family::Other, 1}, {3, Family::Other, 1}, {4, Family::Other, 1},
    {5, Family::Other, 1}, {9, Family::Other, 1}, {10, Family::Other, 1}, {13, Family::Other, 1},
    {14, Family::Other, 1}, {238, Family::Other, 1}, {239, Family::Other, 1}, {240, Family::Other, 1},
    {241, Family::Other, 1}, {49, Family::Other, 1}, {48, Family::Other, 1}, {45, Family::Other, 1},
    {253, Family::Other, 1}, {32, Family::Other, 1},
};

const Unit* FindUnit(std::uint8_t code) {
    const auto it = std::find_if(std::begin(kUnits), std::end(kUnits), [code](const Unit& u) { return u.code == code; });
    return it == std::end(kUnits) ? nullptr : &*it;
}

constexpr auto kUnitCodes = [] {
    std::array<std::uint8_t, std::size(kUnits)> codes{};
    for (std::size_t k = 0; k < codes.size(); ++k) codes[k] = kUnits[k].code;
    return codes;
}();

// Checks shared by the writes: enough bytes, not write-protected.
std::optional<CommandReply> Refusal(const DeviceState& state, std::span<const std::uint8_t> request, std::size_t size) {
    if (request.size() < size) return CommandReply{kTooFewDataBytes, {}};
    if (WriteProtected(state)) return CommandReply{kWriteProtected, {}};
    return std::nullopt;
}

// Command 35: unit, upper and lower range value, in this family's units.
CommandReply WriteRange(DeviceState& state, std::span<const std::uint8_t> request) {
    static const WriteRule rule{35, 9, false, {{0, std::string(kPvRecord), kPvUnitAt, 9}}, 0};
    return Write(rule, state, request, kUnitCodes);
}

// Command 44: the range and the sensor limits are converted into the new unit
// when it is of the old unit's family, so a later read shows the same flow.
CommandReply WriteUnit(DeviceState& state, std::span<const std::uint8_t> request) {
    if (auto refused = Refusal(state, request, 1)) return *refused;
    const Unit* to = FindUnit(request[0]);
    if (to == nullptr) return CommandReply{kInvalidUnitsCode, {}};
    Bytes& pv = MutableRecord(state, b711::kPvRecord, kPvRecordSize);
    const Unit* from = FindUnit(pv[kPvUnitAt]);
    const bool convert = from != nullptr && from->family == to->family && to->family != Family::Other;
    const auto scale = [&](Bytes& record, std::size_t at) {
        if (convert) PutFloat(record, at, static_cast<float>(GetFloat(record, at) * from->factor / to->factor));
    };
    scale(pv, kPvUpperAt);
    scale(pv, kPvLowerAt);
    pv[kPvUnitAt] = to->code;
    Bytes& sensor = MutableRecord(state, b711::kSensorRecord, kSensorSpanAt + 4);
    scale(sensor, kSensorUpperAt);
    scale(sensor, kSensorLowerAt);
    scale(sensor, kSensorSpanAt);
    sensor[kSensorUnitAt] = to->code;
    return Echo(request.first(1));
}

// Command 165: the codes of the first and second display line, then two
// bytes the firmware keeps as they come.
CommandHandler WriteDisplay(bool dryness) {
    return [dryness](DeviceState& state, std::span<const std::uint8_t> request) {
        if (auto refused = Refusal(state, request, kDisplayRecordSize)) return *refused;
        const std::uint8_t line1 = request[0];
        const std::uint8_t line2 = request[1];
        const bool line2Ok = (line2 >= 3 && line2 <= 6) || (dryness && line2 == kDryness);
        if (line1 > 2 || !line2Ok) return CommandReply{kInvalidSelection, {}};
        Bytes& display = MutableRecord(state, b711::kDisplayRecord, kDisplayRecordSize);
        std::copy_n(request.begin(), kDisplayRecordSize, display.begin());
        return Echo(request.first(kDisplayRecordSize));
    };
}

// A record of commands 204/203 by its sub-command: how many bytes follow
// the sub-command, and what the instrument refuses to store.
struct KindRecordRule {
    std::uint8_t subCommand;
    std::size_t size;
    std::optional<CommandReply> (*check)(std::span<const std::uint8_t> record) = nullptr;
};

// Sub-command 60: the dryness switch (0 off, 1 on) and its one's complement.
std::optional<CommandReply> CheckDrynessSwitch(std::span<const std::uint8_t> record) {
    if (record[0] > 1 || record[1] != 255 - record[0]) return CommandReply{kInvalidSelection, {}};
    return std::nullopt;
}

// Sub-command 61: the liquefaction temperature, above 0 up to 40 degC.
std::optional<CommandReply> CheckLiquefaction(std::span<const std::uint8_t> record) {
    const float t = GetFloat(record, kLiquefactionAt - 3);
    if (!(t > 0.0f && t <= 40.0f)) return CommandReply{kInvalidSelection, {}};
    return std::nullopt;
}

const KindRecordRule kKindRules[] = {{kPvKindSubCommand, kKindRecordSize},
                                     {kDrynessSwitchSubCommand, kDrynessRecordSize, CheckDrynessSwitch},
                                     {kLiquefactionSubCommand, kDrynessRecordSize, CheckLiquefaction}};

const KindRecordRule* FindKindRule(std::uint8_t subCommand, bool dryness) {
    for (const KindRecordRule& r : kKindRules)
        if (r.subCommand == subCommand && (dryness || r.subCommand == kPvKindSubCommand)) return &r;
    return nullptr;
}

// Command 204: guard prefix, sub-command, two operands; the reply is the
// sub-command and its record.
CommandHandler ReadKind(bool dryness) {
    return [dryness](DeviceState& state, std::span<const std::uint8_t> request) {
        if (request.size() < 3) return CommandReply{kTooFewDataBytes, {}};
        const KindRecordRule* rule = FindKindRule(request[2], dryness);
        if (!GuardOk(request) || rule == nullptr) return CommandReply{kInvalidSelection, {}};
        Bytes reply{request[2]};
        const auto record = Record(state, KindRecord(request[2]));
        reply.insert(reply.end(), record.begin(), record.end());
        reply.resize(1 + rule->size, 0);
        return CommandReply{kOk, reply};
    };
}

// Command 203: guard prefix, sub-command, the record; the reply repeats it.
CommandHandler WriteKind(bool dryness) {
    return [dryness](DeviceState& state, std::span<const std::uint8_t> request) {
        if (request.size() < 3) return CommandReply{kTooFewDataBytes, {}};
        const KindRecordRule* rule = FindKindRule(request[2], dryness);
        if (!GuardOk(request) || rule == nullptr) return CommandReply{kInvalidSelection, {}};
        if (auto refused = Refusal(state, request, 3 + rule->size)) return *refused;
        const auto record = request.subspan(3, rule->size);
        if (rule->check != nullptr)
            if (auto refused = rule->check(record)) return *refused;
        Bytes& stored = MutableRecord(state, KindRecord(request[2]), rule->size);
        std::copy(record.begin(), record.end(), stored.begin());
        return Echo(request.first(3 + rule->size));
    };
}

DeviceProfile Make(std::string_view name, std::uint8_t revision, bool dryness) {
    DeviceProfile p = b711::MakeProfile();   // the command machinery
    p.name = std::string(name);
    p.summary = dryness ? "the maker's B712 flow transmitter with totals and dryness (HART 7, basic settings)"
                        : "the maker's B712 flow transmitter with totals (HART 7, basic settings)";
    p.identity.deviceType = kDeviceType;
    p.identity.deviceId = kDeviceId + (dryness ? 1 : 0);
    p.identity.softwareRevision = revision;
    p.tag = dryness ? "FT-B712D" : "FT-B712";
    p.descriptor = "B712 FLOW TOTALS";

    // This family has no function-flag record.
    p.commands.erase(184);
    p.commands.erase(185);
    p.commands[35].handler = WriteRange;
    p.commands[44].handler = WriteUnit;
    p.commands[165].handler = WriteDisplay(dryness);
    p.commands[204].handler = ReadKind(dryness);
    p.commands[203].handler = WriteKind(dryness);

    DeviceState initial;
    initial.records = p.records;
    initial.records.erase(std::string(b711::kFunctionFlagsRecord));
    WriteSettings(initial, Settings{});
    Bytes& pv = MutableRecord(initial, b711::kPvRecord, kPvRecordSize);
    pv[16] = static_cast<std::uint8_t>(kManufacturer);
    // Sensor: serial number, limit unit m3/h, upper and lower limit, minimum span.
    Bytes sensor{0x02, 0x34, 0x56, 19};
    sensor.resize(16);
    PutFloat(sensor, kSensorUpperAt, 500.0f);
    PutFloat(sensor, kSensorLowerAt, 0.0f);
    PutFloat(sensor, kSensorSpanAt, 5.0f);
    initial.records[std::string(b711::kSensorRecord)] = sensor;
    initial.records[std::string(b711::kMakerInfoRecord)] =
        Bytes{kIdentification[0], kIdentification[1], kIdentification[2], revision, 26, 12, 16, 0};
    initial.records[b711::ConfigRecord(255)] = Bytes(kIdentification.begin(), kIdentification.end());
    if (dryness) {
        // Dryness compensation off, liquefaction at 20 degC.
        Bytes sw(kDrynessRecordSize, 0);
        sw[1] = 255;
        initial.records[KindRecord(kDrynessSwitchSubCommand)] = sw;
        Bytes liquefaction(kDrynessRecordSize, 0);
        PutFloat(liquefaction, kLiquefactionAt - 3, 20.0f);
        initial.records[KindRecord(kLiquefactionSubCommand)] = liquefaction;
    }
    p.records = initial.records;
    general::AddSelfTest(p, general::kAllKeysUpSingle);   // self test and key test
    return p;
}

}  // namespace

std::string KindRecord(std::uint8_t subCommand) { return "kind/" + std::to_string(subCommand); }

Settings ReadSettings(const DeviceState& state) {
    Settings s;
    const auto pv = Record(state, b711::kPvRecord);
    s.transferFunction = ByteAt(pv, 1);
    ReadPvRange(pv, s);
    s.alarmCurrent = ByteAt(Record(state, b711::kAlarmRecord), 0);
    const auto display = Record(state, b711::kDisplayRecord);
    s.line1 = ByteAt(display, 0);
    s.line2 = ByteAt(display, 1);
    s.cutOffValue = GetFloat(Record(state, b711::ConfigRecord(10)), 3);
    s.pvKind = ByteAt(Record(state, KindRecord(kPvKindSubCommand)), 0);
    return s;
}

void WriteSettings(DeviceState& state, const Settings& s) {
    Bytes& pv = MutableRecord(state, b711::kPvRecord, kPvRecordSize);
    pv[1] = s.transferFunction;
    WritePvRange(pv, s);
    MutableRecord(state, b711::kAlarmRecord, 1)[0] = s.alarmCurrent;
    Bytes& display = MutableRecord(state, b711::kDisplayRecord, kDisplayRecordSize);
    display[0] = s.line1;
    display[1] = s.line2;
    Bytes& config10 = MutableRecord(state, b711::ConfigRecord(10), 7);
    config10[2] = 57;   // per cent
    PutFloat(config10, 3, s.cutOffValue);
    MutableRecord(state, KindRecord(kPvKindSubCommand), kKindRecordSize)[0] = s.pvKind;
}

DeviceProfile MakeProfile() { return Make(kProfileName, kSoftwareRevision, false); }
DeviceProfile MakeDrynessProfile() { return Make(kDrynessProfileName, kDrynessSoftwareRevision, true); }

}  // namespace sim::b712t
