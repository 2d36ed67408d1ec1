// The [DEVICES] section of com.ini: COMn = device path, for a modem the scan
// does not find or numbers differently (a pseudo-terminal of the simulator).

#include <cctype>
#include <charconv>
#include <cstring>
#include <vector>

#include "platform/serial.h"

namespace {

constexpr const char* kDevicesSection = "DEVICES";

// "COM7" (any case) -> 7; 0 for anything else.
int ComKeyNumber(const char* key) {
    if (std::strlen(key) < 4) return 0;
    for (int i = 0; i < 3; ++i)
        if (std::toupper(static_cast<unsigned char>(key[i])) != "COM"[i]) return 0;
    int number = 0;
    const char* last = key + std::strlen(key);
    const auto [end, ec] = std::from_chars(key + 3, last, number);
    return (ec == std::errc{} && end == last && number >= 1) ? number : 0;
}

}  // namespace

void SerialPortMap::LoadOverrides(const std::string& comIniPath) {
    // The key list comes back NUL-separated; grow the buffer until it fits.
    std::vector<char> keys(1024);
    for (;;) {
        const DWORD n = GetPrivateProfileString(kDevicesSection, nullptr, "", keys.data(),
                                                static_cast<DWORD>(keys.size()), comIniPath.c_str());
        if (n + 2 < keys.size() || keys.size() >= (1u << 20)) break;
        keys.assign(keys.size() * 4, '\0');
    }
    keys.back() = '\0';
    keys.push_back('\0');
    std::vector<char> value(4096);
    for (const char* key = keys.data(); *key != '\0'; key += std::strlen(key) + 1) {
        const int port = ComKeyNumber(key);
        if (port == 0) continue;
        GetPrivateProfileString(kDevicesSection, key, "", value.data(), static_cast<DWORD>(value.size()),
                                comIniPath.c_str());
        if (value[0] != '\0') Set(port, value.data());
    }
}
