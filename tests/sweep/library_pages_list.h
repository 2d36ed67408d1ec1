// What the sweep needs to know of the device menu library's pages, kept as
// data beside the sweep: every page its tree offers (group and item as the
// host passes them), and for each write the page sends, the steps that make
// the write possible (a method chosen, a mode entered), the edits whose
// values it sends, the name each refusal gives the field, the bounds the
// page gives it and the box that tells a refusal.
#pragma once

#include "common/typed_value.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace sweep_library {

enum class Number { Real, Integer };

// How the page tells a refusal: its own warning box or a message box, each
// with its caption.
enum class BoxKind { Warning, MessageBox };

// A page's own text for one case of refusal.
struct OwnText {
    page::ParseError error;
    std::string text;
};

struct Field {
    int edit = 0;
    std::string name;   // as the refusal names the field
    std::optional<page::ValueBounds> bounds;
    Number number = Number::Real;
    std::vector<OwnText> own{};
    // A packed text of this many characters in place of a number (see
    // sweep::BadPackedTexts).
    std::size_t packedText = 0;
};

// A user's step on the page: a button clicked, a list entry chosen, a text
// typed.
struct Step {
    enum class Kind { Click, Choose, Type } kind;
    int id = 0;
    int index = 0;
    std::string text{};
};

struct Write {
    int button = 0;
    BoxKind box = BoxKind::Warning;
    std::string caption;
    std::vector<Field> fields;
    std::vector<Step> before{};   // done once before the write's fields are swept
    std::vector<Step> after{};    // done once after them (a mode left)
};

struct Page {
    int group = 0;
    int item = 0;
    std::string name;   // for the case name: "library_<name>_<language>"
    std::vector<Write> writes{};
    // It polls the instrument for as long as it is shown.
    bool polls = false;
};

// Every page of the library's tree, in the tree's order.
std::vector<Page> LibraryPages();

}  // namespace sweep_library
