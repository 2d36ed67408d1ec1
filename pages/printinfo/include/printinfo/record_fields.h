// The verification record's fields that the engineer types (title, company,
// model, ambient conditions, accuracy, verifier), kept in the host's
// config.ini, section PRINT_MSG, and the record texts printed from them.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace printinfo {

inline constexpr const char* kRecordSection = "PRINT_MSG";
// What a missing key reads as (and is then stored as).
inline constexpr std::string_view kMissingField = "NULL";

struct RecordField {
    int edit;          // the page's edit
    const char* key;   // its key in PRINT_MSG
};

enum RecordFieldIndex : int {
    kFieldTitle = 0,
    kFieldCompany,
    kFieldModel,
    kFieldTemperature,
    kFieldHumidity,
    kFieldInsulation,
    kFieldAccuracy,
    kFieldVerifier,
    kFieldVerifierNr,
    kRecordFieldCount
};

inline constexpr std::array<RecordField, kRecordFieldCount> kRecordFields{{
    {19080, "TITLE"},
    {19020, "COMPANY"},
    {19035, "TRANSMITTER_MODEL"},
    {19081, "TEMPERATURE"},
    {19082, "HUMIDITY"},
    {19083, "INSULATION_RESISTANCE"},
    {19037, "ACCURACY"},
    {19043, "VERIFIER"},
    {19045, "VERIFIER_NR"},
}};

// config.ini beside the host program.
std::string RecordIniPath();
// The field's text: a stored backslash-n is a line break; a missing key reads
// "NULL".
std::string ReadRecordField(const std::string& iniPath, std::string_view key);
// Stores `text` under the key at once; a line break is stored as
// backslash-n, so the file keeps one line per key and the text reads back as
// it was typed.  False when the file could not be written.
bool StoreRecordField(const std::string& iniPath, std::string_view key, std::string_view text);

using RecordValues = std::array<std::string, kRecordFieldCount>;
RecordValues ReadRecordFields(const std::string& iniPath);

// The record lines printed from the fields (labels of fixed width).
struct RecordLines {
    std::string title, company, model, accuracy, temperature, humidity, insulation, verifier, verifierNr;
};
RecordLines BuildRecordLines(const RecordValues& values);

// --- interface data files (*.tpl) of the template record page ----------------
// A GBK INI file: section TEXT holds the record's typed fields by control id,
// section COMBO its lists' item data ("-1" for none).  Every other section
// and key of an existing file is kept.

inline constexpr const char* kInterfaceTextSection = "TEXT";
inline constexpr const char* kInterfaceComboSection = "COMBO";
// What a missing text key reads as.
inline constexpr std::string_view kMissingInterfaceText = "0.000";

// `chosen` with ".tpl" appended unless it already contains ".tpl" anywhere.
std::string InterfaceFilePath(std::string chosen);

struct InterfaceValues {
    std::vector<std::pair<int, std::string>> texts;   // in writing order
    std::vector<std::pair<int, int>> combos;
};
// The first text field whose text the file's code page (GBK) cannot hold,
// or 0 when every text fits.
int FieldGbkCannotHold(const InterfaceValues& values);
// Writes the values in one atomic write (line breaks as backslash-n).
// False when the file could not be written.
bool SaveInterfaceFile(const std::string& path, const InterfaceValues& values);
// A text field as stored ("0.000" when missing; backslash-n a line break).
std::string ReadInterfaceText(const std::string& path, int field);
// A list's stored item data (0 when missing; nothing when the stored text
// is not a whole number).
std::optional<int> ReadInterfaceCombo(const std::string& path, int combo);

}  // namespace printinfo
