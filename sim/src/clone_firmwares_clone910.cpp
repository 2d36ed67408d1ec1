// The Z4917U4 and H672 firmwares of the clone pages (header for the list).
#include "sim/clone_firmwares_clone910.h"

#include "record_rules.h"
#include "sim/information_records.h"
#include "sim/linetrim_table.h"

#include "platform/implementation_settings.h"

#include <algorithm>

namespace sim::clone910 {

namespace clone_firmwares_clone910 {

using namespace sim::rules;

// Five leading bytes, a float at 5, one byte at 9 and a float at 10 make 5 + 4 + 1 + 4 = 14 bytes,
// the layout MakePressure fills.
constexpr std::size_t kCustomUnitSize = 14;
constexpr std::uint8_t kKilopascal = 12, kDegC = 32, kMillimetre = 49;
// The function byte with all three tables in use (bits 0 to 2) beside bit 6,
// and the function mode byte.
constexpr std::uint8_t kTablesInUse = 0x47, kFunctionMode = 0x12;

// The pointer returned aims into the vector, so it holds only until a profile is added; null when
// no profile has that name.
const DeviceProfile* Find(const std::vector<DeviceProfile>& profiles, std::string_view name) {
    const auto it = std::find_if(profiles.begin(), profiles.end(), [&](const DeviceProfile& p) { return p.name == name; });
    return it == profiles.end() ? nullptr : &*it;
}

// The store sub-code of a written table: no data, only counted.
void AddStoreSubCommand(DeviceProfile& p) {
    // The rule has an empty copy list, so ConfigWrite has no request bytes to move into a record.
    // It is static because the handler below captures nothing and runs long after this function
    // has returned.
    static const std::vector<ConfigRule> rules{ConfigRule{kStoreSubCommand, {}}};
    Overlay(p, 201, [](DeviceState& s, std::span<const std::uint8_t> r) -> std::optional<CommandReply> {
        // The length test comes first since r[2] is read last. Any other sub-code yields nullopt,
        // so this handler answers for the store sub-code alone.
        if (r.size() < 3 || !GuardOk(r) || r[2] != kStoreSubCommand) return std::nullopt;
        return ConfigWrite(rules, s, r);
    });
}

// 239 [guard]: a leading 0, then the unit record; 238 [guard, record]: the
// reply repeats it.
CommandReply ReadCustomUnit(DeviceState& s, std::span<const std::uint8_t> r) {
    if (r.size() < 2) return CommandReply{kTooFewDataBytes, {}};
    if (!GuardOk(r)) return CommandReply{kInvalidSelection, {}};
    Bytes reply{0};
    const auto record = Record(s, kCustomUnitRecord);
    reply.insert(reply.end(), record.begin(), record.end());
    // Fixes the reply at 1 + 14 = 15 bytes: an absent or short record is filled up with zeros, a
    // longer one is cut.
    reply.resize(1 + kCustomUnitSize, 0);
    return CommandReply{kOk, reply};
}
CommandReply WriteCustomUnit(DeviceState& s, std::span<const std::uint8_t> r) {
    // Needs 2 guard bytes and the whole record, 16 in all. Bytes past these are neither stored nor
    // echoed.
    if (r.size() < 2 + kCustomUnitSize) return CommandReply{kTooFewDataBytes, {}};
    if (!GuardOk(r)) return CommandReply{kInvalidSelection, {}};
    if (WriteProtected(s)) return CommandReply{kWriteProtected, {}};
    ApplyCopies(s, {{2, std::string(kCustomUnitRecord), 0, kCustomUnitSize}}, r);
    return Echo(r.first(2 + kCustomUnitSize));
}

// A configuration write as the instrument takes it, for the starting tables.
class Writer {
public:
    // Works on a private copy of the records, because command handlers act on a DeviceState and
    // not on a profile.
    explicit Writer(DeviceProfile& p) : p_(p) { state_.records = p.records; }
    // Only here do the writes reach the profile. The whole record set is replaced, so a change
    // made to p.records while a Writer is alive is lost.
    ~Writer() { p_.records = state_.records; }
    // A copy would write its own record set back as well, and the last one destroyed would win.
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;
    // 201 [guard, sub, a, b, then slots of a unit and a float].
    void Write(std::uint8_t sub, std::uint8_t a, std::uint8_t b, std::uint8_t unit, std::vector<float> values) {
        // The configured prefix is what lets the request pass the handlers' guard check.
        const auto& guard = korvane::GetImplementationSettings().guardPrefix;
        Bytes r{guard[0], guard[1], sub, a, b};
        for (const float v : values) {
            r.push_back(unit);
            const std::size_t at = r.size();
            // The four bytes must exist before PutFloat writes into them. With its unit a slot
            // takes 5 bytes, so floats land at 6, 11 and 16.
            r.resize(at + 4);
            PutFloat(r, at, v);
        }
        // Five head bytes and three slots make 20. Fewer values leave zeros behind them; a fourth
        // would be cut off.
        r.resize(20, 0);
        // Runs the profile's own handler for 201, so the table commands must be in the profile
        // before a Writer is used.
        p_.commands[201].handler(state_, r);
    }

private:
    DeviceProfile& p_;
    DeviceState state_;
};

// Linearisation of three points, compensation of `rows` temperatures by
// `columns` pressures, user trim of three points (where the firmware has
// one); every series strictly rising, so a written table passes the checks.
void FillTables(DeviceProfile& p, std::uint8_t unit, std::uint8_t rows, std::uint8_t columns, bool userTrim) {
    // Lives to the end of the function, so the filled tables appear in p when FillTables returns.
    Writer w(p);
    w.Write(linetrim::kPointCountSub, 3, 0, 0, {});
    // Gives the pairs 0.5/0, 10.5/10 and 20.5/20.
    for (std::uint8_t i = 0; i < 3; ++i)
        w.Write(linetrim::kPointSub, i, 0, unit, {10.0f * i + 0.5f, 10.0f * i, 136.0f});
    w.Write(linetrim::kCompPointCountSub, rows, columns, 0, {});
    // One write per row: -20/-19.5, 10/10.5 and 40/40.5 for three rows.
    for (std::uint8_t t = 0; t < rows; ++t)
        w.Write(linetrim::kCompTemperatureSub, t, 0, kDegC, {-20.0f + 30.0f * t, -19.5f + 30.0f * t});
    // Columns travel in groups of three, so j counts groups. Five columns take two groups, 0 to
    // 200 and 300 to 500, the last value lying past the fifth column.
    for (std::uint8_t j = 0; j * 3 < columns; ++j)
        w.Write(linetrim::kCompStandardPressureSub, j, 0, unit,
                {100.0f * (3 * j), 100.0f * (3 * j + 1), 100.0f * (3 * j + 2)});
    // Row t, column c holds 100.5 * c + t, which rises along both: row 2, column 4 gives 404.
    for (std::uint8_t t = 0; t < rows; ++t)
        for (std::uint8_t j = 0; j * 3 < columns; ++j)
            w.Write(linetrim::kCompSensorPressureSub, t, j, unit,
                    {100.5f * (3 * j) + t, 100.5f * (3 * j + 1) + t, 100.5f * (3 * j + 2) + t});
    if (userTrim) {
        w.Write(linetrim::kUserTrimCountSub, 3, 0, 0, {});
        // Gives the pairs 1/0, 26/25 and 51/50.
        for (std::uint8_t i = 0; i < 3; ++i)
            w.Write(linetrim::kUserTrimPointSub, i, 0, unit, {25.0f * i + 1.0f, 25.0f * i, 0.0f});
    }
}

// Starts from a full copy of the base, so whatever is not set here stays as the base has it,
// including the table sub-commands of 201 that FillTables relies on.
DeviceProfile MakePressure(const DeviceProfile& b711) {
    DeviceProfile p = b711;
    p.name = std::string(kPressureName);
    p.summary = "the maker's B711 on the Z4917U4 firmware, texts fixed in Chinese (ClonePage09)";
    p.identity.softwareRevision = kPressureRevision;
    p.identity.deviceId = kPressureDeviceId;
    p.tag = "PT-Z4917";
    p.descriptor = "Z4917U4 CLONE";
    p.commands[239].handler = ReadCustomUnit;
    p.commands[238].handler = WriteCustomUnit;
    Bytes unit{12, 26, 26, 26, 26};   // "M"
    // Brought to full size first, because PutFloat writes in place at 5 and 10.
    unit.resize(kCustomUnitSize, 0);
    PutFloat(unit, 5, 2.5f);
    unit[9] = 3;
    PutFloat(unit, 10, 0.75f);
    p.records[std::string(kCustomUnitRecord)] = unit;
    AddStoreSubCommand(p);
    p.records[ConfigRecordName(0)] = {kTablesInUse, kFunctionMode};
    FillTables(p, kKilopascal, 3, 5, true);
    return p;
}

DeviceProfile MakeLevel(const DeviceProfile& cutOff) {
    DeviceProfile p = cutOff;
    p.name = std::string(kLevelName);
    p.summary = "the maker's B713 level transmitter on the H672 firmware (ClonePage10)";
    p.identity.softwareRevision = kLevelRevision;
    p.identity.deviceId = kLevelDeviceId;
    p.tag = "LT-H672";
    p.descriptor = "H672 CLONE";
    info::AddIdentityCommands(p, {"LEVEL TRANSMITTER", 672001});
    // The process-connection layout: the range unit in force at byte 13.
    Bytes construction{13, 2, 10, 1, 2, 251, 251, 251, 251, 1, 2, 0, 0, kMillimetre};
    construction.resize(22, 0);
    info::AddConstructionRecord(p, info::Construction::ProcessConnection, construction);
    static constexpr std::uint8_t kTables[] = {linetrim::kPointCountSub,          linetrim::kPointSub,
                                               linetrim::kTableDoneSub,           linetrim::kCompPointCountSub,
                                               linetrim::kCompTemperatureSub,     linetrim::kCompStandardPressureSub,
                                               linetrim::kCompSensorPressureSub};
    // Has to precede FillTables, which sends these sub-commands through the handler of 201.
    linetrim::AddTableCommands(p, kTables, 0, 1);
    AddStoreSubCommand(p);
    // 0x47 & 0xFB is 0x43: bit 2 is cleared to agree with the user trim left out of FillTables
    // below.
    p.records[ConfigRecordName(0)] = {kTablesInUse & 0xFB, kFunctionMode};
    FillTables(p, kMillimetre, 3, 3, false);
    return p;
}

}  // namespace clone_firmwares_clone910

void AddProfiles(std::vector<DeviceProfile>& profiles) {
    using namespace clone_firmwares_clone910;
    // Both pointers aim into profiles, and push_back may move its elements. The new profiles are
    // therefore built in a separate vector first and appended once neither pointer is needed. A
    // missing base simply leaves its clone out.
    const DeviceProfile* b711 = Find(profiles, "b711");
    const DeviceProfile* cutOff = Find(profiles, "b713-cutoff");
    std::vector<DeviceProfile> added;
    if (b711 != nullptr) added.push_back(MakePressure(*b711));
    if (cutOff != nullptr) added.push_back(MakeLevel(*cutOff));
    for (DeviceProfile& p : added) profiles.push_back(std::move(p));
}

}  // namespace sim::clone910
