/*
 * Builds the simulated profiles of the B712 flow transmitters with a user unit factor, in three
 * forms that differ in display, alarm modes and identity. Tables of read, write and configuration
 * rules tie command numbers to byte ranges of named records, and the shared rule functions carry
 * them out. MakeProfile fills the start records through WriteSettings, drops those the form lacks,
 * then binds the tables to handlers. The records in DeviceState are what the commands share;
 * ReadSettings and WriteSettings translate between them and the typed Settings, so a changed
 * offset must be changed in both and in the tables.
 */
#include "sim/b712u_profile.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/implementation_settings.h"
#include "protocol/byte_order.h"
#include "record_rules.h"

namespace sim::b712u {

namespace {

using namespace sim::rules;
static_assert(kPvRecord == sim::b712u::kPvRecord && kPvWriteProtectAt == sim::b712u::kPvWriteProtectAt);
static_assert(kTakeOverRecord == sim::b712u::kTakeOverRecord &&
              kRequestedRevisionRecord == sim::b712u::kRequestedRevisionRecord);

constexpr std::uint8_t kAlarmModeSubCommand = 64;
// Unit byte and four-byte float for the upper limit, then the same for the lower one: 1 + 4 + 1 +
// 4 = 10.
constexpr std::size_t kLimitsRecordSize = 10;
// Five characters at 0, the user factor at 5, the unit code at 9 and a second float at 10: 5 + 4 +
// 1 + 4 = 14.
constexpr std::size_t kCustomUnitRecordSize = 14;
constexpr std::size_t kUnitTextSize = 5;

// The alarm limits, the user unit and the alarm mode are service settings
// the instrument takes also while its write protection is on.
constexpr bool kService = false;

// The flow units the instrument accepts as its range unit.
constexpr std::uint8_t kFlowUnits[] = {121, 182, 122, 175, 19, 131, 24, 17, 138, 78, 75, 74, 72, 186, 123,
                                       185, 26,  15,  130, 22, 16,  136, 137, 18, 30, 80, 81, 82, 253};

// The rule tables and MakeProfile both ask this, so the display commands 164 and 165 and the
// display record are present or absent together.
bool HasDisplay(Form form) { return form != Form::Compact; }
bool HasAlarmModes(Form form) { return form == Form::AlarmModes; }

std::vector<ReadRule> ReadRules(Form form) {
    std::vector<ReadRule> rules{
        {14, std::string(kSensorRecord)},      {15, std::string(kPvRecord)},
        {138, std::string(kLimitsRecord)},     {162, std::string(kAlarmRecord)},
        {128, std::string(kMakerInfoRecord)},  {239, std::string(kCustomUnitRecord), true},   // leading status byte
    };
    if (HasDisplay(form)) rules.push_back({164, std::string(kDisplayRecord)});
    return rules;
}

// A copy names the request offset, the record, the offset in it and the byte count. Command 35
// puts nine bytes at pv offset 2, which gives the unit at 2, the upper value at 3 and the lower at
// 7. Commands 139 and 238 start with a two-byte guard, so their data begins at request byte 2 and
// their lengths are 2 + 10 = 12 and 2 + 14 = 16.
std::vector<WriteRule> WriteRules(Form form) {
    const std::string pv(kPvRecord);
    std::vector<WriteRule> rules{
        {34, 4, false, {{0, pv, 11, 4}}},
        {35, 9, false, {{0, pv, 2, 9}}, 0},
        {44, 1, false, {{0, pv, 2, 1}}, 0},
        {139, 12, true, {{2, std::string(kLimitsRecord), 0, kLimitsRecordSize}}, std::nullopt, std::nullopt, kService},
        {163, 1, false, {{0, std::string(kAlarmRecord), 0, 1}}},
        {238, 16, true, {{2, std::string(kCustomUnitRecord), 0, kCustomUnitRecordSize}}, std::nullopt, std::nullopt,
         kService},
    };
    if (HasDisplay(form)) rules.push_back({165, 4, false, {{0, std::string(kDisplayRecord), 0, 4}}});
    return rules;
}

// Configuration data starts at request byte 3, behind the guard and the sub-command. For
// sub-command 10 the float at record offset 3 therefore travels in request bytes 6 to 9. The
// take-over entry lists no copies; its record gets its content in MakeProfile.
std::vector<ConfigRule> ConfigRules(Form form) {
    std::vector<ConfigRule> rules{
        {0, {{3, ConfigRecord(0), 0, 2}}},
        {10, {{3, ConfigRecord(10), 0, 7}}},
        {kTakeOverSubCommand, {}},
    };
    if (HasAlarmModes(form))
        rules.push_back({kAlarmModeSubCommand, {{3, ConfigRecord(kAlarmModeSubCommand), 0, 1}}, kService});
    return rules;
}

// A form without a display or alarm modes holds no such record; it is then
// neither backed up nor restored.
const Backups& BackedUpRecords() {
    // Built on the first call and then kept. Command 240 and the special damping values of command
    // 34 both work from this one list, so a new setting that is to be backed up has to be added
    // here.
    static const Backups backups{{std::string(kPvRecord), std::string(kAlarmRecord), std::string(kDisplayRecord),
                                  std::string(kLimitsRecord), std::string(kCustomUnitRecord), ConfigRecord(0),
                                  ConfigRecord(10), ConfigRecord(kAlarmModeSubCommand)},
                                 true};
    return backups;
}

struct FormIdentity {
    const char* name;
    const char* summary;
    std::uint8_t softwareRevision;
    std::uint32_t deviceId;
    const char* tag;
};

FormIdentity IdentityOf(Form form) {
    switch (form) {
    case Form::AlarmModes:
        return {"b712u", "the maker's B712 flow transmitter with user unit factor and alarm modes (HART 7)",
                kRevisionAlarmModes, 0x0B7261, "FT-B712U"};
    case Form::NoAlarmModes:
        return {"b712u6", "the maker's B712 flow transmitter with user unit factor, no alarm modes (HART 7)",
                kRevisionNoAlarmModes, 0x0B7266, "FT-B712V"};
    case Form::Compact:
        return {"b712u12", "the maker's compact B712 flow transmitter with user unit factor (HART 7)",
                kRevisionCompact, 0x0B726C, "FT-B712W"};
    }
    // Reached just for a value outside the enumerators, so that the function still returns an
    // identity.
    return {"b712u", "", kRevisionAlarmModes, 0x0B7261, "FT-B712U"};
}

}  // namespace

std::string ConfigRecord(std::uint8_t subCommand) { return ConfigRecordName(subCommand); }

std::string BackupRecord(std::string_view record) { return BackupRecordName(record); }

// Takes the fields from the offsets WriteSettings uses. A form without a display or alarm modes
// has no such record, so the reading relies on the helpers accepting an absent one.
Settings ReadSettings(const DeviceState& state) {
    Settings s;
    const auto pv = Record(state, kPvRecord);
    s.transferFunction = ByteAt(pv, 1);
    ReadPvRange(pv, s);
    s.alarmDirection = ByteAt(Record(state, kAlarmRecord), 0);
    const auto display = Record(state, kDisplayRecord);
    for (std::size_t k = 0; k < s.display.size(); ++k) s.display[k] = ByteAt(display, k);
    const auto limits = Record(state, kLimitsRecord);
    s.upperLimitUnit = ByteAt(limits, 0);
    s.upperLimit = GetFloat(limits, 1);
    s.lowerLimitUnit = ByteAt(limits, 5);
    s.lowerLimit = GetFloat(limits, 6);
    const auto config0 = Record(state, ConfigRecord(0));
    s.configByte1 = ByteAt(config0, 0);
    s.configByte2 = ByteAt(config0, 1);
    s.cutOffValue = GetFloat(Record(state, ConfigRecord(10)), 3);
    s.alarmMode = ByteAt(Record(state, ConfigRecord(kAlarmModeSubCommand)), 0);
    const auto custom = Record(state, kCustomUnitRecord);
    s.unitText.clear();
    // Stops at the record's end if that comes before five characters. Padding is kept: a text
    // stored as "m3" comes back as "m3" with three spaces.
    for (std::size_t k = 0; k < kUnitTextSize && k < custom.size(); ++k) s.unitText.push_back(static_cast<char>(custom[k]));
    s.userFactor = GetFloat(custom, 5);
    s.customUnitCode = ByteAt(custom, 9);
    s.customSecondValue = GetFloat(custom, 10);
    return s;
}

// Creates or updates the records behind Settings, whatever the form. It knows nothing of forms, so
// the display and alarm mode records appear even where the instrument has none, and MakeProfile
// has to remove them afterwards.
void WriteSettings(DeviceState& state, const Settings& s) {
    Bytes& pv = MutableRecord(state, kPvRecord, kPvRecordSize);
    pv[1] = s.transferFunction;
    WritePvRange(pv, s);
    MutableRecord(state, kAlarmRecord, 1)[0] = s.alarmDirection;
    Bytes& display = MutableRecord(state, kDisplayRecord, s.display.size());
    std::copy(s.display.begin(), s.display.end(), display.begin());
    Bytes& limits = MutableRecord(state, kLimitsRecord, kLimitsRecordSize);
    limits[0] = s.upperLimitUnit;
    PutFloat(limits, 1, s.upperLimit);
    limits[5] = s.lowerLimitUnit;
    PutFloat(limits, 6, s.lowerLimit);
    Bytes& config0 = MutableRecord(state, ConfigRecord(0), 2);
    config0[0] = s.configByte1;
    config0[1] = s.configByte2;
    Bytes& config10 = MutableRecord(state, ConfigRecord(10), 7);
    // Settings has no field for these two bytes, so writing settings sets them back to 0.
    config10[0] = 0;
    config10[1] = 0;
    config10[2] = 57;   // per cent
    PutFloat(config10, 3, s.cutOffValue);
    MutableRecord(state, ConfigRecord(kAlarmModeSubCommand), 1)[0] = s.alarmMode;
    Bytes& custom = MutableRecord(state, kCustomUnitRecord, kCustomUnitRecordSize);
    // The text field has a fixed width: shorter text is filled up with spaces, and characters
    // after the fifth are dropped so that they cannot run into the factor at offset 5.
    for (std::size_t k = 0; k < kUnitTextSize; ++k)
        custom[k] = k < s.unitText.size() ? static_cast<std::uint8_t>(s.unitText[k]) : std::uint8_t{' '};
    PutFloat(custom, 5, s.userFactor);
    custom[9] = s.customUnitCode;
    PutFloat(custom, 10, s.customSecondValue);
}

DeviceProfile MakeProfile(Form form) {
    const FormIdentity id = IdentityOf(form);
    DeviceProfile p;
    p.name = id.name;
    p.summary = id.summary;
    p.identity = Identity{.manufacturer = kManufacturer, .deviceType = kDeviceType, .deviceId = id.deviceId,
                          .hartRevision = 7, .deviceRevision = 1, .softwareRevision = id.softwareRevision,
                          .hardwareRevision = 0x11, .configChangeCounter = 5, .distributor = kManufacturer};
    p.tag = id.tag;
    p.descriptor = "B712 FLOW";
    p.date = {16, 12, 126};
    // Must come before the handlers below, since it replaces the whole command table; the rules
    // then set their own handlers for the numbers they list.
    p.commands = UniversalCommands();

    DeviceState initial;
    WriteSettings(initial, Settings{});
    // The erasing has to follow WriteSettings, which would otherwise bring both records back.
    if (!HasDisplay(form)) initial.records.erase(std::string(kDisplayRecord));
    if (!HasAlarmModes(form)) initial.records.erase(ConfigRecord(kAlarmModeSubCommand));
    MutableRecord(initial, kPvRecord, kPvRecordSize)[16] = static_cast<std::uint8_t>(kManufacturer);
    // Sensor: serial number, limit unit (m3/h), upper and lower limit, minimum span.
    Bytes sensor{0x04, 0x56, 0x78, 19};
    // Makes room for three four-byte floats behind the four bytes above, at offsets 4, 8 and 12.
    sensor.resize(16);
    PutFloat(sensor, 4, 2000.0f);
    PutFloat(sensor, 8, 0.0f);
    PutFloat(sensor, 12, 1.0f);
    initial.records[std::string(kSensorRecord)] = sensor;
    // Byte 3 repeats the software revision of the identity; both come from the same FormIdentity,
    // so the two replies agree.
    initial.records[std::string(kMakerInfoRecord)] =
        Bytes{kIdentification[0], kIdentification[1], kIdentification[2], id.softwareRevision, 26, 12, 16, 0};
    initial.records[ConfigRecord(kTakeOverSubCommand)] = Bytes(kIdentification.begin(), kIdentification.end());
    p.records = initial.records;

    for (const ReadRule& r : ReadRules(form)) {
        // The rule is captured by value because the vector from ReadRules is a temporary that is
        // gone after the loop, while the handler lives on in the profile. The write rules and the
        // configuration rules below are copied for the same reason.
        p.commands[r.command].handler = [r](DeviceState& s, std::span<const std::uint8_t>) { return Read(r, s); };
    }
    for (const WriteRule& r : WriteRules(form)) {
        p.commands[r.command].handler = [r](DeviceState& s, std::span<const std::uint8_t> request) {
            // Command 34 goes to SpecialDamping first. If that returns a reply, the request is
            // finished and the value is not stored as a damping by the rule; otherwise the
            // ordinary write follows.
            if (r.command == 34)
                if (auto special = SpecialDamping(s, request, BackedUpRecords())) return *special;
            return Write(r, s, request, kFlowUnits);
        };
    }
    const std::vector<ConfigRule> config = ConfigRules(form);
    p.commands[169].handler = WriteProtect;
    p.commands[201].handler = [config](DeviceState& s, std::span<const std::uint8_t> r) { return ConfigWrite(config, s, r); };
    p.commands[202].handler = [config](DeviceState& s, std::span<const std::uint8_t> r) { return ConfigRead(config, s, r); };
    p.commands[240].handler = [](DeviceState& s, std::span<const std::uint8_t> request) {
        return Backup(s, request, BackedUpRecords());
    };
    return p;
}

}  // namespace sim::b712u
