/*
 * Derives two more firmwares from the finished kProfileR07 profile and appends them to the list.
 * Each is a full copy of the base with its own name, summary and software revision, plus a counted
 * table store under command 201. The first then takes table commands, the second a custom unit.
 * The base must already be in the list; without it nothing is added.
 */
#include "sim/clone_firmwares_clonewr.h"

#include <algorithm>
#include <string>

#include "record_rules.h"
#include "sim/b711_firmware_profiles.h"
#include "sim/general_commands.h"
#include "sim/linetrim_table.h"

namespace sim::b711 {

namespace {

using namespace sim::rules;

// Sub-command 249 of 201: the compensation table stored; counted.
void AddTableStore(DeviceProfile& p) {
    Overlay(p, 201, [](DeviceState& s, std::span<const std::uint8_t> r) -> std::optional<CommandReply> {
        // The size test comes first because r[2] is read in the same condition.
        if (r.size() < 3 || !GuardOk(r) || r[2] != kStoreSubCommand) return std::nullopt;
        if (WriteProtected(s)) return CommandReply{kWriteProtected, {}};
        // The count is one byte, so a store at 255 wraps it to 0; a write-protected store has
        // already returned and is not counted.
        std::uint8_t& count = MutableRecord(s, kStoreRecord, 1)[0];
        count = static_cast<std::uint8_t>(count + 1);
        return Echo(r);
    });
}

DeviceProfile Derive(const DeviceProfile& base, std::string_view name, std::string summary, std::uint8_t revision) {
    DeviceProfile p = base;
    p.name = std::string(name);
    p.summary = std::move(summary);
    p.identity.softwareRevision = revision;
    AddTableStore(p);
    return p;
}

}  // namespace

void AddCloneFirmwares(std::vector<DeviceProfile>& profiles) {
    const auto base = std::find_if(profiles.begin(), profiles.end(),
                                   [](const DeviceProfile& p) { return p.name == kProfileR07; });
    if (base == profiles.end()) return;
    DeviceProfile r70 = Derive(*base, kProfileR70, "the maker's Z4917A3 on the B711 (HART 7, clone page 07)",
                               kSoftwareRevisionR70);
    static constexpr std::uint8_t kChunks[] = {linetrim::kCompStandardPressureSub};
    static constexpr std::uint8_t kMatrix[] = {linetrim::kCompSensorPressureSub};
    linetrim::AddTableCommands(r70, kChunks, kR70CompChunks);
    linetrim::AddTableCommands(r70, kMatrix, kR70CompTemperatures, kR70CompChunks);
    DeviceProfile r71 = Derive(*base, kProfileR71, "the maker's H461T on the B711 (HART 7, clone page 08)",
                               kSoftwareRevisionR71);
    general::AddFiveCharCustomUnit(r71);
    // Both copies are complete before the first push_back, because growing the vector may
    // invalidate base.
    profiles.push_back(std::move(r70));
    profiles.push_back(std::move(r71));
}

}  // namespace sim::b711
