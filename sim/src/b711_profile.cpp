/*
 * Builds the base pressure transmitter profile: its starting records and a handler for each
 * command it adds. Most handlers are rows of small rule tables, carried out by the shared
 * functions of record_rules.h on named byte records in the device state. ReadSettings and
 * WriteSettings translate the same records to and from plain values, so a command's write shows up
 * in the settings and the other way round. MakeProfile fills the records first, then installs the
 * table handlers, and last lets the helper layers add their own parts.
 */
#include "sim/b711_profile.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/implementation_settings.h"
#include "protocol/byte_order.h"
#include "protocol/genuineness.h"
#include "record_rules.h"
#include "sim/b711_process_values.h"
#include "sim/general_commands.h"
#include "sim/snsrcfg_profile.h"

namespace sim::b711 {

namespace {

using namespace sim::rules;
static_assert(kPvRecord == sim::b711::kPvRecord && kPvWriteProtectAt == sim::b711::kPvWriteProtectAt);
static_assert(kTakeOverRecord == sim::b711::kTakeOverRecord &&
              kRequestedRevisionRecord == sim::b711::kRequestedRevisionRecord);

// The range units the instrument accepts (its pressure and level units).
constexpr std::uint8_t kUnits[] = {1,   2,   3,   4,   5,   6,   7,   8,  9,  10, 11, 12, 13, 14,
                                   237, 238, 239, 240, 241, 242, 45, 49, 48, 44, 47, 32, 33, 253};

// The sensor's raw temperature and the slope it leaves the factory with:
// about 25 degC.
constexpr float kRawTemperature = -1033.0f;
// Raw value times slope gives the temperature: -1033 * -0.024208655 is about 25.008.
constexpr float kFactorySlope = -0.024208655f;

// The vector is static because the handlers made in MakeProfile keep references to its elements; a
// local or rebuilt table would leave them dangling.
const std::vector<ReadRule>& ReadRules() {
    static const std::vector<ReadRule> rules{
        {14, std::string(kSensorRecord)},   {15, std::string(kPvRecord)},
        {162, std::string(kAlarmRecord)},   {164, std::string(kDisplayRecord)},
        {184, std::string(kFunctionFlagsRecord)}, {128, std::string(kMakerInfoRecord)},
    };
    return rules;
}

// A row gives the command, the request bytes it needs, whether the guard prefix leads, the copies
// as request offset, record, record offset and byte count, and the offset of a unit byte if there
// is one. Command 35 thus moves 9 bytes to offset 2 of the PV record: the unit to 2, the upper
// value to 3 and the lower to 7. In 185 the data starts at 2, behind the guard prefix.
const std::vector<WriteRule>& WriteRules() {
    const std::string pv(kPvRecord);
    static const std::vector<WriteRule> rules{
        {34, 4, false, {{0, pv, 11, 4}}, std::nullopt},
        {35, 9, false, {{0, pv, 2, 9}}, 0},
        {44, 1, false, {{0, pv, 2, 1}}, 0},
        {47, 1, false, {{0, pv, 1, 1}}, std::nullopt},
        {163, 1, false, {{0, std::string(kAlarmRecord), 0, 1}}, std::nullopt},
        {165, 4, false, {{0, std::string(kDisplayRecord), 0, 4}}, std::nullopt},
        {185, 4, true, {{2, std::string(kFunctionFlagsRecord), 0, 1}}, std::nullopt},
    };
    return rules;
}

// Operands start at request byte 3. Sub-command 10 stores 7 bytes: the cut-off mode, a zero, the
// unit and a float at offset 3, the layout WriteSettings uses too. The take-over row lists no
// bytes to copy.
const std::vector<ConfigRule>& ConfigRules() {
    static const std::vector<ConfigRule> rules{
        {0, {{3, ConfigRecord(0), 0, 2}}},
        {10, {{3, ConfigRecord(10), 0, 7}}},
        {kTakeOverSubCommand, {}},
        TemperatureCorrectionRule(), PressureDirectionRule(), CommitRule(),
    };
    return rules;
}

// The records a backup keeps and a restore brings back.
const Backups& BackedUpRecords() {
    // These are the six records that ReadSettings and WriteSettings work on. A setting kept in a
    // further record has to be listed here too, or a backup leaves it out.
    static const Backups backups{{std::string(kPvRecord), std::string(kAlarmRecord), std::string(kDisplayRecord),
                                  std::string(kFunctionFlagsRecord), ConfigRecord(0), ConfigRecord(10)}};
    return backups;
}

// Self test, key test and additional functions: the temperature correction
// starts at the factory slope, the pressure direction forward.
void AddGeneralCommands(DeviceProfile& p) {
    general::AddSelfTest(p, general::kAllKeysUpPaired);
    general::AddRawTemperature(p, kRawTemperature);
    general::AddSixCharCustomUnit(p);
    Bytes correction(12, 0);
    PutFloat(correction, 3, kFactorySlope);
    p.records[ConfigRecord(8)] = correction;
    p.records[ConfigRecord(192)] = Bytes{0, 0};
}

// Answers the challenge with its own prefix, the computed answer words and the signature from the
// implementation settings, in that order. A stored fault spoils one of these three parts and
// leaves the other two correct.
CommandReply Genuineness(DeviceState& state, std::span<const std::uint8_t> request) {
    // Must come first: the guard check, request[2] and first<>() below all rely on this many bytes
    // being present. Bytes beyond the challenge are ignored.
    if (request.size() < hart::kChallengeSize) return CommandReply{kTooFewDataBytes, {}};
    if (!GuardOk(request) || request[2] != hart::kGenuinenessCommand) return CommandReply{kInvalidSelection, {}};
    const auto challenge = request.first<hart::kChallengeSize>();
    const hart::Answer answer = hart::GenuinenessAnswer(challenge);
    const auto faultRecord = Record(state, kGenuinenessFaultRecord);
    // No record means no fault. A stored byte that matches none of the named faults has no effect
    // either, since each one is compared separately.
    const auto fault = faultRecord.empty() ? GenuinenessFault::None : static_cast<GenuinenessFault>(faultRecord[0]);

    Bytes reply(challenge.begin(), challenge.begin() + hart::kGenuinenessPrefixSize);
    for (std::size_t k = 0; k < answer.size(); ++k) {
        std::uint16_t word = answer[k];
        // Changing the first word is enough to make the answer wrong; the cast lets 0xFFFF wrap to
        // 0, which still differs.
        if (k == 0 && fault == GenuinenessFault::WrongAnswer) word = static_cast<std::uint16_t>(word + 1);
        // High byte first: the word 0x1234 goes out as 0x12, 0x34.
        reply.push_back(static_cast<std::uint8_t>(word >> 8));
        reply.push_back(static_cast<std::uint8_t>(word));
    }
    const auto& signature = korvane::GetImplementationSettings().genuinenessSignature;
    reply.insert(reply.end(), signature.begin(), signature.end());
    if (fault == GenuinenessFault::WrongPrefix) reply[0] ^= 0xFF;
    // Prefix plus answer bytes is the index of the first signature byte, so the reply has to be
    // complete before this line. Flipping bit 0x20 changes that byte and keeps the length.
    if (fault == GenuinenessFault::WrongSignature) reply[hart::kGenuinenessPrefixSize + hart::kAnswerSize] ^= 0x20;
    return CommandReply{kOk, reply};
}

}  // namespace

std::string ConfigRecord(std::uint8_t subCommand) { return ConfigRecordName(subCommand); }

std::string BackupRecord(std::string_view record) { return BackupRecordName(record); }

Settings ReadSettings(const DeviceState& state) {
    Settings s;
    const auto pv = Record(state, kPvRecord);
    s.alarmSelection = ByteAt(pv, 0);
    s.transferFunction = ByteAt(pv, 1);
    ReadPvRange(pv, s);
    s.alarmCurrent = ByteAt(Record(state, kAlarmRecord), 0);
    const auto display = Record(state, kDisplayRecord);
    for (std::size_t k = 0; k < s.display.size(); ++k) s.display[k] = ByteAt(display, k);
    s.functionFlags = ByteAt(Record(state, kFunctionFlagsRecord), 0);
    const auto config0 = Record(state, ConfigRecord(0));
    s.configByte1 = ByteAt(config0, 0);
    s.configByte2 = ByteAt(config0, 1);
    const auto config10 = Record(state, ConfigRecord(10));
    s.cutOffMode = ByteAt(config10, 0);
    s.cutOffValue = GetFloat(config10, 3);
    return s;
}

// Each record is requested with its full size before fixed offsets are written, so this also works
// on a state without records, as MakeProfile uses it.
void WriteSettings(DeviceState& state, const Settings& s) {
    Bytes& pv = MutableRecord(state, kPvRecord, kPvRecordSize);
    pv[0] = s.alarmSelection;
    pv[1] = s.transferFunction;
    WritePvRange(pv, s);
    MutableRecord(state, kAlarmRecord, 1)[0] = s.alarmCurrent;
    Bytes& display = MutableRecord(state, kDisplayRecord, s.display.size());
    std::copy(s.display.begin(), s.display.end(), display.begin());
    MutableRecord(state, kFunctionFlagsRecord, 1)[0] = s.functionFlags;
    Bytes& config0 = MutableRecord(state, ConfigRecord(0), 2);
    config0[0] = s.configByte1;
    config0[1] = s.configByte2;
    Bytes& config10 = MutableRecord(state, ConfigRecord(10), 7);
    config10[0] = s.cutOffMode;
    config10[1] = 0;
    config10[2] = 57;   // per cent
    PutFloat(config10, 3, s.cutOffValue);
}

// The fault stays in the state and applies to each later handshake until another value is stored;
// None restores the correct reply.
void SetGenuinenessFault(DeviceState& state, GenuinenessFault fault) {
    MutableRecord(state, kGenuinenessFaultRecord, 1)[0] = static_cast<std::uint8_t>(fault);
}

DeviceProfile MakeProfile() {
    DeviceProfile p;
    p.name = std::string(kProfileName);
    p.summary = "the maker's B711 pressure transmitter (HART 7, basic settings)";
    p.identity = Identity{.manufacturer = kManufacturer, .deviceType = kDeviceType, .deviceId = kDeviceId,
                          .hartRevision = 7, .deviceRevision = 1, .softwareRevision = kSoftwareRevision,
                          .hardwareRevision = 0x11, .configChangeCounter = 3, .distributor = kManufacturer};
    p.tag = "PT-B711";
    p.descriptor = "B711 PRESSURE";
    p.date = {16, 12, 126};
    p.commands = UniversalCommands();

    DeviceState initial;
    // Lays out the settings records with their defaults; the bytes that are not part of Settings,
    // such as the distributor code, are put in afterwards.
    WriteSettings(initial, Settings{});
    Bytes& pv = MutableRecord(initial, kPvRecord, kPvRecordSize);
    pv[16] = static_cast<std::uint8_t>(kManufacturer);   // distributor code (its low byte in the HART 5 field)
    // Sensor: serial number, limit unit (kPa), upper and lower limit, minimum span.
    Bytes sensor{0x01, 0x23, 0x45, 12};
    // Four leading bytes and three floats make 16, with the floats at 4, 8 and 12.
    sensor.resize(16);
    PutFloat(sensor, 4, 4000.0f);
    PutFloat(sensor, 8, -100.0f);
    PutFloat(sensor, 12, 10.0f);
    initial.records[std::string(kSensorRecord)] = sensor;
    // The maker's information: identification, software revision, build date.
    initial.records[std::string(kMakerInfoRecord)] =
        Bytes{kIdentification[0], kIdentification[1], kIdentification[2], kSoftwareRevision, 26, 12, 16, 0};
    initial.records[ConfigRecord(kTakeOverSubCommand)] = Bytes(kIdentification.begin(), kIdentification.end());
    // This assignment replaces the whole record set. The helper layers further down write into p
    // directly, so they must run after it or their records would be lost.
    p.records = initial.records;

    for (const ReadRule& r : ReadRules()) {
        // Captures the element of the static table, not a copy, which is valid because that table
        // lives as long as the program.
        p.commands[r.command].handler = [&r](DeviceState& s, std::span<const std::uint8_t>) { return Read(r, s); };
    }
    for (const WriteRule& r : WriteRules()) {
        p.commands[r.command].handler = [&r](DeviceState& s, std::span<const std::uint8_t> request) {
            // Damping requests get a first look by SpecialDamping, which also works with the
            // backup list. If it returns a reply, that is the answer and no ordinary write
            // happens; otherwise the rule runs as for the other commands.
            if (r.command == 34)
                if (auto special = SpecialDamping(s, request, BackedUpRecords())) return *special;
            return Write(r, s, request, kUnits);
        };
    }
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
    p.commands[hart::kGenuinenessCommand].handler = Genuineness;
    AddGeneralCommands(p);
    // The sensor front end: amplification, excitation and work mode behind
    // the letters '@' to 'D', the current code on the 2.0 mA scale (code 72).
    snsrcfg::AddSensorLetters(p, snsrcfg::CurrentScale::Base, snsrcfg::SensorSettings{});
    // Installs commands 1 and 2. They read the PV record on each call, so a range written by 35
    // counts in the next current reading unless a current is pinned.
    AddProcessValueCommands(p);
    return p;
}

}  // namespace sim::b711
