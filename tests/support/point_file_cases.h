// Point and table files that are not whole, as users meet them: cut short
// by a full disk or a broken copy, a count that promises more values than
// the file holds, an empty file, random bytes, a count of -1 or past the
// page's rows, a value that is no number, a file that is not there.  Each
// comes with the one box the page must show (in Chinese, the shipped
// language), naming the file.  A file that starts with a UTF-8 byte-order
// mark (as Windows editors save it) is the same file: cut short, it is
// refused for what it lacks, not as another kind of file.
#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace point_file_cases {

// How a page's file is laid out.
struct Shape {
    std::string section;
    std::string head;            // lines before the count (another count and its values), "" for most
    std::string firstCountKey;   // the count the reader reads first
    std::string countKey;        // the count the cases vary
    int lowest = 2;              // the page's range of that count
    int highest = 2;
    std::function<std::string(int)> rowLines;   // the "KEY=value\r\n" lines of point i
    std::function<std::string(int)> firstKey;   // the first key the reader reads of point i
};

struct Case {
    std::string what;
    std::string content;   // nothing: the file is not there
    bool missing = false;
    std::string box;
};

inline constexpr char kRandomBytes[] = "\x8f\x01\xfe\xff\x7f garbage\r\n\x80\x81=\x02\x00\x03";

// The boxes in the page's language: Chinese (the shipped one) or English.
enum class Language { Chinese, English };

inline std::string MissingBox(Language l, const std::string& path, int count, const std::string& key) {
    return l == Language::Chinese
               ? "点文件 " + path + " 写明 " + std::to_string(count) + " 个点，但其中没有 " + key + "。未载入任何数据。"
               : "The point file " + path + " promises " + std::to_string(count) + " points but has no " + key +
                     ". Nothing was loaded.";
}

inline std::string CountBox(Language l, const std::string& path, const std::string& key, const std::string& held,
                            int lowest, int highest) {
    return l == Language::Chinese
               ? "点文件 " + path + " 中 " + key + "=\"" + held + "\"，本页面只接受 " + std::to_string(lowest) + " 到 " +
                     std::to_string(highest) + " 的整数点数。未载入任何数据。"
               : "The point file " + path + " gives " + key + "=\"" + held + "\"; this page takes a whole number of " +
                     std::to_string(lowest) + " to " + std::to_string(highest) + " points. Nothing was loaded.";
}

inline std::string ForeignBox(Language l, const std::string& path, const std::string& section, const std::string& key) {
    return l == Language::Chinese
               ? path + " 不是本页面的点文件：其中没有 [" + section + "] " + key + "。未载入任何数据。"
               : path + " is not a point file of this page: it has no [" + section + "] " + key + ". Nothing was loaded.";
}

inline std::string NotNumberBox(Language l, const std::string& path, const std::string& key, const std::string& held) {
    return l == Language::Chinese ? "点文件 " + path + " 中 " + key + " 的值 \"" + held + "\" 不是有效的数值，未载入任何数据。"
                                  : "In the point file " + path + ", " + key + " holds \"" + held +
                                        "\", which is not a valid number. Nothing was loaded.";
}

inline std::string NotThereBox(Language l, const std::string& path) {
    return l == Language::Chinese ? "无法读取点文件 " + path + "：文件或其所在的文件夹不存在。未载入任何数据。"
                                  : "The point file " + path +
                                        " cannot be read: the file or its folder does not exist. Nothing was loaded.";
}

inline std::vector<Case> DamagedFiles(const Shape& s, const std::string& path, Language l = Language::Chinese) {
    const auto file = [&](int count, int rows) {
        std::string text = "[" + s.section + "]\r\n" + s.head + s.countKey + "=" + std::to_string(count) + "\r\n";
        for (int i = 0; i < rows; ++i) text += s.rowLines(i);
        return text;
    };
    const auto missing = [&](int count, int row) { return MissingBox(l, path, count, s.firstKey(row)); };
    const auto count = [&](const std::string& held) { return CountBox(l, path, s.countKey, held, s.lowest, s.highest); };
    const std::string foreign = ForeignBox(l, path, s.section, s.firstCountKey);
    const int cut = s.lowest + 2;
    const std::string head = "[" + s.section + "]\r\n" + s.head + s.countKey + "=-1\r\n";
    // The whole file with the first value of the second point replaced by
    // `held`.
    const auto notNumber = [&](const std::string& held) {
        const int count = std::max(s.lowest, 2);
        std::string text = "[" + s.section + "]\r\n" + s.head + s.countKey + "=" + std::to_string(count) + "\r\n";
        for (int i = 0; i < count; ++i) {
            std::string row = s.rowLines(i);
            const std::string key = s.firstKey(i) + "=";
            if (i == 1 && row.rfind(key, 0) == 0) row.replace(key.size(), row.find_first_of("\r\n") - key.size(), held);
            text += row;
        }
        return Case{"the value \"" + held + "\"", text, false, NotNumberBox(l, path, s.firstKey(1), held)};
    };
    return {
        {"cut after the second point", file(cut, 2), false, missing(cut, 2)},
        {"a byte-order mark and cut after the second point", "\xEF\xBB\xBF" + file(cut, 2), false, missing(cut, 2)},
        {"a count of all rows over fewer values", file(s.highest, s.lowest + 1), false, missing(s.highest, s.lowest + 1)},
        {"an empty file", "", false, foreign},
        {"random bytes", std::string(kRandomBytes, sizeof kRandomBytes - 1), false, foreign},
        {"a count of -1", head, false, count("-1")},
        {"a count past the rows", file(s.highest + 1, s.highest + 1), false, count(std::to_string(s.highest + 1))},
        notNumber("twenty"),
        notNumber("nan"),
        notNumber("1e999"),   // past single precision
        {"no file", "", true, NotThereBox(l, path)},
    };
}

// The shape of the trim pages' files: a count and PRESVAL0.. values.
inline Shape PresvalShape(const std::string& section, int lowest, int highest) {
    Shape s;
    s.section = section;
    s.firstCountKey = s.countKey = "POINTS";
    s.lowest = lowest;
    s.highest = highest;
    s.rowLines = [](int i) { return "PRESVAL" + std::to_string(i) + "=" + std::to_string(10 * i + 1) + "\r\n"; };
    s.firstKey = [](int i) { return "PRESVAL" + std::to_string(i); };
    return s;
}

}  // namespace point_file_cases
