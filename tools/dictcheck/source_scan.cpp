/*
 * Turns program or menu text into a list of text keys, each with the line it stands on. ScanSource
 * cuts C++ source into tokens, looks for a marker or key function name followed by '(' and lets
 * Arguments split that call; an argument made of exactly one String token is a key. Whatever must
 * not count therefore has to differ by token kind or by number of tokens. ScanMenuSource uses none
 * of this and splits its simpler lines itself.
 */
#include "source_scan.h"

#include <algorithm>
#include <cctype>

namespace dictcheck {
namespace {

// Other covers raw strings, character literals, literal prefixes and numbers. They can't be keys,
// but they still need a token, because ScanSource judges an argument by how many tokens it has.
enum class Kind { Identifier, String, Punct, Other };

struct Token {
    Kind kind;
    std::string text;  // identifier, literal contents, or the punctuation character
    int line;
};

// The cast matters: the <cctype> functions are undefined for negative values, which a plain char
// above 0x7F may have.
bool IdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

std::vector<Token> Tokenise(std::string_view s)
{
    std::vector<Token> tokens;
    int line = 1;
    std::size_t i = 0;
    // Moves i by n characters, stopping at the end, and counts the newlines it passes. Branches
    // that move i directly stop before a newline and leave it to the whitespace branch.
    auto advance = [&](std::size_t n) {
        for (std::size_t k = 0; k < n && i < s.size(); ++k, ++i) {
            if (s[i] == '\n') ++line;
        }
    };
    while (i < s.size()) {
        const char c = s[i];
        if (c == '/' && i + 1 < s.size() && s[i + 1] == '/') {
            while (i < s.size() && s[i] != '\n') ++i;
            continue;
        }
        if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
            const std::size_t end = s.find("*/", i + 2);
            // An unclosed comment swallows the rest of the source.
            advance((end == std::string_view::npos ? s.size() : end + 2) - i);
            continue;
        }
        if (c == 'R' && i + 1 < s.size() && s[i + 1] == '"') {
            // Raw string: R"delim( ... )delim"; never a key, just skipped.
            const std::size_t open = s.find('(', i + 2);
            if (open == std::string_view::npos) { advance(s.size() - i); break; }
            // The closing mark repeats the delimiter. For R"x(a)x" the text between the quote and
            // '(' is x, so the search is for )x" and a plain )" inside the literal doesn't end it.
            const std::string close = ")" + std::string(s.substr(i + 2, open - i - 2)) + "\"";
            const std::size_t end = s.find(close, open);
            const int startLine = line;
            advance((end == std::string_view::npos ? s.size() : end + close.size()) - i);
            tokens.push_back({Kind::Other, {}, startLine});
            continue;
        }
        if (c == '"' || c == '\'') {
            const int startLine = line;
            std::string text;
            ++i;
            while (i < s.size() && s[i] != c && s[i] != '\n') {
                if (s[i] == '\\' && i + 1 < s.size()) {
                    // The backslash stays in the text, so a key is reported as the source spells
                    // it. Taking the next character along with it keeps an escaped quote from
                    // ending the literal.
                    text += s[i];
                    ++i;
                }
                text += s[i];
                ++i;
            }
            if (i < s.size() && s[i] == c) ++i;
            tokens.push_back({c == '"' ? Kind::String : Kind::Other, text, startLine});
            continue;
        }
        if (IdentStart(c)) {
            const std::size_t start = i;
            while (i < s.size() && IdentChar(s[i])) ++i;
            // A prefixed literal (u8"..", L"..") is not a plain key literal.
            if (i < s.size() && (s[i] == '"' || s[i] == '\'')) {
                // Only the prefix becomes a token here; the quoted part follows as its own token
                // on the next round. LookupText(u8"x") thus has an argument of two tokens, which
                // ScanSource passes over.
                tokens.push_back({Kind::Other, {}, line});
                continue;
            }
            tokens.push_back({Kind::Identifier, std::string(s.substr(start, i - start)), line});
            continue;
        }
        if (std::isspace(static_cast<unsigned char>(c))) {
            advance(1);
            continue;
        }
        // Digit separators are taken in with the number; otherwise the ' in 1'000 would open a
        // character literal.
        if (std::isdigit(static_cast<unsigned char>(c))) {
            while (i < s.size() && (IdentChar(s[i]) || s[i] == '.' || s[i] == '\'')) ++i;
            tokens.push_back({Kind::Other, {}, line});
            continue;
        }
        tokens.push_back({Kind::Punct, std::string(1, c), line});
        ++i;
    }
    return tokens;
}

bool IsPunct(const Token& t, char c) { return t.kind == Kind::Punct && t.text.size() == 1 && t.text[0] == c; }

// The arguments of the call whose '(' is at `open`: each as its token range.
std::vector<std::pair<std::size_t, std::size_t>> Arguments(const std::vector<Token>& tokens, std::size_t open)
{
    std::vector<std::pair<std::size_t, std::size_t>> args;
    int depth = 0;
    std::size_t start = open + 1;
    // Starts on the '(' itself, so depth is 1 directly inside the call and commas in nested
    // brackets are ignored. In f("a", g(b, c)) only the first comma splits.
    for (std::size_t i = open; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        if (IsPunct(t, '(') || IsPunct(t, '[') || IsPunct(t, '{')) {
            ++depth;
        } else if (IsPunct(t, ')') || IsPunct(t, ']') || IsPunct(t, '}')) {
            if (--depth == 0) {
                // Leaves out an empty last argument, so f() gives no ranges and f("a", ) gives
                // one.
                if (i > start) args.emplace_back(start, i);
                return args;
            }
        } else if (depth == 1 && IsPunct(t, ',')) {
            args.emplace_back(start, i);
            start = i + 1;
        }
    }
    return args;  // unbalanced to the end of the file: what was found so far
}

}  // namespace

// Names are compared whole and with case. Adding one makes every lone string literal among its
// arguments a key, not just the first. TEXT_KEY is not listed because ScanSource handles it apart.
const std::vector<std::string>& KeyFunctions()
{
    static const std::vector<std::string> names = {
        "LookupText", "LookupFormatted", "GetLangText", "LangMessageBox", "PageMessageBox", "SetDlgItemLangText", "DialogItemText",
    };
    return names;
}

std::vector<KeyUse> ScanSource(std::string_view source)
{
    const std::vector<Token> tokens = Tokenise(source);
    std::vector<KeyUse> uses;
    const auto& functions = KeyFunctions();
    // Writing the bound as i + 1 keeps it right for an empty token list, where size() - 1 would
    // wrap around. Nested calls need no recursion, since the loop reaches their names later; an
    // outer call's own keys are therefore reported before those of calls inside it.
    for (std::size_t i = 0; i + 1 < tokens.size(); ++i) {
        const Token& t = tokens[i];
        if (t.kind != Kind::Identifier || !IsPunct(tokens[i + 1], '(')) continue;
        const bool marker = t.text == "TEXT_KEY";
        if (!marker && std::find(functions.begin(), functions.end(), t.text) == functions.end()) continue;
        // Skip the macro's own definition: #define TEXT_KEY(key) key
        if (marker && i > 0 && tokens[i - 1].kind == Kind::Identifier && tokens[i - 1].text == "define") continue;
        for (const auto& [from, to] : Arguments(tokens, i + 1)) {
            if (to - from == 1 && tokens[from].kind == Kind::String) {
                uses.push_back({tokens[from].text, tokens[from].line});
            }
        }
    }
    return uses;
}

std::vector<KeyUse> ScanMenuSource(std::string_view source)
{
    std::vector<KeyUse> uses;
    int lineNo = 0;
    std::size_t pos = 0;
    while (pos < source.size()) {
        // Without a final newline, find gives npos and min turns it into the end of the text; pos
        // then passes the end and the loop stops.
        const std::size_t eol = std::min(source.find('\n', pos), source.size());
        const std::string_view line = source.substr(pos, eol - pos);
        pos = eol + 1;
        ++lineNo;
        // Words separated by blanks; a quoted word may hold blanks and '#'.
        std::vector<std::string> words;
        for (std::size_t i = 0; i < line.size();) {
            const char c = line[i];
            if (c == ' ' || c == '\t' || c == '\r') { ++i; continue; }
            if (c == '#') break;
            std::string word;
            if (c == '"') {
                const std::size_t close = line.find('"', i + 1);
                // A quote left open takes the rest of the line as the word.
                const std::size_t end = close == std::string_view::npos ? line.size() : close;
                word = std::string(line.substr(i + 1, end - i - 1));
                i = end + 1;
            } else {
                while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' && line[i] != '#') {
                    word += line[i++];
                }
            }
            words.push_back(std::move(word));
        }
        // Whole words are compared, so "pages" is no page line. Lines with other first words, or
        // with no key after the first, are passed over without an error.
        if (words.size() >= 2 && (words[0] == "group" || words[0] == "page")) uses.push_back({words[1], lineNo});
    }
    return uses;
}

}  // namespace dictcheck
