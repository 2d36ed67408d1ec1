// What the targets of the settings files' readers share: the value as the
// profile functions hand it over, the whole-number rule of the files' own
// numbers, and the size of a text in the files' code page.
#pragma once

#include "fuzz_support.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

// The value of a key as the file holds it (up to its first NUL); nullopt
// when the file has no such key.
inline std::optional<std::string> RawValue(const char* section, const char* key, const std::string& path) {
    static std::vector<char> buffer(1 << 16);
    const auto read = [&](const char* defaultValue) {
        GetPrivateProfileString(section, key, defaultValue, buffer.data(), static_cast<DWORD>(buffer.size()),
                                path.c_str());
        return std::string(buffer.data());
    };
    // A value may be any text, a default too: missing only when a second
    // default also comes back.
    const std::string value = read("\x01");
    if (value == "\x01" && read("\x02") == "\x02") return std::nullopt;
    return value;
}

// The keys of the first section of the name, as the file lists them.
inline std::vector<std::string> Keys(const char* section, const std::string& path) {
    static std::vector<char> buffer(1 << 16);
    const DWORD n = GetPrivateProfileString(section, nullptr, "", buffer.data(), static_cast<DWORD>(buffer.size()),
                                            path.c_str());
    // A name holding a NUL byte lists as two, the second perhaps empty: the
    // list goes on to its length, not to its first empty name.
    std::vector<std::string> keys;
    for (std::size_t pos = 0; pos < n;) {
        keys.emplace_back(buffer.data() + pos);
        pos += keys.back().size() + 1;
    }
    return keys;
}

// Whether a list of keys holds the key, names compared as the profile
// functions compare them (ASCII letters without regard to case).
inline bool HasKey(const std::vector<std::string>& keys, std::string_view key) {
    const auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    for (const std::string& k : keys)
        if (k.size() == key.size() && std::equal(k.begin(), k.end(), key.begin(), [&](char a, char b) { return fold(a) == fold(b); }))
            return true;
    return false;
}

// A number of the settings files read as atoi reads it (blanks, a sign,
// digits; 0 without digits), held at the ends of the int range when the
// digits go beyond it, never wrapped round into some other number.
inline int HeldWholeNumber(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && std::strchr(" \t\n\v\f\r", text[i]) != nullptr && text[i] != '\0') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = std::min<long long>(value * 10 + (text[i] - '0'), static_cast<long long>(INT_MAX) + 1);
    if (negative) value = -value;
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

// The bytes a UTF-8 text takes in the files' code page: one for ASCII, two
// for any other character.
inline std::size_t GbkBytes(std::string_view utf8) {
    std::size_t bytes = 0;
    for (const char c : utf8) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80) bytes += 1;
        else if (b >= 0xC0) bytes += 2;   // a lead byte; continuation bytes add nothing
    }
    return bytes;
}

// No backslash + "n" is left in a text whose pairs became line breaks.
inline bool NoEscapedBreak(std::string_view text) { return text.find("\\n") == std::string_view::npos; }

}  // namespace fuzz
