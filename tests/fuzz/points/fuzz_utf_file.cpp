// The user trim pages' point file (*.utf), read by the user trim pages
// (a count and its pressure values) and by the vortex user trim page (a
// count and five rows of four values).
//
// Input: one byte choosing the reader (and the user trim page's rows, 2 to
// 15), then the file.
//
// What must hold: the user trim reader hands back at most as many values as
// the page has rows and as the count gives; the vortex reader takes only a
// count of 2 to 5; every value is UTF-8; and what a reader took, saved by its
// page's writer, reads back the same.
#include "point_file_checks.h"
#include "usertrim/usertrim.h"
#include "vortexut/vortexut.h"

#include <algorithm>
#include <cstdio>

namespace {

void UserTrim(const std::string& path, int rows) {
    const usertrim::PointFile file = usertrim::LoadPointFile(path, rows);
    FUZZ_CHECK(file.values.size() == static_cast<std::size_t>(std::clamp(file.count, 0, rows)),
               "values not as many as the count and the rows give");
    for (const std::string& v : file.values) fuzz::CheckShownText(v, "a pressure value");
    // The page refuses a count outside 2 .. its rows before it saves.
    if (file.count < usertrim::kFewestPoints || file.count > rows || !fuzz::SavesAsIs(file.values)) return;
    const std::string saved = fuzz::PointFilePath("utf", true);
    std::remove(saved.c_str());
    FUZZ_CHECK(usertrim::SavePointFile(saved, file.count, file.values), "a save to the scratch folder failed");
    const usertrim::PointFile again = usertrim::LoadPointFile(saved, rows);
    FUZZ_CHECK(again.count == file.count && again.values == file.values, "a saved point file reads back otherwise");
}

void VortexTrim(const std::string& path) {
    const std::optional<vortexut::PointFile> file = vortexut::LoadPointFile(path);
    if (!file) return;
    FUZZ_CHECK(file->count >= vortexut::kFewestPoints && file->count <= vortexut::kRows,
               "a count out of range was taken");
    std::vector<std::string> texts;
    for (const vortexut::PointRow& row : file->rows)
        texts.insert(texts.end(), {row.frequency, row.flow, row.factor, row.kFactor});
    for (const std::string& v : texts) fuzz::CheckShownText(v, "a point value");
    if (!fuzz::SavesAsIs(texts)) return;
    const std::string saved = fuzz::PointFilePath("utf", true);
    std::remove(saved.c_str());
    FUZZ_CHECK(vortexut::SavePointFile(saved, *file), "a save to the scratch folder failed");
    const std::optional<vortexut::PointFile> again = vortexut::LoadPointFile(saved);
    bool same = again && again->count == file->count;
    for (std::size_t i = 0; same && i < file->rows.size(); ++i) {
        const vortexut::PointRow &a = file->rows[i], &b = again->rows[i];
        same = a.frequency == b.frequency && a.flow == b.flow && a.factor == b.factor && a.kFactor == b.kFactor;
    }
    FUZZ_CHECK(same, "a saved point file reads back otherwise");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input input(data, size);
    const std::uint8_t choice = input.Byte();
    const std::string path = fuzz::PointFilePath("utf");
    fuzz::WriteWholeFile(path, input.Rest());
    if (choice % 2 == 0) UserTrim(path, 2 + (choice / 2) % (usertrim::kMostRows - 1));
    else VortexTrim(path);
    return 0;
}
