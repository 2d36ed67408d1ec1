// The serial settings dialog's list of ports: every known port that can be
// opened now, and the host's own port (which cannot be opened a second time)
// when it is the configured one.  Pure, over a probe the caller supplies.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace korvane {

struct PortLine {
    std::string text;   // "COM%d"
    int port = 0;
};

struct PortList {
    std::vector<PortLine> lines;
    int selected = -1;  // index of the line to select, -1 none
};

// `ports` are the known port numbers (only 1 to 255 are considered);
// `configured` is com.ini's port; `hostPort` the port the host has open.
PortList BuildPortList(const std::vector<int>& ports, std::optional<int> configured, std::optional<int> hostPort,
                       const std::function<bool(int port)>& canOpen);

// Opens the port's device for reading and writing and closes it at once;
// true when it could be opened.
bool ProbeSerialPort(int port);

}  // namespace korvane
