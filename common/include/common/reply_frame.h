// A HART reply as a page sees it: the host's reply buffer from the delimiter
// on.  Data positions count from the first data byte (after the two status
// bytes); only bytes inside the reply's byte count are ever decoded, so a
// short reply leaves the items it does not reach as they were.
#pragma once

#include "common/hart_item.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace page {

namespace frame {
constexpr std::uint8_t kLongFrameBit = 0x80;
// Long frame: delimiter, 5 address bytes, command, byte count, status, data.
constexpr std::size_t kLongCommand = 6;
constexpr std::size_t kLongByteCount = 7;
constexpr std::size_t kLongResponseCode = 8;
constexpr std::size_t kLongDeviceStatus = 9;
constexpr std::size_t kLongData = 10;
// Short frame: delimiter, 1 address byte, command, byte count, status, data.
constexpr std::size_t kShortCommand = 2;
constexpr std::size_t kShortByteCount = 3;
constexpr std::size_t kShortResponseCode = 4;
constexpr std::size_t kShortDeviceStatus = 5;
constexpr std::size_t kShortData = 6;
// The byte count covers the two status bytes before the data.
constexpr std::size_t kStatusBytes = 2;
}  // namespace frame

inline bool IsLongFrame(std::span<const std::uint8_t> reply) {
    return !reply.empty() && (reply[0] & frame::kLongFrameBit) != 0;
}

// The data bytes of a reply: within its byte count and within the buffer.
std::span<const std::uint8_t> LongFrameData(std::span<const std::uint8_t> reply);
std::span<const std::uint8_t> ShortFrameData(std::span<const std::uint8_t> reply);

// Bounded view of a reply's data bytes with the stores the decoders use.
// Each store takes its item's bytes at a data position and stores nothing
// (returning false) when they do not all lie inside the data.
class ReplyData {
public:
    ReplyData() = default;
    explicit ReplyData(std::span<const std::uint8_t> data) : data_(data) {}

    std::size_t size() const { return data_.size(); }
    std::span<const std::uint8_t> bytes() const { return data_; }
    bool Has(std::size_t pos, std::size_t count = 1) const { return pos <= data_.size() && count <= data_.size() - pos; }
    std::optional<std::uint8_t> Byte(std::size_t pos) const;
    // The bytes from `pos` to the end (empty when pos is past the end).
    std::span<const std::uint8_t> From(std::size_t pos) const;

    bool Integer(CHartItem& item, std::size_t pos) const { return item.StoreInteger(Take(pos, item.StoreSize())); }
    bool Float(CHartItem& item, std::size_t pos) const { return item.StoreFloat(Take(pos, item.StoreSize())); }
    bool Text(CHartTextItem& item, std::size_t pos) const { return item.StoreText(Take(pos, item.StoreSize())); }
    bool Date(CHartDateItem& item, std::size_t pos) const { return item.StoreDate(Take(pos, 3)); }

private:
    // Exactly `count` bytes at `pos`, or an empty span when they do not fit.
    std::span<const std::uint8_t> Take(std::size_t pos, int count) const;

    std::span<const std::uint8_t> data_;
};

}  // namespace page
