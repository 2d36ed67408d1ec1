/*
 * Looks the device name up on each call, so the label follows the dictionary's current text, and
 * appends the identity code; manufacturer 38 is written as 0026 and revision 10 as 0A.
 */
#include "tree/tree_root_text.h"

#include "dictionary/dictionary_files.h"
#include "dictionary/text_keys.h"
#include "platform/checked_format.h"

namespace korvane {

std::string TreeRootText(const HartIdentity& id) {
    const std::string code = CheckedFormat("(%04X-%04X-%02X%02X%02X)",
                                           {unsigned{id.manufacturer}, unsigned{id.deviceType},
                                            unsigned{id.identification[2]}, unsigned{id.softwareRevision},
                                            unsigned{id.identification[0]}});
    return " " + LookupText(keys::kHartDev) + code;
}

}  // namespace korvane
