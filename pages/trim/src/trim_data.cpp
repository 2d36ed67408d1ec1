/*
 * Keeps the values the trim pages receive from the instrument and the tables that say where each
 * value sits in the replies to commands 200, 201 and 202. A builder function returns the tables
 * for one kind of page, and InstallTrimDecoders turns each table that has rows into a callback on
 * a TrimData object. When a reply arrives, DecodeWithTable matches its selector byte against the
 * rows and stores the fields through TrimData::Item. The TrimData object must outlive its
 * installed callbacks, as they refer to it.
 */
#include "trim/trim_data.h"
#include "trim_constants.h"

#include <algorithm>

namespace trim {

namespace {

// Decides which reader DecodeWithTable uses. Items not listed count as floats, so a new integer
// item must be added here or its bytes would be read as a float.
bool IsFloat(TrimItem item) {
    using enum TrimItem;
    switch (item) {
    case TrimFlags:
    case TrimFlagsAux:
    case OffsetMode:
    case ValueUnit:
    case Sub58Value:
    case IdentityCode1:
    case IdentityCode3: return false;
    default: return true;
    }
}

// The maker's read answers with the sub-command first; 255 is the
// identification the host asked at connect, decoded by every edition.
std::vector<ReplyField> IdentityFields() {
    using enum TrimItem;
    // A row reads selector, byte offset, item: for selector 255 the two codes are taken from bytes
    // 1 and 3.
    return {{255, 1, IdentityCode1}, {255, 3, IdentityCode3}}; }

// Joins two row lists into one value, so the shared identity rows can be added inside a table's
// initialiser.
std::vector<ReplyField> Concat(std::vector<ReplyField> a, const std::vector<ReplyField>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace

TrimData::TrimData() {
    // The casts give the braced list the single element type that the loop needs. The two identity
    // codes are not registered here; Item takes them from ConfigCodes.
    for (page::CHartItem* item : {static_cast<page::CHartItem*>(&MeasuredValue), &Selector3Value, &RawValue,
                                  static_cast<page::CHartItem*>(&TrimFlags), static_cast<page::CHartItem*>(&TrimFlagsAux),
                                  &LowerTrimRaw, &LowerTrimStandard, &UpperTrimRaw, &UpperTrimStandard, &PvOffset,
                                  static_cast<page::CHartItem*>(&OffsetMode), static_cast<page::CHartItem*>(&ValueUnit),
                                  static_cast<page::CHartItem*>(&Sub58Value), &Sub70First, &Sub70Second})
        Register(*item);
}

// Maps a table entry to its storage. A new TrimItem needs a case here, since a value without one
// falls through to MeasuredValue and would overwrite it.
page::CHartItem& TrimData::Item(TrimItem which) {
    switch (which) {
    case TrimItem::MeasuredValue: return this->MeasuredValue;
    case TrimItem::Selector3Value: return this->Selector3Value;
    case TrimItem::RawValue: return this->RawValue;
    case TrimItem::TrimFlags: return this->TrimFlags;
    case TrimItem::TrimFlagsAux: return this->TrimFlagsAux;
    case TrimItem::LowerTrimRaw: return this->LowerTrimRaw;
    case TrimItem::LowerTrimStandard: return this->LowerTrimStandard;
    case TrimItem::UpperTrimRaw: return this->UpperTrimRaw;
    case TrimItem::UpperTrimStandard: return this->UpperTrimStandard;
    case TrimItem::PvOffset: return this->PvOffset;
    case TrimItem::OffsetMode: return this->OffsetMode;
    case TrimItem::ValueUnit: return this->ValueUnit;
    case TrimItem::Sub58Value: return this->Sub58Value;
    case TrimItem::Sub70First: return this->Sub70First;
    case TrimItem::Sub70Second: return this->Sub70Second;
    case TrimItem::IdentityCode1: return ConfigCodes[0];
    case TrimItem::IdentityCode3: return ConfigCodes[1];
    }
    return this->MeasuredValue;
}

// Stores the fields of one reply. For example, a 202 reply under ChannelDecoders with byte 0 = 6
// and byte 1 = 1 fills LowerTrimRaw from byte 4 and LowerTrimStandard from byte 9.
void DecodeWithTable(TrimData& data, const DecoderTable& table, const page::ReplyData& reply) {
    const auto selector = reply.Byte(table.selectorAt);
    // A reply too short to hold the selector changes nothing.
    if (!selector) return;
    // A channelAt of -1 turns the channel check off. Otherwise it applies to the listed selectors
    // alone, and a reply for another channel is dropped whole.
    if (table.channelAt >= 0 &&
        std::find(table.channelled.begin(), table.channelled.end(), *selector) != table.channelled.end()) {
        const auto channel = reply.Byte(static_cast<std::size_t>(table.channelAt));
        if (!channel || *channel != kValuesChannel) return;
    }
    for (const ReplyField& f : table.fields) {
        // The loop goes on after a match because one selector can have several rows.
        if (f.selector != *selector) continue;
        page::CHartItem& item = data.Item(f.item);
        if (IsFloat(f.item)) reply.Float(item, f.at);
        else reply.Integer(item, f.at);
    }
}

TrimDecoders HighLowDecoders(bool offsetMode) {
    using enum TrimItem;
    TrimDecoders d;
    // The leading values are the selector's offset, the channel's offset (-1 for none) and the
    // selectors that carry a channel. Here selector 3 delivers the measured value, whereas
    // ChannelDecoders takes it from selector 6.
    d.cmd200 = {0, -1, {}, {{3, 2, MeasuredValue}}};
    d.cmd202 = {0, -1, {},
                Concat({{0, 1, TrimFlags}, {0, 2, TrimFlagsAux}, {6, 4, LowerTrimRaw}, {6, 9, LowerTrimStandard},
                        {7, 4, UpperTrimRaw}, {7, 9, UpperTrimStandard}, {9, 4, PvOffset}},
                       IdentityFields())};
    // The write's echo: 6 and 7 fill the pairs the other way round than the
    // read does, as the instrument's firmware lays them out.
    d.cmd201 = {2, -1, {},
                {{0, 3, TrimFlags}, {0, 4, TrimFlagsAux}, {6, 6, UpperTrimRaw}, {6, 11, UpperTrimStandard},
                 {7, 6, LowerTrimRaw}, {7, 11, LowerTrimStandard}, {9, 6, PvOffset}}};
    // The offset mode follows the same shift as the other rows: byte 1 in the read, byte 3 in the
    // write's echo, whose selector sits at byte 2 instead of 0.
    if (offsetMode) {
        d.cmd202.fields.push_back({66, 1, OffsetMode});
        d.cmd201.fields.push_back({66, 3, OffsetMode});
    }
    return d;
}

TrimDecoders ChannelDecoders() {
    using enum TrimItem;
    TrimDecoders d;
    // The page shows the unit of sub-command 70, never its two values, and
    // neither the selector-3 value nor the sub-command 58 byte; it neither
    // reads nor writes the trim flags (its trims address the values alone).
    constexpr FieldUse kKept = FieldUse::NotUsed;
    d.cmd200 = {0, -1, {}, {{3, 2, Selector3Value, kKept}, {5, 2, RawValue}, {6, 2, MeasuredValue}}};
    // The channel is at byte 1, but just for selectors 6, 7, 9 and 70. Selectors 0, 58 and 255
    // have a value at that byte, so listing them would make the check compare data with a channel
    // number.
    d.cmd202 = {0, 1, {6, 7, 9, 70},
                Concat({{0, 1, TrimFlags, kKept}, {0, 2, TrimFlagsAux, kKept}, {6, 4, LowerTrimRaw}, {6, 9, LowerTrimStandard},
                        {7, 4, UpperTrimRaw}, {7, 9, UpperTrimStandard}, {9, 4, PvOffset}, {58, 1, Sub58Value, kKept},
                        {70, 3, ValueUnit}, {70, 4, Sub70First, kKept}, {70, 9, Sub70Second, kKept}},
                       IdentityFields())};
    // Offsets are those of the read plus 2, for example 4 becomes 6 and the channel moves from 1
    // to 3. Selector 6 stays the lower pair here, unlike in the echo table of HighLowDecoders.
    d.cmd201 = {2, 3, {6, 7, 9, 70},
                {{0, 3, TrimFlags, kKept}, {0, 4, TrimFlagsAux, kKept}, {6, 6, LowerTrimRaw}, {6, 11, LowerTrimStandard},
                 {7, 6, UpperTrimRaw}, {7, 11, UpperTrimStandard}, {9, 6, PvOffset}, {58, 3, Sub58Value, kKept},
                 {70, 5, ValueUnit}, {70, 6, Sub70First, kKept}, {70, 11, Sub70Second, kKept}}};
    return d;
}

// Fills the 202 table alone; the other two stay empty, and InstallTrimDecoders skips them.
TrimDecoders ZeroTrimDecoders() {
    using enum TrimItem;
    TrimDecoders d;
    d.cmd202 = {0, -1, {}, Concat({{0, 1, TrimFlags}, {0, 2, TrimFlagsAux}}, IdentityFields())};
    return d;
}

void InstallTrimDecoders(TrimData& data, const TrimDecoders& decoders) {
    const auto install = [&data](int command, const DecoderTable& table) {
        if (table.fields.empty()) return;
        // The table is captured by value, so the decoders argument may be a temporary; data is
        // captured by reference.
        data.SetDecoder(command, [&data, table](const page::ReplyData& reply) { DecodeWithTable(data, table, reply); });
        // Marking an item as not used does not stop its decoding: DecodeWithTable ignores the flag
        // and still stores the field.
        for (const ReplyField& f : table.fields)
            if (f.use == FieldUse::NotUsed) data.SetNotUsed(data.Item(f.item));
    };
    install(200, decoders.cmd200);
    install(201, decoders.cmd201);
    install(202, decoders.cmd202);
}

}  // namespace trim
