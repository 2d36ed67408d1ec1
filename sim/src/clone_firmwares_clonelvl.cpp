#include "sim/clone_firmwares_clonelvl.h"

#include "sim/b713_profile.h"
#include "sim/level73k5_profile.h"
#include "sim/linetrim_table.h"

#include <algorithm>
#include <string>

namespace sim::clonelvl {

namespace clonelvl_profiles {

const DeviceProfile* Find(const std::vector<DeviceProfile>& profiles, std::string_view name) {
    const auto it = std::find_if(profiles.begin(), profiles.end(), [name](const DeviceProfile& p) { return p.name == name; });
    return it == profiles.end() ? nullptr : &*it;
}

// The 73K5's answers under the B713's identity.
DeviceProfile LevelFirmware(const DeviceProfile& level, std::string_view name, std::uint8_t revision,
                            std::uint32_t deviceId, const char* summary) {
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
    state.records = p.records;
    linetrim::LineTrim trim = linetrim::ReadUserTrim(state);
    trim.count = 5;
    trim.points.clear();
    for (std::size_t i = 0; i < level73k5::kUserTrimPoints; ++i)
        trim.points.push_back({static_cast<float>(100 * i), static_cast<float>(100 * i) + 1.5f});
    linetrim::WriteUserTrim(state, trim);
    p.records = state.records;
    return p;
}

}  // namespace clonelvl_profiles

void AddToBuiltinProfiles(std::vector<DeviceProfile>& profiles) {
    using namespace clonelvl_profiles;
    if (const DeviceProfile* level = Find(profiles, level73k5::kProfileName)) {
        const DeviceProfile base = *level;
        profiles.push_back(LevelFirmware(base, kH518ProfileName, kH518SoftwareRevision, kH518DeviceId,
                                         "the maker's H518 level transmitter (B713) with a magnet float and a second float"));
        profiles.push_back(LevelFirmware(base, kH518DiagnosticProfileName, kH518DiagnosticSoftwareRevision,
                                         kH518DiagnosticDeviceId,
                                         "the H518 level transmitter (B713), firmware of the 73K5 tree's clone page"));
    }
}

}  // namespace sim::clonelvl
