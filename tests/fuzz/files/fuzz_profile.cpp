// The private-profile functions on a settings file of any bytes (GBK text as
// written by hand or by other programs, or anything else).
//
// Input: one byte choosing a small buffer size, then the file.
//
// What must hold: every name and value read is UTF-8 on one line; a value
// is cut to the caller's buffer, never inside a character, and always ends
// in a NUL inside it; and a write of one key changes that key alone: every
// other value reads as before, and every line of the file but the one
// rewritten stays as it was.
#include "fuzz_support.h"
#include "platform/core.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string_view>
#include <vector>

namespace {

constexpr DWORD kLargeBuffer = 1 << 16;

std::vector<std::string> List(const char* section, const std::string& path) {
    std::vector<char> buffer(kLargeBuffer, '\x7F');
    const DWORD n = GetPrivateProfileString(section, nullptr, "", buffer.data(), kLargeBuffer, path.c_str());
    // The count includes each name's NUL but not the list's final one.
    FUZZ_CHECK(n < kLargeBuffer && buffer[n] == '\0' && (n == 0 || buffer[n - 1] == '\0'),
               "a list that does not end in two NULs");
    std::vector<std::string> names;
    for (std::size_t pos = 0; pos < n && buffer[pos] != '\0' && names.size() < 16;) {
        names.emplace_back(buffer.data() + pos);
        pos += names.back().size() + 1;
    }
    return names;
}

std::string Read(const std::string& section, const std::string& key, const std::string& path, DWORD size,
                 const char* defaultValue = "\x01") {
    std::vector<char> buffer(size + 1, '\x7F');
    const DWORD n = GetPrivateProfileString(section.c_str(), key.c_str(), defaultValue, buffer.data(), size, path.c_str());
    FUZZ_CHECK(n < size && buffer[n] == '\0', "a value not ended in its buffer");
    FUZZ_CHECK(buffer[size] == '\x7F', "a value written past its buffer");
    return std::string(buffer.data(), n);
}

std::vector<std::string> Lines(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string::npos) end = bytes.size();
        std::string line = bytes.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

// Names compare as the profile functions compare them: ASCII letters
// without regard to case, every other byte as it is.
bool SameName(std::string_view a, std::string_view b) {
    const auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return fold(x) == fold(y); });
}

// `after` is `before` with one line rewritten in place, or with one line
// inserted, or with lines (a section and its entry) added at the end.
bool LinesKept(const std::vector<std::string>& before, const std::vector<std::string>& after) {
    std::size_t p = 0;
    while (p < before.size() && p < after.size() && before[p] == after[p]) ++p;
    if (p == before.size()) return after.size() - before.size() <= 2;
    const auto tailsEqual = [&](std::size_t b, std::size_t a) {
        return a <= after.size() && before.size() - b == after.size() - a &&
               std::equal(before.begin() + static_cast<std::ptrdiff_t>(b), before.end(),
                          after.begin() + static_cast<std::ptrdiff_t>(a));
    };
    return tailsEqual(p + 1, p + 1) || tailsEqual(p, p + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input input(data, size);
    const DWORD smallBuffer = 1 + input.Byte() % 48;
    const std::span<const std::uint8_t> file = input.Rest();
    // Names and values travel through the C interface as NUL-terminated texts:
    // a file holding NUL bytes is only read, not compared.
    const bool comparable = std::memchr(file.data(), 0, file.size()) == nullptr;
    const std::string path = fuzz::ScratchFolder() + "/settings.ini";
    fuzz::WriteWholeFile(path, file);

    std::map<std::pair<std::string, std::string>, std::string> values;
    const std::vector<std::string> sections = List(nullptr, path);
    for (const std::string& section : sections) {
        FUZZ_CHECK(fuzz::IsValidUtf8(section), "a section name that is not UTF-8");
        for (const std::string& key : List(section.c_str(), path)) {
            FUZZ_CHECK(fuzz::IsValidUtf8(key), "a key that is not UTF-8");
            const std::string value = Read(section, key, path, kLargeBuffer);
            if (comparable) FUZZ_CHECK(value.find('\0') == std::string::npos, "a NUL in a value of a file without one");
            FUZZ_CHECK(fuzz::IsValidUtf8(value), "a value that is not UTF-8");
            // Lines end at LF; a CR inside a line is the value's own.
            FUZZ_CHECK(value.find('\n') == std::string::npos, "a value over two lines");
            // A value may be any text, the default too: missing only when a
            // second default also comes back.
            if (comparable && value == "\x01")
                FUZZ_CHECK(Read(section, key, path, kLargeBuffer, "\x02") != "\x02",
                           "a listed key has no value: " + section + "/" + key);
            // Cut to the buffer, but never inside a character.
            const std::string cut = Read(section, key, path, smallBuffer);
            std::size_t whole = std::min<std::size_t>(value.size(), smallBuffer - 1);
            while (whole < value.size() && (static_cast<unsigned char>(value[whole]) & 0xC0) == 0x80) --whole;
            FUZZ_CHECK(value.compare(0, cut.size(), cut) == 0 && cut.size() == whole,
                       "a value cut to a small buffer is not its beginning up to a whole character");
            GetPrivateProfileInt(section.c_str(), key.c_str(), -7, path.c_str());
            values.emplace(std::pair(section, key), value);
        }
    }
    if (!comparable) return 0;

    // One key written: the first section's, or a new section's.
    const std::string section = sections.empty() ? "FuzzSection" : sections.front();
    const std::string key = "FuzzKey";
    const std::vector<std::string> linesBefore = Lines(path);
    FUZZ_CHECK(WritePrivateProfileString(section.c_str(), key.c_str(), " new = value ", path.c_str()),
               "a write to a readable file failed");
    FUZZ_CHECK(Read(section, key, path, kLargeBuffer) == "new = value", "the written value does not read back");
    for (const auto& [where, value] : values) {
        // Section names and keys match without regard to ASCII case: the key
        // of a section spelled otherwise ("[Language]" beside "[LANGUAGE]")
        // is the one written, as both are the first section of that name.
        const bool written = SameName(where.first, section) && SameName(where.second, key);
        if (written) continue;
        // A later section of the same name is not the one read.
        FUZZ_CHECK(Read(where.first, where.second, path, kLargeBuffer) == value,
                   "a write changed another value: " + where.first + "/" + where.second);
    }
    FUZZ_CHECK(LinesKept(linesBefore, Lines(path)), "a write changed lines it was not asked to");
    return 0;
}
