// The menu file (DeviceConfig/*.men): which page plug-ins an instrument gets,
// in groups.  Layout of the stored bytes:
//   byte 0          seed of the descrambling key stream
//   bytes 1..n-3    scrambled content
//   last two bytes  CRC-16/MODBUS of every byte before them, low byte first
// Every stored byte i (seed and CRC included) is the plain byte plus
// table[(seed + i) mod 256], modulo 256.  The plain content, from byte 1:
//   group count; per group: name key, NUL, item count;
//   per item: title key, NUL, page library file name, NUL.
// Keys are dictionary keys; a text is read up to 64 characters, then one byte
// is skipped (the terminator of a well-formed file).
//
// This file is pure: no I/O, no dictionary; the host's reader and the menu
// tool both build on it, so what the tool writes is what the host reads.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "driver/menu_limits.h"

namespace korvane {

using MenuScrambleTable = std::array<std::uint8_t, 256>;

struct MenuPage {
    std::string titleKey;
    std::string library;
    bool operator==(const MenuPage&) const = default;
};

struct MenuGroupDefinition {
    std::string nameKey;
    std::vector<MenuPage> pages;
    bool operator==(const MenuGroupDefinition&) const = default;
};

struct MenuDefinition {
    std::uint8_t seed = 0;
    std::vector<MenuGroupDefinition> groups;
    bool operator==(const MenuDefinition&) const = default;
};

enum class MenuFileStatus {
    Ok,
    CannotOpen,  // the file is missing or unreadable (reported by the reader, not the parser)
    TooLarge,  // more than kMaxMenuFileBytes
    BadCrc,    // two bytes or fewer, or the check does not match
    BadName,   // a page library that is not a bare file name of at most 63 characters
};

// CRC-16/MODBUS: initial value 0xFFFF, reflected polynomial 0xA001.
std::uint16_t Crc16Modbus(std::span<const std::uint8_t> bytes);

// True when `stored` is longer than two bytes and ends with the CRC of the
// bytes before, low byte first.
bool VerifyMenuFileCrc(std::span<const std::uint8_t> stored);

// A file name that names a file in the folder it is joined to and nowhere
// else: not empty, no folder separators, no drive colon, no "..".
bool IsBareFileName(std::string_view name);

// Turns stored bytes back into plain bytes in place; the seed is bytes[0] as
// stored.
void DescrambleMenuBytes(std::span<std::uint8_t> bytes, const MenuScrambleTable& table);

struct MenuParseResult {
    MenuFileStatus status = MenuFileStatus::Ok;
    MenuDefinition menu;  // filled only when status is Ok
};

// Reads a stored menu file.  Never reads past `stored`: a count or a text that
// runs past the content ends there (missing bytes read as 0).  Keeps at most
// kMaxMenuGroups groups; items beyond kMaxMenuItems in a group are read and
// dropped, so that the groups after them still parse.  Every kept library name
// must pass IsBareFileName and hold at most kMenuTextBytes characters, else the
// whole file is refused.
MenuParseResult ParseMenuFile(std::span<const std::uint8_t> stored, const MenuScrambleTable& table);

struct MenuEncodeResult {
    std::vector<std::uint8_t> bytes;  // the stored file when error is empty
    std::string error;                // why the menu cannot be written
};

// Writes `menu` in the stored form.  Refuses (with a reason) everything that
// ParseMenuFile would not give back unchanged: too many groups or items, a key
// over 64 characters or holding a NUL, a library name that is not bare or is
// over 63 characters, a file over kMaxMenuFileBytes.
MenuEncodeResult EncodeMenuFile(const MenuDefinition& menu, const MenuScrambleTable& table);

}  // namespace korvane
