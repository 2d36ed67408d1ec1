#include "sim/trim_commands.h"

#include <tuple>
#include <utility>

#include "record_rules.h"

namespace sim::trim {

namespace {

using namespace sim::rules;

constexpr std::uint8_t kFlagsSub = 0;
constexpr std::uint8_t kLowerSub = 6;
constexpr std::uint8_t kUpperSub = 7;
constexpr std::uint8_t kOffsetSub = 9;
constexpr std::uint8_t kOffsetModeSub = 66;
constexpr std::uint8_t kValueUnitSub = 70;
constexpr std::uint8_t kCommitSub = 254;
constexpr std::uint8_t kValuesChannel = 1;

constexpr std::uint8_t kMeasuredSelector = 3;
constexpr std::uint8_t kRawSelector = 5;
constexpr std::uint8_t kChannelMeasuredSelector = 6;
// The user trim pages' live value: the measured value, in kPa as the
// instrument keeps its points.
constexpr std::uint8_t kUserTrimSelector = 1;
constexpr std::uint8_t kKilopascalCode = 12;

// Units per base unit, for the standard values a trim command carries in
// the range unit.  A unit missing here is taken as the base unit.
struct PerBase {
    std::uint8_t code;
    float perBase;
};
constexpr PerBase kPerKilopascal[] = {{12, 1.0f}, {11, 1000.0f}, {237, 0.001f}, {7, 0.01f}, {8, 10.0f},
                                      {6, 0.1450377f}};
constexpr PerBase kPerMillimetre[] = {{49, 1.0f}, {48, 0.1f}, {45, 0.001f}, {44, 1.0f / 304.8f}, {47, 1.0f / 25.4f}};

float ToBase(BaseUnit base, std::uint8_t unit, float value) {
    const std::span<const PerBase> table =
        base == BaseUnit::Kilopascal ? std::span<const PerBase>(kPerKilopascal) : std::span<const PerBase>(kPerMillimetre);
    for (const PerBase& p : table)
        if (p.code == unit) return value / p.perBase;
    return value;
}

std::uint8_t& FlagsByte(DeviceState& state) { return MutableRecord(state, ConfigRecordName(kFlagsSub), 2)[0]; }

float PointAt(const DeviceState& state, std::size_t index) { return GetFloat(Record(state, kPointsRecord), index * 4); }
void SetPoint(DeviceState& state, std::size_t index, float value) {
    PutFloat(MutableRecord(state, kPointsRecord, 16), index * 4, value);
}

float Measured(const DeviceState& state) { return GetFloat(Record(state, kLiveRecord), 0); }

// A reply of two values laid out as the pages read them: the sub-command,
// three bytes, the first value at 4, a byte, the second at 9.
Bytes PairReply(std::uint8_t sub, std::uint8_t byte1, std::uint8_t byte3, float first, float second) {
    Bytes reply{sub, byte1, 0, byte3};
    PutFloat(reply, 4, first);
    reply.push_back(0);
    PutFloat(reply, 9, second);
    return reply;
}

// 202 for the sub-commands of the layer; nothing for the others.
std::optional<CommandReply> TrimRead(const Options& o, const DeviceState& state, std::span<const std::uint8_t> request) {
    const std::uint8_t sub = request[2];
    const std::uint8_t channel = request.size() > 3 ? request[3] : 0;
    const bool channelForm = o.addressing == Addressing::Channel;
    const std::uint8_t byte1 = channelForm ? channel : 0;
    const bool holdsValues = !channelForm || channel == kValuesChannel;
    switch (sub) {
    case kLowerSub:
    case kUpperSub: {
        if (!holdsValues) return CommandReply{kInvalidSelection, {}};
        const std::size_t first = sub == kLowerSub ? 0 : 2;
        return CommandReply{kOk, PairReply(sub, byte1, 0, PointAt(state, first), PointAt(state, first + 1))};
    }
    case kOffsetSub: {
        if (!holdsValues) return CommandReply{kInvalidSelection, {}};
        Bytes reply{sub, byte1, 0, 0};
        PutFloat(reply, 4, GetFloat(Record(state, kOffsetRecord), 0));
        return CommandReply{kOk, reply};
    }
    case kOffsetModeSub:
        if (channelForm) return std::nullopt;
        return CommandReply{kOk, Bytes{sub, ByteAt(Record(state, kOffsetModeRecord), 0)}};
    case kValueUnitSub: {
        if (!channelForm) return std::nullopt;
        // Every row reports the unit; the range of the values is the trim span.
        const std::uint8_t unit = ByteAt(Record(state, kValueUnitRecord), 0);
        const bool values = channel == kValuesChannel;
        return CommandReply{kOk, PairReply(sub, channel, unit, values ? PointAt(state, 1) : 0.0f,
                                           values ? PointAt(state, 3) : 0.0f)};
    }
    default: return std::nullopt;
    }
}

// 201 for the sub-commands of the layer; nothing for the others.
std::optional<CommandReply> TrimWrite(const Options& o, DeviceState& state, std::span<const std::uint8_t> request) {
    const std::uint8_t sub = request[2];
    const bool channelForm = o.addressing == Addressing::Channel;
    const bool points = channelForm && (sub == kLowerSub || sub == kUpperSub);
    if (!points && sub != kOffsetSub && !(sub == kCommitSub && !channelForm)) return std::nullopt;
    // A commit carries no data; the point and offset writes their whole block.
    if (request.size() < (sub == kCommitSub && !points ? 3u : 20u)) return CommandReply{kTooFewDataBytes, {}};
    if (WriteProtected(state)) return CommandReply{kWriteProtected, {}};
    if (channelForm && request[3] != kValuesChannel) return CommandReply{kInvalidSelection, {}};
    if (points) {
        const std::size_t first = sub == kLowerSub ? 0 : 2;
        SetPoint(state, first, GetFloat(request, 6));
        SetPoint(state, first + 1, GetFloat(request, 11));
    } else if (sub == kOffsetSub) {
        PutFloat(MutableRecord(state, kOffsetRecord, 4), 0, GetFloat(request, 6));
    } else {
        std::uint8_t& count = MutableRecord(state, kCommitRecord, 1)[0];
        count = static_cast<std::uint8_t>(count + 1);
    }
    return Echo(request);
}

// Command 200: the live values by selector.
std::optional<CommandReply> LiveValue(const Options& o, const DeviceState& state, std::span<const std::uint8_t> request) {
    if (request.empty()) return std::nullopt;
    const std::uint8_t selector = request[0];
    const auto live = Record(state, kLiveRecord);
    float value;
    if (selector == kUserTrimSelector) {
        Bytes reply{selector, kKilopascalCode};
        PutFloat(reply, 2, GetFloat(live, 0));
        return CommandReply{kOk, reply};
    }
    if (selector == kMeasuredSelector) value = GetFloat(live, 0);
    else if (o.addressing == Addressing::Channel && selector == kRawSelector) value = GetFloat(live, 4);
    else if (o.addressing == Addressing::Channel && selector == kChannelMeasuredSelector) value = GetFloat(live, 0);
    else return std::nullopt;
    Bytes reply{selector, 0};
    PutFloat(reply, 2, value);
    return CommandReply{kOk, reply};
}

// Commands 131 and 130: the typed standard value in the range unit; the
// raw value is what the sensor reads now.
CommandReply SensorTrim(const Options& o, DeviceState& state, std::span<const std::uint8_t> request, bool lower) {
    if (request.size() < 5) return CommandReply{kTooFewDataBytes, {}};
    if (WriteProtected(state)) return CommandReply{kWriteProtected, {}};
    const std::size_t first = lower ? 0 : 2;
    SetPoint(state, first, Measured(state));
    SetPoint(state, first + 1, ToBase(o.base, request[0], GetFloat(request, 1)));
    FlagsByte(state) |= lower ? kLowerTrimmed : kUpperTrimmed;
    return Echo(request.first(5));
}

// Command 43: the present reading becomes the zero.
CommandReply ZeroTrim(DeviceState& state) {
    if (WriteProtected(state)) return CommandReply{kWriteProtected, {}};
    PutFloat(MutableRecord(state, kOffsetRecord, 4), 0, Measured(state));
    FlagsByte(state) |= kZeroTrimmed;
    return CommandReply{kOk, {}};
}

CommandReply UnitRecordReply(UnitRecord layout, const DeviceState& state, std::span<const std::uint8_t> request) {
    const float divisor = GetFloat(Record(state, kUnitDivisorRecord), 0);
    Bytes reply{0};
    if (layout == UnitRecord::GuardedSixChar) {
        if (request.size() < 2) return CommandReply{kTooFewDataBytes, {}};
        if (!GuardOk(request)) return CommandReply{kInvalidSelection, {}};
        for (const char c : std::string_view("kPa   ")) reply.push_back(static_cast<std::uint8_t>(c));
        PutFloat(reply, 7, 1.0f);
        PutFloat(reply, 11, divisor);
    } else {
        for (const char c : std::string_view("kPa  ")) reply.push_back(static_cast<std::uint8_t>(c));
        PutFloat(reply, 6, 1.0f);
        reply.push_back(0);
        PutFloat(reply, 11, divisor);
        reply.push_back(0);
        PutFloat(reply, 16, 1.0f);
    }
    return CommandReply{kOk, reply};
}

bool GuardedSubCommand(std::span<const std::uint8_t> request) { return request.size() >= 3 && GuardOk(request); }

}  // namespace

TrimState ReadTrim(const DeviceState& state) {
    TrimState t;
    const auto flags = Record(state, ConfigRecordName(kFlagsSub));
    t.flags = ByteAt(flags, 0);
    t.flagsAux = ByteAt(flags, 1);
    t.lowerRaw = PointAt(state, 0);
    t.lowerStandard = PointAt(state, 1);
    t.upperRaw = PointAt(state, 2);
    t.upperStandard = PointAt(state, 3);
    t.offset = GetFloat(Record(state, kOffsetRecord), 0);
    t.offsetMode = ByteAt(Record(state, kOffsetModeRecord), 0);
    t.valueUnit = ByteAt(Record(state, kValueUnitRecord), 0);
    t.measured = GetFloat(Record(state, kLiveRecord), 0);
    t.raw = GetFloat(Record(state, kLiveRecord), 4);
    t.unitDivisor = GetFloat(Record(state, kUnitDivisorRecord), 0);
    return t;
}

void WriteTrim(DeviceState& state, const TrimState& t) {
    Bytes& flags = MutableRecord(state, ConfigRecordName(kFlagsSub), 2);
    flags[0] = t.flags;
    flags[1] = t.flagsAux;
    SetPoint(state, 0, t.lowerRaw);
    SetPoint(state, 1, t.lowerStandard);
    SetPoint(state, 2, t.upperRaw);
    SetPoint(state, 3, t.upperStandard);
    PutFloat(MutableRecord(state, kOffsetRecord, 4), 0, t.offset);
    MutableRecord(state, kOffsetModeRecord, 1)[0] = t.offsetMode;
    MutableRecord(state, kValueUnitRecord, 1)[0] = t.valueUnit;
    Bytes& live = MutableRecord(state, kLiveRecord, 8);
    PutFloat(live, 0, t.measured);
    PutFloat(live, 4, t.raw);
    PutFloat(MutableRecord(state, kUnitDivisorRecord, 4), 0, t.unitDivisor);
}

void AddTrimCommands(DeviceProfile& p, const Options& o) {
    DeviceState initial;
    initial.records = p.records;
    TrimState t = ReadTrim(initial);   // keeps the flags the profile starts with
    t.lowerStandard = 0.0f;
    t.upperRaw = t.upperStandard = 100.0f;
    t.valueUnit = 105;
    t.measured = 0.0f;
    t.unitDivisor = 1.0f;
    WriteTrim(initial, t);
    p.records = initial.records;

    Overlay(p, 202, [o](DeviceState& s, std::span<const std::uint8_t> r) -> std::optional<CommandReply> {
        return GuardedSubCommand(r) ? TrimRead(o, s, r) : std::nullopt;
    });
    Overlay(p, 201, [o](DeviceState& s, std::span<const std::uint8_t> r) -> std::optional<CommandReply> {
        return GuardedSubCommand(r) ? TrimWrite(o, s, r) : std::nullopt;
    });
    Overlay(p, 200, [o](DeviceState& s, std::span<const std::uint8_t> r) { return LiveValue(o, s, r); });
    if (o.addressing == Addressing::Direct) {
        p.commands[131].handler = [o](DeviceState& s, std::span<const std::uint8_t> r) { return SensorTrim(o, s, r, true); };
        p.commands[130].handler = [o](DeviceState& s, std::span<const std::uint8_t> r) { return SensorTrim(o, s, r, false); };
        p.commands[43].handler = [](DeviceState& s, std::span<const std::uint8_t>) { return ZeroTrim(s); };
    }
}

void SetUnitRecord(DeviceProfile& p, UnitRecord layout) {
    // No trim page of this firmware reads the unit record; what the profile
    // answers for other pages stays.
    if (layout == UnitRecord::None) return;
    // A profile that keeps a custom unit of its own answers the guarded
    // request from it (its density is the divisor); the trim layer adds only
    // the unguarded short form some trim pages send.
    const auto own = p.commands.find(239);
    if (own != p.commands.end() && own->second.handler) {
        if (layout == UnitRecord::GuardedSixChar) return;
        Overlay(p, 239, [layout](DeviceState& s, std::span<const std::uint8_t> r) -> std::optional<CommandReply> {
            if (!r.empty()) return std::nullopt;
            return UnitRecordReply(layout, s, r);
        });
        return;
    }
    p.commands[239] = CommandEntry{{}, [layout](DeviceState& s, std::span<const std::uint8_t> r) {
                                       return UnitRecordReply(layout, s, r);
                                   }};
}

void AddToBuiltinProfiles(std::vector<DeviceProfile>& profiles) {
    for (DeviceProfile& p : profiles) {
        if (p.name == "b711" || p.name == "b711r07" || p.name == "b711r11" || p.name == "b711r13" ||
            p.name == "b711r25") {
            AddTrimCommands(p, Options{Addressing::Direct, BaseUnit::Kilopascal});
            // The first firmware reads its unit record behind the guard prefix,
            // revision 07 without it; revision 11 has none.
            if (p.name == "b711" || p.name == "b711r13") SetUnitRecord(p, UnitRecord::GuardedSixChar);
            if (p.name == "b711r07" || p.name == "b711r25") SetUnitRecord(p, UnitRecord::UnguardedFiveChar);
        } else if (p.name == "b713" || p.name == "b713-cutoff") {
            AddTrimCommands(p, Options{Addressing::Direct, BaseUnit::Millimetre});
        } else if (p.name == "density") {
            AddTrimCommands(p, Options{Addressing::Channel, BaseUnit::Kilopascal});
            AddLoopCurrentCommands(p, LoopCommandNumbers{140, 145, 146});
        } else if (p.name == "generic") {
            AddNormalTrimCommands(p);
            AddLoopCurrentCommands(p, LoopCommandNumbers{40, 45, 46});
        }
    }
}

// --- the common-practice commands ---------------------------------------------

PrimaryValue ReadPrimary(const DeviceState& state) {
    const auto record = Record(state, kPrimaryRecord);
    return PrimaryValue{ByteAt(record, 0), GetFloat(record, 1)};
}

void WritePrimary(DeviceState& state, const PrimaryValue& pv) {
    Bytes& record = MutableRecord(state, kPrimaryRecord, 5);
    record[0] = pv.unit;
    PutFloat(record, 1, pv.value);
}

void AddNormalTrimCommands(DeviceProfile& p) {
    DeviceState initial;
    initial.records = p.records;
    if (Record(initial, kPvRecord).empty()) {
        Bytes pv(kPvRecordSize, 0);
        pv[2] = 12;   // kPa
        PutFloat(pv, 3, 100.0f);
        PutFloat(pv, 7, 0.0f);
        PutFloat(pv, 11, 1.0f);
        initial.records[std::string(kPvRecord)] = pv;
    }
    if (Record(initial, "sensor").empty()) {
        Bytes sensor{0x00, 0x12, 0x34, 12};
        PutFloat(sensor, 4, 1000.0f);
        PutFloat(sensor, 8, -100.0f);
        PutFloat(sensor, 12, 5.0f);
        initial.records["sensor"] = sensor;
    }
    if (Record(initial, kPrimaryRecord).empty()) WritePrimary(initial, PrimaryValue{12, 42.5f});
    p.records = initial.records;

    const auto addRead = [&p](std::uint8_t command, std::string record) {
        if (p.commands.count(command) != 0) return;
        p.commands[command].handler = [record = std::move(record)](DeviceState& s, std::span<const std::uint8_t>) {
            const auto bytes = Record(s, record);
            return CommandReply{kOk, Bytes(bytes.begin(), bytes.end())};
        };
    };
    if (p.commands.count(1) == 0)
        p.commands[1].handler = [](DeviceState& s, std::span<const std::uint8_t>) {
            const PrimaryValue pv = ReadPrimary(s);
            Bytes reply{pv.unit};
            PutFloat(reply, 1, pv.value);
            return CommandReply{kOk, reply};
        };
    addRead(14, "sensor");
    addRead(15, std::string(kPvRecord));
    // 36 and 37: the range value becomes the present PV.
    for (const auto& [command, at] : {std::pair<std::uint8_t, std::size_t>{36, 3}, {37, 7}}) {
        p.commands[command].handler = [at = at](DeviceState& s, std::span<const std::uint8_t>) {
            if (WriteProtected(s)) return CommandReply{kWriteProtected, {}};
            PutFloat(MutableRecord(s, kPvRecord, kPvRecordSize), at, ReadPrimary(s).value);
            return CommandReply{kOk, {}};
        };
    }
    p.commands[43].handler = [](DeviceState& s, std::span<const std::uint8_t>) {
        if (WriteProtected(s)) return CommandReply{kWriteProtected, {}};
        PrimaryValue pv = ReadPrimary(s);
        pv.value = 0.0f;
        WritePrimary(s, pv);
        return CommandReply{kOk, {}};
    };
}

// --- the loop current commands --------------------------------------------------

namespace {

constexpr std::uint8_t kNotInFixedCurrentMode = 9;

// The reply echoes the current the output now holds.
CommandReply CurrentReply(float milliampere) {
    Bytes reply;
    PutFloat(reply, 0, milliampere);
    return CommandReply{kOk, reply};
}

}  // namespace

LoopState ReadLoop(const DeviceState& state) {
    const auto trims = Record(state, kLoopTrimRecord);
    return LoopState{GetFloat(Record(state, kLoopFixedRecord), 0), GetFloat(trims, 0), GetFloat(trims, 4)};
}

void AddLoopCurrentCommands(DeviceProfile& p, const LoopCommandNumbers& n) {
    p.commands[n.fixedCurrent].handler = [](DeviceState& s, std::span<const std::uint8_t> r) {
        if (r.size() < 4) return CommandReply{kTooFewDataBytes, {}};
        const float current = GetFloat(r, 0);
        PutFloat(MutableRecord(s, kLoopFixedRecord, 4), 0, current);
        return CurrentReply(current);
    };
    for (const auto& [command, point, at] : {std::tuple<std::uint8_t, float, std::size_t>{n.trimAt4, 4.0f, 0},
                                            {n.trimAt20, 20.0f, 4}}) {
        p.commands[command].handler = [point = point, at = at](DeviceState& s, std::span<const std::uint8_t> r) {
            if (r.size() < 4) return CommandReply{kTooFewDataBytes, {}};
            if (WriteProtected(s)) return CommandReply{kWriteProtected, {}};
            if (GetFloat(Record(s, kLoopFixedRecord), 0) != point) return CommandReply{kNotInFixedCurrentMode, {}};
            const float measured = GetFloat(r, 0);
            PutFloat(MutableRecord(s, kLoopTrimRecord, 8), at, measured);
            return CurrentReply(measured);
        };
    }
}

}  // namespace sim::trim
