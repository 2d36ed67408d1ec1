// The compiled dictionary standard.dct: a plain sequence of records, no header
// and no count.  A record is one text whose bytes are each stored shifted by
// a fixed amount S, followed by the byte S (the stored form of a zero byte).
// Texts hold the file's 8-bit (GBK) bytes and never a zero byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace korvane::dct {

// The longest record a reader accepts, in text bytes.
inline constexpr std::size_t kMaxRecordBytes = 1020;

// Appends one record of `text`.  A zero byte inside the text would end the
// record early when read back, so the text is cut before it.
void AppendRecord(std::vector<std::uint8_t>& out, std::string_view text, std::uint8_t shift);

enum class ReadResult {
    Ok,
    End,        // the data ends before a terminator (also at the very end)
    TooLong,    // no terminator within kMaxRecordBytes: not a record file
};

// Reads the record at `pos` into `text` and moves `pos` past it.
ReadResult ReadRecord(std::span<const std::uint8_t> data, std::size_t& pos, std::uint8_t shift,
                      std::string& text);

// Every whole record from the start, stopping at the first that cannot be read.
std::vector<std::string> ReadAllRecords(std::span<const std::uint8_t> data, std::uint8_t shift);

}  // namespace korvane::dct
