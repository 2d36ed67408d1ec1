/*
 * Finds the data part of a reply frame and lets decoders take typed fields from it by position.
 * Each access records how far into the data it reached and whether something needed was missing. A
 * measuring view runs the same decoder for this record alone and stores nothing, so the data a
 * decoder needs can be learned from the decoder itself.
 */
#include "common/reply_frame.h"

#include <algorithm>
#include <cstdint>

namespace page {

namespace {

std::span<const std::uint8_t> DataOf(std::span<const std::uint8_t> reply, std::size_t countAt, std::size_t dataAt) {
    if (reply.size() <= countAt) return {};
    const std::size_t byteCount = reply[countAt];
    // The byte count includes the status bytes, so a count no larger than those means no data, and
    // the subtraction below cannot wrap.
    if (byteCount <= frame::kStatusBytes || reply.size() <= dataAt) return {};
    // The shorter of the announced and the received length wins: 5 data bytes announced but 3
    // received gives 3.
    const std::size_t n = std::min(byteCount - frame::kStatusBytes, reply.size() - dataAt);
    return reply.subspan(dataAt, n);
}

}  // namespace

std::span<const std::uint8_t> LongFrameData(std::span<const std::uint8_t> reply) {
    return DataOf(reply, frame::kLongByteCount, frame::kLongData);
}

std::span<const std::uint8_t> ShortFrameData(std::span<const std::uint8_t> reply) {
    return DataOf(reply, frame::kShortByteCount, frame::kShortData);
}

ReplyData ReplyData::Measuring(std::span<const std::uint8_t> data) {
    ReplyData view(data);
    view.measuring_ = true;
    return view;
}

bool ReplyData::Read(std::size_t pos, std::size_t count) const {
    // A position beyond any reply reaches beyond it too.
    const std::size_t end = pos <= SIZE_MAX - count ? pos + count : SIZE_MAX;
    // Updated before the bounds check, so a failed read also shows how long the data would have to
    // be.
    reach_ = std::max(reach_, end);
    return Has(pos, count);
}

std::optional<std::uint8_t> ReplyData::Byte(std::size_t pos) const {
    if (!Read(pos, 1)) {
        usedMissing_ = true;
        return std::nullopt;
    }
    return data_[pos];
}

std::span<const std::uint8_t> ReplyData::Take(std::size_t pos, int count) const {
    // An empty span reports failure, so callers compare its size with the size they asked for.
    if (count < 0 || !Read(pos, static_cast<std::size_t>(count))) return {};
    return data_.subspan(pos, static_cast<std::size_t>(count));
}

bool ReplyData::Missing(CHartItem& item) const {
    // A field the reply does not carry whole is not the instrument's value
    // any more: left unread rather than looking current beside the fields
    // the same reply brought.
    if (!measuring_) item.MarkNotRead();
    // Items listed as not used may be absent without the reply counting as incomplete.
    if (std::find(notUsed_.begin(), notUsed_.end(), &item) == notUsed_.end()) usedMissing_ = true;
    return false;
}

bool ReplyData::Integer(CHartItem& item, std::size_t pos) const {
    const std::span<const std::uint8_t> bytes = Take(pos, item.StoreSize());
    // A negative StoreSize turns into a huge size_t here and cannot match the empty span, so it
    // ends as missing too.
    if (bytes.size() != static_cast<std::size_t>(item.StoreSize())) return Missing(item);
    return measuring_ || item.StoreInteger(bytes);
}

bool ReplyData::Float(CHartItem& item, std::size_t pos) const {
    const std::span<const std::uint8_t> bytes = Take(pos, item.StoreSize());
    if (bytes.size() != static_cast<std::size_t>(item.StoreSize())) return Missing(item);
    return measuring_ || item.StoreFloat(bytes);
}

bool ReplyData::Text(CHartTextItem& item, std::size_t pos) const {
    const std::span<const std::uint8_t> bytes = Take(pos, item.StoreSize());
    if (bytes.size() != static_cast<std::size_t>(item.StoreSize())) return Missing(item);
    return measuring_ || item.StoreText(bytes);
}

bool ReplyData::Date(CHartDateItem& item, std::size_t pos) const {
    const std::span<const std::uint8_t> bytes = Take(pos, 3);
    if (bytes.size() != 3) return Missing(item);
    // Nothing is stored while measuring, so the result only says whether the item has room for the
    // three date bytes.
    if (measuring_) return item.StoreSize() >= 3;
    return item.StoreDate(bytes);
}

bool ReplyData::Store(std::size_t pos, std::size_t count,
                      const std::function<void(std::span<const std::uint8_t>)>& store) const {
    if (!Read(pos, count)) {
        // There is no item here to mark as not read, so the gap is only recorded and the callback
        // is not run.
        usedMissing_ = true;
        return false;
    }
    if (!measuring_) store(data_.subspan(pos, count));
    return true;
}

}  // namespace page
