// A HART reply as a page sees it: the host's reply buffer from the delimiter
// on.  Data positions count from the first data byte (after the two status
// bytes); only bytes inside the reply's byte count are ever decoded.
#pragma once

#include "common/hart_item.h"

#include <cstddef>
#include <cstdint>
#include <functional>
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
// Each store takes its item's bytes at a data position; when they do not
// all lie inside the data it stores nothing of them, marks the item not
// read and returns false.  So a reply stores each field it carries whole,
// never part of one, and leaves the fields it stops short of unread.
//
// Every byte a decoder reads goes through this view, which notes how far
// it reads (Reach) and whether the reply stopped short of a byte the page
// uses (MissesAUsedField): a field the page's table names as not used may
// be missing without that, every other field and every byte read on its
// own (a selector, a decoder's own store) may not.  The dispatcher tells
// from it whether the reply served the page's step.  A measuring view
// reads the reply's bytes as they are but stores and marks nothing.
class ReplyData {
public:
    ReplyData() = default;
    explicit ReplyData(std::span<const std::uint8_t> data) : data_(data) {}
    // A view over a table's reply that knows the fields the page does not use.
    ReplyData(std::span<const std::uint8_t> data, std::span<const CHartItem* const> notUsed)
        : data_(data), notUsed_(notUsed) {}
    // A view that only measures: its stores store nothing.
    static ReplyData Measuring(std::span<const std::uint8_t> data);

    std::size_t size() const { return data_.size(); }
    // Whether `count` bytes from `pos` are there: a question about the
    // reply's length (a decoder that takes as many slots as a reply
    // holds), not a read.
    bool Has(std::size_t pos, std::size_t count = 1) const { return pos <= data_.size() && count <= data_.size() - pos; }
    std::optional<std::uint8_t> Byte(std::size_t pos) const;

    bool Integer(CHartItem& item, std::size_t pos) const;
    bool Float(CHartItem& item, std::size_t pos) const;
    bool Text(CHartTextItem& item, std::size_t pos) const;
    bool Date(CHartDateItem& item, std::size_t pos) const;
    // The store of a decoder's own: hands `store` the `count` bytes at
    // `pos` when they are all there, except while measuring.  Returns
    // whether they are there.
    bool Store(std::size_t pos, std::size_t count,
               const std::function<void(std::span<const std::uint8_t>)>& store) const;

    // True while the dispatcher measures: a decoder that does anything
    // besides its stores (a flag of the table) does it only when false.
    bool IsMeasuring() const { return measuring_; }
    // One past the furthest byte read so far.
    std::size_t Reach() const { return reach_; }
    // A field the page uses, or a byte read on its own, lay beyond the reply.
    bool MissesAUsedField() const { return usedMissing_; }

private:
    // A field not carried whole: marked not read (unless measuring), and
    // noted when the page uses it; false.
    bool Missing(CHartItem& item) const;
    // Notes a read of `count` bytes at `pos`; true when they are all there.
    bool Read(std::size_t pos, std::size_t count) const;
    // Exactly `count` bytes at `pos` (noted as read), or an empty span when
    // they do not fit.
    std::span<const std::uint8_t> Take(std::size_t pos, int count) const;

    std::span<const std::uint8_t> data_;
    std::span<const CHartItem* const> notUsed_;
    bool measuring_ = false;
    mutable std::size_t reach_ = 0;
    mutable bool usedMissing_ = false;
};

}  // namespace page
