/*
 * Stores the page's calibration points in an ini-style point file and its range tick box in a
 * separate ini file. Loading and saving share the section, count key and value keys, so a change
 * to any of them makes existing files unreadable. Loading hands back a whole file or nothing, with
 * the refusal passed out through a reference.
 */
#include "linetrim/linetrim.h"

#include "common/page_settings.h"
#include "common/point_file.h"
#include "common/str_printf.h"
#include "common/value_format.h"

#include <limits>

namespace linetrim {

namespace {

constexpr const char* kSection = "LTRIM_DATA";
constexpr const char* kCountKey = "POINTS";
constexpr const char* kRangeSection = "LINETRIM";
constexpr const char* kRangeKey = "CHK1";
constexpr int kFewestPoints = 2;

// Keys count from zero: the first point is PRESVAL0.
std::string ValueKey(int i) { return page::StrPrintf("PRESVAL%d", i); }

// The leading decimal integer of a stored number, as the files have always
// been read ("5", " 5", "5.000"); nothing when the text does not start with one.
std::optional<long long> LeadingInteger(const std::string& text) {
    std::size_t at = text.find_first_not_of(" \t");
    if (at == std::string::npos) return std::nullopt;
    std::size_t end = at;
    if (text[end] == '-' || text[end] == '+') ++end;
    // Marks where digits must begin, so a lone sign yields nothing. At most nine digits are taken,
    // which keeps the number within the bounds parsed below: "1234567890" gives 123456789.
    const std::size_t digits = end;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9' && end - digits < 9) ++end;
    if (end == digits) return std::nullopt;
    const page::IntegerParse parsed = page::ParseInteger(text.substr(at, end - at), -999999999, 999999999);
    if (!parsed.value) return std::nullopt;
    return *parsed.value;
}

}  // namespace

std::optional<PointFile> LoadPointFile(const std::string& path, int lowest, int highest,
                                       page::PointFileRefusal& refusal) {
    page::PointFileReader reader(path, kSection);
    PointFile file;
    if (const std::optional<int> count = reader.Count(kCountKey, lowest, highest)) file.count = *count;
    file.values = reader.Values(ValueKey, file.count);
    refusal = reader.Refusal();
    // Checked only after both reads, so a bad count or a bad value drops the whole file.
    if (reader.Refused()) return std::nullopt;
    return file;
}

bool SavePointFile(const std::string& path, int count, const std::vector<std::string>& values) {
    page::IniFileSave save(path);
    save.Set(kSection, kCountKey, page::StrPrintf("%d", count));
    // With fewer than two points only the count is stored.
    if (count >= kFewestPoints)
        for (int i = 0; i < count && i < kRows && i < static_cast<int>(values.size()); ++i)
            save.Set(kSection, ValueKey(i), values[static_cast<std::size_t>(i)]);
    return save.Commit();
}

bool ReadRangeCheck(const std::string& iniPath) {
    const std::optional<long long> v = LeadingInteger(page::ReadIniString(kRangeSection, kRangeKey, iniPath));
    // "1.000" counts as ticked; "10", "0" or text without a leading integer does not.
    return v && *v == 1;
}

bool SaveRangeCheck(const std::string& iniPath, bool ticked) {
    return page::IniFileSave(iniPath).Set(kRangeSection, kRangeKey, ticked ? "1" : "0").CommitSetting();
}

}  // namespace linetrim
