// What the sweep types into a field, shared by the plug-in pages' sweep and
// the device menu library's.
#pragma once

#include "common/typed_value.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

class CWnd;

namespace sweep {

// A number just past a field's bounds (a whole number for an `integer`
// field): above the high bound, or below the low one where the high bound is
// a float's largest; a field without bounds must still hold a float, so past
// that.
std::string JustPast(const std::optional<page::ValueBounds>& bounds, bool integer);

// What is typed into a packed text field of `characters` characters: Chinese,
// full-width letters, and a text of packable characters one past the field.
std::vector<std::string> BadPackedTexts(std::size_t characters);

// Empties the edit and types `text` as a user would (an empty text by typing
// a character and taking it back, which marks the field changed as typing
// does).
void TypeAsUser(CWnd* edit, const std::string& text);

}  // namespace sweep
