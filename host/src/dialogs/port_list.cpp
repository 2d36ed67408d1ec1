#include "dialogs/port_list.h"

#include <algorithm>
#include <cerrno>

#include "platform/checked_format.h"
#include "platform/serial.h"

namespace korvane {

namespace {
constexpr int kFirstPort = 1;
constexpr int kLastPort = 255;
}  // namespace

PortList BuildPortList(const std::vector<int>& ports, std::optional<int> configured, std::optional<int> hostPort,
                       const PortProbe& probe) {
    std::vector<int> candidates = ports;
    // The configured port is shown even when no device is known for it, so
    // that the user sees it and why it is not open.
    if (configured && *configured >= kFirstPort && *configured <= kLastPort &&
        std::find(candidates.begin(), candidates.end(), *configured) == candidates.end()) {
        candidates.insert(std::upper_bound(candidates.begin(), candidates.end(), *configured), *configured);
    }
    PortList list;
    for (int port : candidates) {
        if (port < kFirstPort || port > kLastPort) continue;
        const bool isConfigured = configured && *configured == port;
        // The host's own port is in use by the host: it is listed without
        // being opened again.
        const bool ours = hostPort && *hostPort == port;
        const int error = ours ? 0 : (probe ? probe(port) : ENODEV);
        if (error != 0 && !isConfigured) continue;
        if (isConfigured) list.selected = static_cast<int>(list.lines.size());
        list.lines.push_back({CheckedFormat("COM%d", {port}), port, error});
    }
    return list;
}

int ProbeSerialPort(int port) {
    const std::string device = SerialPortMap::Instance().DeviceFor(port);
    if (device.empty()) return ENODEV;
    return ProbeSerialDevice(device);
}

}  // namespace korvane
