/*
 * AppendRecord and ReadRecord are inverses: one adds the shift to each byte, the other subtracts
 * it, both modulo 256. ReadAllRecords repeats ReadRecord, which carries the position forward,
 * until a result other than Ok.
 */
#include "dictionary/dct_records.h"

#include <algorithm>

namespace korvane::dct {

void AppendRecord(std::vector<std::uint8_t>& out, std::string_view text, std::uint8_t shift)
{
    const std::size_t zero = text.find('\0');
    if (zero != std::string_view::npos) text = text.substr(0, zero);
    const std::size_t at = out.size();
    out.resize(at + text.size() + 1);
    // With a shift of 5, 0x41 is stored as 0x46 and 0xFE wraps to 0x03. Only a zero byte would be
    // stored as the shift itself, so the terminator cannot occur inside a text.
    std::transform(text.begin(), text.end(), out.begin() + static_cast<std::ptrdiff_t>(at),
                   [shift](char c) { return static_cast<std::uint8_t>(static_cast<std::uint8_t>(c) + shift); });
    out.back() = shift;
}

ReadResult ReadRecord(std::span<const std::uint8_t> data, std::size_t& pos, std::uint8_t shift,
                      std::string& text)
{
    const auto begin = data.begin() + static_cast<std::ptrdiff_t>(std::min(pos, data.size()));
    const auto terminator = std::find(begin, data.end(), shift);
    const auto length = static_cast<std::size_t>(terminator - begin);
    // Without a terminator within the limit the reading stops one byte past it.
    const std::size_t kept = std::min(length, kMaxRecordBytes);
    text.resize(kept);
    std::transform(begin, begin + static_cast<std::ptrdiff_t>(kept), text.begin(),
                   [shift](std::uint8_t stored) { return static_cast<char>(static_cast<std::uint8_t>(stored - shift)); });
    // Exactly 1020 text bytes still pass; at 1021 the position moves on by 1021.
    if (length > kMaxRecordBytes) {
        pos += kMaxRecordBytes + 1;
        return ReadResult::TooLong;
    }
    if (terminator == data.end()) {
        // A position already beyond the data is not moved back.
        pos = std::max(pos, data.size());
        return ReadResult::End;
    }
    pos += length + 1;
    return ReadResult::Ok;
}

std::vector<std::string> ReadAllRecords(std::span<const std::uint8_t> data, std::uint8_t shift)
{
    std::vector<std::string> records;
    std::size_t pos = 0;
    // Moved from after each record, which is fine because ReadRecord resizes it and overwrites all
    // its bytes.
    std::string text;
    while (ReadRecord(data, pos, shift, text) == ReadResult::Ok) records.push_back(std::move(text));
    return records;
}

}  // namespace korvane::dct
