// What the home page shows of a connected instrument, and the colour rules
// of its labels.  Pure.
#pragma once

#include <string>
#include <string_view>

#include "device/hart_identity.h"
#include "platform/ui/types.h"

namespace korvane {

// "%04X%04X": manufacturer code and device type.
std::string FormatDeviceType(const HartIdentity& identity);
// Unique-identifier bytes 2 to 4 read as one big-endian number, in decimal.
std::string FormatDeviceNumber(const HartIdentity& identity);
// "HART%d" of the HART revision.
std::string FormatHartRevision(const HartIdentity& identity);

inline constexpr COLORREF kHomeRed = RGB(255, 0, 0);
inline constexpr COLORREF kHomeGreen = RGB(34, 177, 76);
inline constexpr COLORREF kHomeBackground = 0xF0F0F0;

// The state texts the colours are chosen by: the dictionary's texts of
// "offline" and "unknown" in each language.
bool IsOfflineText(std::string_view text);
bool IsUnknownText(std::string_view text);

}  // namespace korvane
