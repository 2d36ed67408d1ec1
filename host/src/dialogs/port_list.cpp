#include "dialogs/port_list.h"

#include <fcntl.h>
#include <unistd.h>

#include "platform/checked_format.h"
#include "platform/serial.h"

namespace korvane {

namespace {
constexpr int kFirstPort = 1;
constexpr int kLastPort = 255;
}  // namespace

PortList BuildPortList(const std::vector<int>& ports, std::optional<int> configured, std::optional<int> hostPort,
                       const std::function<bool(int port)>& canOpen) {
    PortList list;
    for (int port : ports) {
        if (port < kFirstPort || port > kLastPort) continue;
        // The host's own port is in use by the host: it is listed and chosen
        // without being opened again.
        const bool ours = hostPort && *hostPort == port;
        if (ours) {
            if (configured && *configured == port) list.selected = static_cast<int>(list.lines.size());
            list.lines.push_back({CheckedFormat("COM%d", {port}), port});
            continue;
        }
        if (canOpen && canOpen(port)) list.lines.push_back({CheckedFormat("COM%d", {port}), port});
    }
    return list;
}

bool ProbeSerialPort(int port) {
    const std::string device = SerialPortMap::Instance().DeviceFor(port);
    if (device.empty()) return false;
    const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

}  // namespace korvane
