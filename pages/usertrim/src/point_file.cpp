/*
 * Loads and saves the calibration points as one section of an ini file, a count and then one
 * numbered key a point. Loading gives the whole file or a refusal.
 */
#include "usertrim/usertrim.h"

#include "common/page_settings.h"
#include "common/point_file.h"
#include "common/str_printf.h"

namespace usertrim {

namespace {

constexpr const char* kSection = "UTRIM_DATA";
constexpr const char* kCountKey = "POINTS";

std::string ValueKey(int i) { return page::StrPrintf("PRESVAL%d", i); }

}  // namespace

std::optional<PointFile> LoadPointFile(const std::string& path, int rows, page::PointFileRefusal& refusal) {
    page::PointFileReader reader(path, kSection);
    PointFile file;
    // Without a usable count file.count stays 0, so no values are asked for; the refusal is judged
    // once, after both steps.
    if (const std::optional<int> count = reader.Count(kCountKey, kFewestPoints, rows)) file.count = *count;
    file.values = reader.Values(ValueKey, file.count);
    refusal = reader.Refusal();
    if (reader.Refused()) return std::nullopt;
    return file;
}

bool SavePointFile(const std::string& path, int count, const std::vector<std::string>& values) {
    page::IniFileSave save(path);
    save.Set(kSection, kCountKey, page::StrPrintf("%d", count));
    // A smaller count stores just the count key.
    if (count >= kFewestPoints)
        for (int i = 0; i < count && i < kMostRows && i < static_cast<int>(values.size()); ++i)
            save.Set(kSection, ValueKey(i), values[static_cast<std::size_t>(i)]);
    return save.Commit();
}

}  // namespace usertrim
