// The correction factor pages' table files: medium pressure (*.pfd) and
// medium temperature (*.tfd), each a count and rows of a value and a factor.
//
// Input: one byte choosing the kind, then the file.
//
// What must hold: a file loads every row it promises or nothing: a table the
// reader takes has a count of 2 .. 10 and, for each point, the value and the
// factor the file holds under their keys, every one blank or a number and
// UTF-8; a file it refuses
// hands nothing back and its one box names the file.  The rows taken, saved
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
    page::PointFileRefusal refusal;
    const std::optional<parameters::TableFileLoad> load = parameters::LoadTableFile(kind, path, refusal);
    std::optional<fuzz::Taken> taken;
    if (load) {
        taken.emplace();
        taken->counts = {{kind.countKey, load->points}};
        for (std::size_t i = 0; i < load->rows.size(); ++i) {
            taken->values.push_back({std::string(kind.firstKey) + std::to_string(i), load->rows[i].first});
            taken->values.push_back({std::string(kind.secondKey) + std::to_string(i), load->rows[i].second});
        }
    }
    fuzz::CheckWholeOrNothing(path, kind.section, taken, load ? 2 * static_cast<std::size_t>(load->points) : 0, refusal,
                              {{parameters::kFewestPoints, parameters::kCorrectionRows}});
    if (!load) return 0;
    std::vector<std::string> texts;
    for (const parameters::TableRow& row : load->rows) texts.insert(texts.end(), {row.first, row.second});
    for (const std::string& t : texts) fuzz::CheckShownText(t, "a table value");
    if (!fuzz::SavesAsIs(texts)) return 0;

    const std::string saved = fuzz::PointFilePath(kind.fileExtension, true);
    std::remove(saved.c_str());
    FUZZ_CHECK(parameters::SaveTableFile(kind, saved, load->rows), "a save to the scratch folder failed");
    const std::optional<parameters::TableFileLoad> again = parameters::LoadTableFile(kind, saved, refusal);
    bool same = again && again->points == load->points && again->rows.size() == load->rows.size();
    for (std::size_t i = 0; same && i < load->rows.size(); ++i)
        same = again->rows[i].first == load->rows[i].first && again->rows[i].second == load->rows[i].second;
    FUZZ_CHECK(same, "a saved table file reads back otherwise");
    return 0;
}
