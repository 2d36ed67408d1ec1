// Values that the instrument family and our own files must agree on but that
// no standard fixes: they are ours, kept in one place so that the program,
// the simulator and the tools read the same values.  Each has a built-in
// default; config.ini may override it (section [IMPLEMENTATION]).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace korvane {

struct ImplementationSettings {
    // Menu files (DeviceConfig/*.men): the 256-byte key table that, rotated by
    // a file's seed byte, scrambles and descrambles its content.  The menu
    // tool writes with the same table.  config.ini key MENU_SCRAMBLE_TABLE:
    // 512 hexadecimal digits.
    std::array<std::uint8_t, 256> menuScrambleTable{};

    // Request data of the DeviceConfigRead (command 202) that asks one of the
    // maker's instruments for its identification record at connect: the
    // two-byte guard prefix of the family, the sub-command 0xFF (the reply
    // echoes it) and two operand bytes.  config.ini key
    // IDENTIFICATION_REQUEST: 10 hexadecimal digits.
    std::array<std::uint8_t, 5> identificationRequest{};
};

// The built-in values.
ImplementationSettings DefaultImplementationSettings();

// The values in force: the defaults until overrides are applied.  Set once at
// start-up, before any thread that reads them exists.
const ImplementationSettings& GetImplementationSettings();
void SetImplementationSettings(const ImplementationSettings& settings);

// Reads a key of the [IMPLEMENTATION] section; nullopt (or an empty text)
// when the key is absent.
using SettingsKeyReader = std::function<std::optional<std::string>(const char* key)>;

// Applies the overrides that `read` yields to `settings`.  A value of the
// wrong length or with a character that is not a hexadecimal digit is
// ignored, so the built-in value stays.  Returns the number of keys applied.
int ApplyImplementationSettingsOverrides(ImplementationSettings& settings, const SettingsKeyReader& read);

// Parses exactly `out.size()` bytes written as two hexadecimal digits each
// (blanks between bytes allowed); false, with `out` unchanged, otherwise.
bool ParseHexBytes(const std::string& text, std::uint8_t* out, std::size_t count);

}  // namespace korvane
