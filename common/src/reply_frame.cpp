#include "common/reply_frame.h"

#include <algorithm>

namespace page {

namespace {

std::span<const std::uint8_t> DataOf(std::span<const std::uint8_t> reply, std::size_t countAt, std::size_t dataAt) {
    if (reply.size() <= countAt) return {};
    const std::size_t byteCount = reply[countAt];
    if (byteCount <= frame::kStatusBytes || reply.size() <= dataAt) return {};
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

std::optional<std::uint8_t> ReplyData::Byte(std::size_t pos) const {
    if (!Has(pos)) return std::nullopt;
    return data_[pos];
}

std::span<const std::uint8_t> ReplyData::From(std::size_t pos) const {
    if (pos >= data_.size()) return {};
    return data_.subspan(pos);
}

std::span<const std::uint8_t> ReplyData::Take(std::size_t pos, int count) const {
    if (count < 0 || !Has(pos, static_cast<std::size_t>(count))) return {};
    return data_.subspan(pos, static_cast<std::size_t>(count));
}

}  // namespace page
