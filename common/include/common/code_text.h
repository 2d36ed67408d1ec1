// Code-and-text tables: a HART code and the text shown for it.  A table is a
// plain array passed with its entry count; lookups take the first entry with
// the code, so the array order is also the order shown in a combo box.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace page {

struct CodeText {
    std::int32_t code;
    char text[64];  // zero-terminated; UTF-8 inside the program
};

using CodeTextTable = std::span<const CodeText>;

// The first entry with `code`, or nullptr.
const CodeText* FindCode(CodeTextTable table, int code);
// Its text, or an empty view.
std::string_view CodeTextOf(CodeTextTable table, int code);

}  // namespace page
