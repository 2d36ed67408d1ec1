// The template record page's interface data files (*.tpl): a record's typed
// fields and its lists' choices, kept by engineers and exchanged between
// copies of the program, loaded into either record form.
//
// Input: the file.
//
// What must hold, for the fields and lists of both forms: every text is
// UTF-8 without a NUL, "0.000" where the file has no key, and without a
// backslash-n pair (each became a line break); a list's choice is the
// whole number the file writes, 0 where there is none, and a choice whose
// text is no whole number of the int range is refused, never read as some
// number; and what was loaded, saved over the file by the page, loads back
// the same.
#include "common/page_settings.h"
#include "common/typed_value.h"
#include "fuzz_support.h"
#include "ini_checks.h"
#include "printinfo/record_fields.h"
#include "printinfo/template_ids.h"


namespace {

using namespace printinfo;

InterfaceValues Load(const std::string& path, bool general) {
    InterfaceValues values;
    for (const int id : tpl::InterfaceTextFields(general)) values.texts.emplace_back(id, ReadInterfaceText(path, id));
    for (const int id : tpl::InterfaceCombos(general)) {
        const std::optional<int> code = ReadInterfaceCombo(path, id);
        if (!code) {
            const std::string text = page::ReadIniString(kInterfaceComboSection, std::to_string(id), path, "0");
            FUZZ_CHECK(!page::ReadTypedInteger(text, INT_MIN, INT_MAX),
                       "list " + std::to_string(id) + " refused for the whole number \"" + text + "\"");
            continue;
        }
        values.combos.emplace_back(id, *code);
    }
    return values;
}

void CheckLoaded(const InterfaceValues& values, const std::string& path) {
    const std::vector<std::string> keys = fuzz::Keys(kInterfaceTextSection, path);
    for (const auto& [id, text] : values.texts) {
        const std::string key = std::to_string(id);
        FUZZ_CHECK(fuzz::IsValidUtf8(text), "a field " + key + " that is not UTF-8");
        FUZZ_CHECK(text.find('\0') == std::string::npos, "a field " + key + " holding a NUL");
        FUZZ_CHECK(fuzz::NoEscapedBreak(text), "a backslash-n left in field " + key);
        if (!fuzz::HasKey(keys, key))
            FUZZ_CHECK(text == kMissingInterfaceText, "a missing field " + key + " that does not read 0.000");
    }
    for (const auto& [id, data] : values.combos) {
        const std::string key = std::to_string(id);
        const std::string text = page::ReadIniString(kInterfaceComboSection, key, path, "0");
        FUZZ_CHECK(data == fuzz::HeldWholeNumber(text),
                   "list " + key + " chooses " + std::to_string(data) + " for \"" + text + "\"");
    }
}

// Texts a save writes as they read: a bare CR is written as a line break,
// and blanks at either end (of a value cut to the read's room) are trimmed.
bool SavesAsIs(const InterfaceValues& values) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    for (const auto& [id, text] : values.texts)
        if (text.find('\r') != std::string::npos || (!text.empty() && (blank(text.front()) || blank(text.back()))))
            return false;
    return FieldGbkCannotHold(values) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzz::ScratchFolder() + "/record.tpl";
    const std::string saved = fuzz::ScratchFolder() + "/saved.tpl";
    fuzz::WriteWholeFile(path, std::span(data, size));
    fuzz::DateBack(path);
    for (const bool general : {true, false}) {
        const InterfaceValues values = Load(path, general);
        CheckLoaded(values, path);
        if (!SavesAsIs(values)) continue;
        // Saved over a copy of the file, as the page saves over a chosen one.
        fuzz::WriteWholeFile(saved, std::span(data, size));
        FUZZ_CHECK(SaveInterfaceFile(saved, values), "a save to the scratch folder failed");
        fuzz::DateBack(saved);
        const InterfaceValues again = Load(saved, general);
        for (std::size_t i = 0; i < values.texts.size(); ++i)
            FUZZ_CHECK(again.texts[i] == values.texts[i],
                       "field " + std::to_string(values.texts[i].first) + " reads back otherwise after a save");
        FUZZ_CHECK(again.combos == values.combos, "a list's choice reads back otherwise after a save");
    }
    return 0;
}
