// The correction factor pages' table files: medium pressure (*.pfd) and
// medium temperature (*.tfd), each a count and rows of a value and a factor.
//
// Input: one byte choosing the kind, then the file.
//
// What must hold: a count below 2 loads no row, any other loads one row per
// point up to the page's ten; every text is UTF-8; and the rows taken, saved
// by the page's writer, read back the same.
#include "parameters/correction_table.h"
#include "point_file_checks.h"

#include <algorithm>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input input(data, size);
    const parameters::CorrectionKind& kind =
        input.Byte() % 2 == 0 ? parameters::PressureCorrection() : parameters::TemperatureCorrection();
    const std::string path = fuzz::PointFilePath(kind.fileExtension);
    fuzz::WriteWholeFile(path, input.Rest());
    const parameters::TableFileLoad load = parameters::LoadTableFile(kind, path);
    const std::size_t rows = load.points < parameters::kFewestPoints
                                 ? 0
                                 : static_cast<std::size_t>(std::min(load.points, parameters::kCorrectionRows));
    FUZZ_CHECK(load.rows.size() == rows, "rows not as many as the count gives");
    std::vector<std::string> texts;
    for (const parameters::TableRow& row : load.rows) texts.insert(texts.end(), {row.first, row.second});
    for (const std::string& t : texts) fuzz::CheckShownText(t, "a table value");
    if (rows == 0 || !fuzz::SavesAsIs(texts)) return 0;

    const std::string saved = fuzz::PointFilePath(kind.fileExtension, true);
    std::remove(saved.c_str());
    FUZZ_CHECK(parameters::SaveTableFile(kind, saved, load.rows), "a save to the scratch folder failed");
    const parameters::TableFileLoad again = parameters::LoadTableFile(kind, saved);
    bool same = again.points == static_cast<int>(rows) && again.rows.size() == rows;
    for (std::size_t i = 0; same && i < rows; ++i)
        same = again.rows[i].first == load.rows[i].first && again.rows[i].second == load.rows[i].second;
    FUZZ_CHECK(same, "a saved table file reads back otherwise");
    return 0;
}
