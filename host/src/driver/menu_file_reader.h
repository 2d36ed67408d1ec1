// Reading a menu file into the host's menu table.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "driver/driver_files.h"
#include "driver/menu_file_format.h"
#include "driver/menu_table.h"

namespace korvane {

// The dictionary text of a key in the current language; empty for a key the
// dictionary does not hold.
using TextLookup = std::function<std::string(std::string_view key)>;

// Reads the menu file at `path` and, when it is sound, fills `table` with its
// groups and pages: group names and page titles are the dictionary texts of
// their keys (cut to 63 bytes), page library names are kept as written.  On
// any failure the table is left as it was.
MenuFileStatus ReadMenuFile(const std::string& path, const DriverFiles& files, const TextLookup& lookup,
                            const MenuScrambleTable& scramble, MenuTable& table);

// Fills `table` from a parsed menu (the part of ReadMenuFile after parsing).
void FillMenuTable(const MenuDefinition& menu, const TextLookup& lookup, MenuTable& table);

// Dictionary key of the message text for a failed read, both formatted with
// the path: "err_file_open" when the file cannot be opened, "err_menu_file"
// for every fault of its content; empty for Ok.
std::string_view MenuFileMessageKey(MenuFileStatus status);

}  // namespace korvane
