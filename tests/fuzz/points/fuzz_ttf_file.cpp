// The temperature trim page's point file (*.ttf): the counts of temperature
// and pressure points and their standard values.
//
// Input: the file.
//
// What must hold: a file the reader takes has 2 to 7 temperature and 1 to 5
// pressure points and exactly as many values of each, every one UTF-8; and
// what it took, saved by the page's writer, reads back the same.
#include "point_file_checks.h"
#include "temptrim/temptrim.h"

#include <algorithm>
#include <array>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzz::PointFilePath("ttf");
    fuzz::WriteWholeFile(path, std::span(data, size));
    temptrim::PointFile file;
    if (temptrim::LoadPointFile(path, file) != temptrim::PointFileError::None) return 0;
    FUZZ_CHECK(file.temps >= 2 && file.temps <= temptrim::kTempPoints, "a temperature count out of range was taken");
    FUZZ_CHECK(file.pres >= 1 && file.pres <= temptrim::kPresPoints, "a pressure count out of range was taken");
    FUZZ_CHECK(file.stdTemp.size() == static_cast<std::size_t>(file.temps) &&
                   file.stdPres.size() == static_cast<std::size_t>(file.pres),
               "values not as many as the counts");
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
    temptrim::PointFile again;
    FUZZ_CHECK(temptrim::LoadPointFile(saved, again) == temptrim::PointFileError::None && again.temps == file.temps &&
                   again.pres == file.pres && again.stdTemp == file.stdTemp && again.stdPres == file.stdPres,
               "a saved point file reads back otherwise");
    return 0;
}
