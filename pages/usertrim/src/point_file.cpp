#include "usertrim/usertrim.h"

#include "common/page_settings.h"
#include "common/str_printf.h"
#include "common/value_format.h"

#include <algorithm>

namespace usertrim {

namespace {

constexpr const char* kSection = "UTRIM_DATA";
constexpr const char* kCountKey = "POINTS";

std::string ValueKey(int i) { return page::StrPrintf("PRESVAL%d", i); }

// The leading decimal integer of a stored count, as the files have always
// been read ("5", " 5", "5.000"); 0 when the text does not start with one.
int LeadingInteger(const std::string& text) {
    std::size_t at = text.find_first_not_of(" \t");
    if (at == std::string::npos) return 0;
    std::size_t end = at;
    if (text[end] == '-' || text[end] == '+') ++end;
    const std::size_t digits = end;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9' && end - digits < 9) ++end;
    if (end == digits) return 0;
    const page::IntegerParse parsed = page::ParseInteger(text.substr(at, end - at), -999999999, 999999999);
    return parsed.value ? static_cast<int>(*parsed.value) : 0;
}

}  // namespace

PointFile LoadPointFile(const std::string& path, int rows) {
    PointFile file;
    // A missing key reads as "0.000", a count of 0.
    file.count = LeadingInteger(page::ReadIniString(kSection, kCountKey, path));
    const int n = std::clamp(file.count, 0, rows);
    for (int i = 0; i < n; ++i) file.values.push_back(page::ReadIniString(kSection, ValueKey(i), path));
    return file;
}

bool SavePointFile(const std::string& path, int count, const std::vector<std::string>& values) {
    page::IniFileSave save(path);
    save.Set(kSection, kCountKey, page::StrPrintf("%d", count));
    if (count >= kFewestPoints)
        for (int i = 0; i < count && i < kMostRows && i < static_cast<int>(values.size()); ++i)
            save.Set(kSection, ValueKey(i), values[static_cast<std::size_t>(i)]);
    return save.Commit();
}

}  // namespace usertrim
