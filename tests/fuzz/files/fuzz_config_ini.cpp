// config.ini beside the program, as users and installers edit it: the
// language of the texts, the implementation values the instruments must
// agree on, and the verification record's typed fields (PRINT_MSG).
//
// Input: the file (GBK).
//
// What must hold: the language value is UTF-8 text without a NUL that
// fits the host's 512-byte read, and picks Chinese or English; the
// implementation values, whatever the file says, keep the rules each one
// states (selectors apart from each other and from the prefix byte, a
// dictionary shift that is not 0, three different whole special damping
// values from 1000 to 1000000, a service state that is not 0, a
// minimum-power code of six characters writing a plain decimal number
// above 0 and below 3.8), and a file without the section changes none of
// them; the record's fields are UTF-8 without a NUL, "NULL" where missing,
// and each, stored by the page, reads back as it was.
#include "dictionary/text_dictionary.h"
#include "fuzz_support.h"
#include "ini_checks.h"
#include "platform/implementation_settings.h"
#include "printinfo/record_fields.h"
#include "settings/ini_values.h"
#include "settings/settings_files.h"

#include <cmath>
#include <cstdlib>

namespace {

using namespace korvane;

void CheckLanguage(const std::string& path) {
    const std::string value = settings::ReadLanguageValue(path);
    FUZZ_CHECK(fuzz::IsValidUtf8(value), "a language value that is not UTF-8");
    FUZZ_CHECK(value.find('\0') == std::string::npos, "a language value holding a NUL");
    FUZZ_CHECK(fuzz::GbkBytes(value) <= settings::kIniValueFileBytes, "a language value longer than the read holds");
    const std::string language = NormaliseLanguage(value);
    FUZZ_CHECK(language == "CN" || language == "EN", "a language that is neither CN nor EN: " + language);
}

bool PlainDecimal(const std::string& text) {
    int points = 0, digits = 0;
    for (const char c : text) {
        if (c == '.') ++points;
        else if (c >= '0' && c <= '9') ++digits;
        else return false;
    }
    return points <= 1 && digits > 0;
}

void CheckImplementation(const std::string& path) {
    const ImplementationSettings defaults = DefaultImplementationSettings();
    SetImplementationSettings(defaults);
    LoadImplementationOverrides(path);
    const ImplementationSettings& s = GetImplementationSettings();
    FUZZ_CHECK(s.customUnitTextSelector != s.customUnitValueSelector &&
                   s.customUnitTextSelector != s.guardPrefix[1] && s.customUnitValueSelector != s.guardPrefix[1],
               "the custom unit selectors are not apart from each other and from the prefix byte");
    FUZZ_CHECK(s.dictionaryShift != 0, "a dictionary shift of 0");
    const float damping[] = {s.restoreBackupDamping, s.switchToHart7Damping, s.switchToHart5Damping};
    for (const float d : damping)
        FUZZ_CHECK(d >= 1000.0f && d <= 1000000.0f && d == std::floor(d), "a special damping value out of its range");
    FUZZ_CHECK(damping[0] != damping[1] && damping[0] != damping[2] && damping[1] != damping[2],
               "two special damping values alike");
    FUZZ_CHECK(s.servicePinAcceptedState != 0, "a service state of 0");
    const std::string& code = s.minimumPowerCurrentCode;
    const double current = std::strtod(code.c_str(), nullptr);
    FUZZ_CHECK(code.size() == 6 && PlainDecimal(code) && current > 0.0 && current < 3.8,
               "a minimum-power code that is not six characters of a decimal above 0 and below 3.8: " + code);
    if (fuzz::Keys(kImplementationSection, path).empty()) {
        FUZZ_CHECK(s.guardPrefix == defaults.guardPrefix && s.channelBlockMark == defaults.channelBlockMark &&
                       s.customUnitTextSelector == defaults.customUnitTextSelector &&
                       s.customUnitValueSelector == defaults.customUnitValueSelector &&
                       s.genuinenessSignature == defaults.genuinenessSignature &&
                       s.dictionaryShift == defaults.dictionaryShift &&
                       s.menuScrambleTable == defaults.menuScrambleTable &&
                       s.identificationRequest == defaults.identificationRequest &&
                       s.restoreBackupDamping == defaults.restoreBackupDamping &&
                       s.switchToHart7Damping == defaults.switchToHart7Damping &&
                       s.switchToHart5Damping == defaults.switchToHart5Damping &&
                       s.servicePinAcceptedState == defaults.servicePinAcceptedState &&
                       s.minimumPowerCurrentCode == defaults.minimumPowerCurrentCode,
                   "a value changed by a file without implementation keys");
    }
}

void CheckRecordFields(const std::string& path, std::span<const std::uint8_t> file, int stored) {
    const std::string saved = fuzz::ScratchFolder() + "/saved.ini";
    const printinfo::RecordValues values = printinfo::ReadRecordFields(path);
    const std::vector<std::string> keys = fuzz::Keys(printinfo::kRecordSection, path);
    for (int k = 0; k < printinfo::kRecordFieldCount; ++k) {
        const char* key = printinfo::kRecordFields[k].key;
        const std::string& text = values[k];
        FUZZ_CHECK(fuzz::IsValidUtf8(text), std::string(key) + " is not UTF-8");
        FUZZ_CHECK(text.find('\0') == std::string::npos, std::string(key) + " holds a NUL");
        FUZZ_CHECK(fuzz::NoEscapedBreak(text), std::string("a backslash-n left in ") + key);
        if (!fuzz::HasKey(keys, key))
            FUZZ_CHECK(text == printinfo::kMissingField, std::string("a missing ") + key + " that does not read NULL");
    }
    const printinfo::RecordLines lines = printinfo::BuildRecordLines(values);
    for (const std::string* line : {&lines.title, &lines.company, &lines.model, &lines.accuracy, &lines.temperature,
                                    &lines.humidity, &lines.insulation, &lines.verifier, &lines.verifierNr})
        FUZZ_CHECK(fuzz::IsValidUtf8(*line), "a record line that is not UTF-8");

    // A field stored by the page (one of them, as the page stores each as
    // it is typed) reads back as typed; a bare CR is stored as a line break
    // and blanks at the ends of a value are trimmed.
    const std::string& text = values[stored];
    const bool asIs = text.find('\r') == std::string::npos &&
                      (text.empty() || (text.front() != ' ' && text.front() != '\t' && text.back() != ' ' &&
                                        text.back() != '\t'));
    if (!asIs || GbkToUtf8(Utf8ToGbk(text)) != text) return;
    fuzz::WriteWholeFile(saved, file);
    const char* key = printinfo::kRecordFields[stored].key;
    FUZZ_CHECK(printinfo::StoreRecordField(saved, key, text), "a store to the scratch folder failed");
    fuzz::DateBack(saved);
    FUZZ_CHECK(printinfo::ReadRecordField(saved, key) == text, std::string(key) + " reads back otherwise");
    for (int k = 0; k < printinfo::kRecordFieldCount; ++k)
        FUZZ_CHECK(printinfo::ReadRecordField(saved, printinfo::kRecordFields[k].key) == values[k],
                   std::string("storing ") + key + " changed " + printinfo::kRecordFields[k].key);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzz::ScratchFolder() + "/config.ini";
    fuzz::WriteWholeFile(path, std::span(data, size));
    fuzz::DateBack(path);
    CheckLanguage(path);
    CheckImplementation(path);
    CheckRecordFields(path, std::span(data, size), static_cast<int>(size % printinfo::kRecordFieldCount));
    return 0;
}
