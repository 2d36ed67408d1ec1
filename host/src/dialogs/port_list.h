// The serial settings dialog's list of ports: every known port that can be
// opened now, the host's own port (which cannot be opened a second time),
// and the configured port also when it cannot be opened now, with why.
// Pure, over a probe the caller supplies.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace korvane {

struct PortLine {
    std::string text;   // "COM%d"
    int port = 0;
    // Why the port cannot be opened now, as ProbeSerialPort says (0: it can).
    int openError = 0;
};

struct PortList {
    std::vector<PortLine> lines;
    int selected = -1;  // index of the line to select, -1 none
};

// What a probe answers for a port: 0 when it can be opened now, else why
// (an errno value, as ProbeSerialDevice gives).
using PortProbe = std::function<int(int port)>;

// `ports` are the known port numbers (only 1 to 255 are considered);
// `configured` is com.ini's port; `hostPort` the port the host has open.
// The configured port is listed and selected whether or not it is known or
// can be opened now.
PortList BuildPortList(const std::vector<int>& ports, std::optional<int> configured, std::optional<int> hostPort,
                       const PortProbe& probe);

// Probes the port's device as the port would open it: 0 when it can be
// opened now, ENODEV when the number names no device, else why.
int ProbeSerialPort(int port);

}  // namespace korvane
