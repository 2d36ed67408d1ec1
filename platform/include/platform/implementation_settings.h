// Values the instrument family, our own files and the program must agree on
// but that no standard fixes: they are ours, kept in one place so that the
// program, every plug-in, the tools and the simulator read the same values.
// Each has a built-in default; config.ini may override it in the section
// [IMPLEMENTATION].  Set once at start-up, before any thread that reads them.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace korvane {

struct ImplementationSettings {
    // The two bytes that begin every request of the maker's own commands;
    // several replies echo them.  Key GUARD_PREFIX: 4 hexadecimal digits.
    std::array<std::uint8_t, 2> guardPrefix{0x4B, 0x56};

    // The byte a vortex flowmeter expects right after the sub-code of its
    // amplifier block write (command 149, sub-code 17, request byte 3): 190.
    // The instrument refuses the block without it.  Key CHANNEL_BLOCK_MARK: 2
    // hexadecimal digits.
    std::uint8_t channelBlockMark = 0xBE;

    // Request values that select the two write forms of command 238 (custom
    // unit text and factor, custom unit value): the second prefix byte plus 1
    // and plus 2, as the instruments expect them.  A new GUARD_PREFIX carries
    // into both unless their own keys are given.  They must differ from each
    // other and from the second prefix byte.  Keys CUSTOM_UNIT_TEXT_SELECTOR
    // and CUSTOM_UNIT_VALUE_SELECTOR: 2 hexadecimal digits each.
    std::uint8_t customUnitTextSelector = 0x57;
    std::uint8_t customUnitValueSelector = 0x58;

    // The signature text a genuine instrument returns in its reply to the
    // genuineness challenge (command 253).  Key GENUINENESS_SIGNATURE:
    // exactly 14 characters.
    std::array<char, 14> genuinenessSignature{'K', 'V', 'H', 'A', 'R', 'T', '-', 'G', 'E', 'N', 'U', 'I', 'N', 'E'};

    // Compiled dictionary (standard.dct): every stored byte is the text byte
    // plus this shift (mod 256); a record ends with the shift itself.
    // Key DICT_SHIFT: 1 to 255, decimal or 0x-hexadecimal.
    std::uint8_t dictionaryShift = 0x2D;

    // Menu files (DeviceConfig/*.men): the 256-byte key table that, rotated by
    // a file's seed byte, scrambles and descrambles its content.  The menu
    // tool writes with the same table.  Key MENU_SCRAMBLE_TABLE: 512
    // hexadecimal digits.
    std::array<std::uint8_t, 256> menuScrambleTable{};

    // Request data of the DeviceConfigRead (command 202) that asks one of the
    // maker's instruments for its identification record at connect: the
    // guard prefix, the sub-command 0xFF (the reply echoes it) and two
    // operand bytes.  Key IDENTIFICATION_REQUEST: 10 hexadecimal digits.
    std::array<std::uint8_t, 5> identificationRequest{};

    // Damping values that the instrument takes as commands when they are
    // written with command 34: restore the configuration from its backup,
    // speak HART 7, speak HART 5.  Whole numbers far above any real damping
    // time in seconds, all different.  Keys SPECIAL_DAMPING_RESTORE,
    // SPECIAL_DAMPING_HART7 and SPECIAL_DAMPING_HART5: whole numbers from
    // 1000 to 1000000.
    float restoreBackupDamping = 9001.0f;
    float switchToHart7Damping = 9007.0f;
    float switchToHart5Damping = 9005.0f;

    // The state code a level instrument of the 73K5 family reports in its
    // service query (command 169, byte 3) once a service PIN has been
    // accepted; any other code means locked.  Not 0, so that a cleared byte
    // never reads as unlocked.  Key SERVICE_PIN_ACCEPTED_STATE: 2
    // hexadecimal digits, not 00.
    std::uint8_t servicePinAcceptedState = 2;

    // The manual loop test current text that asks for the minimum-power
    // test: sent as it reads, without the 3.8 mA lower check, with one try.
    // Key MINIMUM_POWER_CURRENT_CODE: six characters, a decimal number above
    // 0 (which would leave fixed-current mode) and below 3.8.
    std::string minimumPowerCurrentCode = "3.5000";
};

constexpr const char* kImplementationSection = "IMPLEMENTATION";

// The built-in values.
ImplementationSettings DefaultImplementationSettings();

// The values in force: the defaults until overrides are applied.
const ImplementationSettings& GetImplementationSettings();
void SetImplementationSettings(const ImplementationSettings& settings);
ImplementationSettings& MutableImplementationSettings();

// Reads a key of the [IMPLEMENTATION] section; nullopt (or an empty text)
// when the key is absent.
using SettingReader = std::function<std::optional<std::string>(const char* key)>;

// Applies the overrides that `read` yields to `settings`.  A malformed or
// out-of-range value is ignored, so the built-in value stays.  Returns the
// number of keys applied.
int ApplyImplementationOverrides(ImplementationSettings& settings, const SettingReader& read);

// Applies the overrides found in a settings file (config.ini) to the values
// in force.  Returns the number of keys applied.
int LoadImplementationOverrides(const std::string& iniPath);

// Parses exactly `count` bytes written as two hexadecimal digits each
// (blanks between bytes allowed); false, with `out` unchanged, otherwise.
bool ParseHexBytes(const std::string& text, std::uint8_t* out, std::size_t count);

}  // namespace korvane
