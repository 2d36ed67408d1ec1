#include "connect/port_messages.h"

#include <cerrno>

#include "dictionary/dictionary_files.h"
#include "dictionary/text_keys.h"
#include "platform/checked_format.h"
#include "platform/serial.h"

namespace korvane {

namespace {

PortMessage NameAndDevice(std::string_view key, const std::string& name, const std::string& device) {
    return {std::string(key), LookupFormatted(key, {std::string_view(name), std::string_view(device)})};
}

enum class Trouble { InUse, Absent, NotSerial, Other };

// What an open's errno means to the user.
Trouble TroubleOf(int openError) {
    switch (openError) {
    case EBUSY: return Trouble::InUse;
    case ENOENT:
    case ENXIO:
    case ENODEV: return Trouble::Absent;
    case ENOTTY:
    case EISDIR: return Trouble::NotSerial;
    default: return Trouble::Other;
    }
}

}  // namespace

PortMessage PortOpenFailureText(const CMySerialPort& port, int portNumber) {
    const std::string device = port.LastOpenDevice();
    // Without a device the number names nothing: there is no path to name.
    const Trouble trouble = device.empty() ? Trouble::Other : TroubleOf(port.LastOpenError());
    const std::string name = CheckedFormat("COM%d", {portNumber});
    switch (trouble) {
    case Trouble::InUse: return NameAndDevice(keys::kErrComInUse, name, device);
    case Trouble::Absent: return NameAndDevice(keys::kErrComAbsent, name, device);
    case Trouble::NotSerial: return NameAndDevice(keys::kErrComNotSerial, name, device);
    case Trouble::Other: break;
    }
    return {std::string(keys::kFormatErrOpenCom), LookupFormatted(keys::kFormatErrOpenCom, {portNumber})};
}

bool SayAtStart(int openError) {
    // A number that names no device leaves only the settings to choose one;
    // other causes (a device that answers badly) are told when it is used.
    return openError == EBUSY || openError == ENOENT || TroubleOf(openError) == Trouble::NotSerial;
}

std::string PortStateText(int openError) {
    switch (TroubleOf(openError)) {
    case Trouble::InUse: return LookupText(keys::kComStateInUse);
    case Trouble::Absent: return LookupText(keys::kComStateAbsent);
    case Trouble::NotSerial: return LookupText(keys::kComStateNotSerial);
    case Trouble::Other: break;
    }
    return LookupText(keys::kComStateCannotOpen);
}

PortMessage PortLostText(const CMySerialPort& port) {
    return NameAndDevice(keys::kErrComLost, port.LostPortName(), port.LostDevicePath());
}

PortMessage PortReopenFailureText(const CMySerialPort& port) {
    // A port that could not be opened at all, not one that was lost.
    if (!port.WasLost()) return PortOpenFailureText(port, port.PendingPort());
    const std::string_view key = port.LastOpenError() == EBUSY ? keys::kErrComInUse : keys::kErrComLostReopen;
    return NameAndDevice(key, port.LostPortName(), port.LostDevicePath());
}

PortMessage NoPortChosenText(std::optional<int> configured) {
    if (configured) return {std::string(keys::kFormatErrOpenCom), LookupFormatted(keys::kFormatErrOpenCom, {*configured})};
    return {std::string(keys::kErrNoComSet), LookupText(keys::kErrNoComSet)};
}

}  // namespace korvane
