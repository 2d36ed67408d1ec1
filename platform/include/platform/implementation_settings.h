// Values that the system leaves to this implementation and that writer and
// reader (program, plug-ins, tools, simulator) must agree on, in one place.
// Each has a built-in default; config.ini may override it in the section
// [IMPLEMENTATION] (see ApplyImplementationOverrides).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace korvane {

struct ImplementationSettings {
    // Compiled dictionary (standard.dct): every stored byte is the text byte
    // plus this shift (mod 256); a record ends with the shift itself.
    std::uint8_t dictionaryShift = 0x2D;
};

// The settings in force.  Read-only after start-up.
const ImplementationSettings& GetImplementationSettings();
// For start-up and tests only.
ImplementationSettings& MutableImplementationSettings();

// Reads one override by its key in [IMPLEMENTATION]; nullopt when absent.
using SettingReader = std::function<std::optional<std::string>(const char* key)>;

// Applies the overrides that `read` finds.  A value that does not parse or is
// out of range is ignored and the default stays.  Keys:
//   DICT_SHIFT   dictionaryShift, 1 to 255 (decimal or 0x hexadecimal)
void ApplyImplementationOverrides(ImplementationSettings& settings, const SettingReader& read);

}  // namespace korvane
