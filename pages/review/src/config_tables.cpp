/*
 * Decodes the table-based replies to commands 202 and 201 from declarative descriptions instead of
 * hand-written code. One byte of the reply names a table; the field, row and block entries of that
 * table then say which item takes the value at which offset. The installed decoders share one copy
 * of the descriptions, but the items those point at belong to the caller's data table and must
 * outlive the decoders.
 */
#include "review/config_tables.h"

#include <memory>
#include <optional>

namespace review {

namespace {

void Store(const page::ReplyData& d, Stored kind, page::CHartItem& item, std::size_t pos) {
    if (kind == Stored::Float) d.Float(item, pos);
    else d.Integer(item, pos);
}

bool Applies(From from, bool echo) { return from == From::Both || (from == From::Echo) == echo; }

}  // namespace

void DecodeConfigTable(const ConfigTables& tables, const page::ReplyData& d, std::size_t shift) {
    const std::optional<std::uint8_t> table = d.Byte(shift);
    if (!table) return;
    // Any nonzero shift means an echo, so a plain read has to be decoded with shift 0.
    const bool echo = shift != 0;
    const auto at = [shift](std::size_t n) { return n + shift; };
    // 0xFF (no such row) when the reply lacks it.
    std::optional<std::size_t> rowByte;
    const auto row = [&] {
        if (!rowByte) rowByte = d.Byte(at(1)).value_or(0xFF);
        return *rowByte;
    };
    if (tables.rowByteAlways) row();

    for (const TableField& f : tables.fields)
        if (f.table == *table && Applies(f.from, echo)) Store(d, f.kind, *f.item, at(f.at));
    for (const TableRows& r : tables.rows)
        if (r.table == *table && Applies(r.from, echo) && row() < r.items.size())
            Store(d, r.kind, *r.items[row()], at(r.at));
    for (const TableBlock& b : tables.blocks) {
        if (b.table != *table || !Applies(b.from, echo)) continue;
        const auto byte2 = [&] { return static_cast<std::size_t>(d.Byte(at(2)).value_or(0xFF)); };
        std::optional<std::size_t> group;
        if (b.group == Group::Byte2Always) group = byte2();
        const std::size_t r = b.rowByByte1 ? row() : 0;
        if (r >= b.rows.size()) continue;
        if (!group) group = b.group == Group::First ? 0 : b.group == Group::RowByte ? row() : byte2();
        const std::vector<page::CHartItem*>& items = b.rows[r];
        for (std::size_t slot = 0; slot < 3; ++slot) {
            // Group 1, slot 2 is entry 5, taken from byte 14 of a 202 reply. Entries past the
            // row's end are skipped, so a last group may be partly used.
            const std::size_t entry = 3 * *group + slot;
            if (entry < items.size()) d.Float(*items[entry], at(4 + 5 * slot));
        }
    }
}

void InstallConfigTables(page::CDeviceData& data, ConfigTables tables, bool echo) {
    const auto shared = std::make_shared<const ConfigTables>(std::move(tables));
    // Captured before it is replaced below, so that the earlier 202 decoder still runs, ahead of
    // the tables.
    const page::Decoder shared202 = data.DecoderOf(202);
    data.SetDecoder(202, [shared, shared202](const page::ReplyData& d) {
        if (shared202) shared202(d);
        DecodeConfigTable(*shared, d, 0);
    });
    if (echo) data.SetDecoder(201, [shared](const page::ReplyData& d) { DecodeConfigTable(*shared, d, 2); });
}

}  // namespace review
