// The pure rules of the host's settings files: how values read from
// config.ini, com.ini and Title.ini are understood and written.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace korvane::settings {

// Sections and keys the host itself reads or writes.
inline constexpr const char* kLanguageSection = "LANGUAGE";
inline constexpr const char* kLanguageKey = "TYPE";
inline constexpr const char* kPortSection = "PORT";
inline constexpr const char* kPortKey = "COM";
inline constexpr const char* kTitleSection = "TITLE";

inline constexpr std::string_view kDefaultTitle = "Korvane V1.0.0";
inline constexpr int kMinPort = 1;
inline constexpr int kMaxPort = 255;

// The host reads INI values into a 512-byte buffer: a value keeps at most
// this many bytes of the file's (GBK) form.
inline constexpr std::size_t kIniValueFileBytes = 511;

// Replaces every backslash + "n" by a line feed; returns how many.
std::size_t ReplaceEscapedNewlines(std::string& text);

// Cuts a UTF-8 text so that its GBK form has at most `maxFileBytes` bytes
// (ASCII takes one byte there, any other character two), never inside a
// character.
std::string CutToFileBytes(std::string_view utf8, std::size_t maxFileBytes);

// The port number of com.ini's PORT/COM value: a decimal number 1 to 255,
// blanks around it allowed; anything else means no port is configured.
std::optional<int> ParsePortNumber(std::string_view value);
// The value written for a port number ("%d").
std::string FormatPortNumber(int port);

// The Title.ini key of a language ("EN" for English, "CN" otherwise).
const char* TitleKeyFor(std::string_view language);
// The window title: the read value, or the default when it is empty.
std::string TitleOrDefault(std::string_view value);

}  // namespace korvane::settings
