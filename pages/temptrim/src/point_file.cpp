// The point file (*.ttf): the standard values of a temperature trim and
// their counts, section TTRIM_DATA of an INI text file.
#include "temptrim/temptrim.h"

#include "common/page_settings.h"
#include "common/str_printf.h"

#include <cstdlib>

namespace temptrim {

namespace {

constexpr const char* kSection = "TTRIM_DATA";

// The count as the files have always been read: the leading decimal
// integer ("3", " 3", "3.000"); 0 where there is none.
long CountOf(const std::string& text) { return std::strtol(text.c_str(), nullptr, 10); }

std::string TempKey(int i) { return page::StrPrintf("TEMPVAL%d", i); }
std::string PresKey(int j) { return page::StrPrintf("PRESVAL%d", j); }

}  // namespace

PointFileError LoadPointFile(const std::string& path, PointFile& out) {
    const long temps = CountOf(page::ReadIniString(kSection, "TPOINTS", path));
    if (temps < 2 || temps > kTempPoints) return PointFileError::TempCount;
    const long pres = CountOf(page::ReadIniString(kSection, "PPOINTS", path));
    if (pres < 1 || pres > kPresPoints) return PointFileError::PresCount;
    out = PointFile{};
    out.temps = static_cast<int>(temps);
    out.pres = static_cast<int>(pres);
    for (int i = 0; i < out.temps; ++i) out.stdTemp.push_back(page::ReadIniString(kSection, TempKey(i), path));
    for (int j = 0; j < out.pres; ++j) out.stdPres.push_back(page::ReadIniString(kSection, PresKey(j), path));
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
