#include "dictionary/dct_records.h"

namespace korvane::dct {

void AppendRecord(std::vector<std::uint8_t>& out, std::string_view text, std::uint8_t shift)
{
    const std::size_t zero = text.find('\0');
    if (zero != std::string_view::npos) text = text.substr(0, zero);
    for (const char c : text) {
        out.push_back(static_cast<std::uint8_t>(static_cast<std::uint8_t>(c) + shift));
    }
    out.push_back(shift);
}

ReadResult ReadRecord(std::span<const std::uint8_t> data, std::size_t& pos, std::uint8_t shift,
                      std::string& text)
{
    text.clear();
    while (pos < data.size()) {
        const std::uint8_t stored = data[pos++];
        if (stored == shift) return ReadResult::Ok;
        if (text.size() == kMaxRecordBytes) return ReadResult::TooLong;
        text.push_back(static_cast<char>(static_cast<std::uint8_t>(stored - shift)));
    }
    return ReadResult::End;
}

std::vector<std::string> ReadAllRecords(std::span<const std::uint8_t> data, std::uint8_t shift)
{
    std::vector<std::string> records;
    std::size_t pos = 0;
    std::string text;
    while (ReadRecord(data, pos, shift, text) == ReadResult::Ok) records.push_back(text);
    return records;
}

}  // namespace korvane::dct
