// What the user typed into one of the library's value fields, checked the
// one way every page of the program checks it (page::ReadTypedValue): an
// empty field, a word, "nan", a number no float holds and a number past the
// field's bounds are each refused with their own text before any frame goes
// out, and the field keeps what was typed.  The library speaks English (its
// own texts and its text file are English), so the refusals are the
// framework's English ones.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/typed_text.h"
#include "common/typed_value.h"

class CWnd;

namespace h7e2c {

// A field's value, or why it was refused.
struct FieldRead {
    page::TypedValue typed;
    std::string refusal;   // empty when accepted
    std::optional<double> value() const { return typed.value; }
    explicit operator bool() const { return typed.value.has_value(); }
};

// `text` as a value of the field `name`, inside `bounds` when given.  A
// page's own text for a value out of range (`ownOutOfRange`, non-empty)
// stands for the framework's there.
FieldRead ReadField(std::string_view text, std::string_view name, std::optional<page::ValueBounds> bounds = {},
                    std::string_view ownOutOfRange = {});
// A whole number of the field inside [low, high].
FieldRead ReadIntegerField(std::string_view text, std::string_view name, std::int64_t low, std::int64_t high,
                           std::string_view ownOutOfRange = {});

// The refusal text of a refused value of the field `name`.
std::string RefusalOf(const page::TypedValue& refused, std::string_view name);
// The refusal text of a refused packed text of the field `name`
// (page::ReadPackedText), in the framework's English words.
std::string PackedRefusalOf(const page::PackedTextRead& refused, std::string_view name);

// The field's name as the label `labelId` of `page` shows it, without the
// trailing colon.
std::string LabelName(const CWnd& page, int labelId);

}  // namespace h7e2c
