/*
 * Builds the requests that read and write parameter records, and spreads the replies over the
 * device's items. Each request starts with the guard prefix and a selector. A layout table says
 * which item sits at which record byte for which selector, and one decoding routine serves both
 * commands by shifting those positions to where the reply data starts.
 */
#include "common/parameter_record.h"

#include "platform/implementation_settings.h"

#include <memory>

namespace page::records {

namespace {

page::Request Guarded(std::uint8_t count, std::uint8_t selector) {
    const auto& guard = korvane::GetImplementationSettings().guardPrefix;
    page::Request r(count);
    r.Bytes(0, guard).Byte(kSelectorAt, selector);
    return r;
}

// Turns a record byte into a position in the reply data; a byte that lies before the data has
// none. With an offset of -2, byte 5 is at position 3 and byte 1 gives nullopt.
std::optional<std::size_t> Position(std::uint8_t recordByte, int dataAtByte0) {
    const int pos = static_cast<int>(recordByte) + dataAtByte0;
    if (pos < 0) return std::nullopt;
    return static_cast<std::size_t>(pos);
}

void Store(const Field& f, const page::ReplyData& d, std::size_t pos) {
    switch (f.kind) {
    case FieldKind::Byte: d.Integer(*f.item, pos); break;
    case FieldKind::Float: d.Float(*f.item, pos); break;
    case FieldKind::HighNibble:
        // The high nibble is kept in place, not shifted down: 0xA3 gives 0xA0 here and 3 for the
        // low nibble. Going through Store keeps a measuring pass from changing the item.
        d.Store(pos, 1, [&f](std::span<const std::uint8_t> b) { f.item->SetInteger(b[0] & 0xF0); });
        break;
    case FieldKind::LowNibble:
        d.Store(pos, 1, [&f](std::span<const std::uint8_t> b) { f.item->SetInteger(b[0] & 0x0F); });
        break;
    }
}

}  // namespace

page::Request ReadRequest(std::uint8_t selector, std::uint8_t index) {
    page::Request r = Guarded(kReadRequestSize, selector);
    r.Byte(kIndexAt, index).Byte(4, 0);
    return r;
}

page::Request FloatRecord(std::uint8_t selector, std::uint8_t index, float a, float b, float c) {
    page::Request r = Guarded(kRecordSize, selector);
    r.Byte(kIndexAt, index).Zeros(4, 2).Float(kFloatA, a).Byte(10, 0).Float(kFloatB, b).Byte(15, 0).Float(kFloatC, c);
    return r;
}

page::Request ByteRecord(std::uint8_t selector, std::span<const std::uint8_t> fromIndexByte) {
    page::Request r = Guarded(kRecordSize, selector);
    const std::size_t room = kRecordSize - kIndexAt;
    // Input longer than the record is cut, and shorter input is filled up with zeros below, so the
    // request has its full size either way.
    const std::size_t n = fromIndexByte.size() < room ? fromIndexByte.size() : room;
    r.Bytes(kIndexAt, fromIndexByte.first(n));
    if (n < room) r.Zeros(static_cast<std::uint8_t>(kIndexAt + n), static_cast<std::uint8_t>(room - n));
    return r;
}

void DecodeRecord(const RecordLayout& layout, const page::ReplyData& d, int dataAtByte0) {
    const auto selectorAt = Position(kSelectorAt, dataAtByte0);
    if (!selectorAt) return;
    const auto selector = d.Byte(*selectorAt);
    if (!selector) return;
    for (const Field& f : layout.fields) {
        if (f.selector != *selector) continue;
        if (const auto pos = Position(f.at, dataAtByte0)) Store(f, d, *pos);
    }
    for (const RowField& r : layout.rows) {
        if (r.selector != *selector) continue;
        const auto indexAt = Position(kIndexAt, dataAtByte0);
        const auto row = indexAt ? d.Byte(*indexAt) : std::nullopt;
        // The row number comes from the reply, so it is checked against the table before it is
        // used as an index.
        if (!row || *row >= r.items.size()) continue;
        if (const auto pos = Position(r.at, dataAtByte0)) d.Float(*r.items[*row], *pos);
    }
}

void InstallRecordDecoders(page::CDeviceData& data, RecordLayout layout) {
    // Both decoders share one constant layout, which lives as long as either of them.
    const auto shared = std::make_shared<const RecordLayout>(std::move(layout));
    data.SetDecoder(kParameterWrite, [shared](const page::ReplyData& d) { DecodeRecord(*shared, d, 0); });
    data.SetDecoder(kParameterRead, [shared](const page::ReplyData& d) {
        // The read reply starts at the selector, so the negative offset puts the selector at
        // position 0.
        DecodeRecord(*shared, d, -static_cast<int>(kSelectorAt));
    });
}

}  // namespace page::records
