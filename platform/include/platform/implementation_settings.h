// Values the instrument and the program must agree on that are ours to
// choose: kept in one place, read by the host, every plug-in and the
// simulator, and overridable from config.ini (section [Implementation]).
#pragma once

#include "platform/core.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace hart {

struct ImplementationSettings {
    // The two bytes that begin every request of the maker's own commands;
    // several replies echo them.
    std::array<std::uint8_t, 2> guardPrefix{0x4B, 0x56};
    // Request values that select the two write forms of command 238 (custom
    // unit text and factor, custom unit value).  They must differ from each
    // other and from the second prefix byte.
    std::uint8_t customUnitTextSelector = 0x01;
    std::uint8_t customUnitValueSelector = 0x02;
};

// The settings in force (defaults until overridden), as a copy.
ImplementationSettings GetImplementationSettings();
// Replaces them; used at start-up and by tests.
void SetImplementationSettings(const ImplementationSettings& settings);

// Looks a key up in the [Implementation] section; nothing when absent.
using SettingLookup = std::function<std::optional<std::string>(const char* key)>;

// Applies the keys found: GuardPrefix (four hex digits, e.g. "4B56"),
// CustomUnitTextSelector and CustomUnitValueSelector (two hex digits each).
// A malformed value is ignored and keeps the default.  Returns the settings
// now in force.
ImplementationSettings ApplyImplementationSettings(const SettingLookup& lookup);

constexpr const char* kImplementationSection = "Implementation";

// Reads the overrides from a settings file (config.ini).
inline ImplementationSettings LoadImplementationSettings(const std::string& iniPath) {
    return ApplyImplementationSettings([&iniPath](const char* key) -> std::optional<std::string> {
        // A marker default tells a missing key from an empty value.
        constexpr const char* kMissing = "\x01";
        char buffer[256] = {};
        GetPrivateProfileString(kImplementationSection, key, kMissing, buffer, sizeof buffer, iniPath.c_str());
        const std::string value(buffer);
        if (value == kMissing) return std::nullopt;
        return value;
    });
}

}  // namespace hart
