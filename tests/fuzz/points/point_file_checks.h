// What the point-file targets share: the file written where the page's
// reader takes it, and the checks on the texts it hands back.
#pragma once

#include "common/page_settings.h"
#include "common/point_file.h"
#include "common/typed_value.h"
#include "fuzz_support.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fuzz {

// Writes the input as a file of the given extension in the scratch folder
// and returns its path; `second` names another one, for a save.
inline std::string PointFilePath(std::string_view extension, bool second = false) {
    return ScratchFolder() + (second ? "/saved." : "/points.") + std::string(extension);
}

// A text the page shows in an edit: UTF-8, as every text in the program.
inline void CheckShownText(const std::string& text, std::string_view what) {
    FUZZ_CHECK(IsValidUtf8(text), std::string(what) + " that is not UTF-8");
}

// A value holding a line break is saved on one line (the writer never
// splits an entry), so only texts without one must read back as saved.
inline bool SavesAsIs(const std::vector<std::string>& texts) {
    for (const std::string& t : texts)
        if (t.find_first_of("\r\n") != std::string::npos) return false;
    return true;
}

// The keys of `section` as the profile functions list them, upper-cased
// (names match without regard to case): an account of the file that does
// not go through the reader.  The list is NUL-separated, so a name holding
// a NUL byte lists as pieces that are no names: `exact` is then false.
inline std::set<std::string> KeysOf(const std::string& section, const std::string& path, bool& exact) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    exact = true;
    for (int c; f != nullptr && (c = std::fgetc(f)) != EOF;)
        if (c == 0) exact = false;
    if (f != nullptr) std::fclose(f);
    static std::vector<char> buffer(1 << 20);
    const DWORD n = GetPrivateProfileString(section.c_str(), nullptr, "", buffer.data(),
                                            static_cast<DWORD>(buffer.size()), path.c_str());
    std::set<std::string> keys;
    for (std::size_t at = 0; at < n;) {
        std::string key(buffer.data() + at);
        at += key.size() + 1;
        std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::toupper(c); });
        if (!key.empty()) keys.insert(std::move(key));
    }
    return keys;
}

inline bool HasKey(const std::set<std::string>& keys, std::string key) {
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::toupper(c); });
    return keys.count(key) != 0;
}

// What a load took: the count's key and the count, then each value the
// count promised under its key.
struct Taken {
    std::vector<std::pair<std::string, int>> counts;
    std::vector<std::pair<std::string, std::string>> values;
};

// What a load of a single-count file took: `count` under `countKey`, and
// each value under `valueKey` and its index.
inline Taken TakenOf(const std::string& countKey, int count, const std::string& valueKey,
                     const std::vector<std::string>& values) {
    Taken taken;
    taken.counts = {{countKey, count}};
    for (std::size_t i = 0; i < values.size(); ++i) taken.values.push_back({valueKey + std::to_string(i), values[i]});
    return taken;
}

// A file loads every value it promises or nothing.  Loaded: each count is
// within the page's range, each value promised is in the file under its
// key, is what the file holds there and is blank or a number, and there
// are as many as the counts promise.  Refused: nothing was handed back, a missing count or
// value is truly missing, and the one box names the file.
inline void CheckWholeOrNothing(const std::string& path, const std::string& section, const std::optional<Taken>& taken,
                                std::size_t promised, const page::PointFileRefusal& refusal,
                                const std::vector<std::pair<int, int>>& ranges) {
    bool exact = true;
    const std::set<std::string> keys = KeysOf(section, path, exact);
    if (taken) {
        FUZZ_CHECK(refusal.fault == page::PointFileFault::None, "a file loaded with a refusal");
        FUZZ_CHECK(taken->counts.size() == ranges.size(), "a count not read");
        for (std::size_t c = 0; c < ranges.size(); ++c) {
            FUZZ_CHECK(!exact || HasKey(keys, taken->counts[c].first), "a count taken that the file does not hold");
            FUZZ_CHECK(taken->counts[c].second >= ranges[c].first && taken->counts[c].second <= ranges[c].second,
                       "a count outside the page's range taken");
        }
        FUZZ_CHECK(taken->values.size() == promised, "values not as many as the counts promise");
        for (const auto& [key, value] : taken->values) {
            FUZZ_CHECK(!exact || HasKey(keys, key), "a value loaded that the file does not hold");
            FUZZ_CHECK(page::ReadIniString(section, key, path, "") == value, "a value loaded that is not the file's");
            const page::TypedValue number = page::ReadTypedValue(value);
            FUZZ_CHECK(number || number.error == page::ParseError::Empty, "a value loaded that is neither blank nor a number");
        }
        return;
    }
    FUZZ_CHECK(refusal.fault != page::PointFileFault::None, "a file refused without a reason");
    if (exact && (refusal.fault == page::PointFileFault::Foreign || refusal.fault == page::PointFileFault::ValueMissing))
        FUZZ_CHECK(!HasKey(keys, refusal.key), "a key said to be missing that the file holds");
    FUZZ_CHECK(refusal.fault != page::PointFileFault::Unreadable, "the scratch file did not read");
    const auto formats = [](std::string_view key) -> std::string {
        if (key == "err_point_file_foreign") return "%s: no [%s] %s";
        if (key == "err_point_file_count") return "%s: %s=%s, not %d to %d";
        if (key == "err_point_file_missing") return "%s: %d points, no %s";
        if (key == "err_point_file_not_number") return "%s: %s holds %s";
        return "%s %s";
    };
    const std::string text = page::PointFileRefusalText(formats, path, refusal);
    FUZZ_CHECK(text.rfind(path, 0) == 0, "a refusal box that does not name the file");
    CheckShownText(text, "a refusal box");
}

}  // namespace fuzz
