// What the sweep needs to know of each page kind, kept beside the kind as
// data (pages/<kind>/tests/sweep_list.cpp): for each of its plug-ins, the
// buttons that write to the instrument and, for each, the edits whose values
// that write sends, with the label that names the field and the bounds the
// page gives it.  The sweep types bad values into those edits and presses
// the button; it guesses nothing about a page itself.
#pragma once

#include "common/typed_value.h"

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace sweep {

enum class Number { Real, Integer };

// A refusal the page words itself for one case (a dictionary key), where it
// had its own text for that case before the framework's.
struct OwnText {
    page::ParseError error;
    const char* key;
    // A text the page shows as it stands in either language (a page made
    // for one language only), in place of the key's.
    const char* text = nullptr;
    // The point the text names, where it is a format of one (its "%d").
    int point = 0;
};

struct Field {
    int edit = 0;
    // The static whose text names the field (a trailing colon dropped).
    int label = 0;
    // The bounds the page names for the field; none when it names none (a
    // real number must then still be finite).
    std::optional<page::ValueBounds> bounds;
    Number number = Number::Real;
    std::vector<OwnText> own{};
    // A second label, where the page names the field by two (a table's row
    // and column): the name is both, the first's then the second's.
    int second = 0;
    // A field named by a dictionary format of its point (a table's row
    // named by its number), in place of its label.
    const char* pointKey = nullptr;
    int point = 0;
    // A packed text of this many characters (tag, descriptor, message) in
    // place of a number: typed Chinese, full-width letters and a text past
    // the field instead of the bad numbers.
    std::size_t packedText = 0;
};

// A list entry a write needs chosen first (the number of points of a point
// table), chosen before the write's bad values are typed.
struct Choice {
    int combo = 0;
    int index = 0;
};

struct Write {
    int button = 0;
    std::vector<Field> fields;
    std::vector<Choice> choose{};
    // Valid texts typed, as a user would, into the write's other fields
    // before its cases (edits not open to typing are left as they are).
    std::vector<std::pair<int, std::string>> fill{};
};

struct PageList {
    std::string plugin;
    std::vector<Write> writes;
};

struct KindList {
    std::string kind;
    std::vector<PageList> pages;
    // Its pages poll the instrument for as long as they are shown, so the
    // line is never quiet while one is open.
    bool polls = false;
};

// Shorthands for the lists.
inline Field Real(int edit, int label) { return {edit, label, std::nullopt, Number::Real}; }
inline Field Real(int edit, int label, double low, double high) {
    return {edit, label, page::ValueBounds{low, high}, Number::Real};
}
inline Field Integer(int edit, int label, double low, double high) {
    return {edit, label, page::ValueBounds{low, high}, Number::Integer};
}
inline Field PackedText(int edit, int label, std::size_t characters) {
    Field field{edit, label};
    field.packedText = characters;
    return field;
}
// The same field with the page's own text for every refusal.
inline Field Own(Field field, const char* key) {
    for (const page::ParseError error : {page::ParseError::Empty, page::ParseError::NotANumber, page::ParseError::OutOfRange})
        field.own.push_back({error, key});
    return field;
}
// The same field named by its row's label and then `second`, its column's.
inline Field Two(Field field, int second) {
    field.second = second;
    return field;
}
// The same field with the page's own text for a value past its bounds.
inline Field OwnPast(Field field, const char* key) {
    field.own.push_back({page::ParseError::OutOfRange, key});
    return field;
}
// The same field with the page's own text for an empty entry.
inline Field OwnEmpty(Field field, const char* key) {
    field.own.push_back({page::ParseError::Empty, key});
    return field;
}

// The same field named by the dictionary format `key` of its point.
inline Field OfPoint(Field field, const char* key, int point) {
    field.pointKey = key;
    field.point = point;
    return field;
}
// The same field with the page's own text, formatting its point, for an
// empty entry: a dictionary key, or a text shown as it stands in either
// language.
inline Field OwnEmptyOfPoint(Field field, const char* key, const char* text, int point) {
    field.own.push_back({page::ParseError::Empty, key, text, point});
    return field;
}

// One list per page kind, each defined in its kind's tests folder.
KindList AdditionalSweepList();
KindList BasicsetSweepList();
KindList CloneSweepList();
KindList Float73k5SweepList();
KindList FloatPropertiesSweepList();
KindList InformationSweepList();
KindList LinearisationSweepList();
KindList LinetrimSweepList();
KindList ManualcfgSweepList();
KindList MonitorSweepList();
KindList ParametersSweepList();
KindList PrintinfoSweepList();
KindList RerangeSweepList();
KindList ReviewSweepList();
KindList SelftestSweepList();
KindList SnsrautoSweepList();
KindList TemptrimSweepList();
KindList TrimSweepList();
KindList UsertrimSweepList();
KindList VortexSweepList();
KindList VortexUsertrimSweepList();

// Every kind's list, in the order above.
std::vector<KindList> AllKindLists();

}  // namespace sweep
