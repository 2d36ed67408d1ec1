/*
 * Builds further simulated devices out of profiles already in the list: each is copied from a
 * base, renamed, given its own software revision, and has line trim sub-codes laid over its
 * commands. The bases are looked up by name, so they must be in the list, with their own table
 * commands already added, before AddFifteenPointProfiles runs. A missing base means its variants
 * are left out without an error. One existing profile is also extended in place.
 */
#include "sim/linetrim_profiles.h"

#include "sim/linetrim_table.h"

#include <algorithm>
#include <span>
#include <string>

namespace sim::linetrim {

namespace {

constexpr std::uint8_t kSoftwareRevisionR62 = 0x62;
constexpr std::uint8_t kSoftwareRevisionR64 = 0x64;
constexpr std::uint8_t kSoftwareRevisionR66 = 0x66;
constexpr std::uint8_t kSoftwareRevisionB713R65 = 0x65;
constexpr std::uint8_t kSoftwareRevisionR69 = 0x69;
// The B713 base gets no table from AddToBuiltinProfiles, so its variant needs all four sub-codes;
// the B711 bases carry the points already and need the input kind alone.
constexpr std::uint8_t kFifteenPointSubs[] = {kPointCountSub, kPointSub, kTableDoneSub, kInputKindSub};
constexpr std::uint8_t kInputKindOnly[] = {kInputKindSub};
// The flow meter's page reads no input kind.
constexpr std::uint8_t kWithoutInputKind[] = {kPointCountSub, kPointSub, kTableDoneSub};

// The pointer refers into the vector itself, so it holds only until the vector grows.
const DeviceProfile* Find(const std::vector<DeviceProfile>& profiles, std::string_view name) {
    const auto it = std::find_if(profiles.begin(), profiles.end(), [&](const DeviceProfile& p) { return p.name == name; });
    return it == profiles.end() ? nullptr : &*it;
}

// A finished profile under another name and software revision with the
// table's sub-codes `subs` added, its input kind a pressure (0).
DeviceProfile Derive(const DeviceProfile& base, std::string_view name, std::string summary, std::uint8_t revision,
                     std::span<const std::uint8_t> subs = kInputKindOnly) {
    DeviceProfile p = base;
    p.name = std::string(name);
    p.summary = std::move(summary);
    p.identity.softwareRevision = revision;
    p.records[std::string(kInputKindRecord)] = {0};
    AddTableCommands(p, subs);
    return p;
}

// The unit record of the three-value firmware, read and written as it does.
void TakeThreeValueUnit(DeviceProfile& p, const DeviceProfile& from) {
    // A command that `from` lacks leaves the base's own handler in place.
    for (const std::uint8_t command : {std::uint8_t{238}, std::uint8_t{239}}) {
        const auto it = from.commands.find(command);
        if (it != from.commands.end()) p.commands[command] = it->second;
    }
    for (const auto& [name, bytes] : from.records)
        if (name.rfind("custom_unit", 0) == 0) p.records[name] = bytes;
}

}  // namespace

void AddFifteenPointProfiles(std::vector<DeviceProfile>& profiles) {
    const DeviceProfile* b711 = Find(profiles, "b711");
    const DeviceProfile* r07 = Find(profiles, "b711r07");
    const DeviceProfile* r21 = Find(profiles, "b711r21");
    const DeviceProfile* b713 = Find(profiles, "b713");
    // New profiles wait here because pushing into `profiles` could move its elements and leave the
    // four pointers above dangling.
    std::vector<DeviceProfile> added;
    if (b711 != nullptr) {
        added.push_back(Derive(*b711, kProfileR62, "the maker's B711 with the 15-point line trim (HART 7)",
                               kSoftwareRevisionR62));
        // r21 only lends its unit handlers and records, so without it this variant is dropped
        // while the one above stays.
        if (r21 != nullptr) {
            DeviceProfile p = Derive(*b711, kProfileR64,
                                     "the maker's B711 with the 15-point line trim and a three-value custom unit (HART 7)",
                                     kSoftwareRevisionR64);
            TakeThreeValueUnit(p, *r21);
            added.push_back(std::move(p));
        }
    }
    if (r07 != nullptr)
        added.push_back(Derive(*r07, kProfileR66,
                               "the maker's B711 with the 15-point line trim, its unit record read without data (HART 7)",
                               kSoftwareRevisionR66));
    if (r07 != nullptr)
        added.push_back(Derive(*r07, kProfileR69,
                               "the maker's B711 with the 15-point line trim in fixed Chinese texts, its unit record "
                               "read without data (HART 7)",
                               kSoftwareRevisionR69));
    if (b713 != nullptr && r21 != nullptr) {
        DeviceProfile p = Derive(*b713, kProfileB713R65,
                                 "the maker's B713 level transmitter with the 15-point line trim in millimetres (HART 7)",
                                 kSoftwareRevisionB713R65, kFifteenPointSubs);
        TakeThreeValueUnit(p, *r21);
        added.push_back(std::move(p));
    }
    // Runs before the new profiles are appended, so just the original entries are visited.
    for (DeviceProfile& p : profiles)
        if (p.name == "b712t") AddTableCommands(p, kWithoutInputKind);
    for (DeviceProfile& p : added) profiles.push_back(std::move(p));
}

}  // namespace sim::linetrim
