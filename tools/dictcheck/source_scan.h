// Finds the text keys a C++ source uses.  The convention:
//   - TEXT_KEY("key") anywhere marks a key;
//   - a string literal that is a whole argument of a call to one of the
//     dictionary functions (LookupText, LookupFormatted, GetLangText,
//     LangMessageBox, PageMessageBox, SetDlgItemLangText, DialogItemText) is a key.
// Comments are skipped; only plain "..." literals count (a literal built at
// run time cannot be checked and is not reported).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dictcheck {

struct KeyUse {
    std::string key;
    int line;
};

std::vector<KeyUse> ScanSource(std::string_view source);

// The keys of a readable menu source (runtime/menus/*.menu): the name key of
// each "group" line and the title key of each "page" line.
std::vector<KeyUse> ScanMenuSource(std::string_view source);

// The names of the functions whose literal arguments are keys.
const std::vector<std::string>& KeyFunctions();

}  // namespace dictcheck
