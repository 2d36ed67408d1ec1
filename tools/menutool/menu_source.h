// The readable source of a menu file, as kept in runtime/menus/*.menu.
//
// One directive a line; blanks separate words; '#' starts a comment that runs
// to the end of the line.  A word that is empty or holds a blank or '#' is
// written in double quotes (a word never holds a double quote).
//
//   seed <0..255>                         optional, once, before the first group:
//                                         the file's scramble seed (decimal or 0x hex)
//   group <name-key>                      starts a group (at most 16)
//   page <title-key> <library-file-name>  a page of the last group (at most 8 a group)
//
// Keys are dictionary keys (at most 64 characters); the dictionary gives the
// texts of each language.  A library is a bare file name (at most 63
// characters), usually "<Plugin>.dll": the host maps ".dll" to the platform's
// module suffix.  The output file takes the source's name with ".men":
// <key><letter>.men, the letter B for every language, C for Chinese, E for
// English.
#pragma once

#include <string>
#include <string_view>

#include "driver/menu_file_format.h"

namespace korvane {

struct MenuSourceResult {
    MenuDefinition menu;
    std::string error;  // "line N: why"; empty on success
};

// Reads a source.  Limits of the file format (counts, lengths, names) are
// checked when the menu is encoded.
MenuSourceResult ParseMenuSource(std::string_view text);

struct MenuSourceText {
    std::string text;
    std::string error;  // a key or name the source form cannot hold
};

// Writes `menu` as a source that ParseMenuSource reads back unchanged.
MenuSourceText FormatMenuSource(const MenuDefinition& menu);

}  // namespace korvane
