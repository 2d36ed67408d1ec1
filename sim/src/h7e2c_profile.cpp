/*
 * Assembles the simulated temperature transmitter: its starting records, its command handlers and
 * a few functions through which the simulation can be steered from outside. Simple commands follow
 * tables of read and write rules, while commands 33, 201 and 202 wrap the handler installed before
 * them and pass on or adjust what it does. Handlers keep their data in named records of the device
 * state, so a write, a later read and the steering functions all meet in the same bytes. Because
 * of the wrapping, the order of the steps in MakeProfile matters.
 */
#include "sim/h7e2c_profile.h"

#include "platform/implementation_settings.h"
#include "record_rules.h"
#include "sim/general_commands.h"
#include "sim/information_records.h"
#include "sim/linetrim_table.h"
#include "sim/monitor_variables.h"
#include "sim/range_commands.h"
#include "sim/temp_profile.h"
#include "sim/trim_commands.h"

namespace sim::h7e2c {

namespace {

using namespace sim::rules;

constexpr std::uint8_t kDegC = 32, kMilliAmpere = 39, kPercent = 57;

// Static because the handlers in MakeProfile keep references to the single rules; the vector must
// live as long as any profile and must not be changed once built.
const std::vector<ReadRule>& ReadRules() {
    static const std::vector<ReadRule> rules{{20, std::string(kLongTagRecord)},
                                             {162, std::string(kOutputModeRecord)},
                                             {164, std::string(kDisplayRecord)},
                                             {189, std::string(kAlarmLevelRecord)},
                                             {138, std::string(kAlarmLimitRecord)}};
    return rules;
}

// Each write stores into a record that a read rule returns: 22 pairs with 20, 163 with 162, 165
// with 164, and 155 with 189. The alarm limits of command 138 have no write here. The same
// lifetime rule applies as for the read rules.
const std::vector<WriteRule>& WriteRules() {
    static const std::vector<WriteRule> rules{
        {22, 32, false, {{0, std::string(kLongTagRecord), 0, 32}}},
        {163, 1, false, {{0, std::string(kOutputModeRecord), 0, 1}}, std::nullopt, 1},
        {165, 4, false, {{0, std::string(kDisplayRecord), 0, 4}}},
        {155, 16, false, {{0, std::string(kAlarmLevelRecord), 0, 16}}},
    };
    return rules;
}

// The rows follow the 0 to 100 degC range: 50 % is 50 degC and 12 mA. The last numbers scale
// alike, 25 % being 25 degC and 16 * 0.25 = 4 mA.
std::vector<monitor::Variable> Variables() {
    return {{0, kMilliAmpere, 12.0f, 4.0f}, {1, kPercent, 50.0f, 25.0f}, {2, kDegC, 50.0f, 25.0f},
            {3, kDegC, 24.5f, 1.5f},        {9, kDegC, 50.1f, 25.0f}};
}

// The length is tested first so that reading byte 2 stays in bounds, which holds only while
// callers pass a length of at least 3.
bool Guarded(std::span<const std::uint8_t> request, std::size_t length, std::uint8_t sub) {
    return request.size() >= length && GuardOk(request) && request[2] == sub;
}

constexpr std::string_view kIdentificationRecord = "identification";
// Two guard bytes, the sub-code and 17 bytes of data.
constexpr std::size_t kConfigWriteSize = 20;
constexpr std::uint8_t kCalibrationDataSub = 64;
constexpr std::size_t kCalibrationDataLength = 12;   // three bytes, a float, a byte, a float

// Compares the opening bytes only, so a longer request with the same beginning also matches. The
// size test must come first, as std::equal reads as many request bytes as are expected.
bool IsIdentificationRequest(std::span<const std::uint8_t> request) {
    const auto& expected = korvane::GetImplementationSettings().identificationRequest;
    return request.size() >= expected.size() && std::equal(expected.begin(), expected.end(), request.begin());
}

// The maker's configuration commands by sub-code: the ones this transmitter
// keeps are answered here, every other request by the handler before.
void AddConfigSubCommands(DeviceProfile& p) {
    // The earlier handler is copied before the entry is overwritten; fetched later, it would be
    // the new handler calling itself without end.
    const CommandHandler read = p.commands[202].handler;
    p.commands[202].handler = [read](DeviceState& s, std::span<const std::uint8_t> request) -> CommandReply {
        if (Guarded(request, 5, kAnyShiftSub)) {
            Bytes reply{kAnyShiftSub, 0, 0, 0};
            const Bytes& shift = MutableRecord(s, kAnyShiftRecord, 4);
            reply.insert(reply.end(), shift.begin(), shift.end());
            return {0, reply};
        }
        // Tested ahead of sub-code 0, so a request that fits both gets the identification. It is
        // answered from a record, not from the constant, so that SetEmbeddedSwVersion takes
        // effect.
        if (IsIdentificationRequest(request)) {
            const Bytes& id = MutableRecord(s, kIdentificationRecord, 3);
            return {0, {0xFF, id[0], id[1], id[2]}};
        }
        if (Guarded(request, 5, 0)) {
            const Bytes& flags = MutableRecord(s, ConfigRecordName(0), 2);
            return {0, {0, flags[0], flags[1], 0}};
        }
        // The calibration data: four pairs of values, laid out as the
        // sensor trims' points (66 of the shared table is another record).
        for (std::uint8_t sub = kCalibrationDataSub; sub < kCalibrationDataSub + 4; ++sub)
            if (Guarded(request, 5, sub)) {
                Bytes reply{sub};
                const Bytes& data = MutableRecord(s, ConfigRecordName(sub), kCalibrationDataLength);
                reply.insert(reply.end(), data.begin(), data.end());
                return {0, reply};
            }
        if (Guarded(request, 5, kMakerCalibrationSub)) {
            // Busy (the second flag byte) for as many polls as were set.
            std::uint8_t& left = MutableRecord(s, kBusyPollsRecord, 1)[0];
            const std::uint8_t busy = left > 0 ? 1 : 0;
            if (left > 0) --left;
            return {0, {kMakerCalibrationSub, 0, busy, 0}};
        }
        return read ? read(s, request) : CommandReply{64, {}};
    };
    const CommandHandler write = p.commands[201].handler;
    p.commands[201].handler = [write](DeviceState& s, std::span<const std::uint8_t> request) -> CommandReply {
        if (Guarded(request, kConfigWriteSize, kAnyShiftSub)) {
            Bytes& shift = MutableRecord(s, kAnyShiftRecord, 4);
            // The shift's four bytes are request bytes 6 to 9; the read above returns them at
            // offset 4, after the sub-code and three zeros.
            std::copy(request.begin() + 6, request.begin() + 10, shift.begin());
            return {0, Bytes(request.begin(), request.begin() + kConfigWriteSize)};
        }
        // Copies a fixed 20 bytes, so it may be called only after the length check in the loop
        // below.
        const auto echo = [&request] { return CommandReply{0, Bytes(request.begin(), request.begin() + kConfigWriteSize)}; };
        for (const std::uint8_t sub : {std::uint8_t{0}, kTakeOverSubCommand, kMakerCalibrationSub}) {
            // A wrong guard or another sub-code does not end in a refusal here; the request drops
            // through to the handler that was installed before.
            if (request.size() < 3 || request[2] != sub || !GuardOk(request)) continue;
            if (request.size() < kConfigWriteSize) return {kTooFewDataBytes, {}};
            if (WriteProtected(s)) return {kWriteProtected, {}};
            if (sub == 0) {
                Bytes& flags = MutableRecord(s, ConfigRecordName(0), 2);
                flags[0] = request[3];
                flags[1] = request[4];
            } else if (sub == kTakeOverSubCommand) {
                std::uint8_t& count = MutableRecord(s, kTakeOverRecord, 1)[0];
                // Counts the take-overs in one byte, so 255 is followed by 0.
                count = static_cast<std::uint8_t>(count + 1);
            } else {
                Bytes& kept = MutableRecord(s, kMakerCalibrationRecord, kConfigWriteSize - 3);
                std::copy(request.begin() + 3, request.begin() + kConfigWriteSize, kept.begin());
                // Starts the busy countdown afresh: the setting is copied to the counter, which
                // the reads use up, and the setting itself remains for the next calibration.
                MutableRecord(s, kBusyPollsRecord, 1)[0] = MutableRecord(s, kBusyPollsSettingRecord, 1)[0];
            }
            return echo();
        }
        if (request.size() >= 3 && request[2] == kAnyShiftSub) return {5, {}};   // too few data bytes
        return write ? write(s, request) : CommandReply{64, {}};
    };
}

// Command 240: the transmitter stores its configuration; counted.
CommandReply StoreConfiguration(DeviceState& s, std::span<const std::uint8_t> request) {
    if (request.size() < 2) return {kTooFewDataBytes, {}};
    if (!GuardOk(request)) return {kInvalidSelection, {}};
    if (WriteProtected(s)) return {kWriteProtected, {}};
    // One byte again, wrapping from 255 to 0; nothing but this count changes in the state.
    std::uint8_t& count = MutableRecord(s, kBackupRecord, 1)[0];
    count = static_cast<std::uint8_t>(count + 1);
    return Echo(request.first(2));
}

}  // namespace

std::string ProcessRecord(std::uint8_t code) { return "process/" + std::to_string(code); }

// Fixes what command 33 reports for one variable. The five bytes, unit and then value, have the
// same layout as a reply slot after its code, so they can be copied straight in. The record stays
// in force until it is removed or set again.
void SetProcessValue(DeviceState& state, std::uint8_t code, std::uint8_t unit, float value) {
    Bytes& record = MutableRecord(state, ProcessRecord(code), 5);
    record[0] = unit;
    PutFloat(record, 1, value);
}

// Sets the number for later calibrations; a countdown already running is not touched, as the
// counter is loaded only by a maker calibration write.
void SetCalibrationBusyPolls(DeviceState& state, std::uint8_t polls) {
    MutableRecord(state, kBusyPollsSettingRecord, 1)[0] = polls;
}

void SetEmbeddedSwVersion(DeviceState& state, std::uint8_t version) {
    MutableRecord(state, kIdentificationRecord, 3)[0] = version;
}

// The state is const, so the record cannot be created on demand as the handlers do; an absent or
// short one counts as no shift.
float AnyShift(const DeviceState& state) {
    const auto found = state.records.find(kAnyShiftRecord);
    if (found == state.records.end() || found->second.size() < 4) return 0.0f;
    return GetFloat(found->second, 0);
}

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
    // The record starts with four bytes and each float is placed right at its end, at 4, 8 and 12,
    // giving 16 bytes in all.
    PutFloat(sensor, 4, 850.0f);
    PutFloat(sensor, 8, -200.0f);
    PutFloat(sensor, 12, 10.0f);
    p.records["sensor"] = sensor;
    Bytes longTag(32, 0);
    const std::string_view tag = "H7E2C LONG TAG";
    // The 14 characters leave 18 zero bytes behind them. A text of more than 32 would write past
    // the vector.
    std::copy(tag.begin(), tag.end(), longTag.begin());
    p.records[std::string(kLongTagRecord)] = longTag;
    p.records[std::string(kOutputModeRecord)] = Bytes{1};
    p.records[std::string(kDisplayRecord)] = Bytes{2, 0, 2, 1};
    Bytes alarms;
    // Each float goes to the current end, so the four values fill the 16 bytes that command 155
    // later overwrites as a whole.
    for (const float mA : {22.0f, 3.6f, 20.8f, 3.8f}) PutFloat(alarms, alarms.size(), mA);
    p.records[std::string(kAlarmLevelRecord)] = alarms;
    p.records[std::string(kAnyShiftRecord)] = Bytes(4, 0);
    p.records[std::string(kIdentificationRecord)] = Bytes(kIdentification.begin(), kIdentification.end());
    // Alarm limits 105 and -5 degC; no user calibration, no corrections.
    Bytes limits(10, 0);
    PutFloat(limits, 1, 105.0f);
    PutFloat(limits, 6, -5.0f);
    p.records[std::string(kAlarmLimitRecord)] = limits;
    p.records[ConfigRecordName(0)] = Bytes{0, 0};

    info::AddUniversalSettings(p);
    info::AddIdentityCommands(p, {"H7E2C TEMPERATURE TRANSMITTER", 720001});
    range::AddSensorWrites(p);
    // The loop variable is a reference to an element of the static vector, so capturing it by
    // reference is valid after the loop; with a copy in the loop it would dangle.
    for (const ReadRule& r : ReadRules())
        p.commands[r.command].handler = [&r](DeviceState& s, std::span<const std::uint8_t>) { return Read(r, s); };
    for (const WriteRule& r : WriteRules())
        p.commands[r.command].handler = [&r](DeviceState& s, std::span<const std::uint8_t> request) {
            return Write(r, s, request, {});
        };
    p.commands[169].handler = WriteProtect;
    p.commands[240].handler = StoreConfiguration;
    // A Pt100 on three wires, no cold junction, no wire resistance.
    temp::AddSensorSetup(p, temp::SensorSetup{0x01, 3, 0, 0.0f});
    // The moving variables, each overridden by a process record a test set.
    p.commands[33] = monitor::VariablesCommand(Variables());
    // The capture takes the old handler before the assignment replaces it.
    p.commands[33].handler = [moving = p.commands[33].handler](DeviceState& s, std::span<const std::uint8_t> request) {
        CommandReply reply = moving(s, request);
        constexpr std::size_t kSlot = 6;   // code, unit, value
        // Walks the reply in slots of six bytes and overwrites the five after the code when a
        // matching record exists. For variable 2 in the second slot, the record "process/2" goes
        // to reply bytes 7 to 11. A refused request is left alone, and so is an incomplete slot at
        // the end.
        for (std::size_t at = 0; reply.responseCode == 0 && at + kSlot <= reply.data.size(); at += kSlot) {
            const auto found = s.records.find(ProcessRecord(reply.data[at]));
            if (found == s.records.end() || found->second.size() < 5) continue;
            std::copy(found->second.begin(), found->second.begin() + 5, reply.data.begin() + static_cast<std::ptrdiff_t>(at + 1));
        }
        return reply;
    };
    general::AddSelfTest(p, general::kAllKeysUpSingle);
    // Must come after command 202 has its identification handler, because the wrapper takes over
    // whatever is installed at this moment as its fallback.
    AddConfigSubCommands(p);
    static constexpr std::uint8_t kUserCalibrationSubs[] = {linetrim::kUserTrimCountSub, linetrim::kUserTrimPointSub,
                                                            linetrim::kUserTrimDoneSub};
    constexpr std::size_t kUserCalibrationPoints = 5;
    linetrim::AddTableCommands(p, kUserCalibrationSubs, kUserCalibrationPoints);
    linetrim::AddTableCommands(p, linetrim::kOutputLinePointSubs);
    trim::AddLoopCurrentCommands(p, trim::LoopCommandNumbers{40, 45, 46});
    return p;
}

}  // namespace sim::h7e2c
