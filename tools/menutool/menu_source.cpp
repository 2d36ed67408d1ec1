/*
 * Converts between the readable menu source and a MenuDefinition, in both directions.
 * ParseMenuSource takes the text line by line, lets SplitWords cut each line and builds up groups,
 * adding each page to the latest group. FormatMenuSource writes the seed first, as the parser
 * demands, and passes names through Word, which quotes them so that SplitWords gives them back
 * unchanged. Either function reports failure through a non-empty error, with the menu or text left
 * empty.
 */
#include "menu_source.h"

#include <charconv>
#include <vector>

namespace korvane {

namespace {

// Counting \r as blank makes CRLF sources work.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Splits one line into words; false (with `why`) on an unclosed quote.
bool SplitWords(std::string_view line, std::vector<std::string>& words, std::string& why) {
    std::size_t i = 0;
    while (i < line.size()) {
        if (IsBlank(line[i])) {
            ++i;
            continue;
        }
        if (line[i] == '#') break;
        if (line[i] == '"') {
            const std::size_t close = line.find('"', i + 1);
            if (close == std::string_view::npos) {
                why = "unclosed quote";
                return false;
            }
            // A pair of quotes with nothing between them still counts as a word, an empty one.
            words.emplace_back(line.substr(i + 1, close - i - 1));
            i = close + 1;
            continue;
        }
        std::size_t end = i;
        while (end < line.size() && !IsBlank(line[end]) && line[end] != '#' && line[end] != '"') ++end;
        // An opening quote ends a plain word too, so ab"cd" gives the two words ab and cd.
        words.emplace_back(line.substr(i, end - i));
        i = end;
    }
    return true;
}

// Takes decimal or 0x hexadecimal: 0x5A gives 90, and 010 is ten, not octal. A sign, trailing
// characters, overflow or a value over 255 is refused, with seed left unchanged. "0x" alone stays
// decimal and fails at the x.
bool ParseSeed(std::string_view text, std::uint8_t& seed) {
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        base = 16;
    }
    unsigned value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (ec != std::errc() || end != text.data() + text.size() || value > 255) return false;
    seed = static_cast<std::uint8_t>(value);
    return true;
}

// The word as the source writes it, or empty with `why` when it cannot.
std::string Word(std::string_view word, std::string& why) {
    for (const char c : word) {
        const auto u = static_cast<unsigned char>(c);
        // The source format has no escapes, so a quote or control character could not be read
        // back.
        if (c == '"' || c == '\n' || u < 0x20 || u == 0x7F) {
            why = "cannot be written in a menu source: " + std::string(word);
            return {};
        }
    }
    // Unquoted, an empty word would vanish, and a blank or '#' would cut the word short.
    if (word.empty() || word.find_first_of(" \t#") != std::string_view::npos) return '"' + std::string(word) + '"';
    return std::string(word);
}

}  // namespace

MenuSourceResult ParseMenuSource(std::string_view text) {
    MenuSourceResult result;
    bool seedSeen = false;
    int lineNumber = 0;
    while (!text.empty()) {
        ++lineNumber;
        const std::size_t eol = text.find('\n');
        const std::string_view line = text.substr(0, eol);
        text.remove_prefix(eol == std::string_view::npos ? text.size() : eol + 1);

        auto fail = [&](const std::string& why) {
            // Drops the groups read so far, so a caller never gets half a menu along with an
            // error.
            result.menu = {};
            result.error = "line " + std::to_string(lineNumber) + ": " + why;
            return result;
        };
        std::vector<std::string> words;
        std::string why;
        if (!SplitWords(line, words, why)) return fail(why);
        if (words.empty()) continue;

        const std::string& directive = words[0];
        if (directive == "seed") {
            if (words.size() != 2) return fail("seed takes one value");
            // The groups check also refuses a first seed line that comes after a group.
            if (seedSeen || !result.menu.groups.empty()) return fail("seed must come once, before the first group");
            if (!ParseSeed(words[1], result.menu.seed)) return fail("seed must be 0..255: " + words[1]);
            seedSeen = true;
        } else if (directive == "group") {
            if (words.size() != 2) return fail("group takes one name key");
            result.menu.groups.push_back({words[1], {}});
        } else if (directive == "page") {
            if (words.size() != 3) return fail("page takes a title key and a library file name");
            if (result.menu.groups.empty()) return fail("page before the first group");
            result.menu.groups.back().pages.push_back({words[1], words[2]});
        } else {
            return fail("unknown directive: " + directive);
        }
    }
    return result;
}

MenuSourceText FormatMenuSource(const MenuDefinition& menu) {
    MenuSourceText out;
    std::string& text = out.text;
    // The seed is written in decimal whatever the source used, so 0x5A comes back as 90.
    text = "seed " + std::to_string(menu.seed) + "\n";
    for (const MenuGroupDefinition& group : menu.groups) {
        text += "\ngroup " + Word(group.nameKey, out.error) + "\n";
        for (const MenuPage& page : group.pages)
            text += "page " + Word(page.titleKey, out.error) + " " + Word(page.library, out.error) + "\n";
    }
    // Word leaves an earlier error in place when a later word is fine, so one check after the
    // loops is enough.
    if (!out.error.empty()) out.text.clear();
    return out;
}

}  // namespace korvane
