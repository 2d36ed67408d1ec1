/*
 * Finds the text for a numeric code by searching a table; the first match wins and an unknown code
 * gives an empty view.
 */
#include "common/code_text.h"

#include <cstring>

namespace page {

const CodeText* FindCode(CodeTextTable table, int code) {
    for (const CodeText& entry : table)
        if (entry.code == code) return &entry;
    return nullptr;
}

std::string_view CodeTextOf(CodeTextTable table, int code) {
    const CodeText* entry = FindCode(table, code);
    if (entry == nullptr) return {};
    // The text may fill its array without a terminator, so the length is bounded. The view points
    // into the table.
    return std::string_view(entry->text, strnlen(entry->text, sizeof entry->text));
}

}  // namespace page
