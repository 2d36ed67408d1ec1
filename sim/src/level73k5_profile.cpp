#include "sim/level73k5_profile.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/implementation_settings.h"
#include "protocol/byte_order.h"

namespace sim::level73k5 {

namespace {

constexpr std::uint8_t kOk = 0;
constexpr std::uint8_t kInvalidSelection = 2;
constexpr std::uint8_t kTooFewDataBytes = 5;
constexpr std::uint8_t kWriteProtected = 7;
constexpr std::uint8_t kInvalidUnitsCode = 12;
constexpr std::uint8_t kAccessRestricted = 16;

constexpr std::uint8_t kIdentificationSubCommand = 255;
constexpr std::size_t kPvRecordSize = 17;
constexpr std::size_t kCustomUnitRecordSize = 11;
constexpr std::size_t kServicePinRecordSize = 5;
constexpr std::uint8_t kSpecialUnit = 253;

// Service query sub-commands of command 169 (requests of two or more bytes;
// a one-byte request sets the write protection).
constexpr std::uint8_t kPinQuery = 0;
constexpr std::uint8_t kPinQueryWithWords = 1;

using Bytes = std::vector<std::uint8_t>;

// Millimetres per unit of the length units the instrument measures in; the
// special unit is taken as it stands.
struct LengthUnit {
    std::uint8_t code;
    double millimetres;
};
constexpr LengthUnit kLengthUnits[] = {{49, 1.0}, {48, 10.0}, {45, 1000.0}, {47, 25.4}, {44, 304.8}};

std::optional<double> Millimetres(std::uint8_t code) {
    for (const LengthUnit& u : kLengthUnits)
        if (u.code == code) return u.millimetres;
    return std::nullopt;
}
bool KnownUnit(std::uint8_t code) { return code == kSpecialUnit || Millimetres(code).has_value(); }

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

bool GuardOk(std::span<const std::uint8_t> request) {
    const auto& prefix = korvane::GetImplementationSettings().guardPrefix;
    return request.size() >= 2 && request[0] == prefix[0] && request[1] == prefix[1];
}
bool WriteProtected(const DeviceState& state) { return ByteAt(Record(state, kPvRecord), kPvWriteProtectAt) != 0; }
bool PinAccepted(const DeviceState& state) {
    const auto pin = Record(state, kServicePinRecord);
    return !pin.empty() && pin[0] == korvane::GetImplementationSettings().servicePinAcceptedState;
}

CommandReply Echo(std::span<const std::uint8_t> request) { return {kOk, Bytes(request.begin(), request.end())}; }
CommandReply Refuse(std::uint8_t code) { return {code, {}}; }

CommandHandler ReadRecord(std::string record) {
    return [record = std::move(record)](DeviceState& s, std::span<const std::uint8_t>) {
        const auto bytes = Record(s, record);
        return CommandReply{kOk, Bytes(bytes.begin(), bytes.end())};
    };
}

// A plain write: `size` request bytes to `record` at `at`, echoed.
CommandHandler WriteRecord(std::string record, std::size_t at, std::size_t size) {
    return [record = std::move(record), at, size](DeviceState& s, std::span<const std::uint8_t> request) {
        if (request.size() < size) return Refuse(kTooFewDataBytes);
        if (WriteProtected(s)) return Refuse(kWriteProtected);
        std::copy_n(request.begin(), size, MutableRecord(s, record, at + size).begin() + static_cast<std::ptrdiff_t>(at));
        return Echo(request.first(size));
    };
}

// The values kept in the range unit: the range, and the float values of
// command 144.
void ConvertStoredValues(DeviceState& s, std::uint8_t from, std::uint8_t to) {
    const auto a = Millimetres(from);
    const auto b = Millimetres(to);
    if (!a || !b || from == to) return;
    const double factor = *a / *b;
    const auto scale = [factor](Bytes& record, std::size_t at) {
        PutFloat(record, at, static_cast<float>(GetFloat(record, at) * factor));
    };
    Bytes& pv = MutableRecord(s, kPvRecord, kPvRecordSize);
    scale(pv, 3);
    scale(pv, 7);
    for (std::uint8_t sel = kFirstValueSelector; sel <= kLastValueSelector; ++sel)
        scale(MutableRecord(s, ValueRecord(sel), 4), 0);
}

// Command 44: the instrument converts every value it keeps in the range unit.
CommandReply WriteUnit(DeviceState& s, std::span<const std::uint8_t> request) {
    if (request.empty()) return Refuse(kTooFewDataBytes);
    if (WriteProtected(s)) return Refuse(kWriteProtected);
    if (!KnownUnit(request[0])) return Refuse(kInvalidUnitsCode);
    Bytes& pv = MutableRecord(s, kPvRecord, kPvRecordSize);
    ConvertStoredValues(s, pv[2], request[0]);
    MutableRecord(s, kPvRecord, kPvRecordSize)[2] = request[0];
    return Echo(request.first(1));
}

// Command 35: unit and both range values, taken as sent.
CommandReply WriteRange(DeviceState& s, std::span<const std::uint8_t> request) {
    if (request.size() < 9) return Refuse(kTooFewDataBytes);
    if (WriteProtected(s)) return Refuse(kWriteProtected);
    if (!KnownUnit(request[0])) return Refuse(kInvalidUnitsCode);
    Bytes& pv = MutableRecord(s, kPvRecord, kPvRecordSize);
    std::copy_n(request.begin(), 9, pv.begin() + 2);
    return Echo(request.first(9));
}

// Command 34: a damping time, or the special value that loads the saved
// settings.
CommandReply WriteDamping(DeviceState& s, std::span<const std::uint8_t> request) {
    if (request.size() < 4) return Refuse(kTooFewDataBytes);
    if (WriteProtected(s)) return Refuse(kWriteProtected);
    const float value = hart::GetFloatBE(request.first<4>());
    const auto& settings = korvane::GetImplementationSettings();
    if (std::isfinite(value) && std::trunc(value) == std::trunc(settings.restoreBackupDamping)) {
        if (Record(s, BackupRecord(kPvRecord)).empty()) return Refuse(kAccessRestricted);
        std::vector<std::pair<std::string, Bytes>> saved;
        for (const auto& [name, bytes] : s.records)
            if (name.rfind("backup/", 0) == 0) saved.emplace_back(name.substr(7), bytes);
        for (auto& [name, bytes] : saved) s.records[name] = std::move(bytes);
        const auto pv = Record(s, kPvRecord);
        return {kOk, Bytes(pv.begin() + 11, pv.begin() + 15)};
    }
    Bytes& pv = MutableRecord(s, kPvRecord, kPvRecordSize);
    std::copy_n(request.begin(), 4, pv.begin() + 11);
    return Echo(request.first(4));
}

// Command 144 [selector]: selector, range unit, value.
CommandReply ReadValue(DeviceState& s, std::span<const std::uint8_t> request) {
    if (request.empty()) return Refuse(kTooFewDataBytes);
    const std::uint8_t sel = request[0];
    if (sel < kFirstValueSelector || sel > kLastValueSelector) return Refuse(kInvalidSelection);
    Bytes reply{sel, ByteAt(Record(s, kPvRecord), 2)};
    const auto value = Record(s, ValueRecord(sel));
    reply.insert(reply.end(), value.begin(), value.end());
    reply.resize(6, 0);
    return {kOk, reply};
}

// Command 145 [guard, selector, unit, value]: the value in the given unit,
// kept in the range unit; the reply repeats the request.
CommandReply WriteValue(DeviceState& s, std::span<const std::uint8_t> request) {
    if (request.size() < 8) return Refuse(kTooFewDataBytes);
    if (!GuardOk(request)) return Refuse(kInvalidSelection);
    const std::uint8_t sel = request[2];
    if (sel < kFirstValueSelector || sel > kLastValueSelector) return Refuse(kInvalidSelection);
    if (WriteProtected(s)) return Refuse(kWriteProtected);
    const std::uint8_t unit = request[3];
    if (!KnownUnit(unit)) return Refuse(kInvalidUnitsCode);
    double value = hart::GetFloatBE(request.subspan(4).first<4>());
    const auto from = Millimetres(unit);
    const auto to = Millimetres(ByteAt(Record(s, kPvRecord), 2));
    if (from && to) value = value * *from / *to;
    PutFloat(MutableRecord(s, ValueRecord(sel), 4), 0, static_cast<float>(value));
    return Echo(request.first(8));
}

// Command 169: one byte sets the write protection; two or more bytes are a
// service query whose second byte is the sub-command.
CommandReply Command169(DeviceState& s, std::span<const std::uint8_t> request) {
    if (request.empty()) return Refuse(kTooFewDataBytes);
    if (request.size() == 1) {
        if (request[0] > 1) return Refuse(kInvalidSelection);
        MutableRecord(s, kPvRecord, kPvRecordSize)[kPvWriteProtectAt] = request[0];
        return Echo(request.first(1));
    }
    const std::uint8_t sub = request[1];
    if (sub != kPinQuery && sub != kPinQueryWithWords) return Refuse(kInvalidSelection);
    const auto pin = MutableRecord(s, kServicePinRecord, kServicePinRecordSize);
    Bytes reply{ByteAt(Record(s, kPvRecord), kPvWriteProtectAt), sub, 0, pin[0]};
    if (sub == kPinQueryWithWords) reply.insert(reply.end(), pin.begin() + 1, pin.begin() + 5);
    return {kOk, reply};
}

CommandReply ConfigRead(DeviceState& s, std::span<const std::uint8_t> request) {
    if (request.size() < 3) return Refuse(kTooFewDataBytes);
    if (!GuardOk(request)) return Refuse(kInvalidSelection);
    const std::uint8_t sub = request[2];
    if (sub != 0 && sub != kOutputModeSubCommand && sub != kIdentificationSubCommand) return Refuse(kInvalidSelection);
    Bytes reply{sub};
    const auto record = Record(s, ConfigRecord(sub));
    reply.insert(reply.end(), record.begin(), record.end());
    return {kOk, reply};
}

// Command 201: sub-command 0 writes both configuration flags, 92 the output
// mode; the two stay consistent (bit 5 of flags 1 is the output mode).
CommandReply ConfigWrite(DeviceState& s, std::span<const std::uint8_t> request) {
    if (request.size() < 3) return Refuse(kTooFewDataBytes);
    if (!GuardOk(request)) return Refuse(kInvalidSelection);
    const std::uint8_t sub = request[2];
    if (sub != 0 && sub != kOutputModeSubCommand) return Refuse(kInvalidSelection);
    const std::size_t needed = sub == 0 ? 5 : 4;
    if (request.size() < needed) return Refuse(kTooFewDataBytes);
    if (WriteProtected(s)) return Refuse(kWriteProtected);
    Bytes& flags = MutableRecord(s, ConfigRecord(0), 2);
    Bytes& mode = MutableRecord(s, ConfigRecord(kOutputModeSubCommand), 1);
    if (sub == 0) {
        flags[0] = request[3];
        flags[1] = request[4];
        mode[0] = (flags[1] & kOutputModeBit) != 0 ? 1 : 0;
    } else {
        if (request[3] > 1) return Refuse(kInvalidSelection);
        mode[0] = request[3];
        flags[1] = static_cast<std::uint8_t>(mode[0] != 0 ? (flags[1] | kOutputModeBit) : (flags[1] & ~kOutputModeBit));
    }
    return Echo(request);
}

// Command 238 [guard, five codes, factor, code]: refused unless the service
// PIN has been accepted.
CommandReply WriteCustomUnit(DeviceState& s, std::span<const std::uint8_t> request) {
    if (request.size() < 12) return Refuse(kTooFewDataBytes);
    if (!GuardOk(request)) return Refuse(kInvalidSelection);
    if (WriteProtected(s)) return Refuse(kWriteProtected);
    if (!PinAccepted(s)) return Refuse(kAccessRestricted);
    Bytes& unit = MutableRecord(s, kCustomUnitRecord, kCustomUnitRecordSize);
    std::copy_n(request.begin() + 2, 10, unit.begin() + 1);
    return Echo(request.first(12));
}

// Command 240: saves the settings; refused unless the service PIN has been
// accepted.
CommandReply SaveSettings(DeviceState& s, std::span<const std::uint8_t> request) {
    if (request.size() < 2) return Refuse(kTooFewDataBytes);
    if (!GuardOk(request)) return Refuse(kInvalidSelection);
    if (!PinAccepted(s)) return Refuse(kAccessRestricted);
    std::vector<std::string> names{std::string(kPvRecord), std::string(kAlarmRecord), std::string(kDisplayRecord),
                                   std::string(kCustomUnitRecord), ConfigRecord(0),
                                   ConfigRecord(kOutputModeSubCommand)};
    for (std::uint8_t sel = kFirstValueSelector; sel <= kLastValueSelector; ++sel) names.push_back(ValueRecord(sel));
    for (const std::string& name : names) {
        const auto live = Record(s, name);
        s.records[BackupRecord(name)] = Bytes(live.begin(), live.end());
    }
    return Echo(request.first(2));
}

}  // namespace

std::string ValueRecord(std::uint8_t selector) { return "value/" + std::to_string(selector); }
std::string ConfigRecord(std::uint8_t subCommand) { return "config/" + std::to_string(subCommand); }
std::string BackupRecord(std::string_view record) { return "backup/" + std::string(record); }

Settings ReadSettings(const DeviceState& state) {
    Settings s;
    const auto pv = Record(state, kPvRecord);
    s.rangeUnit = ByteAt(pv, 2);
    s.upperRange = GetFloat(pv, 3);
    s.lowerRange = GetFloat(pv, 7);
    s.damping = GetFloat(pv, 11);
    s.writeProtect = ByteAt(pv, kPvWriteProtectAt);
    s.alarmCurrent = ByteAt(Record(state, kAlarmRecord), 0);
    const auto display = Record(state, kDisplayRecord);
    for (std::size_t k = 0; k < s.display.size(); ++k) s.display[k] = ByteAt(display, k);
    for (std::uint8_t k = 0; k < s.values.size(); ++k)
        s.values[k] = GetFloat(Record(state, ValueRecord(static_cast<std::uint8_t>(kFirstValueSelector + k))), 0);
    const auto flags = Record(state, ConfigRecord(0));
    s.configFlags0 = ByteAt(flags, 0);
    s.configFlags1 = ByteAt(flags, 1);
    s.outputMode = ByteAt(Record(state, ConfigRecord(kOutputModeSubCommand)), 0);
    const auto unit = Record(state, kCustomUnitRecord);
    for (std::size_t k = 0; k < s.customUnit.size(); ++k) s.customUnit[k] = ByteAt(unit, 1 + k);
    s.customFactor = GetFloat(unit, 6);
    s.customUnitCode = ByteAt(unit, 10);
    return s;
}

void WriteSettings(DeviceState& state, const Settings& s) {
    Bytes& pv = MutableRecord(state, kPvRecord, kPvRecordSize);
    pv[2] = s.rangeUnit;
    PutFloat(pv, 3, s.upperRange);
    PutFloat(pv, 7, s.lowerRange);
    PutFloat(pv, 11, s.damping);
    pv[kPvWriteProtectAt] = s.writeProtect;
    MutableRecord(state, kAlarmRecord, 1)[0] = s.alarmCurrent;
    Bytes& display = MutableRecord(state, kDisplayRecord, s.display.size());
    std::copy(s.display.begin(), s.display.end(), display.begin());
    for (std::uint8_t k = 0; k < s.values.size(); ++k)
        PutFloat(MutableRecord(state, ValueRecord(static_cast<std::uint8_t>(kFirstValueSelector + k)), 4), 0,
                 s.values[k]);
    Bytes& flags = MutableRecord(state, ConfigRecord(0), 2);
    flags[0] = s.configFlags0;
    flags[1] = s.configFlags1;
    MutableRecord(state, ConfigRecord(kOutputModeSubCommand), 1)[0] = s.outputMode;
    Bytes& unit = MutableRecord(state, kCustomUnitRecord, kCustomUnitRecordSize);
    unit[0] = 1;   // format of the record
    std::copy(s.customUnit.begin(), s.customUnit.end(), unit.begin() + 1);
    PutFloat(unit, 6, s.customFactor);
    unit[10] = s.customUnitCode;
}

void SetServicePin(DeviceState& state, std::uint8_t stateCode, std::uint16_t word1, std::uint16_t word2) {
    Bytes& pin = MutableRecord(state, kServicePinRecord, kServicePinRecordSize);
    pin[0] = stateCode;
    hart::PutUInt16BE(std::span(pin).subspan(1).first<2>(), word1);
    hart::PutUInt16BE(std::span(pin).subspan(3).first<2>(), word2);
}

DeviceProfile MakeProfile() {
    DeviceProfile p;
    p.name = std::string(kProfileName);
    p.summary = "the maker's 73K5 level transmitter with floats (HART 7, basic settings, service PIN)";
    p.identity = Identity{.manufacturer = kManufacturer, .deviceType = kDeviceType, .deviceId = kDeviceId,
                          .hartRevision = 7, .deviceRevision = 1, .softwareRevision = kSoftwareRevision,
                          .hardwareRevision = 0x11, .configChangeCounter = 1, .distributor = kManufacturer};
    p.tag = "LT-73K5";
    p.descriptor = "73K5 LEVEL";
    p.date = {16, 12, 126};
    p.commands = UniversalCommands();

    DeviceState initial;
    WriteSettings(initial, Settings{});
    MutableRecord(initial, kPvRecord, kPvRecordSize)[16] = static_cast<std::uint8_t>(kManufacturer);
    // Sensor: serial number, limit unit (mm), upper and lower limit, minimum span.
    Bytes sensor{0x00, 0x73, 0xC5, 49};
    sensor.resize(16);
    PutFloat(sensor, 4, 6000.0f);
    PutFloat(sensor, 8, 0.0f);
    PutFloat(sensor, 12, 50.0f);
    initial.records[std::string(kSensorRecord)] = sensor;
    initial.records[ConfigRecord(kIdentificationSubCommand)] = Bytes(kIdentification.begin(), kIdentification.end());
    SetServicePin(initial, korvane::GetImplementationSettings().servicePinAcceptedState, 1, 3);
    p.records = initial.records;

    p.commands[14].handler = ReadRecord(std::string(kSensorRecord));
    p.commands[15].handler = ReadRecord(std::string(kPvRecord));
    p.commands[162].handler = ReadRecord(std::string(kAlarmRecord));
    p.commands[164].handler = ReadRecord(std::string(kDisplayRecord));
    p.commands[239].handler = ReadRecord(std::string(kCustomUnitRecord));
    p.commands[163].handler = WriteRecord(std::string(kAlarmRecord), 0, 1);
    p.commands[165].handler = WriteRecord(std::string(kDisplayRecord), 0, 4);
    p.commands[34].handler = WriteDamping;
    p.commands[35].handler = WriteRange;
    p.commands[44].handler = WriteUnit;
    p.commands[144].handler = ReadValue;
    p.commands[145].handler = WriteValue;
    p.commands[169].handler = Command169;
    p.commands[201].handler = ConfigWrite;
    p.commands[202].handler = ConfigRead;
    p.commands[238].handler = WriteCustomUnit;
    p.commands[240].handler = SaveSettings;
    return p;
}

}  // namespace sim::level73k5
