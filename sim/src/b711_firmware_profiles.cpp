/*
 * Builds four more instrument profiles by copying the finished base profile and changing what
 * differs. Derive takes the copy and renames it; two variants then narrow the range units, and one
 * of these also drops commands together with their records. The unit filter wraps the base handler
 * instead of replacing it, so an accepted unit still goes through the base rules.
 */
#include "sim/b711_firmware_profiles.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "sim/b711_profile.h"
#include "sim/general_commands.h"

namespace sim::b711 {

namespace {

constexpr std::uint8_t kTooFewDataBytes = 5;
constexpr std::uint8_t kInvalidUnitsCode = 12;

// The base profile's units without 242, 44 and 47; kUnitsR13 below lacks only 242. The handlers
// keep a span into these arrays, so the arrays need static storage.
constexpr std::array<std::uint8_t, 25> kUnitsR11{1,   2,   3,   4,   5,   6,   7,   8,  9,  10, 11, 12, 13,
                                                 14,  237, 238, 239, 240, 241, 49, 48, 45, 32, 33, 253};
constexpr std::array<std::uint8_t, 27> kUnitsR13{1,   2,   3,   4,   5,   6,   7,   8,  9,  10, 11, 12, 13, 14,
                                                 237, 238, 239, 240, 241, 49, 48, 45, 44, 47, 32, 33, 253};

// The B711 profile under another name and software revision.
DeviceProfile Derive(std::string_view name, std::string summary, std::uint8_t softwareRevision) {
    DeviceProfile p = MakeProfile();
    p.name = std::string(name);
    p.summary = std::move(summary);
    p.identity.softwareRevision = softwareRevision;
    return p;
}

// Commands 35 and 44 carry the unit in request byte 0: a unit this
// firmware does not know is refused before the B711 rules run.
void RestrictUnits(DeviceProfile& p, std::span<const std::uint8_t> units) {
    for (const std::uint8_t command : {std::uint8_t{35}, std::uint8_t{44}}) {
        // Copied out before the entry is overwritten, because the wrapper calls this copy; looking
        // the handler up during the call would find the wrapper itself.
        CommandHandler base = p.commands[command].handler;
        p.commands[command].handler = [base, units](DeviceState& s, std::span<const std::uint8_t> request) {
            if (request.empty()) return CommandReply{kTooFewDataBytes, {}};
            // Unit 44 ends here with code 12 under the shorter list but passes on to the base
            // handler under the longer one.
            if (std::find(units.begin(), units.end(), request[0]) == units.end())
                return CommandReply{kInvalidUnitsCode, {}};
            return base(s, request);
        };
    }
}

}  // namespace

std::span<const std::uint8_t> RangeUnitsR11() { return kUnitsR11; }
std::span<const std::uint8_t> RangeUnitsR13() { return kUnitsR13; }

DeviceProfile MakeProfileR07() {
    return Derive(kProfileR07, "the maker's B711 with 3.8/22.0 mA fault currents (HART 7, basic settings)",
                  kSoftwareRevisionR07);
}

DeviceProfile MakeProfileR11() {
    DeviceProfile p = Derive(kProfileR11, "the maker's B711 without display and square-root mode (HART 7)",
                             kSoftwareRevisionR11);
    // Each pair goes together with its record: 164 and 165 read and write the display, 184 and 185
    // the function flags.
    for (const std::uint8_t command : {164, 165, 184, 185}) p.commands.erase(command);
    p.records.erase(std::string(kDisplayRecord));
    p.records.erase(std::string(kFunctionFlagsRecord));
    RestrictUnits(p, kUnitsR11);
    // This firmware keeps its custom unit in LCD character codes with the
    // output sensitivity after it.
    general::AddFiveCharCustomUnit(p);
    return p;
}

DeviceProfile MakeProfileR13() {
    DeviceProfile p = Derive(kProfileR13, "the maker's B711 with Chinese-only basic settings (HART 7)",
                             kSoftwareRevisionR13);
    RestrictUnits(p, kUnitsR13);
    return p;
}

DeviceProfile MakeProfileR25() {
    return Derive(kProfileR25, "the maker's B711 with a bare unit record of three values (HART 7, user trim)",
                  kSoftwareRevisionR25);
}

}  // namespace sim::b711
