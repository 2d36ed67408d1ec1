#include "platform/implementation_settings.h"

#include <cerrno>
#include <cstdlib>

namespace korvane {
namespace {

// A whole decimal or 0x-hexadecimal number within [min, max].
std::optional<long> ParseSetting(const std::string& text, long min, long max)
{
    if (text.empty()) return std::nullopt;
    errno = 0;
    char* end = nullptr;
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const long value = std::strtol(text.c_str(), &end, hex ? 16 : 10);
    if (errno != 0 || end == text.c_str() || *end != '\0') return std::nullopt;
    if (value < min || value > max) return std::nullopt;
    return value;
}

}  // namespace

ImplementationSettings& MutableImplementationSettings()
{
    static ImplementationSettings settings;
    return settings;
}

const ImplementationSettings& GetImplementationSettings()
{
    return MutableImplementationSettings();
}

void ApplyImplementationOverrides(ImplementationSettings& settings, const SettingReader& read)
{
    if (!read) return;
    // A shift of 0 would make every zero byte of a text a terminator and
    // leave the file readable as plain text; it is not offered.
    if (const auto text = read("DICT_SHIFT")) {
        if (const auto value = ParseSetting(*text, 1, 255)) {
            settings.dictionaryShift = static_cast<std::uint8_t>(*value);
        }
    }
}

}  // namespace korvane
