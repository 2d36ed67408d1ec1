// What the fixed-text review pages read of their instruments beside what
// the instruments' other pages need: the B711 of firmware 62 answers its
// unit record read without data as well (ReviewPage11 sends none), in the
// display's five-character form, and the
// vortex flowmeter answers the message, the final assembly number and the
// trim states of table 0 (ReviewPage14), and for its report the display
// (164), the alarm limits (138), the cut-off (table 10), the display mode
// (table 49), table 50, and the sensor trims of the pressure and
// temperature inputs (tables 26 to 29, 33 and 53, which 201 writes).
#include "sim/general_commands.h"
#include "sim/information_records.h"
#include "sim/linetrim_profiles.h"
#include "sim/linetrim_table.h"
#include "sim/vortex_profile.h"

#include "record_rules.h"

namespace sim::review_firmwares {

using namespace sim::rules;

// Firmware 62 answers the read without data from its display's unit: five
// LCD character codes, the factor (0.248642 for kPa), the unit block's code
// and float (ReviewPage11 reads it so); the guarded read stays the
// six-character record.
void AddUnguardedUnitRead(DeviceProfile& p) {
    Bytes unit{10, 15, 0, 26, 26};   // "KPA"
    PutFloat(unit, 5, 0.248642f);
    unit.resize(14, 0);
    p.records.emplace(std::string(general::kLcdCustomUnitRecord), unit);
    Overlay(p, 239, [](DeviceState& s, std::span<const std::uint8_t> request) -> std::optional<CommandReply> {
        if (!request.empty()) return std::nullopt;
        Bytes reply{0};
        const auto record = Record(s, general::kLcdCustomUnitRecord);
        reply.insert(reply.end(), record.begin(), record.end());
        return CommandReply{kOk, reply};
    });
}

// The vortex flowmeter's records that only the review report reads, kept
// as their replies carry them after the command's own bytes.
constexpr std::string_view kVortexDisplayRecord = "vortex/164";
constexpr std::string_view kVortexAlarmLimitsRecord = "vortex/138";
constexpr std::uint8_t kVortexReportTables[] = {0, 10, 49, 50};

void AddVortexReportRecords(DeviceProfile& p) {
    // Third line: the sensor value; the flow with two decimals.
    p.records[std::string(kVortexDisplayRecord)] = {4, 2, 0, 0};
    // The alarm limits in percent: the upper one first.
    Bytes limits{57, 0, 0, 0, 0, 57};
    PutFloat(limits, 1, 105.0f);
    limits.resize(10, 0);
    PutFloat(limits, 6, -5.0f);
    p.records[std::string(kVortexAlarmLimitsRecord)] = limits;
    // The cut-off: mode, two spare bytes, the value in percent.
    Bytes cutOff(7, 0);
    PutFloat(cutOff, 3, 1.5f);
    p.records[ConfigRecordName(10)] = cutOff;
    p.records[ConfigRecordName(49)] = {0};
    p.records[ConfigRecordName(50)] = Bytes(7, 0);
    p.commands[164].handler = [](DeviceState& s, std::span<const std::uint8_t>) {
        return Read(ReadRule{164, std::string(kVortexDisplayRecord)}, s);
    };
    p.commands[138].handler = [](DeviceState& s, std::span<const std::uint8_t>) {
        return Read(ReadRule{138, std::string(kVortexAlarmLimitsRecord)}, s);
    };
    // The pressure sensor's zero and full points, the temperature sensor's
    // low and high points, the small-pressure cut-off and the atmosphere.
    static constexpr std::uint8_t kSensorTrimSubs[] = {linetrim::kPressureZeroSub,  linetrim::kPressureFullSub,
                                                       linetrim::kTemperatureLowSub, linetrim::kTemperatureHighSub,
                                                       linetrim::kCutOffSub,         linetrim::kAtmosphereSub};
    linetrim::AddTableCommands(p, kSensorTrimSubs);
    DeviceState s;
    s.records = p.records;
    linetrim::WriteSensorTrimPoint(s, linetrim::kPressureZeroSub, {0.75f, 0.0f});
    linetrim::WriteSensorTrimPoint(s, linetrim::kPressureFullSub, {1650.5f, 1600.0f});
    linetrim::WriteSensorTrimPoint(s, linetrim::kTemperatureLowSub, {100.02f, 100.0f});
    linetrim::WriteSensorTrimPoint(s, linetrim::kTemperatureHighSub, {175.86f, 175.84f});
    linetrim::WriteSensorValue(s, linetrim::kCutOffSub, 2.5f);
    linetrim::WriteSensorValue(s, linetrim::kAtmosphereSub, 101.325f);
    p.records = s.records;
}

void AddVortexReviewReads(DeviceProfile& p) {
    info::AddIdentityCommands(p, info::Identity{"VORTEX B714", 0x000714});
    if (p.records.find(ConfigRecordName(0)) == p.records.end()) p.records[ConfigRecordName(0)] = {0x04, 0x00};
    AddVortexReportRecords(p);
    Overlay(p, 202, [](DeviceState& s, std::span<const std::uint8_t> request) -> std::optional<CommandReply> {
        if (request.size() < 3 || !GuardOk(request) || !Contains(kVortexReportTables, request[2])) return std::nullopt;
        Bytes reply{request[2]};
        const auto record = Record(s, ConfigRecordName(request[2]));
        reply.insert(reply.end(), record.begin(), record.end());
        return CommandReply{kOk, reply};
    });
}

void AddToBuiltinProfiles(std::vector<DeviceProfile>& profiles) {
    for (DeviceProfile& p : profiles) {
        if (p.name == linetrim::kProfileR62) AddUnguardedUnitRead(p);
        else if (p.name == vortex::kProfileName) AddVortexReviewReads(p);
    }
}

}  // namespace sim::review_firmwares
