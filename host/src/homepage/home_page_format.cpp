/*
 * Turns identity fields into the home page's texts and recognises the words that its labels show
 * in red.
 */
#include "homepage/home_page_format.h"

#include "platform/checked_format.h"

namespace korvane {

std::string FormatDeviceType(const HartIdentity& identity) {
    return CheckedFormat("%04X%04X", {unsigned{identity.manufacturer}, unsigned{identity.deviceType}});
}

std::string FormatDeviceNumber(const HartIdentity& identity) {
    // Bytes 1, 2 and 3 give 65536 + 512 + 3 = 66051; 24 bits cannot make the int negative.
    const int number = (identity.uniqueId[2] << 16) | (identity.uniqueId[3] << 8) | identity.uniqueId[4];
    return CheckedFormat("%d", {number});
}

std::string FormatHartRevision(const HartIdentity& identity) {
    return CheckedFormat("HART%d", {int{identity.hartRevision}});
}

// Whole-text, case-sensitive matches: "offline" would not count.
bool IsOfflineText(std::string_view text) { return text == "离线" || text == "Offline"; }
bool IsUnknownText(std::string_view text) { return text == "未知" || text == "Unknown"; }

}  // namespace korvane
