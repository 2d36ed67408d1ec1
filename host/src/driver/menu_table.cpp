#include "driver/menu_table.h"

namespace korvane {

void MenuTable::Clear() {
    groupCount = 0;
    groups = {};
    driverKind = DriverKind::MenuFile;
    selection = -1;
}

std::string CutMenuText(std::string_view text) {
    if (text.size() <= kMenuTextBytes) return std::string(text);
    std::size_t end = kMenuTextBytes;
    // Step back over continuation bytes so that a multi-byte character is
    // either kept whole or dropped whole.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return std::string(text.substr(0, end));
}

}  // namespace korvane
