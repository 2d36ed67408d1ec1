// The device menu library's shared tables and conversions: unit and
// transfer-function names, fixed and automatic number formats, HART packed
// ASCII, big-endian floats, temperatures in the transmitter's unit, and the
// texts of its own text file (H7E2C.ini in the program folder).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace h7e2c {

std::string UnitName(int code);
std::string TransferFunctionName(int code);

float FloatFromBE(std::span<const std::uint8_t> bytes);   // four bytes, most significant first

// Unpacks `packed` (whole groups of 3 bytes; a trailing part group counts as
// started) into `text`; returns the characters written (4 per group started),
// never more than `capacity`.  No terminator is written.
std::size_t UnpackAscii(std::span<const std::uint8_t> packed, char* text, std::size_t capacity);
// Whether the text can be packed: after upper-casing, every character lies
// between the blank and the underscore (page::ReadPackedText's set).
bool IsPackable(std::string_view text);
// Upper-cases the caller's text in place and packs `count` characters (at
// most 32; missing ones count as the at sign) into 3 bytes per 4; returns the
// bytes written (at most `packed.size()`).  Callers check the text with
// page::ReadPackedText first.
std::size_t PackAscii(std::string& text, std::span<std::uint8_t> packed, std::size_t count);
// The text in a 48-byte field: at most 40 characters, blanks up to index 39,
// zeros from index 40 on.
void CopyPadded40(std::span<char, 48> field, std::string_view text);

std::string FormatFixed(double value, int decimals);
std::string FormatAuto(double value);
float CelsiusToUnit(int unit, float value);
float UnitToCelsius(int unit, float value);
// A temperature difference in degC in the unit: the scale alone, no offset.
float CelsiusDifferenceToUnit(int unit, float difference);

// The text without trailing blanks.
std::string TrimRight(std::string_view text);
// A 24-bit number from three bytes, most significant first.
std::uint32_t Be24(std::span<const std::uint8_t, 3> bytes);

// The library's text file and a text of it ("Not found" when the file,
// section or key is missing); a backslash followed by n becomes a line break.
inline constexpr const char* kTextFileName = "H7E2C.ini";
inline constexpr const char* kWarnSection = "H7E2CWARNSTRING";
void SetTextFileFolder(std::string folder);   // with its trailing separator
std::string GetText(const char* section, const char* key);

}  // namespace h7e2c
