// The checks of the dictionary checker, on data already read.
#pragma once

#include "dict_file.h"
#include "source_scan.h"

#include <string>
#include <string_view>
#include <vector>

namespace dictcheck {

struct SourceUses {
    std::string file;
    std::vector<KeyUse> uses;
};

// Problems of the dictionary itself: not GBK, first section not LANGUAGE,
// last section not FILE_END with its end texts, a text over the program's
// limits, the Chinese and English texts of a key with different printf
// conversions (one language would show the text unformatted).
std::vector<std::string> CheckDictionary(std::string_view bytes, const DictFile& dict);

// One problem for each used key missing in the dictionary or in one of its
// languages: "file:line: ...".
std::vector<std::string> CheckUses(const DictFile& dict, const std::vector<SourceUses>& sources);

}  // namespace dictcheck
