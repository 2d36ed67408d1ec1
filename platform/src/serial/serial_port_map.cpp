// COMn -> device.  Devices are numbered in the order a user expects to find
// a modem: USB adapters first, then CDC-ACM devices, then on-board UARTs.

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <map>
#include <mutex>

#include "platform/serial.h"

namespace {

// "ttyUSB12" with prefix "ttyUSB" -> 12; -1 when the rest is not a number.
long DeviceIndex(const std::string& name, const std::string& prefix) {
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return -1;
    long index = -1;
    const char* first = name.data() + prefix.size();
    const char* last = name.data() + name.size();
    const auto [end, ec] = std::from_chars(first, last, index);
    // The whole rest must be digits: "ttyS0x" stops short of last, "ttyS-1" parses but is
    // negative, and a number too big for long sets ec, so each gives -1.
    return (ec == std::errc{} && end == last && index >= 0) ? index : -1;
}

}  // namespace

struct SerialPortMap::Impl {
    mutable std::mutex mutex;
    std::map<int, std::string> devices;
};

SerialPortMap::SerialPortMap() : impl_(std::make_unique<Impl>()) {}
SerialPortMap::~SerialPortMap() = default;

// Numbers run on across the groups without gaps: ttyUSB0, ttyUSB3 and ttyACM0 become 1, 2 and 3.
// The result replaces the whole map, dropping entries made by Set.
void SerialPortMap::Scan(const std::string& devFolder) {
    static const char* const kPrefixes[] = {"ttyUSB", "ttyACM", "ttyS"};
    std::map<int, std::string> found;
    int port = 1;
    for (const char* prefix : kPrefixes) {
        std::vector<std::pair<long, std::string>> group;
        std::error_code ec;
        // With the error_code overloads an unreadable folder throws nothing; it just adds no
        // devices.
        for (std::filesystem::directory_iterator it(devFolder, ec), end; !ec && it != end; it.increment(ec)) {
            const std::string name = it->path().filename().string();
            const long index = DeviceIndex(name, prefix);
            if (index >= 0) group.emplace_back(index, it->path().string());
        }
        // Directory order is unspecified; sorting by the numeric index puts ttyUSB2 before
        // ttyUSB10.
        std::sort(group.begin(), group.end());
        for (auto& entry : group) found.emplace(port++, std::move(entry.second));
    }
    // Locked only for the swap, so lookups do not wait for the directory walk.
    std::lock_guard lock(impl_->mutex);
    impl_->devices = std::move(found);
}

void SerialPortMap::Set(int port, const std::string& devicePath) {
    if (port < 1) return;
    std::lock_guard lock(impl_->mutex);
    // An empty path removes the port; the other ports keep their numbers.
    if (devicePath.empty()) impl_->devices.erase(port);
    else impl_->devices[port] = devicePath;
}

std::string SerialPortMap::DeviceFor(int port) const {
    std::lock_guard lock(impl_->mutex);
    const auto it = impl_->devices.find(port);
    // Copied while the lock is held. An empty string means no such port, which OpenPortNow reports
    // as ENODEV.
    return it == impl_->devices.end() ? std::string() : it->second;
}

std::vector<int> SerialPortMap::Ports() const {
    std::lock_guard lock(impl_->mutex);
    std::vector<int> ports;
    for (const auto& entry : impl_->devices) ports.push_back(entry.first);
    return ports;
}

SerialPortMap& SerialPortMap::Instance() {
    // Runs once, on first use, with concurrent callers waiting for it. Overrides must load after
    // Scan, which would otherwise wipe them.
    static SerialPortMap& map = []() -> SerialPortMap& {
        static SerialPortMap m;
        m.Scan();
        m.LoadOverrides(GetProgramFolder() + "com.ini");
        return m;
    }();
    return map;
}
