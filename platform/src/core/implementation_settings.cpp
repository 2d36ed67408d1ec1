#include "platform/implementation_settings.h"

#include "platform/core.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <vector>

namespace korvane {

namespace {

// The menu scramble table: a fixed pseudo-random sequence (xorshift32 from a
// constant seed).  Any table works for the format; what matters is that the
// writer and the reader use the same one.
constexpr std::array<std::uint8_t, 256> MakeMenuScrambleTable() {
    std::array<std::uint8_t, 256> table{};
    std::uint32_t x = 0x4B6F7276u;  // "Korv"
    for (auto& b : table) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b = static_cast<std::uint8_t>(x >> 24);
    }
    return table;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A whole decimal or 0x-hexadecimal number within [min, max].
std::optional<long> ParseNumber(const std::string& text, long min, long max) {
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

ImplementationSettings DefaultImplementationSettings() {
    ImplementationSettings s;
    s.menuScrambleTable = MakeMenuScrambleTable();
    s.identificationRequest = {s.guardPrefix[0], s.guardPrefix[1], 0xFF, 0x00, 0x00};
    return s;
}

ImplementationSettings& MutableImplementationSettings() {
    static ImplementationSettings settings = DefaultImplementationSettings();
    return settings;
}

const ImplementationSettings& GetImplementationSettings() { return MutableImplementationSettings(); }

void SetImplementationSettings(const ImplementationSettings& settings) { MutableImplementationSettings() = settings; }

bool ParseHexBytes(const std::string& text, std::uint8_t* out, std::size_t count) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(count);
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == ' ' || text[i] == '\t') {
            ++i;
            continue;
        }
        if (i + 1 >= text.size()) return false;
        const int hi = HexValue(text[i]);
        const int lo = HexValue(text[i + 1]);
        if (hi < 0 || lo < 0) return false;
        bytes.push_back(static_cast<std::uint8_t>(hi << 4 | lo));
        i += 2;
    }
    if (bytes.size() != count) return false;
    for (std::size_t i = 0; i < count; ++i) out[i] = bytes[i];
    return true;
}

int ApplyImplementationOverrides(ImplementationSettings& settings, const SettingReader& read) {
    if (!read) return 0;
    int applied = 0;
    auto hexBytes = [&](const char* key, std::uint8_t* out, std::size_t count) {
        const std::optional<std::string> value = read(key);
        if (!value || value->empty() || !ParseHexBytes(*value, out, count)) return false;
        ++applied;
        return true;
    };
    // The identification request begins with the guard prefix and the 238
    // selectors follow its second byte: a new prefix carries into them
    // unless they are given themselves.
    if (hexBytes("GUARD_PREFIX", settings.guardPrefix.data(), settings.guardPrefix.size())) {
        std::copy(settings.guardPrefix.begin(), settings.guardPrefix.end(), settings.identificationRequest.begin());
        settings.customUnitTextSelector = static_cast<std::uint8_t>(settings.guardPrefix[1] + 1);
        settings.customUnitValueSelector = static_cast<std::uint8_t>(settings.guardPrefix[1] + 2);
    }
    hexBytes("CHANNEL_BLOCK_MARK", &settings.channelBlockMark, 1);
    {
        // The selectors are taken together: a pair not apart from each other
        // and from the prefix byte would make two writes of command 238 one,
        // so then neither value given is taken and both keep what they had.
        std::uint8_t text = settings.customUnitTextSelector, value = settings.customUnitValueSelector;
        const auto given = [&](const char* key, std::uint8_t& out) {
            const std::optional<std::string> v = read(key);
            return v && !v->empty() && ParseHexBytes(*v, &out, 1);
        };
        const int count = int{given("CUSTOM_UNIT_TEXT_SELECTOR", text)} + int{given("CUSTOM_UNIT_VALUE_SELECTOR", value)};
        if (text != value && text != settings.guardPrefix[1] && value != settings.guardPrefix[1]) {
            settings.customUnitTextSelector = text;
            settings.customUnitValueSelector = value;
            applied += count;
        }
    }
    hexBytes("MENU_SCRAMBLE_TABLE", settings.menuScrambleTable.data(), settings.menuScrambleTable.size());
    hexBytes("IDENTIFICATION_REQUEST", settings.identificationRequest.data(), settings.identificationRequest.size());
    {
        // 00 would make a cleared state byte read as unlocked: not offered.
        std::uint8_t state = 0;
        const std::optional<std::string> value = read("SERVICE_PIN_ACCEPTED_STATE");
        if (value && ParseHexBytes(*value, &state, 1) && state != 0) {
            settings.servicePinAcceptedState = state;
            ++applied;
        }
    }
    if (const auto text = read("MINIMUM_POWER_CURRENT_CODE")) {
        // Six characters that read whole as a number below the 3.8 mA limit,
        // so that no ordinary test current is ever taken for it.
        char* end = nullptr;
        const double value = text->size() == 6 ? std::strtod(text->c_str(), &end) : -1.0;
        if (end == text->c_str() + text->size() && value > 0.0 && value < 3.8) {
            settings.minimumPowerCurrentCode = *text;
            ++applied;
        }
    }
    if (const auto text = read("GENUINENESS_SIGNATURE")) {
        if (text->size() == settings.genuinenessSignature.size()) {
            std::copy(text->begin(), text->end(), settings.genuinenessSignature.begin());
            ++applied;
        }
    }
    // A shift of 0 would make every zero byte of a text a terminator and
    // leave the file readable as plain text; it is not offered.
    if (const auto text = read("DICT_SHIFT")) {
        if (const auto value = ParseNumber(*text, 1, 255)) {
            settings.dictionaryShift = static_cast<std::uint8_t>(*value);
            ++applied;
        }
    }
    // The three special damping values must stay apart, or one command
    // would shadow another: a value equal to one of the others is ignored.
    struct SpecialDamping {
        const char* key;
        float ImplementationSettings::*value;
    };
    constexpr SpecialDamping kSpecialDamping[] = {
        {"SPECIAL_DAMPING_RESTORE", &ImplementationSettings::restoreBackupDamping},
        {"SPECIAL_DAMPING_HART7", &ImplementationSettings::switchToHart7Damping},
        {"SPECIAL_DAMPING_HART5", &ImplementationSettings::switchToHart5Damping},
    };
    for (const SpecialDamping& d : kSpecialDamping) {
        const auto text = read(d.key);
        if (!text) continue;
        const auto value = ParseNumber(*text, 1000, 1000000);
        if (!value) continue;
        const float v = static_cast<float>(*value);
        const bool clash = std::any_of(std::begin(kSpecialDamping), std::end(kSpecialDamping),
                                       [&](const SpecialDamping& o) { return o.value != d.value && settings.*o.value == v; });
        if (clash) continue;
        settings.*d.value = v;
        ++applied;
    }
    return applied;
}

int LoadImplementationOverrides(const std::string& iniPath) {
    return ApplyImplementationOverrides(MutableImplementationSettings(), [&iniPath](const char* key) -> std::optional<std::string> {
        // A marker default tells a missing key from an empty value.
        constexpr const char* kMissing = "\x01";
        std::vector<char> buffer(1024);  // the scramble table may be written with blanks: 767 characters
        GetPrivateProfileString(kImplementationSection, key, kMissing, buffer.data(),
                                static_cast<DWORD>(buffer.size()), iniPath.c_str());
        const std::string value(buffer.data());
        if (value == kMissing) return std::nullopt;
        return value;
    });
}

}  // namespace korvane
