/*
 * Builds the profile of a simulated level transmitter whose settings are all kept as named byte
 * records in a DeviceState. MakeProfile fills a scratch state through WriteSettings, copies its
 * records into the profile and installs a handler for each command, some driven by rule tables and
 * some written out here. The unit byte of the range record ties the handlers together: WriteValue
 * converts into that unit, and WriteUnit rescales what is stored when it changes. SaveSettings
 * keeps copies of chosen records, which WriteDamping brings back when it gets a special value.
 * ReadSettings and WriteSettings offer the same records as a plain structure, with no command
 * checks.
 */
#include "sim/level73k5_profile.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "platform/implementation_settings.h"
#include "protocol/byte_order.h"
#include "record_rules.h"
#include "sim/linetrim_table.h"

namespace sim::level73k5 {

namespace {

using namespace sim::rules;
static_assert(kPvRecord == sim::level73k5::kPvRecord && kPvWriteProtectAt == sim::level73k5::kPvWriteProtectAt);

// Sub-command 255 of 202 reads the identification; 201 does not take it.
constexpr std::uint8_t kIdentificationSubCommand = 255;
// A format byte, five codes, a four-byte factor and one more code.
constexpr std::size_t kCustomUnitRecordSize = 11;
// The state byte and two 16-bit words, as SetServicePin lays them out.
constexpr std::size_t kServicePinRecordSize = 5;
constexpr std::uint8_t kSpecialUnit = 253;

// Service query sub-commands of command 169 (requests of two or more bytes;
// a one-byte request sets the write protection).
constexpr std::uint8_t kPinQuery = 0;
constexpr std::uint8_t kPinQueryWithWords = 1;

// Millimetres per unit of the length units the instrument measures in; the
// special unit is taken as it stands.
struct LengthUnit {
    std::uint8_t code;
    double millimetres;
};
// As the factors show, these are millimetre, centimetre, metre, inch and foot. kRangeUnits is
// built from this table, so a unit added here is accepted in requests and converted as well.
constexpr LengthUnit kLengthUnits[] = {{49, 1.0}, {48, 10.0}, {45, 1000.0}, {47, 25.4}, {44, 304.8}};

// No value comes back for the special unit or an unknown code. The callers take that as "do not
// convert", not as an error; KnownUnit does the refusing.
std::optional<double> Millimetres(std::uint8_t code) {
    for (const LengthUnit& u : kLengthUnits)
        if (u.code == code) return u.millimetres;
    return std::nullopt;
}
// The units a range may be given in: the length units and the special unit.
constexpr auto kRangeUnits = [] {
    std::array<std::uint8_t, std::size(kLengthUnits) + 1> codes{};
    for (std::size_t k = 0; k < std::size(kLengthUnits); ++k) codes[k] = kLengthUnits[k].code;
    codes.back() = kSpecialUnit;
    return codes;
}();
bool KnownUnit(std::uint8_t code) { return Contains(kRangeUnits, code); }

// A state without a PIN record counts as not accepted. The accepted code is read from the settings
// on each call, not kept from when the profile was made.
bool PinAccepted(const DeviceState& state) {
    const auto pin = Record(state, kServicePinRecord);
    return !pin.empty() && pin[0] == korvane::GetImplementationSettings().servicePinAcceptedState;
}

CommandReply Refuse(std::uint8_t code) { return {code, {}}; }

// The handlers made in MakeProfile hold references to these rules, and so do copies of the
// profile, so the list has to be static.
const std::vector<ReadRule>& ReadRules() {
    static const std::vector<ReadRule> rules{
        {14, std::string(kSensorRecord)},  {15, std::string(kPvRecord)},          {162, std::string(kAlarmRecord)},
        {164, std::string(kDisplayRecord)}, {239, std::string(kCustomUnitRecord)},
    };
    return rules;
}

// Plain writes, echoed; command 35 takes unit and both range values as sent.
const std::vector<WriteRule>& WriteRules() {
    // 35 fills bytes 2..10 of the range record, 163 the one alarm byte and 165 the four display
    // bytes.
    static const std::vector<WriteRule> rules{
        {35, 9, false, {{0, std::string(kPvRecord), 2, 9}}, 0},
        {163, 1, false, {{0, std::string(kAlarmRecord), 0, 1}}},
        {165, 4, false, {{0, std::string(kDisplayRecord), 0, 4}}},
    };
    return rules;
}

// What command 202 reads; command 201 has its own handler.
const std::vector<ConfigRule>& ReadableConfigs() {
    static const std::vector<ConfigRule> rules{{0}, {kOutputModeSubCommand}, {kIdentificationSubCommand}};
    return rules;
}

// The values kept in the range unit: the range, and the float values of
// command 144.
void ConvertStoredValues(DeviceState& s, std::uint8_t from, std::uint8_t to) {
    // Nothing is scaled when either unit is the special one or when both are the same; the numbers
    // then stay as they stand.
    const auto a = Millimetres(from);
    const auto b = Millimetres(to);
    if (!a || !b || from == to) return;
    // From metres (45) to millimetres (49) the factor is 1000 / 1, so a stored 1.5 becomes 1500.
    const double factor = *a / *b;
    const auto scale = [factor](Bytes& record, std::size_t at) {
        PutFloat(record, at, static_cast<float>(GetFloat(record, at) * factor));
    };
    Bytes& pv = MutableRecord(s, kPvRecord, kPvRecordSize);
    // Upper value at 3 and lower at 7. The damping at 11 is a time and must not be scaled.
    scale(pv, 3);
    scale(pv, 7);
    // The offset, bottom offset and minimum level have selectors of their own outside this loop;
    // they are kept in millimetres, so a change of unit must not touch them.
    for (std::uint8_t sel = kFirstValueSelector; sel <= kLastValueSelector; ++sel)
        scale(MutableRecord(s, ValueRecord(sel), 4), 0);
}

// Command 44: the instrument converts every value it keeps in the range unit.
CommandReply WriteUnit(DeviceState& s, std::span<const std::uint8_t> request) {
    if (request.empty()) return Refuse(kTooFewDataBytes);
    if (WriteProtected(s)) return Refuse(kWriteProtected);
    if (!KnownUnit(request[0])) return Refuse(kInvalidUnitsCode);
    Bytes& pv = MutableRecord(s, kPvRecord, kPvRecordSize);
    // Runs while byte 2 still holds the old unit. Storing the new one first would make both units
    // equal, and nothing would be converted.
    ConvertStoredValues(s, pv[2], request[0]);
    // The record is looked up again, so nothing depends on pv staying valid while the conversion
    // fetches other records.
    MutableRecord(s, kPvRecord, kPvRecordSize)[2] = request[0];
    return Echo(request.first(1));
}

// Command 34: a damping time, or the special value that loads the saved
// settings.
CommandReply WriteDamping(DeviceState& s, std::span<const std::uint8_t> request) {
    if (request.size() < 4) return Refuse(kTooFewDataBytes);
    if (WriteProtected(s)) return Refuse(kWriteProtected);
    const float value = hart::GetFloatBE(request.first<4>());
    const auto& settings = korvane::GetImplementationSettings();
    // Only the whole parts are compared, so with a setting of 500, for example, 500.7 would match
    // and 499.9 would not. An infinite or NaN value is never taken for the special one and is
    // handled as a damping time.
    if (std::isfinite(value) && std::trunc(value) == std::trunc(settings.restoreBackupDamping)) {
        // With no saved range record there is nothing to load, and the current settings stay
        // untouched.
        if (Record(s, BackupRecord(kPvRecord)).empty()) return Refuse(kAccessRestricted);
        // The copies are collected first, because writing into s.records while looping over it
        // could add entries under the loop.
        std::vector<std::pair<std::string, Bytes>> saved;
        // The prefix is seven characters long, so "backup/value/3" is restored as "value/3". Whole
        // records come back: the range record brings its unit, range, damping and write protection
        // together, which keeps the unit and the values that depend on it consistent.
        for (const auto& [name, bytes] : s.records)
            if (name.rfind("backup/", 0) == 0) saved.emplace_back(name.substr(7), bytes);
        for (auto& [name, bytes] : saved) s.records[name] = std::move(bytes);
        // Built after the restore, so the master sees the damping now in force and not the special
        // value it sent.
        return {kOk, DampingBytes(s)};
    }
    Bytes& pv = MutableRecord(s, kPvRecord, kPvRecordSize);
    // The four bytes are stored as sent, with no conversion, so command 15 gives back exactly the
    // same bytes.
    std::copy_n(request.begin(), 4, pv.begin() + 11);
    return Echo(request.first(4));
}

bool ValueSelector(std::uint8_t sel) {
    return (sel >= kFirstValueSelector && sel <= kLastValueSelector) || sel == kOffsetSelector ||
           sel == kBottomOffsetSelector || sel == kMinimumLevelSelector;
}

// The values kept in millimetres whatever the range unit.
bool MillimetreSelector(std::uint8_t sel) {
    return sel == kOffsetSelector || sel == kBottomOffsetSelector || sel == kMinimumLevelSelector;
}

// Command 144 [selector]: selector, range unit, value.
CommandReply ReadValue(DeviceState& s, std::span<const std::uint8_t> request) {
    if (request.empty()) return Refuse(kTooFewDataBytes);
    const std::uint8_t sel = request[0];
    if (!ValueSelector(sel)) return Refuse(kInvalidSelection);
    Bytes reply{sel, ByteAt(Record(s, kPvRecord), 2)};
    const auto value = Record(s, ValueRecord(sel));
    reply.insert(reply.end(), value.begin(), value.end());
    // Selector, unit and a four-byte value. If no value has been stored under this selector, it
    // reads as zero bytes.
    reply.resize(6, 0);
    return {kOk, reply};
}

// Command 145 [guard, selector, unit, value]: the value in the given unit,
// kept in the range unit; the reply repeats the request.
CommandReply WriteValue(DeviceState& s, std::span<const std::uint8_t> request) {
    // Bytes 0 and 1 are the guard, 2 the selector, 3 the unit and 4..7 the value; all eight must
    // be there before any is looked at.
    if (request.size() < 8) return Refuse(kTooFewDataBytes);
    if (!GuardOk(request)) return Refuse(kInvalidSelection);
    const std::uint8_t sel = request[2];
    if (!ValueSelector(sel)) return Refuse(kInvalidSelection);
    if (WriteProtected(s)) return Refuse(kWriteProtected);
    // These selectors are settled before the unit is examined: their value is stored as sent and
    // the unit byte has no effect.
    if (MillimetreSelector(sel)) {
        PutFloat(MutableRecord(s, ValueRecord(sel), 4), 0, hart::GetFloatBE(request.subspan(4).first<4>()));
        return Echo(request.first(8));
    }
    const std::uint8_t unit = request[3];
    if (!KnownUnit(unit)) return Refuse(kInvalidUnitsCode);
    double value = hart::GetFloatBE(request.subspan(4).first<4>());
    const auto from = Millimetres(unit);
    const auto to = Millimetres(ByteAt(Record(s, kPvRecord), 2));
    // With the range in millimetres, 1.2 sent in metres (45) is stored as 1.2 * 1000 / 1 = 1200.
    // If either side is the special unit, the number is stored unchanged.
    if (from && to) value = value * *from / *to;
    PutFloat(MutableRecord(s, ValueRecord(sel), 4), 0, static_cast<float>(value));
    return Echo(request.first(8));
}

// Command 146: the sensor block as kept.
CommandReply ReadSensorBlock(DeviceState& s, std::span<const std::uint8_t>) {
    // MutableRecord is given the block's size, so a state that has no block yet still answers with
    // a full one.
    return {kOk, MutableRecord(s, kSensorBlockRecord, kSensorBlockSize)};
}

// Command 147 [guard, block bytes 2..15]: the block's settings; the reply
// repeats the request.
CommandReply WriteSensorBlock(DeviceState& s, std::span<const std::uint8_t> request) {
    if (request.size() < kSensorBlockSize) return Refuse(kTooFewDataBytes);
    if (!GuardOk(request)) return Refuse(kInvalidSelection);
    if (WriteProtected(s)) return Refuse(kWriteProtected);
    Bytes& block = MutableRecord(s, kSensorBlockRecord, kSensorBlockSize);
    // The guard takes the place of block bytes 0 and 1, so the offsets on both sides match and
    // those two bytes keep their values.
    std::copy(request.begin() + 2, request.begin() + kSensorBlockSize, block.begin() + 2);
    return Echo(request.first(kSensorBlockSize));
}

// Command 49 [serial number, 3 bytes]: the sensor's serial number.
CommandReply WriteSensorSerial(DeviceState& s, std::span<const std::uint8_t> request) {
    if (request.size() < 3) return Refuse(kTooFewDataBytes);
    if (WriteProtected(s)) return Refuse(kWriteProtected);
    Bytes& sensor = MutableRecord(s, kSensorRecord, 16);
    // Only the serial number at the front changes; the unit, limits and minimum span behind it
    // stay.
    std::copy_n(request.begin(), 3, sensor.begin());
    return Echo(request.first(3));
}

// Command 169: one byte sets the write protection; two or more bytes are a
// service query whose second byte is the sub-command.
CommandReply Command169(DeviceState& s, std::span<const std::uint8_t> request) {
    if (request.empty()) return Refuse(kTooFewDataBytes);
    // The length alone decides the meaning. A query changes no settings and is therefore answered
    // under write protection as well.
    if (request.size() == 1) return WriteProtect(s, request);
    const std::uint8_t sub = request[1];
    if (sub != kPinQuery && sub != kPinQueryWithWords) return Refuse(kInvalidSelection);
    const auto pin = MutableRecord(s, kServicePinRecord, kServicePinRecordSize);
    // Four bytes: the write protection, the sub-command, a zero and the PIN state. Sub-command 1
    // adds the two words, which makes eight.
    Bytes reply{ByteAt(Record(s, kPvRecord), kPvWriteProtectAt), sub, 0, pin[0]};
    if (sub == kPinQueryWithWords) reply.insert(reply.end(), pin.begin() + 1, pin.begin() + 5);
    return {kOk, reply};
}

// Command 201: sub-command 0 writes both configuration flags, 92 the output
// mode; the two stay consistent (bit 5 of flags 1 is the output mode).
CommandReply LevelConfigWrite(DeviceState& s, std::span<const std::uint8_t> request) {
    // The length is tested in two steps: three bytes are needed to read the sub-command, which
    // then decides whether five (both flags) or four (the mode) are required.
    if (request.size() < 3) return Refuse(kTooFewDataBytes);
    if (!GuardOk(request)) return Refuse(kInvalidSelection);
    const std::uint8_t sub = request[2];
    if (sub != 0 && sub != kOutputModeSubCommand) return Refuse(kInvalidSelection);
    const std::size_t needed = sub == 0 ? 5 : 4;
    if (request.size() < needed) return Refuse(kTooFewDataBytes);
    if (WriteProtected(s)) return Refuse(kWriteProtected);
    // flags and mode are used side by side below, so the record container must keep the first
    // reference valid while the second record is fetched.
    Bytes& flags = MutableRecord(s, ConfigRecord(0), 2);
    Bytes& mode = MutableRecord(s, ConfigRecord(kOutputModeSubCommand), 1);
    if (sub == 0) {
        flags[0] = request[3];
        flags[1] = request[4];
        // The mode is derived from the flag just written: flags 1 of 0x21 has bit 5 set and gives
        // mode 1, while 0x01 gives 0.
        mode[0] = (flags[1] & kOutputModeBit) != 0 ? 1 : 0;
    } else {
        // Tested before either record is changed, so a refused mode leaves flag and mode in
        // agreement.
        if (request[3] > 1) return Refuse(kInvalidSelection);
        mode[0] = request[3];
        // Only the mode bit moves: 0x41 becomes 0x61 for mode 1 and goes back to 0x41 for mode 0.
        flags[1] = static_cast<std::uint8_t>(mode[0] != 0 ? (flags[1] | kOutputModeBit) : (flags[1] & ~kOutputModeBit));
    }
    // The whole request is repeated, including bytes beyond the ones used.
    return Echo(request);
}

// Command 238 [guard, five codes, factor, code]: refused unless the service
// PIN has been accepted.
CommandReply WriteCustomUnit(DeviceState& s, std::span<const std::uint8_t> request) {
    if (request.size() < 12) return Refuse(kTooFewDataBytes);
    if (!GuardOk(request)) return Refuse(kInvalidSelection);
    // Write protection comes before the PIN, so an instrument that fails both answers
    // kWriteProtected.
    if (WriteProtected(s)) return Refuse(kWriteProtected);
    if (!PinAccepted(s)) return Refuse(kAccessRestricted);
    Bytes& unit = MutableRecord(s, kCustomUnitRecord, kCustomUnitRecordSize);
    // Request bytes 2..11 go to record bytes 1..10; byte 0 is the record's format and is not part
    // of the request.
    std::copy_n(request.begin() + 2, 10, unit.begin() + 1);
    return Echo(request.first(12));
}

// Command 240: saves the settings; refused unless the service PIN has been
// accepted.
CommandReply SaveSettings(DeviceState& s, std::span<const std::uint8_t> request) {
    // The list is built once, on the first call. The bottom offset, minimum level, sensor record,
    // sensor block and PIN are not in it, so loading the saved settings leaves them as they are.
    static const Backups saved = [] {
        Backups b{{std::string(kPvRecord), std::string(kAlarmRecord), std::string(kDisplayRecord),
                   std::string(kCustomUnitRecord), ConfigRecord(0), ConfigRecord(kOutputModeSubCommand)}};
        for (std::uint8_t sel = kFirstValueSelector; sel <= kLastValueSelector; ++sel) b.records.push_back(ValueRecord(sel));
        b.records.push_back(ValueRecord(kOffsetSelector));
        return b;
    }();
    // The length and guard are refused first, as for any backup.
    if (request.size() >= 2 && GuardOk(request) && !PinAccepted(s)) return Refuse(kAccessRestricted);
    return Backup(s, request, saved);
}

}  // namespace

std::string ValueRecord(std::uint8_t selector) { return "value/" + std::to_string(selector); }
std::string ConfigRecord(std::uint8_t subCommand) { return ConfigRecordName(subCommand); }
std::string BackupRecord(std::string_view record) { return BackupRecordName(record); }

// Reads the layout that WriteSettings writes, so an offset changed in one must be changed in the
// other. The bottom offset, minimum level and sensor block are not part of Settings.
Settings ReadSettings(const DeviceState& state) {
    Settings s;
    const auto pv = Record(state, kPvRecord);
    ReadPvRange(pv, s);
    s.alarmCurrent = ByteAt(Record(state, kAlarmRecord), 0);
    const auto display = Record(state, kDisplayRecord);
    for (std::size_t k = 0; k < s.display.size(); ++k) s.display[k] = ByteAt(display, k);
    // values[k] belongs to selector kFirstValueSelector + k, so the array and the range of
    // selectors must have the same length.
    for (std::uint8_t k = 0; k < s.values.size(); ++k)
        s.values[k] = GetFloat(Record(state, ValueRecord(static_cast<std::uint8_t>(kFirstValueSelector + k))), 0);
    const auto flags = Record(state, ConfigRecord(0));
    s.configFlags0 = ByteAt(flags, 0);
    s.configFlags1 = ByteAt(flags, 1);
    s.outputMode = ByteAt(Record(state, ConfigRecord(kOutputModeSubCommand)), 0);
    const auto unit = Record(state, kCustomUnitRecord);
    // Byte 0 is the format of the record, so the codes start at 1.
    for (std::size_t k = 0; k < s.customUnit.size(); ++k) s.customUnit[k] = ByteAt(unit, 1 + k);
    s.customFactor = GetFloat(unit, 6);
    s.customUnitCode = ByteAt(unit, 10);
    s.offset = GetFloat(Record(state, ValueRecord(kOffsetSelector)), 0);
    return s;
}

// Stores what it is given and checks neither write protection nor PIN. The output mode and its bit
// in flags 1 are written separately, so the caller must pass values that agree; LevelConfigWrite
// is where one is derived from the other.
void WriteSettings(DeviceState& state, const Settings& s) {
    Bytes& pv = MutableRecord(state, kPvRecord, kPvRecordSize);
    WritePvRange(pv, s);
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
    PutFloat(MutableRecord(state, ValueRecord(kOffsetSelector), 4), 0, s.offset);
}

// The state goes to byte 0, and the words follow at 1 and 3 with the high byte first, so a word of
// 3 is stored as 00 03. Command 169 sends these bytes on unchanged.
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
    // The last byte of the range record has room for only the low eight bits of the manufacturer
    // code.
    MutableRecord(initial, kPvRecord, kPvRecordSize)[16] = static_cast<std::uint8_t>(kManufacturer);
    // Sensor: serial number, limit unit (mm), upper and lower limit, minimum span.
    Bytes sensor{0x00, 0x73, 0xC5, 49};
    // Makes room for the three floats at 4, 8 and 12. They are in the sensor's own unit at byte 3,
    // which is why command 44 does not rescale them.
    sensor.resize(16);
    PutFloat(sensor, 4, 6000.0f);
    PutFloat(sensor, 8, 0.0f);
    PutFloat(sensor, 12, 50.0f);
    initial.records[std::string(kSensorRecord)] = sensor;
    initial.records[ConfigRecord(kIdentificationSubCommand)] = Bytes(kIdentification.begin(), kIdentification.end());
    // The instrument starts with its PIN accepted, so commands 238 and 240 work until
    // SetServicePin stores another state.
    SetServicePin(initial, korvane::GetImplementationSettings().servicePinAcceptedState, 1, 3);
    // Settings has no field for this value or the next, so WriteSettings has not created them.
    PutFloat(MutableRecord(initial, ValueRecord(kBottomOffsetSelector), 4), 0, 50.0f);
    PutFloat(MutableRecord(initial, ValueRecord(kMinimumLevelSelector), 4), 0, 20.0f);
    // Magnet pole N, amplitude 1200, dead zone 30, floats 500 apart, work
    // mode 1, normal amplitude.
    initial.records[std::string(kSensorBlockRecord)] = Bytes{0, 0, 0, 0, 0, 160, 0x04, 0xB0, 0x00, 0x1E,
                                                             0x01, 0xF4, 0, 192, 1, 0};
    // The profile takes a copy, so each starting record must be in initial by now.
    p.records = initial.records;

    for (const ReadRule& r : ReadRules())
        p.commands[r.command].handler = [&r](DeviceState& s, std::span<const std::uint8_t>) { return Read(r, s); };
    // Each handler captures a reference to its rule, not to a copy, which holds because the loop
    // runs over the static list itself.
    for (const WriteRule& r : WriteRules()) {
        p.commands[r.command].handler = [&r](DeviceState& s, std::span<const std::uint8_t> request) {
            return Write(r, s, request, kRangeUnits);
        };
    }
    p.commands[34].handler = WriteDamping;
    p.commands[44].handler = WriteUnit;
    p.commands[49].handler = WriteSensorSerial;
    p.commands[144].handler = ReadValue;
    p.commands[145].handler = WriteValue;
    p.commands[169].handler = Command169;
    p.commands[201].handler = LevelConfigWrite;
    p.commands[202].handler = [](DeviceState& s, std::span<const std::uint8_t> request) {
        return ConfigRead(ReadableConfigs(), s, request);
    };
    p.commands[238].handler = WriteCustomUnit;
    p.commands[240].handler = SaveSettings;
    p.commands[146].handler = ReadSensorBlock;
    p.commands[147].handler = WriteSensorBlock;
    // Comes after the plain assignments to the commands: setting a command's handler later would
    // replace what has been added on top of it.
    linetrim::AddTableCommands(p, linetrim::kFlowLineTrimSubs, kUserTrimPoints);
    // A user trim point the instrument does not hold is refused, not read
    // as zeros.
    Overlay(p, 202, [](DeviceState& s, std::span<const std::uint8_t> rq) -> std::optional<CommandReply> {
        // An empty result leaves the request to the handling already in place for 202. That covers
        // requests too short to name a point, other sub-commands and point numbers from
        // kUserTrimPoints up.
        if (rq.size() < 4 || rq[2] != linetrim::kUserTrimPointSub || rq[3] >= kUserTrimPoints) return std::nullopt;
        if (Record(s, linetrim::PointRecord(linetrim::kUserTrimPointSub, rq[3])).empty())
            return Refuse(kInvalidSelection);
        return std::nullopt;
    });
    return p;
}

DeviceProfile MakeInspectionFirmwareProfile(const DeviceProfile& base) {
    // Records and handlers come along as base has them at this moment, so whatever both profiles
    // should share must be added to base first. No inspection record is added here.
    DeviceProfile p = base;
    p.name = std::string(kInspectionProfileName);
    p.summary = "the maker's 73K5 level transmitter, firmware with its inspection record on its review page";
    p.identity.softwareRevision = kInspectionSoftwareRevision;
    return p;
}

}  // namespace sim::level73k5
