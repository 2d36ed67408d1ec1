/*
 * Holds single values taken from HART replies: integers and floats, texts, and dates. Each store
 * method checks that the reply has enough bytes before it changes anything, so a short reply
 * leaves the earlier value and status in place. A successful store keeps the raw bytes beside the
 * decoded value and marks the item valid.
 */
#include "common/hart_item.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace page {

int CHartItem::StoreSize() const { return std::clamp(length_, 0, 4); }

bool CHartItem::StoreInteger(std::span<const std::uint8_t> reply) {
    const int n = StoreSize();
    if (static_cast<int>(reply.size()) < n) return false;
    std::copy_n(reply.begin(), n, raw_.begin());
    std::uint32_t v = 0;
    // Bytes arrive most significant first: 0x01, 0x02 in a two-byte item gives 258. A length
    // outside 1 to 4 leaves the value 0, though the item still becomes valid.
    if (length_ >= 1 && length_ <= 4)
        for (int i = 0; i < length_; ++i) v = v << 8 | raw_[static_cast<std::size_t>(i)];
    value_ = v;
    status_ = ItemStatus::Valid;
    return true;
}

bool CHartItem::StoreFloat(std::span<const std::uint8_t> reply) {
    const int n = StoreSize();
    if (static_cast<int>(reply.size()) < n) return false;
    std::copy_n(reply.begin(), n, raw_.begin());
    value_ = std::uint32_t{raw_[0]} << 24 | std::uint32_t{raw_[1]} << 16 | std::uint32_t{raw_[2]} << 8 | raw_[3];
    status_ = ItemStatus::Valid;
    return true;
}

void CHartItem::SetInteger(std::int32_t n) {
    value_ = static_cast<std::uint32_t>(n);
    // All four bytes are written, so the value ends at raw_[3]. StoreInteger starts at raw_[0]
    // instead: 258 in a two-byte item is 01 02 there and 00 00 01 02 here.
    raw_[0] = static_cast<std::uint8_t>(value_ >> 24);
    raw_[1] = static_cast<std::uint8_t>(value_ >> 16);
    raw_[2] = static_cast<std::uint8_t>(value_ >> 8);
    raw_[3] = static_cast<std::uint8_t>(value_);
    status_ = ItemStatus::Valid;
}

// Reads the stored bits as an IEEE single; the number is not converted, so this suits only items
// that hold a float.
float CHartItem::GetFloat() const { return std::bit_cast<float>(value_); }

std::uint8_t CHartItem::GetRawByte(int i) const {
    if (i < 0 || i >= kItemRawSize) return 0;
    return raw_[static_cast<std::size_t>(i)];
}

std::uint32_t CHartItem::GetBits(int shift, int count) const {
    // Shifting a 32-bit value by 32 or more is undefined in C++, hence this guard and the one on
    // `count`. With value 0xA5, shift 4 and count 3, the shift gives 10 and the mask 7 leaves 2. A
    // count outside 1 to 31 returns everything above the shift.
    if (shift < 0 || shift >= 32) return 0;
    const std::uint32_t v = value_ >> shift;
    if (count <= 0 || count >= 32) return v;
    return v & ((1u << count) - 1u);
}

int CHartTextItem::StoreSize() const { return std::clamp(length_, 0, kItemTextSize); }

bool CHartTextItem::StoreText(std::span<const std::uint8_t> reply) {
    const int n = StoreSize();
    if (static_cast<int>(reply.size()) < n) return false;
    std::fill_n(text_.begin(), n, '\0');
    std::copy_n(reply.begin(), n, raw_.begin());
    std::copy_n(reply.begin(), n, reinterpret_cast<std::uint8_t*>(text_.data()));
    status_ = ItemStatus::Valid;
    return true;
}

char CHartTextItem::GetTextChar(int i) const {
    if (i < 0 || i >= kItemTextSize) return '\0';
    return text_[static_cast<std::size_t>(i)];
}

int CHartDateItem::StoreSize() const { return std::clamp(length_, 0, 3); }

bool CHartDateItem::StoreDate(std::span<const std::uint8_t> reply) {
    // Day, month and year each need their byte: a date is taken whole or not at all.
    if (reply.size() < 3 || StoreSize() < 3) return false;
    std::copy_n(reply.begin(), 3, raw_.begin());
    day_ = raw_[0];
    month_ = raw_[1];
    // The year byte counts from 1900: 124 gives 2024.
    year_ = static_cast<std::uint16_t>(raw_[2] + 1900);
    status_ = ItemStatus::Valid;
    return true;
}

}  // namespace page
