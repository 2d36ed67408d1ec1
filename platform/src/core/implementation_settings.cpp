#include "platform/implementation_settings.h"

#include <cctype>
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

ImplementationSettings& Current() {
    static ImplementationSettings settings = DefaultImplementationSettings();
    return settings;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

ImplementationSettings DefaultImplementationSettings() {
    ImplementationSettings s;
    s.menuScrambleTable = MakeMenuScrambleTable();
    s.identificationRequest = {0x4B, 0x56, 0xFF, 0x00, 0x00};
    return s;
}

const ImplementationSettings& GetImplementationSettings() { return Current(); }

void SetImplementationSettings(const ImplementationSettings& settings) { Current() = settings; }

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

int ApplyImplementationSettingsOverrides(ImplementationSettings& settings, const SettingsKeyReader& read) {
    if (!read) return 0;
    int applied = 0;
    auto apply = [&](const char* key, std::uint8_t* out, std::size_t count) {
        const std::optional<std::string> value = read(key);
        if (value && !value->empty() && ParseHexBytes(*value, out, count)) ++applied;
    };
    apply("MENU_SCRAMBLE_TABLE", settings.menuScrambleTable.data(), settings.menuScrambleTable.size());
    apply("IDENTIFICATION_REQUEST", settings.identificationRequest.data(), settings.identificationRequest.size());
    return applied;
}

}  // namespace korvane
