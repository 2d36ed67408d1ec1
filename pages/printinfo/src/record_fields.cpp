#include "printinfo/record_fields.h"

#include "common/page_settings.h"

namespace printinfo {

namespace record_fields {

std::string EscapeLineBreaks(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t k = 0; k < text.size(); ++k) {
        const char c = text[k];
        if (c == '\r') {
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
    return page::IniFileSave(iniPath).Set(kRecordSection, key, record_fields::EscapeLineBreaks(text)).Commit();
}

RecordValues ReadRecordFields(const std::string& iniPath) {
    RecordValues values;
    for (int k = 0; k < kRecordFieldCount; ++k) values[k] = ReadRecordField(iniPath, kRecordFields[k].key);
    return values;
}

RecordLines BuildRecordLines(const RecordValues& v) {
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

}  // namespace printinfo
