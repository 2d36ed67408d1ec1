// The twelve-character key that names an instrument's driver files:
// manufacturer, device type, identification byte 3 and software revision in
// upper-case hexadecimal of 4, 4, 2 and 2 digits ("123400AB050C").
#pragma once

#include <cstdint>
#include <string>

#include "device/hart_identity.h"

namespace korvane {

std::string MakeDeviceKey(std::uint16_t manufacturer, std::uint16_t deviceType, std::uint8_t identificationByte3,
                          std::uint8_t softwareRevision);
std::string MakeDeviceKey(const HartIdentity& id);

}  // namespace korvane
