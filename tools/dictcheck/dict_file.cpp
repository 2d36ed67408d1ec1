/*
 * Reads the dictionary's bytes into sections and offers two scans over raw GBK text: one for byte
 * validity, one for printf conversions. The parser goes line by line, keeping the section that
 * later CN and EN values belong to; a line it cannot place becomes a recorded problem and reading
 * goes on. It does not check the encoding itself, so FirstInvalidGbkByte has to be run on the same
 * bytes separately.
 */
#include "dict_file.h"

namespace dictcheck {
namespace {

// Dropping a trailing '\r' lets files with CRLF line ends parse like those with LF.
std::string_view Trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

bool EqualNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

}  // namespace

DictFile ParseDictFile(std::string_view bytes)
{
    DictFile dict;
    DictEntry* current = nullptr;
    bool currentIsDuplicate = false;
    int lineNo = 0;
    std::size_t pos = 0;
    // `<=` gives a last line without '\n' its turn; after a final '\n' it yields one empty line,
    // which is skipped. Setting pos to size + 1 ends the loop.
    while (pos <= bytes.size()) {
        const std::size_t eol = bytes.find('\n', pos);
        const std::string_view raw = bytes.substr(pos, eol == std::string_view::npos ? std::string_view::npos : eol - pos);
        pos = eol == std::string_view::npos ? bytes.size() + 1 : eol + 1;
        ++lineNo;
        const std::string_view line = Trim(raw);
        if (line.empty() || line.front() == ';') continue;
        if (line.front() == '[') {
            const std::size_t close = line.find(']');
            if (close == std::string_view::npos) {
                dict.problems.push_back("line " + std::to_string(lineNo) + ": section header without ']'");
                // Without this, the values that follow would land in the previous section; now
                // each is reported as outside any section.
                current = nullptr;
                continue;
            }
            const std::string name(Trim(line.substr(1, close - 1)));
            // Repeated names are recorded here too, so the first and last section are judged by
            // what the file really holds.
            dict.order.push_back(name);
            auto [it, inserted] = dict.entries.try_emplace(name);
            currentIsDuplicate = !inserted;
            if (inserted) it->second.line = lineNo;
            else dict.problems.push_back("line " + std::to_string(lineNo) + ": section [" + name +
                                         "] repeats the one of line " + std::to_string(it->second.line) +
                                         " (the first one wins)");
            // Stays valid as more sections are added, since std::map does not move its elements.
            current = &it->second;
            continue;
        }
        // A '=' (0x3D) is never the second byte of a GBK character, as those start at 0x40. Only
        // the first one splits, so a text may contain others.
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) {
            dict.problems.push_back("line " + std::to_string(lineNo) + ": neither a section nor key=value");
            continue;
        }
        if (current == nullptr) {
            dict.problems.push_back("line " + std::to_string(lineNo) + ": value outside any section");
            continue;
        }
        if (currentIsDuplicate) continue;
        const std::string_view key = Trim(line.substr(0, eq));
        const std::string value(Trim(line.substr(eq + 1)));
        // The profile functions take the first of two equal keys.
        if (EqualNoCase(key, "CN") && !current->hasChinese) {
            // Set even for an empty value: `CN=` followed by `CN=text` keeps the empty text.
            current->hasChinese = true;
            current->chinese = value;
        } else if (EqualNoCase(key, "EN") && !current->hasEnglish) {
            current->hasEnglish = true;
            current->english = value;
        }
    }
    return dict;
}

// Tests byte ranges only, not whether a pair is assigned a character. A bad or missing second byte
// is reported at its lead byte: 41 B0 20 gives 1.
std::size_t FirstInvalidGbkByte(std::string_view bytes)
{
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80) continue;
        if (lead == 0x80 || lead == 0xFF || i + 1 >= bytes.size()) return i;
        const auto trail = static_cast<unsigned char>(bytes[i + 1]);
        if (trail < 0x40 || trail == 0x7F || trail == 0xFF) return i;
        ++i;
    }
    return std::string_view::npos;
}

std::string ConversionSignature(std::string_view text)
{
    std::string signature;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') continue;
        if (i + 1 < text.size() && text[i + 1] == '%') {
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        while (j < text.size() && std::string_view("-+ #0123456789.*hlLzjt").find(text[j]) != std::string_view::npos) {
            // A '*' takes an int argument of its own, so "%-*.2f" gives "if". Flags, widths and
            // length modifiers add nothing: "%ld" equals "%d".
            if (text[j] == '*') signature += 'i';
            ++j;
        }
        const char conv = j < text.size() ? text[j] : '\0';
        switch (conv) {
        case 'd': case 'i': case 'u': case 'o': case 'x': case 'X': signature += 'i'; break;
        case 'f': case 'F': case 'e': case 'E': case 'g': case 'G': case 'a': case 'A': signature += 'f'; break;
        case 's': signature += 's'; break;
        case 'c': signature += 'c'; break;
        default: signature += '?'; break;
        }
        // The loop's ++i then steps past the conversion letter. A text ending inside a conversion,
        // such as "100%", has added '?' and ends the loop.
        i = j;
    }
    return signature;
}

}  // namespace dictcheck
