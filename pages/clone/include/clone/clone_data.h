// The clone page's data table: the framework's items and the variant's own,
// each own item a reply field kept as the reply's bytes, filled by the
// variant's decode rows after the framework's decoder of the same command.
#pragma once

#include "clone/variant.h"
#include "common/device_data.h"

#include <cstdint>
#include <span>
#include <vector>

namespace clonepage {

class CloneItem : public page::CHartItem {
public:
    CloneItem() : CHartItem(page::kUnsignedValue, 0) {}
    // Keeps `bytes` (at most 24); a one-byte field keeps only `mask`'s bits.
    void Store(std::span<const std::uint8_t> bytes, std::uint8_t mask);
    std::span<const std::uint8_t> Bytes() const { return {raw_.data(), static_cast<std::size_t>(length_)}; }
    // The bytes as an integer, most significant first (the last four).
    std::uint32_t Integer() const;
};

class CloneData : public page::CDeviceData {
public:
    explicit CloneData(const Variant& variant);

    const Variant& variant;
    // Out-of-range ids give an empty item that is never read.  Item's
    // reader holds Lock(); Integer and IsRead take it themselves.
    const CloneItem& Item(ItemId id) const;
    std::uint32_t Integer(ItemId id) const;
    bool IsRead(ItemId id) const;

private:
    void Decode(std::uint8_t command, const page::ReplyData& d);

    std::vector<CloneItem> items_;
    CloneItem none_;
};

// The stores of the variant's decode rows of `command` over a reply's data
// bytes (those inside its byte count).  A row stores only when its selector
// matches and it names an element; whatever it reads counts towards the
// bytes the decoder reads.
void DecodeRows(const Variant& variant, std::vector<CloneItem>& items, std::uint8_t command,
                const page::ReplyData& d);
// The same over plain data bytes (storing what fits): for the fuzzing of
// the tables and the tests.
void DecodeRows(const Variant& variant, std::vector<CloneItem>& items, std::uint8_t command,
                std::span<const std::uint8_t> data);

}  // namespace clonepage
