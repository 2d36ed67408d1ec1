/*
 * Formats the root label in one step; the hexadecimal fields are padded with zeros, so
 * manufacturer 0x26 shows as 0026 and revision 5 as 05.
 */
#include "tree/root_text.h"

#include "platform/checked_format.h"

namespace korvane {

std::string MakeRootText(std::string_view deviceName, const HartIdentity& identity) {
    return CheckedFormat(" %s(%04X-%04X-%02X%02X%02X)",
                         {deviceName, unsigned{identity.manufacturer}, unsigned{identity.deviceType},
                          unsigned{identity.identification[2]}, unsigned{identity.softwareRevision},
                          unsigned{identity.identification[0]}});
}

}  // namespace korvane
