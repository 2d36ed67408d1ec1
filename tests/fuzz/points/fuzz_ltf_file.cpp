// The line trim pages' point file (*.ltf): the count of points and their
// calibration values.
//
// Input: the file.
//
// What must hold: a file loads every value it promises or nothing: a file
// the reader takes has a count within the page's 3 .. 21 and, for each
// point, the value the file holds under its key, every one UTF-8; a file it
// refuses hands nothing back and its one box names the file.  What it took,
// saved by the page's writer, reads back the same.
#include "linetrim/linetrim.h"
#include "point_file_checks.h"

#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const int highest = linetrim::kRows;
    const std::string path = fuzz::PointFilePath("ltf");
    fuzz::WriteWholeFile(path, std::span(data, size));
    page::PointFileRefusal refusal;
    const std::optional<linetrim::PointFile> file = linetrim::LoadPointFile(path, 3, highest, refusal);
    std::optional<fuzz::Taken> taken;
    if (file) taken = fuzz::TakenOf("POINTS", file->count, "PRESVAL", file->values);
    fuzz::CheckWholeOrNothing(path, "LTRIM_DATA", taken, file ? static_cast<std::size_t>(file->count) : 0, refusal,
                              {{3, highest}});
    if (!file) return 0;
    for (const std::string& v : file->values) fuzz::CheckShownText(v, "a calibration value");
    if (!fuzz::SavesAsIs(file->values)) return 0;

    const std::string saved = fuzz::PointFilePath("ltf", true);
    std::remove(saved.c_str());
    FUZZ_CHECK(linetrim::SavePointFile(saved, file->count, file->values), "a save to the scratch folder failed");
    const std::optional<linetrim::PointFile> again = linetrim::LoadPointFile(saved, 3, highest, refusal);
    FUZZ_CHECK(again && again->count == file->count && again->values == file->values,
               "a saved point file reads back otherwise");
    return 0;
}
