// com.ini beside the program: the port the host opens at start (PORT/COM)
// and the devices of port numbers the scan does not find ([DEVICES]), as
// users and the simulator's instructions have them written.
//
// Input: the file (GBK).
//
// What must hold: the configured port is a number from 1 to 255 that the
// file writes, or none; a port stored by the serial dialog reads back; and
// every device the port map takes is the UTF-8 path, without a NUL, that
// the file gives for a key COMn naming that port.
#include "fuzz_support.h"
#include "ini_checks.h"
#include "platform/serial.h"
#include "settings/settings_files.h"

#include <cctype>

namespace {

using namespace korvane;

// The port a [DEVICES] key names: "COM" in any case and decimal digits.
int PortOfKey(const std::string& key) {
    if (key.size() < 4) return 0;
    for (int i = 0; i < 3; ++i)
        if (std::toupper(static_cast<unsigned char>(key[i])) != "COM"[i]) return 0;
    long long n = 0;
    for (std::size_t i = 3; i < key.size(); ++i) {
        if (key[i] < '0' || key[i] > '9') return 0;
        n = std::min<long long>(n * 10 + (key[i] - '0'), static_cast<long long>(INT_MAX) + 1);
    }
    return n >= 1 && n <= INT_MAX ? static_cast<int>(n) : 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzz::ScratchFolder() + "/com.ini";
    const std::string saved = fuzz::ScratchFolder() + "/saved.ini";
    fuzz::WriteWholeFile(path, std::span(data, size));
    fuzz::DateBack(path);

    const std::optional<int> port = settings::ReadComPort(path);
    if (port) {
        FUZZ_CHECK(*port >= 1 && *port <= 255, "a configured port out of 1 to 255");
        FUZZ_CHECK(fuzz::HeldWholeNumber(settings::ReadIniString("PORT", "COM", path)) == *port,
                   "a configured port the file does not write");
    }
    fuzz::WriteWholeFile(saved, std::span(data, size));
    const int stored = 1 + (size == 0 ? 0 : data[0] % 255);
    FUZZ_CHECK(settings::WriteComPort(saved, stored).written, "a store to the scratch folder failed");
    fuzz::DateBack(saved);
    FUZZ_CHECK(settings::ReadComPort(saved) == stored, "a stored port reads back otherwise");

    SerialPortMap map;
    map.LoadOverrides(path);
    const std::vector<std::string> keys = fuzz::Keys("DEVICES", path);
    for (const int p : map.Ports()) {
        const std::string device = map.DeviceFor(p);
        FUZZ_CHECK(!device.empty(), "a port taken without a device");
        FUZZ_CHECK(fuzz::IsValidUtf8(device), "a device path that is not UTF-8");
        FUZZ_CHECK(device.find('\0') == std::string::npos, "a device path holding a NUL");
        bool given = false;
        for (const std::string& key : keys) {
            if (PortOfKey(key) != p) continue;
            const std::optional<std::string> value = fuzz::RawValue("DEVICES", key.c_str(), path);
            given = given || (value && value->compare(0, device.size(), device) == 0);
        }
        FUZZ_CHECK(given, "COM" + std::to_string(p) + " taken with a device no key of it gives: " + device);
    }
    return 0;
}
