// The multi-parameter flow transmitter on its B712 firmware: what the clone
// pages read from one instrument and write to another.
#include "record_rules.h"
#include "sim/information_records.h"
#include "sim/linetrim_table.h"
#include "sim/multivar_profile.h"
#include "sim/parameter_records.h"

#include "platform/implementation_settings.h"

#include <algorithm>

namespace sim::multivar {

namespace {

using namespace sim::rules;

constexpr std::array<std::uint8_t, 3> kCloneIdentification{0x01, 0x00, 0x07};
// Sub-codes of 201/202 the clone writes beside the point tables: the
// function flags (0), the temperature compensation parameters (8), the
// output option (10), the sensor front end (64, 65, 68), and the closing
// sub-codes (store, commit, take-over) that carry no data.
std::vector<ConfigRule> CloneConfigRules() {
    return {ConfigRule{0, {{3, ConfigRecordName(0), 0, 2}}},
            ConfigRule{8, {{3, ConfigRecordName(8), 0, 17}}},
            ConfigRule{10, {{3, ConfigRecordName(10), 0, 7}}},
            ConfigRule{64, {{3, ConfigRecordName(64), 0, 1}}},
            ConfigRule{65, {{3, ConfigRecordName(65), 0, 1}}},
            ConfigRule{68, {{3, ConfigRecordName(68), 0, 1}}},
            ConfigRule{kStoreSubCommand, {}},
            CommitRule(),
            ConfigRule{kTakeOverSubCommand, {}}};
}
// The pressure sensor trim's take-overs: written, never read.
constexpr std::uint8_t kTakeOverSelectors[] = {0x37, 0x38, 0x39};
// The table-closing sub-codes of the linearisation and user trim tables.
constexpr std::uint8_t kTableDoneSubs[] = {linetrim::kTableDoneSub, linetrim::kUserTrimDoneSub};

bool IsIdentificationRequest(std::span<const std::uint8_t> r) {
    const auto& expected = korvane::GetImplementationSettings().identificationRequest;
    return r.size() >= expected.size() && std::equal(expected.begin(), expected.end(), r.begin());
}

std::optional<CommandReply> ReadIdentification(DeviceState& s, std::span<const std::uint8_t> r) {
    if (!IsIdentificationRequest(r)) return std::nullopt;
    const auto id = Record(s, kIdentificationRecord);
    return CommandReply{kOk, {0xFF, ByteAt(id, 0), ByteAt(id, 1), ByteAt(id, 2)}};
}

bool ClonesSub(const std::vector<ConfigRule>& rules, std::span<const std::uint8_t> r) {
    return r.size() >= 3 && GuardOk(r) && FindConfigRule(rules, r[2]) != nullptr;
}

// The closing sub-codes are written, never read (0xFF read is the
// identification).
bool ReadsSub(const std::vector<ConfigRule>& rules, std::span<const std::uint8_t> r) {
    if (!ClonesSub(rules, r)) return false;
    return !FindConfigRule(rules, r[2])->writes.empty();
}

std::optional<CommandReply> WriteTakeOver(DeviceState& s, std::span<const std::uint8_t> r) {
    if (r.size() < 3 || !GuardOk(r) || !Contains(kTakeOverSelectors, r[2])) return std::nullopt;
    if (r.size() < parameters::kRecordSize) return CommandReply{kTooFewDataBytes, {}};
    if (WriteProtected(s)) return CommandReply{kWriteProtected, {}};
    Bytes& record = MutableRecord(s, parameters::ParameterRecordName(r[2]), parameters::kRecordSize);
    std::copy_n(r.begin(), parameters::kRecordSize, record.begin());
    return Echo(r.first(parameters::kRecordSize));
}

// The universal and maker's settings writes the clone's range, basic
// settings and information groups send.
const std::vector<WriteRule>& SettingsWrites() {
    static const std::vector<WriteRule> writes{
        {34, 4, false, {{0, std::string(kPvRecord), 11, 4}}},
        {35, 9, false, {{0, std::string(kPvRecord), 2, 9}}},
        {44, 1, false, {{0, std::string(kPvRecord), 2, 1}}},
        {47, 1, false, {{0, std::string(kPvRecord), 1, 1}}},
        {163, 1, false, {{0, "alarm", 0, 1}}},
        {165, 4, false, {{0, "display", 0, 4}}},
    };
    return writes;
}

DeviceProfile Derive(const DeviceProfile& base) {
    DeviceProfile p = base;
    p.name = std::string(kCloneName);
    p.summary = "a multi-parameter flow transmitter on the B712 firmware (clone pages)";
    p.identity.deviceType = kCloneDeviceType;
    p.identity.deviceId = kCloneDeviceId;
    p.identity.softwareRevision = kCloneSoftwareRevision;
    p.tag = "FT-B712";
    p.records[std::string(kIdentificationRecord)] = Bytes(kCloneIdentification.begin(), kCloneIdentification.end());
    // Temperature compensation parameters and the sensor trim's table B.
    Bytes& params = p.records[ConfigRecordName(8)];
    params.assign(17, 0);
    PutFloat(params, 3, 1.25f);
    PutFloat(params, 8, -0.5f);

    const auto rules = std::make_shared<const std::vector<ConfigRule>>(CloneConfigRules());
    Overlay(p, 202, ReadIdentification);
    Overlay(p, 202, [rules](DeviceState& s, std::span<const std::uint8_t> r) -> std::optional<CommandReply> {
        if (!ReadsSub(*rules, r)) return std::nullopt;
        return ConfigRead(*rules, s, r);
    });
    Overlay(p, 201, [rules](DeviceState& s, std::span<const std::uint8_t> r) -> std::optional<CommandReply> {
        if (!ClonesSub(*rules, r)) return std::nullopt;
        return ConfigWrite(*rules, s, r);
    });
    linetrim::AddTableCommands(p, kTableDoneSubs);
    Overlay(p, 203, WriteTakeOver);
    for (const WriteRule& r : SettingsWrites())
        p.commands[r.command].handler = [&r](DeviceState& s, std::span<const std::uint8_t> request) {
            return Write(r, s, request, {});
        };
    // Flange, materials and fill codes, the two further codes, the range
    // unit and two floats.
    Bytes construction{13, 2, 10, 1, 2, 251, 251, 251, 251, 1, 2, 0, 0, 188};
    construction.resize(22, 0);
    PutFloat(construction, 14, 2.5f);
    PutFloat(construction, 18, 0.75f);
    info::AddConstructionRecord(p, info::Construction::ProcessConnection, construction);
    return p;
}

}  // namespace

void AddCloneProfile(std::vector<DeviceProfile>& profiles) {
    const auto base = std::find_if(profiles.begin(), profiles.end(), [](const DeviceProfile& p) {
        return p.name == kProfileName;
    });
    if (base == profiles.end()) return;
    DeviceProfile b712 = Derive(*base);
    DeviceProfile h5736 = b712;
    h5736.name = std::string(kH5736Name);
    h5736.summary = "a multi-parameter flow transmitter on the H5736T3 firmware (ClonePage04)";
    h5736.identity.deviceId = kH5736DeviceId;
    h5736.identity.softwareRevision = kH5736SoftwareRevision;
    h5736.tag = "FT-H5736";
    profiles.push_back(std::move(b712));
    profiles.push_back(std::move(h5736));
}

}  // namespace sim::multivar
