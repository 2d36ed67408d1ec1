// The text of the device tree's root: " <hart_dev>(MMMM-TTTT-IIRRJJ)" with
// manufacturer, device type, identification byte 3, software revision and
// identification byte 1 of the connected instrument.
#pragma once

#include <string>

#include "device/hart_identity.h"

namespace korvane {

std::string TreeRootText(const HartIdentity& id);

}  // namespace korvane
