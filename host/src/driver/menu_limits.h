// Sizes shared by the menu-file format, the host's menu table and the menu
// tool.
#pragma once

#include <cstddef>

namespace korvane {

inline constexpr int kMaxMenuGroups = 16;
inline constexpr int kMaxMenuItems = 8;
// Texts of the table hold at most this many bytes (a 64-byte field with its
// terminator where the table is handed on).
inline constexpr std::size_t kMenuTextBytes = 63;
// A menu file, CRC included, is at most this long.
inline constexpr std::size_t kMaxMenuFileBytes = 4096;
// A text of a menu file (a dictionary key or a page name) is read up to this
// many characters before its terminator.
inline constexpr std::size_t kMenuFileTextChars = 64;

}  // namespace korvane
