/*
 * Describes a transmitter with a configurable sensor front end as a device profile: command
 * handlers working on named byte records in the device state. Commands 201 and 202 write and read
 * settings by letter, and the signal and converter count are worked out anew from those settings
 * and the stored SensorModel, so a write shows in the next reading. One record of flags tells the
 * handlers which extra letters and variables the variant has. MakeProfile builds a whole profile,
 * while AddSensorLetters puts the letters over an existing one and leaves its other requests to
 * the handlers it had.
 */
#include "sim/snsrcfg_profile.h"

#include "platform/implementation_settings.h"
#include "protocol/genuineness.h"
#include "record_rules.h"
#include "sim/genuineness_command.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace sim::snsrcfg {

namespace {

using namespace sim::rules;

constexpr double kMidScale = 8388608.0;
constexpr double kTopCount = 16777215.0;
constexpr std::uint8_t kTwoMilliampCode = 0x48;
// Unit code the resistive kinds report their signal in (ohm).
constexpr std::uint8_t kOhmUnit = 37;
constexpr std::uint8_t kMillivoltUnit = 36;
constexpr std::string_view kSensorRecord = "sensor";   // command 14's reply, 16 bytes
// CurrentScale, then 1 when the 'D' replies carry the current as a float.
constexpr std::string_view kScaleRecord = "sensor_scale";

constexpr std::uint8_t kAmplificationLetter = '@';
constexpr std::uint8_t kExcitationModeLetter = 'A';
constexpr std::uint8_t kWorkModeLetter = 'B';
constexpr std::uint8_t kCurrentLetter = 'D';

bool IsSettingLetter(std::uint8_t letter) {
    return letter == kAmplificationLetter || letter == kExcitationModeLetter || letter == kWorkModeLetter ||
           letter == kCurrentLetter;
}

std::uint8_t SettingByte(const DeviceState& state, std::uint8_t letter) {
    return ByteAt(Record(state, SettingRecord(letter)), 0);
}

}  // namespace

std::string SettingRecord(std::uint8_t letter) { return ConfigRecordName(letter); }

// The base scale gives 0x48 as exactly 2.0 mA, where its formula would yield 72 * 3300 / 119850 =
// 1.98. On the linear scale the same code is 72 * 3.3 / 255 = 0.93 mA, so a code means nothing
// without the scale.
double ExcitationMilliamps(const DeviceState& state, std::uint8_t code) {
    if (static_cast<CurrentScale>(ByteAt(Record(state, kScaleRecord), 0)) == CurrentScale::Linear33)
        return code * 3.3 / 255.0;
    return code == kTwoMilliampCode ? 2.0 : code * 3300.0 / 119850.0;
}

namespace {

// The flags lie behind the scale byte: 1 for the current in replies, 2 for letter 0, 3 for letter
// 'C', 4 for variable 15. MakeProfile and AddSensorLetters fill them by position, so a new order
// has to be made there too.
bool CurrentInReplies(const DeviceState& state) { return ByteAt(Record(state, kScaleRecord), 1) == 1; }
bool KeepsExtraLetter(const DeviceState& state) { return ByteAt(Record(state, kScaleRecord), 2) == 1; }
bool KeepsResponseTime(const DeviceState& state) { return ByteAt(Record(state, kScaleRecord), 3) == 1; }
constexpr std::string_view kResponseRecord = "sensor_response";   // 'C', one byte
constexpr std::uint8_t kBridgeResistanceMode = 5;

// Mode 5 is resistive only where letter 'C' is kept; elsewhere SensorSignal treats it as a bridge.
bool Resistive(const DeviceState& state, std::uint8_t workMode) {
    return (workMode >= 1 && workMode <= 3) || (workMode == kBridgeResistanceMode && KeepsResponseTime(state));
}
constexpr std::string_view kExtraRecord = "sensor_extra";   // letter 0's two bytes
bool HasRawVariable(const DeviceState& state) { return ByteAt(Record(state, kScaleRecord), 4) == 1; }
// Device variable 15's scripted readings (floats), and 1 when command 33 leaves it out.
constexpr std::string_view kRawScriptRecord = "sensor_raw15";
constexpr std::string_view kRawMissingRecord = "sensor_raw15_missing";
constexpr std::string_view kSetUpRecord = "sensor_setup203";
constexpr std::uint8_t kRawVariable = 15;
constexpr std::uint8_t kNotUsedCode = 250;

// Whether this request goes without variable 15 (counting down the
// requests that still have it).
bool RawVariableGone(DeviceState& state) {
    const auto missing = Record(state, kRawMissingRecord);
    if (ByteAt(missing, 0) != 1) return false;
    if (ByteAt(missing, 1) == 0) return true;
    Bytes& r = MutableRecord(state, kRawMissingRecord, 2);
    r[1] = static_cast<std::uint8_t>(r[1] - 1);
    return false;
}

// The next reading of variable 15: the first scripted one, consumed while
// others follow; else the model's count.
float NextRawCount(DeviceState& state) {
    const auto script = Record(state, kRawScriptRecord);
    if (script.size() < 4) return ConverterCount(state);
    const float value = GetFloat(script, 0);
    // The last value stays in the record and repeats: a script of 100 and 200 reads 100, 200, 200.
    if (script.size() >= 8) {
        Bytes rest(script.begin() + 4, script.end());
        state.records[std::string(kRawScriptRecord)] = std::move(rest);
    }
    return value;
}

// The excitation current after the code, at `at`, where the transmitter reports it.
CommandReply WithCurrent(DeviceState& state, CommandReply reply, std::size_t at) {
    if (reply.data.size() < at + 4) reply.data.resize(at + 4);
    PutFloat(reply.data, at, static_cast<float>(ExcitationMilliamps(state, Settings(state).excitationCode)));
    return reply;
}

// Behind the two guard bytes come the letter, the value and a second byte, which for the current
// is the complement: 0x48 goes with 0xB7. A malformed or unknown request is refused before write
// protection is looked at, so its reply is the same on a protected device.
CommandReply WriteSetting(DeviceState& state, std::span<const std::uint8_t> request) {
    if (request.size() < 5) return CommandReply{kTooFewDataBytes, {}};
    if (!GuardOk(request)) return CommandReply{kInvalidSelection, {}};
    // Letter 0 and 'C' are handled ahead of IsSettingLetter, which does not know them; without
    // their flag they end there as an invalid selection.
    if (request[2] == 0 && KeepsExtraLetter(state)) {
        if (WriteProtected(state)) return CommandReply{kWriteProtected, {}};
        Bytes& extra = MutableRecord(state, kExtraRecord, 2);
        extra[0] = request[3];
        extra[1] = request[4];
        return Echo(request);
    }
    if (request[2] == 'C' && KeepsResponseTime(state)) {
        if (WriteProtected(state)) return CommandReply{kWriteProtected, {}};
        MutableRecord(state, kResponseRecord, 1)[0] = request[3];
        return Echo(request);
    }
    if (!IsSettingLetter(request[2])) return CommandReply{kInvalidSelection, {}};
    // The current code travels with its complement; a mismatch is refused.
    if (request[2] == kCurrentLetter && request[4] != static_cast<std::uint8_t>(0xFF - request[3]))
        return CommandReply{kInvalidSelection, {}};
    if (WriteProtected(state)) return CommandReply{kWriteProtected, {}};
    MutableRecord(state, SettingRecord(request[2]), 1)[0] = request[3];
    if (request[2] == kCurrentLetter && CurrentInReplies(state)) return WithCurrent(state, Echo(request), 6);
    return Echo(request);
}

CommandReply ReadSetting(DeviceState& state, std::span<const std::uint8_t> request) {
    const auto& identification = korvane::GetImplementationSettings().identificationRequest;
    // Matched on its leading bytes ahead of the length and guard checks, so the identification
    // request has to pass neither.
    if (request.size() >= identification.size() &&
        std::equal(identification.begin(), identification.end(), request.begin()))
        return CommandReply{kOk, {0xFF, 0x03, 0x00, 0x01}};
    if (request.size() < 5) return CommandReply{kTooFewDataBytes, {}};
    if (!GuardOk(request)) return CommandReply{kInvalidSelection, {}};
    if (request[2] == 0 && KeepsExtraLetter(state)) {
        const auto extra = Record(state, kExtraRecord);
        return CommandReply{kOk, {0, ByteAt(extra, 0), ByteAt(extra, 1)}};
    }
    if (request[2] == 'C' && KeepsResponseTime(state))
        return CommandReply{kOk, {'C', ByteAt(Record(state, kResponseRecord), 0)}};
    if (!IsSettingLetter(request[2])) return CommandReply{kInvalidSelection, {}};
    const CommandReply reply{kOk, {request[2], SettingByte(state, request[2])}};
    if (request[2] == kCurrentLetter && CurrentInReplies(state)) return WithCurrent(state, reply, 4);
    return reply;
}

// Four slots of code, unit and value.
CommandReply ReadVariables(DeviceState& state, std::span<const std::uint8_t> request) {
    Bytes reply;
    const bool resistive = Resistive(state, Settings(state).workMode);
    // One reading of variable 15 per request, whatever slots name it.
    std::optional<float> raw;
    for (std::size_t slot = 0; slot < 4; ++slot) {
        // A short request is filled up with code 0, so four slots go out whatever its length. A
        // code that no branch knows comes back with unit 0 and value 0.
        const std::uint8_t code = slot < request.size() ? request[slot] : 0;
        float value = 0.0f;
        std::uint8_t unit = 0;
        if (code == 4) {
            value = SensorSignal(state);
            unit = resistive ? kOhmUnit : kMillivoltUnit;
        } else if (code == 5) {
            value = ConverterCount(state);
            unit = 251;   // none
        }
        std::uint8_t answered = code;
        if (code == kRawVariable && HasRawVariable(state)) {
            // The first slot naming variable 15 decides for the request. Once raw is set the
            // countdown is not touched again, and if the variable is gone the count stands at 0,
            // so later slots get the same answer.
            if (!raw && RawVariableGone(state)) {
                answered = kNotUsedCode;
            } else {
                if (!raw) raw = NextRawCount(state);
                value = *raw;
                unit = 251;
            }
        }
        const std::size_t at = reply.size();
        reply.push_back(answered);
        reply.push_back(unit);
        PutFloat(reply, at + 2, value);
    }
    return CommandReply{kOk, reply};
}

}  // namespace

void SetModel(DeviceState& state, const SensorModel& m) {
    Bytes& r = MutableRecord(state, kModelRecord, 16);
    PutFloat(r, 0, m.signalPerMilliamp);
    PutFloat(r, 4, m.saturationMilliamps);
    PutFloat(r, 8, m.countsPerSignal);
    PutFloat(r, 12, m.resistanceOhms);
}

SensorModel Model(const DeviceState& state) {
    const auto r = Record(state, kModelRecord);
    return SensorModel{GetFloat(r, 0), GetFloat(r, 4), GetFloat(r, 8), GetFloat(r, 12)};
}

SensorSettings Settings(const DeviceState& state) {
    return SensorSettings{SettingByte(state, kAmplificationLetter), SettingByte(state, kExcitationModeLetter),
                          SettingByte(state, kWorkModeLetter), SettingByte(state, kCurrentLetter)};
}

void SetSettings(DeviceState& state, const SensorSettings& s) {
    MutableRecord(state, SettingRecord(kAmplificationLetter), 1)[0] = s.amplification;
    MutableRecord(state, SettingRecord(kExcitationModeLetter), 1)[0] = s.excitationMode;
    MutableRecord(state, SettingRecord(kWorkModeLetter), 1)[0] = s.workMode;
    MutableRecord(state, SettingRecord(kCurrentLetter), 1)[0] = s.excitationCode;
}

std::uint8_t ResponseTime(const DeviceState& state) { return ByteAt(Record(state, kResponseRecord), 0); }
void SetResponseTime(DeviceState& state, std::uint8_t code) { MutableRecord(state, kResponseRecord, 1)[0] = code; }

void SetWriteProtected(DeviceState& state, bool on) {
    MutableRecord(state, kPvRecord, kPvRecordSize)[kPvWriteProtectAt] = on ? 1 : 0;
}

// A resistive sensor reports its resistance, whatever the current. For a bridge in excitation mode
// 2 the signal grows with the current up to saturation: at 10 per mA and a saturation of 1.5 mA,
// code 0x48 on the base scale gives 2.0 mA, is held to 1.5 and yields 15.
float SensorSignal(const DeviceState& state) {
    const SensorModel m = Model(state);
    const SensorSettings s = Settings(state);
    if (Resistive(state, s.workMode)) return m.resistanceOhms;
    // A voltage-fed bridge sees its full excitation whatever the current code.
    const double current = s.excitationMode == 2 ? ExcitationMilliamps(state, s.excitationCode) : m.saturationMilliamps;
    return static_cast<float>(m.signalPerMilliamp * std::min<double>(current, m.saturationMilliamps));
}

float ConverterCount(const DeviceState& state) {
    const SensorModel m = Model(state);
    const SensorSettings s = Settings(state);
    // The low three bits are the exponent, so gains run from 1 to 128 and a value of 3 gives 8.
    const double gain = std::ldexp(1.0, s.amplification & 7);
    double signal = SensorSignal(state);
    if (Resistive(state, s.workMode)) signal *= ExcitationMilliamps(state, s.excitationCode);   // the voltage across it
    // A signal of 10 with 1000 counts per signal and a gain of 8 gives 8388608 + 80000 = 8468608.
    // Signals beyond either end stick at 0 or kTopCount. A float holds whole numbers up to 2 to
    // the power 24 exactly, so the count survives the cast.
    const double count = kMidScale + signal * m.countsPerSignal * gain;
    return static_cast<float>(std::clamp(std::trunc(count), 0.0, kTopCount));
}

DeviceProfile MakeProfile() {
    return MakeProfile(Variant{kProfileName, kDeviceType, 3, "SC-03",
                               "the maker's transmitter with a configurable sensor front end (sensor auto-configuration)",
                               CurrentScale::Base, kTwoMilliampCode});
}

DeviceProfile MakeProfile(const Variant& v) {
    DeviceProfile p;
    p.name = std::string(v.name);
    p.summary = std::string(v.summary);
    // The device id moves with the device type, so variants of different type can share a
    // simulator without sharing an id: one type above kDeviceType gets kDeviceId + 1.
    p.identity = Identity{.manufacturer = kManufacturer, .deviceType = v.deviceType,
                          .deviceId = kDeviceId + (v.deviceType - kDeviceType),
                          .hartRevision = 7, .deviceRevision = 1, .softwareRevision = v.softwareRevision,
                          .hardwareRevision = 0x11, .configChangeCounter = 1, .distributor = kManufacturer};
    p.tag = std::string(v.tag);
    p.descriptor = "SENSOR CONFIG";
    p.date = {16, 12, 126};
    p.commands = UniversalCommands();
    // A scratch state, because the setters work on a DeviceState; of it only the records go into
    // the profile.
    DeviceState initial;
    SensorSettings settings;
    settings.excitationCode = v.excitationCode;
    SetSettings(initial, settings);
    initial.records[std::string(kScaleRecord)] =
        Bytes{static_cast<std::uint8_t>(v.scale), static_cast<std::uint8_t>(v.currentInReplies ? 1 : 0),
              static_cast<std::uint8_t>(v.extraLetter ? 1 : 0), static_cast<std::uint8_t>(v.responseTime ? 1 : 0),
              static_cast<std::uint8_t>(v.rawVariable ? 1 : 0)};
    SetModel(initial, SensorModel{});
    Bytes& pv = MutableRecord(initial, kPvRecord, kPvRecordSize);
    pv[2] = 12;   // kPa
    Bytes sensor{0x01, 0x23, 0x45, 12};
    sensor.resize(16);
    PutFloat(sensor, 4, 4000.0f);
    PutFloat(sensor, 8, -100.0f);
    PutFloat(sensor, 12, 10.0f);
    initial.records[std::string(kSensorRecord)] = sensor;
    // The move takes the records out of initial, so one added later must go to p.records, as the
    // next one does.
    p.records = std::move(initial.records);
    p.records["maker_info"] = Bytes{0x03, 0x01, 0x00, 0x00};

    // These replace handlers in the table UniversalCommands returned, so they must stay below that
    // assignment. Only the handler is set; whatever else an entry holds stays.
    p.commands[201].handler = WriteSetting;
    p.commands[202].handler = ReadSetting;
    p.commands[33].handler = ReadVariables;
    // The primary variable: the sensor signal in the unit the range has.
    p.commands[1].handler = [](DeviceState& s, std::span<const std::uint8_t>) {
        // Command 44 writes this same unit byte, so the reply's unit follows the host's choice
        // while the number stays the signal as computed.
        Bytes reply{ByteAt(Record(s, kPvRecord), 2)};
        PutFloat(reply, 1, SensorSignal(s));
        return CommandReply{kOk, reply};
    };
    p.commands[14].handler = [](DeviceState& s, std::span<const std::uint8_t>) {
        return Read(ReadRule{14, std::string(kSensorRecord)}, s);
    };
    p.commands[15].handler = [](DeviceState& s, std::span<const std::uint8_t>) {
        return Read(ReadRule{15, std::string(kPvRecord)}, s);
    };
    p.commands[128].handler = [](DeviceState& s, std::span<const std::uint8_t>) {
        return Read(ReadRule{128, "maker_info"}, s);
    };
    p.commands[44].handler = [](DeviceState& s, std::span<const std::uint8_t> request) {
        static constexpr std::uint8_t kUnits[] = {12, 32, 49};
        return Write(WriteRule{44, 1, false, {{0, std::string(kPvRecord), 2, 1}}, 0}, s, request, kUnits);
    };
    p.commands[165].handler = [](DeviceState& s, std::span<const std::uint8_t> request) {
        if (request.size() < 4) return CommandReply{kTooFewDataBytes, {}};
        std::copy(request.begin(), request.begin() + 4, MutableRecord(s, "display", 4).begin());
        return Echo(request.first(4));
    };
    p.commands[hart::kGenuinenessCommand] = GenuinenessCommand();
    if (v.rawVariable) {
        // The set-up before an automatic configuration: sub-command and value
        // behind the guard prefix, kept and echoed.
        p.commands[203].handler = [](DeviceState& s, std::span<const std::uint8_t> request) {
            if (request.size() < 4) return CommandReply{kTooFewDataBytes, {}};
            if (!GuardOk(request)) return CommandReply{kInvalidSelection, {}};
            if (WriteProtected(s)) return CommandReply{kWriteProtected, {}};
            Bytes& setUp = MutableRecord(s, kSetUpRecord, 2);
            setUp[0] = request[2];
            setUp[1] = request[3];
            return Echo(request);
        };
    }
    return p;
}

// Replaces what is left of an earlier script. An empty list leaves a record without a float, and
// NextRawCount goes back to the model's count.
void ScriptRawCounts(DeviceState& state, std::span<const float> counts) {
    Bytes script;
    for (std::size_t i = 0; i < counts.size(); ++i) PutFloat(script, i * 4, counts[i]);
    state.records[std::string(kRawScriptRecord)] = std::move(script);
}

// With answeredFirst at 0 the very next request goes without the variable; with missing false the
// count has no effect.
void SetRawVariableMissing(DeviceState& state, bool missing, std::uint8_t answeredFirst) {
    Bytes& r = MutableRecord(state, kRawMissingRecord, 2);
    r[0] = missing ? 1 : 0;
    r[1] = answeredFirst;
}

std::pair<std::uint8_t, std::uint8_t> SetUpReceived(const DeviceState& state) {
    const auto r = Record(state, kSetUpRecord);
    return {ByteAt(r, 0), ByteAt(r, 1)};
}

// Settings the profile already has win over initial, letter by letter, so only the absent ones
// take the given values. An existing sensor model is kept too, but the scale record is replaced in
// every case.
void AddSensorLetters(DeviceProfile& p, CurrentScale scale, const SensorSettings& initial) {
    DeviceState state;
    state.records = p.records;
    const SensorSettings present = Settings(state);
    const auto held = [&](std::uint8_t letter) { return p.records.count(SettingRecord(letter)) != 0; };
    SetSettings(state, SensorSettings{held(kAmplificationLetter) ? present.amplification : initial.amplification,
                                      held(kExcitationModeLetter) ? present.excitationMode : initial.excitationMode,
                                      held(kWorkModeLetter) ? present.workMode : initial.workMode,
                                      held(kCurrentLetter) ? present.excitationCode : initial.excitationCode});
    for (const std::uint8_t letter : {kAmplificationLetter, kExcitationModeLetter, kWorkModeLetter, kCurrentLetter})
        p.records[SettingRecord(letter)] = state.records[SettingRecord(letter)];
    // The extras are off: no current in replies, no letter 0 and no 'C', so work mode 5 counts as
    // a bridge, not as a resistance.
    p.records[std::string(kScaleRecord)] = Bytes{static_cast<std::uint8_t>(scale), 0, 0, 0};
    if (p.records.count(std::string(kModelRecord)) == 0) {
        SetModel(state, SensorModel{});
        p.records[std::string(kModelRecord)] = state.records[std::string(kModelRecord)];
    }
    // The letters come after the guard prefix; anything else is the profile's own.
    const auto letter = [](std::span<const std::uint8_t> request) {
        return request.size() >= 3 && GuardOk(request) && IsSettingLetter(request[2]);
    };
    // Taken before the entry is overwritten and captured by value, so the new handler can still
    // call the old one. With no old handler, WriteSetting gets every request and refuses what it
    // does not know.
    const CommandHandler write = p.commands[201].handler;
    p.commands[201].handler = [write, letter](DeviceState& s, std::span<const std::uint8_t> request) {
        if (letter(request) || !write) return WriteSetting(s, request);
        return write(s, request);
    };
    const CommandHandler read = p.commands[202].handler;
    p.commands[202].handler = [read, letter](DeviceState& s, std::span<const std::uint8_t> request) {
        if (letter(request) || !read) return ReadSetting(s, request);
        return read(s, request);
    };
}

}  // namespace sim::snsrcfg
