// The temperature trim page's point file (*.ttf): the counts of temperature
// and pressure points and their standard values.
//
// Input: the file.
//
// What must hold: a file loads every value it promises or nothing: a file
// the reader takes has 2 to 7 temperature and 1 to 5 pressure points and,
// for each, the value the file holds under its key, every one UTF-8; a file
// it refuses hands nothing back and its one box names the file.  What it
// took, saved by the page's writer, reads back the same.
#include "point_file_checks.h"
#include "temptrim/temptrim.h"

#include <algorithm>
#include <array>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzz::PointFilePath("ttf");
    fuzz::WriteWholeFile(path, std::span(data, size));
    page::PointFileRefusal refusal;
    const std::optional<temptrim::PointFile> loaded = temptrim::LoadPointFile(path, refusal);
    std::optional<fuzz::Taken> taken;
    if (loaded) {
        taken.emplace();
        taken->counts = {{"TPOINTS", loaded->temps}, {"PPOINTS", loaded->pres}};
        for (std::size_t i = 0; i < loaded->stdTemp.size(); ++i)
            taken->values.push_back({"TEMPVAL" + std::to_string(i), loaded->stdTemp[i]});
        for (std::size_t j = 0; j < loaded->stdPres.size(); ++j)
            taken->values.push_back({"PRESVAL" + std::to_string(j), loaded->stdPres[j]});
    }
    fuzz::CheckWholeOrNothing(path, "TTRIM_DATA", taken,
                              loaded ? static_cast<std::size_t>(loaded->temps + loaded->pres) : 0, refusal,
                              {{2, temptrim::kTempPoints}, {1, temptrim::kPresPoints}});
    if (!loaded) return 0;
    const temptrim::PointFile& file = *loaded;
    for (const std::string& v : file.stdTemp) fuzz::CheckShownText(v, "a temperature value");
    for (const std::string& v : file.stdPres) fuzz::CheckShownText(v, "a pressure value");
    if (!fuzz::SavesAsIs(file.stdTemp) || !fuzz::SavesAsIs(file.stdPres)) return 0;

    std::array<std::string, temptrim::kTempPoints> temps;
    std::array<std::string, temptrim::kPresPoints> pres;
    std::copy(file.stdTemp.begin(), file.stdTemp.end(), temps.begin());
    std::copy(file.stdPres.begin(), file.stdPres.end(), pres.begin());
    const std::string saved = fuzz::PointFilePath("ttf", true);
    std::remove(saved.c_str());
    FUZZ_CHECK(temptrim::SavePointFile(saved, file.temps, file.pres, temps, pres), "a save to the scratch folder failed");
    const std::optional<temptrim::PointFile> again = temptrim::LoadPointFile(saved, refusal);
    FUZZ_CHECK(again && again->temps == file.temps && again->pres == file.pres && again->stdTemp == file.stdTemp &&
                   again->stdPres == file.stdPres,
               "a saved point file reads back otherwise");
    return 0;
}
