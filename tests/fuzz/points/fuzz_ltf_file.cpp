// The line trim pages' point file (*.ltf): the count of points and their
// calibration values.
//
// Input: the file.
//
// What must hold: a file the reader takes has a count of 2 or more and one
// value for each row the page fills (at most its 21), every one UTF-8; and
// what it took, saved by the page's writer, reads back the same.
#include "linetrim/linetrim.h"
#include "point_file_checks.h"

#include <algorithm>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzz::PointFilePath("ltf");
    fuzz::WriteWholeFile(path, std::span(data, size));
    const std::optional<linetrim::PointFile> file = linetrim::LoadPointFile(path);
    if (!file) return 0;
    FUZZ_CHECK(file->count >= 2, "a count below two was taken");
    FUZZ_CHECK(file->values.size() == static_cast<std::size_t>(std::min(file->count, linetrim::kRows)),
               "values not as many as the rows the count fills");
    for (const std::string& v : file->values) fuzz::CheckShownText(v, "a calibration value");
    if (!fuzz::SavesAsIs(file->values)) return 0;

    const std::string saved = fuzz::PointFilePath("ltf", true);
    std::remove(saved.c_str());
    FUZZ_CHECK(linetrim::SavePointFile(saved, file->count, file->values), "a save to the scratch folder failed");
    const std::optional<linetrim::PointFile> again = linetrim::LoadPointFile(saved);
    FUZZ_CHECK(again && again->count == file->count && again->values == file->values,
               "a saved point file reads back otherwise");
    return 0;
}
