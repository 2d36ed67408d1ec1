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

}  // namespace

PortMessage PortOpenFailureText(const CMySerialPort& port, int portNumber) {
    if (port.LastOpenError() == EBUSY)
        return NameAndDevice(keys::kErrComInUse, CheckedFormat("COM%d", {portNumber}), port.LastOpenDevice());
    return {std::string(keys::kFormatErrOpenCom), LookupFormatted(keys::kFormatErrOpenCom, {portNumber})};
}

PortMessage PortLostText(const CMySerialPort& port) {
    return NameAndDevice(keys::kErrComLost, port.LostPortName(), port.LostDevicePath());
}

PortMessage PortReopenFailureText(const CMySerialPort& port) {
    const std::string_view key = port.LastOpenError() == EBUSY ? keys::kErrComInUse : keys::kErrComLostReopen;
    return NameAndDevice(key, port.LostPortName(), port.LostDevicePath());
}

PortMessage NoPortChosenText(std::optional<int> configured) {
    if (configured) return {std::string(keys::kFormatErrOpenCom), LookupFormatted(keys::kFormatErrOpenCom, {*configured})};
    return {std::string(keys::kErrNoComSet), LookupText(keys::kErrNoComSet)};
}

}  // namespace korvane
