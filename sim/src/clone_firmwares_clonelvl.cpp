/*
 * Derives further device profiles from built-in ones: two level transmitters from one base, and
 * one flowmeter each from the vortex and float bases. AddToBuiltinProfiles looks up each base,
 * which must already be in the list, and appends changed copies; a base that is absent is skipped.
 * Each copy gets a new identity, command handlers laid over or in place of the inherited ones, and
 * starting records. Handlers and starting records meet only through record names and sizes, so the
 * two must be changed together. Trim tables are written through a temporary DeviceState whose
 * records are copied out of the profile and back.
 */
#include "sim/clone_firmwares_clonelvl.h"

#include "record_rules.h"
#include "sim/b713_profile.h"
#include "sim/floatflow_profile.h"
#include "sim/information_records.h"
#include "sim/level73k5_profile.h"
#include "sim/linetrim_table.h"
#include "sim/vortex_profile.h"

#include <algorithm>
#include <string>

namespace sim::clonelvl {

namespace clonelvl_profiles {

using namespace sim::rules;

// Plain writes of records, echoed (the range, damping, units, serial
// number, alarm and display bytes and the maker's records).
void AddWrites(DeviceProfile& p, const std::vector<WriteRule>& rules) {
    // Each handler captures its rule by value, since the list is usually a local that is gone when
    // the command runs. An earlier handler of the same command is replaced.
    for (const WriteRule& r : rules)
        p.commands[r.command].handler = [r](DeviceState& s, std::span<const std::uint8_t> request) {
            return Write(r, s, request, {});
        };
}

// The range, damping and units over the pv record, the sensor's serial
// number over its record.
std::vector<WriteRule> RangeWrites(const std::string& sensor) {
    // Each copy gives request offset, record, record offset and length. Command 35 fills pv bytes
    // 2 to 10 (a unit and two floats), 34 fills bytes 11 to 14, and 44 rewrites just the unit at
    // byte 2.
    const std::string pv(kPvRecord);
    return {{35, 9, false, {{0, pv, 2, 9}}}, {34, 4, false, {{0, pv, 11, 4}}}, {44, 1, false, {{0, pv, 2, 1}}},
            {49, 3, false, {{0, sensor, 0, 3}}}};
}

// The take-over (201 sub-command 255) that closes the clone's writes.
void AcceptTakeOver(DeviceProfile& p) {
    Overlay(p, 201, [](DeviceState& s, std::span<const std::uint8_t> rq) -> std::optional<CommandReply> {
        // Length is tested before rq[2] is read; other sub-codes yield nullopt, so this handler
        // leaves them unanswered.
        if (rq.size() < 3 || !GuardOk(rq) || rq[2] != kTakeOverSubCommand) return std::nullopt;
        if (WriteProtected(s)) return CommandReply{kWriteProtected, {}};
        // The request is only acknowledged: no record changes here.
        return Echo(rq);
    });
}

// The result points into the vector and must not be used after a push_back; null means no such
// profile.
const DeviceProfile* Find(const std::vector<DeviceProfile>& profiles, std::string_view name) {
    const auto it = std::find_if(profiles.begin(), profiles.end(), [name](const DeviceProfile& p) { return p.name == name; });
    return it == profiles.end() ? nullptr : &*it;
}

// The 73K5's answers under the B713's identity.
DeviceProfile LevelFirmware(const DeviceProfile& level, std::string_view name, std::uint8_t revision,
                            std::uint32_t deviceId, const char* summary) {
    // A full copy, so commands and records not touched below answer as the base does.
    DeviceProfile p = level;
    p.name = std::string(name);
    p.summary = summary;
    p.identity.deviceType = b713::kDeviceType;
    p.identity.softwareRevision = revision;
    p.identity.deviceId = deviceId;
    p.tag = "LT-H518";
    p.descriptor = "H518 LEVEL";
    // A user trim of five points; the table holds all eleven.
    DeviceState state;
    // The trim functions take a DeviceState, so the records make a round trip. The trim is read
    // first to keep those of its members that are not set here.
    state.records = p.records;
    linetrim::LineTrim trim = linetrim::ReadUserTrim(state);
    // The count says how many points are in use and is independent of how many are stored.
    trim.count = 5;
    trim.points.clear();
    // Fills every place in the table, also those past the count: point 0 is 0/1.5, and the fifth
    // and last in use is 400/401.5.
    for (std::size_t i = 0; i < level73k5::kUserTrimPoints; ++i)
        trim.points.push_back({static_cast<float>(100 * i), static_cast<float>(100 * i) + 1.5f});
    linetrim::WriteUserTrim(state, trim);
    // Without this copy back the new trim would vanish with the temporary state.
    p.records = state.records;
    AcceptTakeOver(p);
    return p;
}

// Configuration tables of the H314 firmware beside the vortex flowmeter's:
// the output option (10: two bytes, a unit, a float), the pressure and
// temperature calibration pairs (26 to 29: two bytes, then unit and float
// twice), the cut-off and atmosphere values (33, 53: a float) and the
// code of table 49.
std::vector<ConfigRule> H314ConfigRules() {
    // Operands start at request byte 3, after two guard bytes and the sub-code, and go to the
    // start of that sub-code's own record. Length 12 thus covers request bytes 3 to 14.
    const auto rule = [](std::uint8_t sub, std::size_t length) {
        return ConfigRule{sub, {{3, ConfigRecordName(sub), 0, length}}};
    };
    // 7 is two bytes, a unit and a float; 12 adds a second unit and float.
    return {rule(10, 7), rule(26, 12), rule(27, 12), rule(28, 12), rule(29, 12), rule(33, 7), rule(53, 7),
            rule(49, 1)};
}

// Builds operands in the layout of the rules above: floats at 3 and 8, everything else zero,
// including the unit bytes at 2 and 7. The second value is ignored unless pair is set.
Bytes FloatOperands(float value, float second = 0.0f, bool pair = false) {
    Bytes b(pair ? 12 : 7, 0);
    PutFloat(b, 3, value);
    if (pair) PutFloat(b, 8, second);
    return b;
}

// A byte record read by a command and written back by the next one.
void AddRecordPair(DeviceProfile& p, std::uint8_t read, std::string_view record, std::size_t size) {
    // The handlers outlive this call, so they keep their own string and not the view.
    const std::string name(record);
    p.commands[read].handler = [name](DeviceState& s, std::span<const std::uint8_t>) {
        return Read(ReadRule{0, name}, s);
    };
    // The write command is the read command plus one, so 138 also installs 139. It expects no
    // guard: data starts at request byte 0.
    p.commands[static_cast<std::uint8_t>(read + 1)].handler = [name, size](DeviceState& s,
                                                                          std::span<const std::uint8_t> request) {
        if (request.size() < size) return CommandReply{kTooFewDataBytes, {}};
        if (WriteProtected(s)) return CommandReply{kWriteProtected, {}};
        // Asking for the record with its size makes room for the copy on the next line, even if no
        // record was there.
        Bytes& r = MutableRecord(s, name, size);
        std::copy_n(request.begin(), size, r.begin());
        return Echo(request.first(size));
    };
}

// The order of steps matters in two places: the records are swapped out and back around the trim,
// and a later handler for 139 replaces an earlier one.
DeviceProfile H314Firmware(const DeviceProfile& vortex) {
    DeviceProfile p = vortex;
    p.name = std::string(kH314ProfileName);
    p.summary = "the vortex flowmeter on the H314 firmware (B712) with its clone page";
    p.identity.deviceType = 0xB712;
    p.identity.softwareRevision = kH314SoftwareRevision;
    p.identity.deviceId = kH314DeviceId;
    p.tag = "FT-H314";
    p.descriptor = "H314 VORTEX";
    const std::vector<ConfigRule> rules = H314ConfigRules();
    // The size test guards the read of rq[2]. Both overlays hold copies of this test and of the
    // rules, so nothing refers to locals once the profile is returned; sub-codes without a rule
    // get nullopt.
    const auto handles = [rules](std::span<const std::uint8_t> rq) {
        return rq.size() >= 3 && GuardOk(rq) && FindConfigRule(rules, rq[2]) != nullptr;
    };
    Overlay(p, 202, [rules, handles](DeviceState& s, std::span<const std::uint8_t> rq) -> std::optional<CommandReply> {
        if (!handles(rq)) return std::nullopt;
        return ConfigRead(rules, s, rq);
    });
    Overlay(p, 201, [rules, handles](DeviceState& s, std::span<const std::uint8_t> rq) -> std::optional<CommandReply> {
        if (!handles(rq)) return std::nullopt;
        return ConfigWrite(rules, s, rq);
    });
    // These starting values must have the lengths given in H314ConfigRules: 7 for a single float,
    // 12 for a pair.
    p.records[ConfigRecordName(10)] = FloatOperands(5.0f);
    p.records[ConfigRecordName(26)] = FloatOperands(0.0f, 0.1f, true);
    p.records[ConfigRecordName(27)] = FloatOperands(1.0f, 1.02f, true);
    p.records[ConfigRecordName(28)] = FloatOperands(-20.0f, -19.5f, true);
    p.records[ConfigRecordName(29)] = FloatOperands(150.0f, 150.5f, true);
    p.records[ConfigRecordName(33)] = FloatOperands(0.5f);
    p.records[ConfigRecordName(53)] = FloatOperands(101.325f);
    p.records[ConfigRecordName(49)] = Bytes{2};
    // A linear correction of three points.
    DeviceState state;
    // Taken after the configuration records are set, because the whole record set is put back
    // below; a record added to p in between would be dropped.
    state.records = p.records;
    linetrim::LineTrim trim = linetrim::ReadUserTrim(state);
    trim.count = 3;
    // Five places are filled while the count puts only the first three in use.
    trim.points = {{10.0f, 10.5f}, {50.0f, 49.0f}, {90.0f, 91.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}};
    linetrim::WriteUserTrim(state, trim);
    p.records = state.records;
    // Alarm limits in percent, the alarm current, the two display bytes.
    Bytes limits(10, 0);
    // Two slots of a unit and a float, 5 bytes each: units at 0 and 5, floats at 1 and 6, 10 bytes
    // in all.
    limits[0] = 57;
    PutFloat(limits, 1, 110.0f);
    limits[5] = 57;
    PutFloat(limits, 6, -5.0f);
    p.records[std::string(kH314AlarmLimitsRecord)] = limits;
    p.records[std::string(kH314AlarmRecord)] = Bytes{1};
    p.records[std::string(kH314DisplayRecord)] = Bytes{3, 1};
    // Installs a read on 138 and an unguarded write on 139. AddWrites below then replaces 139 with
    // the 12-byte form whose data starts at byte 2, so this call must stay ahead of it.
    AddRecordPair(p, 138, kH314AlarmLimitsRecord, 10);
    const std::string limitsRecord(kH314AlarmLimitsRecord);
    std::vector<WriteRule> writes = RangeWrites("vortex/14");
    writes.push_back({139, 12, true, {{2, limitsRecord, 0, 10}}});
    AddWrites(p, writes);
    AddRecordPair(p, 162, kH314AlarmRecord, 1);
    AddRecordPair(p, 164, kH314DisplayRecord, 2);
    info::AddIdentityCommands(p, info::Identity{"VORTEX H314", 314001});
    info::AddConstructionRecord(p, info::Construction::Installation, Bytes{2, 4, 1, 0, 1, 1, 0, 0, 0, 0, 0});
    Bytes inspection{'W', 'A', 'N', 'G', 0, 0, 0, 0, 7, 8, 123, 9, 10, 125};
    // The record is 22 bytes: 8 of text, 6 numbers and 8 more of text, which stay zero here.
    inspection.resize(22, 0);
    info::AddInspectionRecord(p, inspection);
    return p;
}

// Indexed by set number: set 0 has two pairs (10 bytes), set 1 has three (15 bytes). Only 0 and 1
// are valid indexes.
constexpr std::size_t kSetPairs[] = {2, 3};
// A unit byte and a four-byte float.
constexpr std::size_t kPairSize = 5;
// Guard, set number and room for three pairs: 2 + 1 + 15 = 18. A write of the shorter set 0 must
// be this long too.
constexpr std::size_t kCharacteristicWriteSize = 2 + 1 + 3 * kPairSize;

// The reply is the set asked for, the set in use, then the pairs of the set asked for: 12 bytes
// for set 0 and 17 for set 1 with the starting records.
CommandReply ReadCharacteristic(DeviceState& s, std::span<const std::uint8_t> request) {
    if (request.empty()) return CommandReply{kTooFewDataBytes, {}};
    const std::uint8_t set = request[0];
    // Must come before kSetPairs is indexed with the set.
    if (set > 1) return CommandReply{kInvalidSelection, {}};
    Bytes reply{set, ByteAt(Record(s, kH6137CharacteristicInUse), 0)};
    const auto record = MutableRecord(s, CharacteristicRecord(set), kSetPairs[set] * kPairSize);
    reply.insert(reply.end(), record.begin(), record.end());
    return CommandReply{kOk, reply};
}

// Unlike the read, this request opens with the guard, so the set number is at byte 2. All checks
// come before the first change, so a refused request alters no record.
CommandReply WriteCharacteristic(DeviceState& s, std::span<const std::uint8_t> request) {
    if (request.size() < kCharacteristicWriteSize) return CommandReply{kTooFewDataBytes, {}};
    if (!GuardOk(request)) return CommandReply{kInvalidSelection, {}};
    const std::uint8_t set = request[2];
    if (set > 1) return CommandReply{kInvalidSelection, {}};
    if (WriteProtected(s)) return CommandReply{kWriteProtected, {}};
    Bytes& record = MutableRecord(s, CharacteristicRecord(set), kSetPairs[set] * kPairSize);
    // Set 0 takes request bytes 3 to 12; its bytes 13 to 17 are not stored, though the echo
    // repeats them.
    std::copy_n(request.begin() + 3, kSetPairs[set] * kPairSize, record.begin());
    // Writing a set also puts it in use, and the next read reports it in the second byte.
    MutableRecord(s, kH6137CharacteristicInUse, 1)[0] = set;
    return Echo(request.first(kCharacteristicWriteSize));
}

DeviceProfile H6137Firmware(const DeviceProfile& floatFlow) {
    DeviceProfile p = floatFlow;
    p.name = std::string(kH6137ProfileName);
    p.summary = "the float-type flowmeter on the H6137 firmware (B712) with its clone page";
    p.identity.deviceType = 0xB712;
    p.identity.softwareRevision = kH6137SoftwareRevision;
    p.identity.deviceId = kH6137DeviceId;
    p.tag = "FT-H6137";
    p.descriptor = "H6137 FLOW";
    p.commands[144].handler = ReadCharacteristic;
    p.commands[145].handler = WriteCharacteristic;
    p.records[std::string(kH6137CharacteristicInUse)] = Bytes{1};
    // The sizes must equal pairs times pair size, 2 * 5 and 3 * 5, as both characteristic handlers
    // count on them.
    Bytes set0(10, 0), set1(15, 0);
    set0[0] = 19;
    PutFloat(set0, 1, 40.0f);
    set0[5] = 57;
    PutFloat(set0, 6, 2.5f);
    set1[0] = 19;
    PutFloat(set1, 1, 60.0f);
    set1[5] = 57;
    PutFloat(set1, 6, 1.5f);
    set1[10] = 32;
    PutFloat(set1, 11, 20.0f);
    p.records[CharacteristicRecord(0)] = set0;
    p.records[CharacteristicRecord(1)] = set1;
    // A flow trim of six of its sixteen points.
    DeviceState state;
    state.records = p.records;
    linetrim::LineTrim trim = linetrim::ReadFlowLineTrim(state);
    trim.count = 6;
    trim.points.clear();
    // Fills the table to its full length: the sixth point, the last in use, is 20/20.25.
    for (std::size_t i = 0; i < linetrim::kFlowLineTrimPoints; ++i)
        trim.points.push_back({static_cast<float>(4 * i), static_cast<float>(4 * i) + 0.25f});
    linetrim::WriteFlowLineTrim(state, trim);
    p.records = state.records;
    // The float flowmeter keeps command 14's reply as "sensor".
    std::vector<WriteRule> writes = RangeWrites("sensor");
    // The 12-byte writes carry two guard bytes ahead of ten of data, the others start at byte 0.
    // Command 238 stores from record byte 1 on, leaving byte 0 as it was.
    const std::vector<WriteRule> settings{
        {139, 12, true, {{2, std::string(floatflow::kAlarmLimitsRecord), 0, 10}}},
        {163, 1, false, {{0, std::string(floatflow::kAlarmRecord), 0, 1}}},
        {165, 4, false, {{0, std::string(floatflow::kDisplayRecord), 0, 4}}},
        {238, 12, true, {{2, std::string(floatflow::kCustomUnitRecord), 1, 10}}}};
    writes.insert(writes.end(), settings.begin(), settings.end());
    AddWrites(p, writes);
    info::AddConstructionRecord(p, info::Construction::Installation, Bytes{1, 3, 2, 0, 1, 0, 1, 0, 0, 0, 0});
    // Fills all 22 bytes itself, so no padding is needed.
    Bytes inspection{'L', 'I', 'U', 0, 0, 0, 0, 0, 1, 2, 123, 31, 12, 99, 'F', 'L', 'O', 'W', '-', '6', '1', '7'};
    info::AddInspectionRecord(p, inspection);
    return p;
}

}  // namespace clonelvl_profiles

// Set 1 gives "h6137/characteristic/1". The handlers and the starting records both take the name
// from here, which keeps them on the same record.
std::string CharacteristicRecord(std::uint8_t set) { return "h6137/characteristic/" + std::to_string(set); }

void AddToBuiltinProfiles(std::vector<DeviceProfile>& profiles) {
    using namespace clonelvl_profiles;
    if (const DeviceProfile* level = Find(profiles, level73k5::kProfileName)) {
        // A copy, because the first push_back may move the vector's elements and leave level
        // dangling before the second profile is built.
        const DeviceProfile base = *level;
        profiles.push_back(LevelFirmware(base, kH518ProfileName, kH518SoftwareRevision, kH518DeviceId,
                                         "the maker's H518 level transmitter (B713) with a magnet float and a second float"));
        profiles.push_back(LevelFirmware(base, kH518DiagnosticProfileName, kH518DiagnosticSoftwareRevision,
                                         kH518DiagnosticDeviceId,
                                         "the H518 level transmitter (B713), firmware of the 73K5 tree's clone page"));
    }
    // The new profile is complete before push_back can move anything, so the pointer needs no copy
    // here. Each lookup is made afresh after the earlier additions.
    if (const DeviceProfile* vortex = Find(profiles, vortex::kProfileName)) profiles.push_back(H314Firmware(*vortex));
    if (const DeviceProfile* flow = Find(profiles, floatflow::kProfileName)) profiles.push_back(H6137Firmware(*flow));
}

}  // namespace sim::clonelvl
