// standard.dict as the checker reads it: an INI file in GBK whose sections
// are text keys with a CN and an EN value.  Read byte by byte, without the
// program's profile functions, so the checker stands on its own.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace dictcheck {

struct DictEntry {
    int line = 0;            // line of the section header
    bool hasChinese = false;
    bool hasEnglish = false;
    std::string chinese;     // GBK bytes as in the file
    std::string english;
};

struct DictFile {
    std::vector<std::string> order;          // section names in file order
    std::map<std::string, DictEntry> entries; // first section of each name
    std::vector<std::string> problems;       // structure problems found while reading
};

// Parses the file's bytes.  Never fails: what cannot be understood becomes a
// problem in the result.
DictFile ParseDictFile(std::string_view bytes);

// The byte offset of the first byte that is not valid GBK, or npos.
std::size_t FirstInvalidGbkByte(std::string_view bytes);

// The printf conversions of a text in order, one letter per conversion
// ('i' integer, 'f' floating, 's' string, 'c' character, '?' anything else).
std::string ConversionSignature(std::string_view text);

}  // namespace dictcheck
