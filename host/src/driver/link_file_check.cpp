/*
 * Judges from its lines whether a link file has the shape of an INI file. IsSoundLinkFile works on
 * bytes in memory and stops at the first line that does not fit; DamagedLinkFile fetches the bytes
 * and turns the verdict into a path for a message.
 */
#include "driver/link_file_check.h"

#include <algorithm>
#include <string_view>

namespace korvane {

namespace {

// A link file lists a few libraries; anything far larger is not one.
constexpr std::size_t kMaxLinkFileBytes = 64 * 1024;

std::string_view Trimmed(std::string_view line) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!line.empty() && blank(line.front())) line.remove_prefix(1);
    while (!line.empty() && blank(line.back())) line.remove_suffix(1);
    return line;
}

}  // namespace

bool IsSoundLinkFile(std::span<const std::uint8_t> bytes) {
    if (bytes.empty() || bytes.size() > kMaxLinkFileBytes) return false;
    if (std::find(bytes.begin(), bytes.end(), std::uint8_t{0}) != bytes.end()) return false;
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // Left in place, the UTF-8 byte order mark would hide the '[' of a first-line section header.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    bool inSection = false;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = Trimmed(text.substr(0, end));
        // After a last line without '\n', npos + 1 would wrap to 0 and start the text over without
        // end.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.empty() || line.front() == ';' || line.front() == '#') continue;
        if (line.front() == '[') {
            if (line.find(']') == std::string_view::npos) return false;
            inSection = true;
            continue;
        }
        // "name=" passes with its empty value; "name" and "=value" do not.
        if (!inSection || line.find('=') == std::string_view::npos || line.front() == '=') return false;
    }
    return inSection;
}

std::string DamagedLinkFile(const DriverFiles& files, const std::string& linkPath) {
    if (!files.FileExists(linkPath)) return {};
    const auto bytes = files.ReadFile(linkPath, kMaxLinkFileBytes);
    // A file that exists but cannot be opened counts as damaged.
    if (bytes && IsSoundLinkFile(*bytes)) return {};
    return linkPath;
}

}  // namespace korvane
