/*
 * Turns a typed text into either a number or an English refusal sentence. ReadField and
 * ReadIntegerField hand the text to the shared page readers and pass the outcome through Finish,
 * which adds a refusal when no value came back. RefusalOf and PackedRefusalOf word theirs through
 * the one link without an entry point that NoDictionary returns, so no host has to be connected
 * before they are called.
 */
#include "typed_field.h"

#include "common/ddl_controls.h"
#include "common/host_link.h"
#include "platform/ui/wnd.h"

namespace h7e2c {

namespace typed_field {

// The library has no dictionary of the host: a link without an entry point
// answers every text empty, and the refusals fall back to their English form.
const page::HostLink& NoDictionary() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const page::HostLink link;
    return link;
}

FieldRead Finish(page::TypedValue typed, std::string_view name, std::string_view ownOutOfRange) {
    FieldRead read{std::move(typed), {}};
    if (read) return read;
    // The caller's own text replaces just the out-of-range refusal; other errors keep the
    // framework's wording.
    if (read.typed.error == page::ParseError::OutOfRange && !ownOutOfRange.empty())
        read.refusal = std::string(ownOutOfRange);
    else
        read.refusal = RefusalOf(read.typed, name);
    return read;
}

}  // namespace typed_field

FieldRead ReadField(std::string_view text, std::string_view name, std::optional<page::ValueBounds> bounds,
                    std::string_view ownOutOfRange) {
    return typed_field::Finish(page::ReadTypedValue(text, bounds), name, ownOutOfRange);
}

FieldRead ReadIntegerField(std::string_view text, std::string_view name, std::int64_t low, std::int64_t high,
                           std::string_view ownOutOfRange) {
    return typed_field::Finish(page::ReadTypedInteger(text, low, high), name, ownOutOfRange);
}

std::string RefusalOf(const page::TypedValue& refused, std::string_view name) {
    return page::RefusalText(typed_field::NoDictionary(), refused, name);
}

std::string PackedRefusalOf(const page::PackedTextRead& refused, std::string_view name) {
    return page::PackedTextRefusal(typed_field::NoDictionary(), refused, name);
}

std::string LabelName(const CWnd& page, int labelId) {
    const CWnd* label = page.GetDlgItem(labelId);
    // A label missing from the page gives an empty name.
    return label != nullptr ? page::FieldNameOfLabel(label->GetWindowText()) : std::string();
}

}  // namespace h7e2c
