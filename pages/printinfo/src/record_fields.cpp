/*
 * Moves record fields and interface data between memory and ini files, and turns record values
 * into labelled text lines. Free text passes through EscapeLineBreaks on its way to either kind of
 * file, because an ini entry holds a single line. Record values travel in an array indexed like
 * kRecordFields, filled by ReadRecordFields and read by BuildRecordLines. Interface files keep a
 * text section and a combo section, both keyed by a number.
 */
#include "printinfo/record_fields.h"

#include "common/page_settings.h"
#include "common/typed_value.h"
#include "platform/core.h"

#include <limits>

namespace printinfo {

namespace record_fields {

std::string EscapeLineBreaks(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t k = 0; k < text.size(); ++k) {
        const char c = text[k];
        if (c == '\r') {
            // Skip the CR of a CRLF pair and let its LF write the mark, so a pair gives one
            // backslash-n and not two; a lone CR writes its own.
            if (k + 1 < text.size() && text[k + 1] == '\n') continue;
            out += "\\n";
        } else if (c == '\n') {
            out += "\\n";
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace record_fields

std::string RecordIniPath() { return page::GetProgramDir() + "config.ini"; }

std::string ReadRecordField(const std::string& iniPath, std::string_view key) {
    return page::ReadIniString(kRecordSection, std::string(key), iniPath, kMissingField);
}

bool StoreRecordField(const std::string& iniPath, std::string_view key, std::string_view text) {
    return page::IniFileSave(iniPath).Set(kRecordSection, key, record_fields::EscapeLineBreaks(text)).CommitSetting();
}

RecordValues ReadRecordFields(const std::string& iniPath) {
    RecordValues values;
    for (int k = 0; k < kRecordFieldCount; ++k) values[k] = ReadRecordField(iniPath, kRecordFields[k].key);
    return values;
}

RecordLines BuildRecordLines(const RecordValues& v) {
    // Labels are padded to 22 characters so that the values line up in a fixed-pitch font; the two
    // verifier labels use 13.
    RecordLines l;
    l.title = v[kFieldTitle];
    l.company = "Company Name:         " + v[kFieldCompany];
    l.model = "Transmitter Model:    " + v[kFieldModel];
    l.accuracy = "Accuracy:             " + v[kFieldAccuracy] + " %";
    l.temperature = "Temperature:          " + v[kFieldTemperature];
    l.humidity = "Humidity:             " + v[kFieldHumidity];
    l.insulation = "Insulation Resistance:" + v[kFieldInsulation];
    l.verifier = "Verifier:    " + v[kFieldVerifier];
    l.verifierNr = "Verifier No.:" + v[kFieldVerifierNr] + "     ";
    return l;
}

// --- interface data files ----------------------------------------------------------

std::string InterfaceFilePath(std::string chosen) {
    if (chosen.find(".tpl") == std::string::npos) chosen += ".tpl";
    return chosen;
}

// Converts each text to GBK and back and returns the first field whose text changes. Zero means
// every text survived, so a field numbered 0 could not be told from success.
int FieldGbkCannotHold(const InterfaceValues& values) {
    for (const auto& [field, text] : values.texts)
        if (GbkToUtf8(Utf8ToGbk(text)) != text) return field;
    return 0;
}

bool SaveInterfaceFile(const std::string& path, const InterfaceValues& values) {
    page::IniFileSave save(path);
    for (const auto& [field, text] : values.texts)
        save.Set(kInterfaceTextSection, std::to_string(field), record_fields::EscapeLineBreaks(text));
    for (const auto& [combo, data] : values.combos)
        save.Set(kInterfaceComboSection, std::to_string(combo), std::to_string(data));
    return save.Commit();
}

std::string ReadInterfaceText(const std::string& path, int field) {
    return page::ReadIniString(kInterfaceTextSection, std::to_string(field), path, kMissingInterfaceText);
}

std::optional<int> ReadInterfaceCombo(const std::string& path, int combo) {
    // A missing entry reads as "0" and so yields 0; nullopt is left for text that ReadTypedInteger
    // rejects.
    const std::string text = page::ReadIniString(kInterfaceComboSection, std::to_string(combo), path, "0");
    const page::TypedValue read =
        page::ReadTypedInteger(text, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    if (!read) return std::nullopt;
    return static_cast<int>(*read.value);
}

}  // namespace printinfo
