// The text of the device tree's root item: the dictionary's name for a HART
// device and the connected instrument's identity in brackets.
#pragma once

#include <string>
#include <string_view>

#include "device/hart_identity.h"

namespace korvane {

// " <hart_dev>(MMMM-TTTT-IISSJJ)": manufacturer code, device type,
// identification byte 3, software revision and identification byte 1, in
// upper-case hexadecimal.  The identification bytes are 0 for instruments
// of other makers; every value is 0 before a connection.
std::string MakeRootText(std::string_view deviceName, const HartIdentity& identity);

}  // namespace korvane
