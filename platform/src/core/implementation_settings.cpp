#include "platform/implementation_settings.h"

#include <mutex>

namespace hart {

namespace {

std::mutex& SettingsMutex() {
    static std::mutex mutex;
    return mutex;
}

ImplementationSettings& Current() {
    static ImplementationSettings settings;
    return settings;
}

std::optional<std::uint32_t> ParseHex(const std::string& text, std::size_t digits) {
    if (text.size() != digits) return std::nullopt;
    std::uint32_t value = 0;
    for (const char c : text) {
        int d;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else return std::nullopt;
        value = value << 4 | static_cast<std::uint32_t>(d);
    }
    return value;
}

}  // namespace

ImplementationSettings GetImplementationSettings() {
    std::lock_guard lock(SettingsMutex());
    return Current();
}

void SetImplementationSettings(const ImplementationSettings& settings) {
    std::lock_guard lock(SettingsMutex());
    Current() = settings;
}

ImplementationSettings ApplyImplementationSettings(const SettingLookup& lookup) {
    ImplementationSettings s = GetImplementationSettings();
    if (const auto v = lookup("GuardPrefix")) {
        if (const auto prefix = ParseHex(*v, 4)) {
            s.guardPrefix = {static_cast<std::uint8_t>(*prefix >> 8), static_cast<std::uint8_t>(*prefix)};
        }
    }
    if (const auto v = lookup("CustomUnitTextSelector"))
        if (const auto b = ParseHex(*v, 2)) s.customUnitTextSelector = static_cast<std::uint8_t>(*b);
    if (const auto v = lookup("CustomUnitValueSelector"))
        if (const auto b = ParseHex(*v, 2)) s.customUnitValueSelector = static_cast<std::uint8_t>(*b);
    SetImplementationSettings(s);
    return GetImplementationSettings();
}

}  // namespace hart
