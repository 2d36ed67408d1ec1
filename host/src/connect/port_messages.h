// What the user is told of the serial port when it cannot be opened or its
// device went away: the port's name with its device path, and the cause.
#pragma once

#include <optional>
#include <string>

class CMySerialPort;

namespace korvane {

struct PortMessage {
    std::string key;    // the dictionary key of the text
    std::string text;
};

// After a failed open of `portNumber`: that another program holds it, that
// its device is not there, that it is not a serial port, or that it cannot
// be opened.
PortMessage PortOpenFailureText(const CMySerialPort& port, int portNumber);
// Whether a failed open of the configured port at start is told in a box of
// its own before the serial settings open (the settings list it with why).
bool SayAtStart(int openError);
// Why a port cannot be opened now, short, as the serial settings list it.
std::string PortStateText(int openError);
// The device of the open port went away and the port was closed.
PortMessage PortLostText(const CMySerialPort& port);
// A lost port could not be opened again, or the pending one (see
// CMySerialPort::PendingPort) could not be opened yet.
PortMessage PortReopenFailureText(const CMySerialPort& port);
// OK in the serial settings without a chosen line: the port com.ini names
// (`configured`) cannot be opened, or no port is set at all.
PortMessage NoPortChosenText(std::optional<int> configured);

}  // namespace korvane
