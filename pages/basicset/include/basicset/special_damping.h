// Damping values the maker's instruments take as commands when written with
// command 34.  They must match the instrument firmware; whole numbers far
// above any real damping time, compared by their integer part.
#pragma once

#include "platform/implementation_settings.h"

#include <cstdint>
#include <optional>

namespace basicset {

enum class SpecialDamping { RestoreBackup, SwitchToHart7, SwitchToHart5 };

struct SpecialDampingValues {
    float restoreBackup;
    float switchToHart7;
    float switchToHart5;
};

// The values in force (implementation settings, overridable in config.ini).
inline SpecialDampingValues DefaultSpecialDamping() {
    const auto& s = korvane::GetImplementationSettings();
    return {s.restoreBackupDamping, s.switchToHart7Damping, s.switchToHart5Damping};
}

// The role of `damping`, by its integer part (truncation towards zero).
inline std::optional<SpecialDamping> ClassifyDamping(float damping,
                                                     const SpecialDampingValues& v = DefaultSpecialDamping()) {
    if (!(damping > -2147483648.0f && damping < 2147483648.0f)) return std::nullopt;
    const auto whole = static_cast<std::int64_t>(damping);
    if (whole == static_cast<std::int64_t>(v.restoreBackup)) return SpecialDamping::RestoreBackup;
    if (whole == static_cast<std::int64_t>(v.switchToHart7)) return SpecialDamping::SwitchToHart7;
    if (whole == static_cast<std::int64_t>(v.switchToHart5)) return SpecialDamping::SwitchToHart5;
    return std::nullopt;
}

}  // namespace basicset
