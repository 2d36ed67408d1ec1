// The user trim pages' point file (*.utf), read by the user trim pages
// (a count and its pressure values) and by the vortex user trim page (a
// count and five rows of four values).
//
// Input: one byte choosing the reader (and the user trim page's rows, 2 to
// 15), then the file.
//
// What must hold: a file loads every value it promises or nothing: the user
// trim reader takes a count of 2 .. the page's rows and, for each point, the
// value the file holds under its key; the vortex reader a count of 2 to 5 and
// the four values of each row it promises; every value is blank or a number
// and UTF-8; a file a
// reader refuses hands nothing back and its one box names the file.  What a
// reader took, saved by its page's writer, reads back the same.
#include "point_file_checks.h"
#include "usertrim/usertrim.h"
#include "vortexut/vortexut.h"

#include <algorithm>
#include <cstdio>

namespace {

void UserTrim(const std::string& path, int rows) {
    page::PointFileRefusal refusal;
    const std::optional<usertrim::PointFile> file = usertrim::LoadPointFile(path, rows, refusal);
    std::optional<fuzz::Taken> taken;
    if (file) taken = fuzz::TakenOf("POINTS", file->count, "PRESVAL", file->values);
    fuzz::CheckWholeOrNothing(path, "UTRIM_DATA", taken, file ? static_cast<std::size_t>(file->count) : 0, refusal,
                              {{usertrim::kFewestPoints, rows}});
    if (!file) return;
    for (const std::string& v : file->values) fuzz::CheckShownText(v, "a pressure value");
    if (!fuzz::SavesAsIs(file->values)) return;
    const std::string saved = fuzz::PointFilePath("utf", true);
    std::remove(saved.c_str());
    FUZZ_CHECK(usertrim::SavePointFile(saved, file->count, file->values), "a save to the scratch folder failed");
    const std::optional<usertrim::PointFile> again = usertrim::LoadPointFile(saved, rows, refusal);
    FUZZ_CHECK(again && again->count == file->count && again->values == file->values,
               "a saved point file reads back otherwise");
}

void VortexTrim(const std::string& path) {
    page::PointFileRefusal refusal;
    const std::optional<vortexut::PointFile> file = vortexut::LoadPointFile(path, refusal);
    std::optional<fuzz::Taken> taken;
    if (file) {
        taken.emplace();
        taken->counts = {{"POINTS", file->count}};
        for (int i = 0; i < file->count; ++i) {
            const vortexut::PointRow& row = file->rows[static_cast<std::size_t>(i)];
            const std::string n = std::to_string(i);
            taken->values.insert(taken->values.end(), {{"Frequency" + n, row.frequency}, {"Flow" + n, row.flow},
                                                       {"Factor" + n, row.factor}, {"KFactor" + n, row.kFactor}});
        }
    }
    fuzz::CheckWholeOrNothing(path, "UTRIM_DATA", taken, file ? 4 * static_cast<std::size_t>(file->count) : 0, refusal,
                              {{vortexut::kFewestPoints, vortexut::kRows}});
    if (!file) return;
    std::vector<std::string> texts;
    for (const vortexut::PointRow& row : file->rows)
        texts.insert(texts.end(), {row.frequency, row.flow, row.factor, row.kFactor});
    for (const std::string& v : texts) fuzz::CheckShownText(v, "a point value");
    if (!fuzz::SavesAsIs(texts)) return;
    const std::string saved = fuzz::PointFilePath("utf", true);
    std::remove(saved.c_str());
    FUZZ_CHECK(vortexut::SavePointFile(saved, *file), "a save to the scratch folder failed");
    const std::optional<vortexut::PointFile> again = vortexut::LoadPointFile(saved, refusal);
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
