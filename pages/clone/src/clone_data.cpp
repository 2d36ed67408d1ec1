/*
 * Turns instrument replies into a flat array of items, as the variant's decoder rows direct. The
 * constructor sizes and registers the array, installs the framework's shared decoders, then wraps
 * one handler around each command the rows name. A reply therefore reaches the earlier decoder
 * first and the matching rows second. Integer and IsRead take the data lock; Item and the row walk
 * take none themselves.
 */
#include "clone/clone_data.h"

#include "common/shared_decoders.h"

#include <algorithm>
#include <set>

namespace clonepage {

namespace clone_data {

constexpr std::size_t kWidest = 24;

// The element a row stores into, or -1 when the reply names none it has.
int ElementOf(const DecodeRow& row, const page::ReplyData& d) {
    // A negative position means the row has no such index and counts as 0, while a byte the reply
    // lacks gives -1 and drops the row.
    auto at = [&](int pos) -> int {
        if (pos < 0) return 0;
        const std::optional<std::uint8_t> b = d.Byte(static_cast<std::size_t>(pos));
        return b ? *b : -1;
    };
    const int index = at(row.indexAt);
    const int index2 = at(row.index2At);
    if (index < 0 || index2 < 0) return -1;
    // With stride 4, subStride 1 and add 1, index 2 and index2 1 give sub 2 and element 10. A
    // count of 10 or a subLimit of 2 would refuse it.
    const int sub = index2 * row.subStride + row.add;
    if (row.subLimit != 0 && sub >= row.subLimit) return -1;
    const int element = index * row.stride + sub;
    return element < row.count ? element : -1;
}

}  // namespace clone_data

// Keeps at most the first 24 bytes. The mask applies to a single-byte value only; wider values are
// stored as they came.
void CloneItem::Store(std::span<const std::uint8_t> bytes, std::uint8_t mask) {
    const std::size_t n = std::min(bytes.size(), clone_data::kWidest);
    std::copy_n(bytes.begin(), n, raw_.begin());
    if (n == 1) raw_[0] = static_cast<std::uint8_t>(raw_[0] & mask);
    length_ = static_cast<std::int32_t>(n);
    value_ = Integer();
    status_ = page::ItemStatus::Valid;
}

std::uint32_t CloneItem::Integer() const {
    std::uint32_t v = 0;
    const auto bytes = Bytes();
    // Big-endian, and only the last four bytes count: 01 02 03 04 05 gives 0x02030405. No bytes
    // give 0.
    for (std::size_t i = bytes.size() > 4 ? bytes.size() - 4 : 0; i < bytes.size(); ++i) v = v << 8 | bytes[i];
    return v;
}

void DecodeRows(const Variant& variant, std::vector<CloneItem>& items, std::uint8_t command,
                const page::ReplyData& d) {
    for (const DecodeRow& row : variant.decoders) {
        if (row.command != command) continue;
        // A reply too short to hold the selector byte compares unequal, so the row is skipped.
        if (row.selector >= 0 && d.Byte(row.selectorAt) != row.selector) continue;
        const int element = clone_data::ElementOf(row, d);
        if (element < 0) continue;
        const ItemId id = row.item + element;
        // Checked per row, and the walk goes on after a match, so one reply can fill several
        // items.
        if (id < 0 || static_cast<std::size_t>(id) >= items.size()) continue;
        CloneItem& item = items[static_cast<std::size_t>(id)];
        const std::uint8_t mask = row.mask;
        d.Store(row.at, row.width, [&item, mask](std::span<const std::uint8_t> bytes) { item.Store(bytes, mask); });
    }
}

void DecodeRows(const Variant& variant, std::vector<CloneItem>& items, std::uint8_t command,
                std::span<const std::uint8_t> data) {
    DecodeRows(variant, items, command, page::ReplyData(data));
}

CloneData::CloneData(const Variant& v) : variant(v), items_(static_cast<std::size_t>(std::max(v.itemCount, 0))) {
    for (CloneItem& item : items_) Register(item);
    // The genuineness reply and the alarm and display commands in the
    // framework's forms; the variant's rows run after them.
    page::SharedDecoderSet shared;
    shared.cmd253 = true;
    shared.cmd162And163 = true;
    shared.cmd164And165 = v.displayLines;
    shared.cmd169 = v.command169 == 1;
    shared.cmd169ServiceQuery = v.command169 == 2;
    shared.cmd238And239 = static_cast<page::CustomUnitFamily>(v.customUnitFamily);
    shared.notUsed = page::UnitRecordTailNotUsed(v.customUnitTailUsed);
    shared.cmd128 = static_cast<page::ConstructionLayout>(v.constructionLayout);
    page::InstallSharedDecoders(*this, shared);
    // A set, because a command with several rows must be wrapped once; wrapping it again would run
    // all its rows twice.
    std::set<std::uint8_t> commands;
    for (const DecodeRow& row : v.decoders) commands.insert(row.command);
    for (const std::uint8_t command : commands) {
        // The framework's decoder of a universal command runs first.
        page::Decoder before = DecoderOf(command);
        SetDecoder(command, [this, command, before](const page::ReplyData& d) {
            if (before) before(d);
            Decode(command, d);
        });
    }
}

const CloneItem& CloneData::Item(ItemId id) const {
    // An id outside the array yields the shared none_ item, so callers always get a usable
    // reference.
    if (id < 0 || static_cast<std::size_t>(id) >= items_.size()) return none_;
    return items_[static_cast<std::size_t>(id)];
}

std::uint32_t CloneData::Integer(ItemId id) const {
    const auto lock = Lock();
    return Item(id).Integer();
}

bool CloneData::IsRead(ItemId id) const {
    const auto lock = Lock();
    return Item(id).IsValid();
}

void CloneData::Decode(std::uint8_t command, const page::ReplyData& d) { DecodeRows(variant, items_, command, d); }

}  // namespace clonepage
