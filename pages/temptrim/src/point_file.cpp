// The point file (*.ttf): the standard values of a temperature trim and
// their counts, section TTRIM_DATA of an INI text file.
#include "temptrim/temptrim.h"

#include "common/page_settings.h"
#include "common/point_file.h"
#include "common/str_printf.h"

namespace temptrim {

namespace {

constexpr const char* kSection = "TTRIM_DATA";

std::string TempKey(int i) { return page::StrPrintf("TEMPVAL%d", i); }
std::string PresKey(int j) { return page::StrPrintf("PRESVAL%d", j); }

}  // namespace

std::optional<PointFile> LoadPointFile(const std::string& path, page::PointFileRefusal& refusal) {
    page::PointFileReader reader(path, kSection);
    PointFile file;
    if (const std::optional<int> temps = reader.Count("TPOINTS", 2, kTempPoints)) file.temps = *temps;
    if (const std::optional<int> pres = reader.Count("PPOINTS", 1, kPresPoints)) file.pres = *pres;
    // Every value is read before any is taken: a file with one missing or
    // no finite number loads nothing.
    file.stdTemp = reader.Values(TempKey, file.temps);
    file.stdPres = reader.Values(PresKey, file.pres);
    refusal = reader.Refusal();
    if (reader.Refused()) return std::nullopt;
    return file;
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
