// What the fixed-text review pages read of their instruments beside what
// the instruments' other pages need: the B711 of firmware 62 answers its
// unit record read without data as well (ReviewPage11 sends none), and the
// vortex flowmeter answers the message, the final assembly number and the
// trim states of table 0 (ReviewPage14).
#include "sim/information_records.h"
#include "sim/linetrim_profiles.h"
#include "sim/vortex_profile.h"

#include "platform/implementation_settings.h"
#include "record_rules.h"

namespace sim::review_firmwares {

using namespace sim::rules;

void AddUnguardedUnitRead(DeviceProfile& p) {
    const CommandHandler guarded = Previous(p, 239);
    Overlay(p, 239, [guarded](DeviceState& s, std::span<const std::uint8_t> request) -> std::optional<CommandReply> {
        if (!request.empty()) return std::nullopt;
        const auto& g = korvane::GetImplementationSettings().guardPrefix;
        const std::uint8_t withGuard[2] = {g[0], g[1]};
        return guarded(s, withGuard);
    });
}

void AddVortexReviewReads(DeviceProfile& p) {
    info::AddIdentityCommands(p, info::Identity{"VORTEX B714", 0x000714});
    if (p.records.find(ConfigRecordName(0)) == p.records.end()) p.records[ConfigRecordName(0)] = {0x04, 0x00};
    Overlay(p, 202, [](DeviceState& s, std::span<const std::uint8_t> request) -> std::optional<CommandReply> {
        if (request.size() < 3 || !GuardOk(request) || request[2] != 0) return std::nullopt;
        Bytes reply{0};
        const auto record = Record(s, ConfigRecordName(0));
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
