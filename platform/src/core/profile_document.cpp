/*
 * Turns the bytes of a settings file into a list of classified lines and back again, keeping each
 * line's raw bytes and line end so that untouched lines are written as they were read. Names and
 * values are held as UTF-8 for comparing, while the raw text stays GBK. Lookups go through an
 * index from folded section name to line position, so an edit that adds or removes lines must end
 * in Reindex. Reading and setting use the first section of a name; deleting covers every section
 * of that name.
 */
#include "core/profile_document.h"

#include <algorithm>

#include "platform/core.h"

namespace korvane::core {
namespace {

// Only ASCII letters fold; the bytes of multi-byte UTF-8 characters pass through unchanged.
char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Must fold exactly as ProfileNamesEqual compares: the index finds sections by this key, the
// delete methods by that comparison.
std::string FoldName(std::string_view name) {
    std::string folded(name);
    std::transform(folded.begin(), folded.end(), folded.begin(), FoldAscii);
    return folded;
}

// Line breaks in a name or value written by a caller would split the entry
// and could forge other entries or sections: they are written as blanks.
std::string SingleLine(std::string_view text) {
    std::string line(text);
    std::replace_if(line.begin(), line.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    return line;
}

// Blank lines, comments and unreadable lines come back with only their raw bytes, so they are
// skipped by lookups yet still written out.
ProfileLine ClassifyLine(std::string raw) {
    ProfileLine line;
    // Structure is read after conversion: in GBK the second byte of a
    // character may equal '[' or ']'.
    const std::string text = GbkToUtf8(raw);
    line.raw = std::move(raw);
    const std::string_view trimmed = TrimBlanks(text);
    if (trimmed.empty() || trimmed.front() == ';' || trimmed.front() == '#') return line;
    if (trimmed.front() == '[') {
        // The last ']' closes the header, so "[a]b]" names "a]b", and whatever follows that
        // bracket is ignored but stays in raw.
        const auto close = trimmed.rfind(']');
        if (close == std::string_view::npos) return line;  // unreadable header
        line.kind = ProfileLine::Kind::Section;
        line.name = TrimBlanks(trimmed.substr(1, close - 1));
        return line;
    }
    // The first '=' separates: "a = b = c" has key "a" and value "b = c". Since the line is
    // already trimmed, a key of blanks alone also puts '=' at 0.
    const auto equals = trimmed.find('=');
    if (equals == std::string_view::npos || equals == 0) return line;  // no key: unreadable
    line.kind = ProfileLine::Kind::Entry;
    line.name = TrimBlanks(trimmed.substr(0, equals));
    line.value = TrimBlanks(trimmed.substr(equals + 1));
    return line;
}

ProfileLine MakeSection(std::string_view name) {
    ProfileLine line;
    line.kind = ProfileLine::Kind::Section;
    line.name = SingleLine(TrimBlanks(name));
    line.raw = "[" + Utf8ToGbk(line.name) + "]";
    return line;
}

// The key's bytes come in separately so an existing spelling can be kept. Blanks around the value
// are written to raw but trimmed from line.value, which therefore equals what a later parse reads:
// " x " is stored as "k= x " and read as "x".
ProfileLine MakeEntry(std::string_view gbkKey, std::string_view key, std::string_view value) {
    ProfileLine line;
    line.kind = ProfileLine::Kind::Entry;
    line.name = key;
    const std::string written = SingleLine(value);
    line.value = TrimBlanks(written);
    line.raw = std::string(gbkKey) + "=" + Utf8ToGbk(written);
    return line;
}

}  // namespace

bool ProfileNamesEqual(std::string_view a, std::string_view b) {
    // The sizes are compared first because std::equal reads as many characters from b as a has.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return FoldAscii(x) == FoldAscii(y); });
}

// The result is a view into the caller's text and must not outlive it.
std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

ProfileDocument ProfileDocument::Parse(std::string_view bytes) {
    ProfileDocument doc;
    // The first line break alone decides the style used for added lines; without one, newline_
    // keeps its default.
    const auto firstBreak = bytes.find('\n');
    if (firstBreak != std::string_view::npos && (firstBreak == 0 || bytes[firstBreak - 1] != '\r'))
        doc.newline_ = "\n";
    // '\n' and '\r' never occur inside a GBK character, so splitting the raw
    // bytes is exact.
    doc.lines_.reserve(static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n')) + 1);
    std::size_t start = 0;
    // A final '\n' starts no extra empty line: "a\nb\n" gives starts 0 and 2, then 4, which is the
    // size and ends the loop.
    while (start < bytes.size()) {
        auto end = bytes.find('\n', start);
        if (end == std::string_view::npos) end = bytes.size();
        std::string_view raw = bytes.substr(start, end - start);
        std::string ending = end < bytes.size() ? "\n" : "";
        if (!raw.empty() && raw.back() == '\r') {
            raw.remove_suffix(1);
            ending.insert(0, "\r");
        }
        // A UTF-8 byte-order mark (as Windows editors save a file) is no part
        // of what the first line says: the file reads as it would without
        // it, and the line keeps its bytes, so a write puts it back.
        constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
        if (start == 0 && raw.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
            doc.lines_.push_back(ClassifyLine(std::string(raw.substr(kByteOrderMark.size()))));
            doc.lines_.back().raw.insert(0, kByteOrderMark);
        } else {
            doc.lines_.push_back(ClassifyLine(std::string(raw)));
        }
        doc.lines_.back().ending = std::move(ending);
        start = end + 1;
    }
    doc.Reindex();
    return doc;
}

// emplace leaves an existing key alone, so the first of several sections with the same name is the
// one indexed.
void ProfileDocument::Reindex() {
    firstSection_.clear();
    for (std::size_t i = 0; i < lines_.size(); ++i)
        if (lines_[i].kind == ProfileLine::Kind::Section) firstSection_.emplace(FoldName(lines_[i].name), i);
}

std::string ProfileDocument::Serialise() const {
    std::string out;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const auto& line = lines_[i];
        out += line.raw;
        // Only a last line may go without a line end.  A bare CR is none to
        // the reader: a line ending in one that gained a successor gets an LF
        // after it, so the line reads back as it stood.
        const bool last = i + 1 == lines_.size();
        // Adding j=2 to "[s]\nk=1" leaves k=1 no longer last and without a line end; this supplies
        // it, giving "[s]\nk=1\nj=2\n".
        if (line.ending.empty() && !last) out += newline_;
        else if (line.ending == "\r" && !last) out += "\r\n";
        else out += line.ending;
    }
    return out;
}

// lines_.size() means not found; callers must test for it before using the result as an index.
std::size_t ProfileDocument::FindSection(std::string_view section) const {
    const auto it = firstSection_.find(FoldName(section));
    return it == firstSection_.end() ? lines_.size() : it->second;
}

std::size_t ProfileDocument::SectionEnd(std::size_t header) const {
    std::size_t i = header + 1;
    while (i < lines_.size() && lines_[i].kind != ProfileLine::Kind::Section) ++i;
    return i;
}

// The first matching entry wins. An entry without a value ("k=") gives an empty string, which
// differs from nullopt for a missing one.
std::optional<std::string> ProfileDocument::Value(std::string_view section, std::string_view key) const {
    const std::size_t header = FindSection(section);
    if (header == lines_.size()) return std::nullopt;
    const std::size_t end = SectionEnd(header);
    for (std::size_t i = header + 1; i < end; ++i) {
        const auto& line = lines_[i];
        if (line.kind == ProfileLine::Kind::Entry && ProfileNamesEqual(line.name, key)) return line.value;
    }
    return std::nullopt;
}

std::vector<std::string> ProfileDocument::SectionNames() const {
    std::vector<std::string> names;
    for (const auto& line : lines_)
        if (line.kind == ProfileLine::Kind::Section) names.push_back(line.name);
    return names;
}

// A missing section gives nullopt, a section without entries an empty list. Duplicate keys are
// each listed.
std::optional<std::vector<std::string>> ProfileDocument::KeyNames(std::string_view section) const {
    const std::size_t header = FindSection(section);
    if (header == lines_.size()) return std::nullopt;
    std::vector<std::string> keys;
    const std::size_t end = SectionEnd(header);
    for (std::size_t i = header + 1; i < end; ++i)
        if (lines_[i].kind == ProfileLine::Kind::Entry) keys.push_back(lines_[i].name);
    return keys;
}

void ProfileDocument::SetValue(std::string_view section, std::string_view key, std::string_view value) {
    const std::string cleanKey = SingleLine(TrimBlanks(key));
    std::size_t header = FindSection(section);
    if (header == lines_.size()) {
        lines_.push_back(MakeSection(section));
        lines_.back().ending = newline_;
        lines_.push_back(MakeEntry(Utf8ToGbk(cleanKey), cleanKey, value));
        lines_.back().ending = newline_;
        Reindex();
        return;
    }
    const std::size_t end = SectionEnd(header);
    // A new entry goes after the section's last entry, or straight below the header if there is
    // none. With the header at 0, an entry at 1, a blank line at 2 and the next header at 3, it
    // lands at 2, so the blank line still separates the sections.
    std::size_t insertAt = header + 1;
    for (std::size_t i = header + 1; i < end; ++i) {
        auto& line = lines_[i];
        if (line.kind != ProfileLine::Kind::Entry) continue;
        if (ProfileNamesEqual(line.name, cleanKey)) {
            // Keep the key as the file spells it; only the value changes.
            const std::string_view rawKey = TrimBlanks(std::string_view(line.raw).substr(0, line.raw.find('=')));
            // In GBK a second byte is never as low as '=', so the first '=' in raw is the
            // separator. A byte-order mark before the key is not a blank and survives in rawKey.
            // MakeEntry copies that view before the line it points into is replaced.
            ProfileLine changed = MakeEntry(rawKey, line.name, value);
            changed.ending = line.ending;
            line = std::move(changed);
            // No line moved and no section name changed, so the index still holds.
            return;
        }
        insertAt = i + 1;
    }
    ProfileLine added = MakeEntry(Utf8ToGbk(cleanKey), cleanKey, value);
    added.ending = newline_;
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insertAt), std::move(added));
    Reindex();
}

// Removes every duplicate too; otherwise the next one in the section would show up as the key's
// value. Entries above the first header belong to no section and are kept.
bool ProfileDocument::DeleteKey(std::string_view section, std::string_view key) {
    bool removed = false;
    bool inSection = false;
    Lines kept;
    kept.reserve(lines_.size());
    for (auto& line : lines_) {
        if (line.kind == ProfileLine::Kind::Section) inSection = ProfileNamesEqual(line.name, section);
        if (inSection && line.kind == ProfileLine::Kind::Entry && ProfileNamesEqual(line.name, key)) {
            removed = true;
            continue;
        }
        // Lines are moved out even when nothing matches, so lines_ must be refilled from kept in
        // either case.
        kept.push_back(std::move(line));
    }
    lines_ = std::move(kept);
    Reindex();
    return removed;
}

// Comments and blank lines up to the next header go with the section. Later sections of the same
// name go as well, or the next one would take its place in the index.
bool ProfileDocument::DeleteSection(std::string_view section) {
    bool removed = false;
    bool inSection = false;
    Lines kept;
    kept.reserve(lines_.size());
    for (auto& line : lines_) {
        if (line.kind == ProfileLine::Kind::Section) inSection = ProfileNamesEqual(line.name, section);
        if (inSection) {
            removed = true;
            continue;
        }
        kept.push_back(std::move(line));
    }
    lines_ = std::move(kept);
    Reindex();
    return removed;
}

}  // namespace korvane::core
