// The point file (*.ttf): the standard values of a temperature trim and
// their counts, section TTRIM_DATA of an INI text file.
#include "temptrim/temptrim.h"

#include "common/page_settings.h"
#include "common/str_printf.h"

#include "common/typed_value.h"

#include <cmath>

namespace temptrim {

namespace {

constexpr const char* kSection = "TTRIM_DATA";

// A count: a whole number ("3", " 3", "3.000"); 0 where there is none.
long CountOf(const std::string& text) {
    const page::TypedValue v = page::ReadTypedValue(text, page::ValueBounds{0, 1000});
    if (!v || std::floor(*v.value) != *v.value) return 0;
    return static_cast<long>(*v.value);
}

std::string TempKey(int i) { return page::StrPrintf("TEMPVAL%d", i); }
std::string PresKey(int j) { return page::StrPrintf("PRESVAL%d", j); }

}  // namespace

PointFileError LoadPointFile(const std::string& path, PointFile& out, std::string* badKey, std::string* badText) {
    const long temps = CountOf(page::ReadIniString(kSection, "TPOINTS", path));
    if (temps < 2 || temps > kTempPoints) return PointFileError::TempCount;
    const long pres = CountOf(page::ReadIniString(kSection, "PPOINTS", path));
    if (pres < 1 || pres > kPresPoints) return PointFileError::PresCount;
    PointFile file;
    file.temps = static_cast<int>(temps);
    file.pres = static_cast<int>(pres);
    // Every value is checked before any is taken: a file with one that is
    // no finite number loads nothing.
    const auto take = [&](const std::string& key, std::vector<std::string>& into) {
        std::string text = page::ReadIniString(kSection, key, path);
        // An empty value is a point not filled in yet, as the page saves it.
        if (const page::TypedValue v = page::ReadTypedValue(text); !v && v.error != page::ParseError::Empty) {
            if (badKey != nullptr) *badKey = key;
            if (badText != nullptr) *badText = text;
            return false;
        }
        into.push_back(std::move(text));
        return true;
    };
    for (int i = 0; i < file.temps; ++i)
        if (!take(TempKey(i), file.stdTemp)) return PointFileError::Value;
    for (int j = 0; j < file.pres; ++j)
        if (!take(PresKey(j), file.stdPres)) return PointFileError::Value;
    out = std::move(file);
    return PointFileError::None;
}

bool SavePointFile(const std::string& path, int temps, int pres, const std::array<std::string, kTempPoints>& stdTemp,
                   const std::array<std::string, kPresPoints>& stdPres) {
    page::IniFileSave save(path);
    save.Set(kSection, "TPOINTS", page::StrPrintf("%d", temps));
    save.Set(kSection, "PPOINTS", page::StrPrintf("%d", pres));
    for (int i = 0; i < kTempPoints; ++i) save.Set(kSection, TempKey(i), stdTemp[static_cast<std::size_t>(i)]);
    for (int j = 0; j < kPresPoints; ++j) save.Set(kSection, PresKey(j), stdPres[static_cast<std::size_t>(j)]);
    return save.Commit();
}

}  // namespace temptrim
