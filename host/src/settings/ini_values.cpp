/*
 * Turns raw INI text into values the host can use, and back: escaped line breaks, the byte limit,
 * port numbers and titles. The functions keep no state and touch no file. The settings reader cuts
 * a value first and replaces its escapes afterwards, so the limit counts an escape as the two
 * characters it has in the file.
 */
#include "settings/ini_values.h"

namespace korvane::settings {

std::size_t ReplaceEscapedNewlines(std::string& text)
{
    if (text.find("\\n") == std::string::npos) return 0;
    std::size_t count = 0;
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            out += '\n';
            ++i;
            ++count;
        } else {
            out += text[i];
        }
    }
    text = std::move(out);
    return count;
}

std::string CutToFileBytes(std::string_view utf8, std::size_t maxFileBytes)
{
    // No byte costs more than two in the file: a short text is whole.
    if (utf8.size() * 2 <= maxFileBytes) return std::string(utf8);
    std::size_t fileBytes = 0;
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[pos]);
        std::size_t charLen = 1;
        if (lead >= 0xF0) charLen = 4;
        else if (lead >= 0xE0) charLen = 3;
        else if (lead >= 0xC0) charLen = 2;
        // A character cut off at the end of the text is taken as far as it goes, so pos never
        // passes the end.
        if (pos + charLen > utf8.size()) charLen = utf8.size() - pos;
        const std::size_t cost = lead < 0x80 ? 1 : 2;
        // With a limit of 3, two three-byte characters cost 2 each: the second would make 4, so
        // the cut falls at byte 3.
        if (fileBytes + cost > maxFileBytes) break;
        fileBytes += cost;
        pos += charLen;
    }
    return std::string(utf8.substr(0, pos));
}

std::optional<int> ParsePortNumber(std::string_view value)
{
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!value.empty() && blank(value.front())) value.remove_prefix(1);
    while (!value.empty() && blank(value.back())) value.remove_suffix(1);
    // Three digits reach 255 and keep the sum at 999 or less; 080 gives 80, but 0080 is refused.
    if (value.empty() || value.size() > 3) return std::nullopt;
    int port = 0;
    for (const char c : value) {
        if (c < '0' || c > '9') return std::nullopt;
        port = port * 10 + (c - '0');
    }
    if (port < kMinPort || port > kMaxPort) return std::nullopt;
    return port;
}

std::string FormatPortNumber(int port)
{
    return std::to_string(port);
}

const char* TitleKeyFor(std::string_view language)
{
    return language == "EN" ? "EN" : "CN";
}

std::string TitleOrDefault(std::string_view value)
{
    return value.empty() ? std::string(kDefaultTitle) : std::string(value);
}

}  // namespace korvane::settings
