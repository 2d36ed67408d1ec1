// The trim pages' data table: the framework's items plus the trim points,
// the trim state, the PV offset and the live values of the maker's
// commands 200, 201 and 202.  The decoders of those commands are tables
// (which reply byte lands in which item, by selector or sub-command), one
// table per page edition, so that an edition's decoding is data.
#pragma once

#include "common/device_data.h"

#include <cstdint>
#include <vector>

namespace trim {

// The items a decoder table can fill.
enum class TrimItem {
    MeasuredValue,    // the present value, base unit
    Selector3Value,   // command 200 selector 3 where the page reads its own measured value elsewhere
    RawValue,         // command 200 selector 5
    TrimFlags,
    TrimFlagsAux,
    LowerTrimRaw,
    LowerTrimStandard,
    UpperTrimRaw,
    UpperTrimStandard,
    PvOffset,
    OffsetMode,
    ValueUnit,
    Sub58Value,
    Sub70First,
    Sub70Second,
    IdentityCode1,    // the maker's identification read (sub-command 255)
    IdentityCode3,
};

class TrimData : public page::CDeviceData {
public:
    TrimData();
    ~TrimData() override = default;

    page::CHartItem MeasuredValue;
    page::CHartItem Selector3Value;
    page::CHartItem RawValue;
    page::CHartEnumItem TrimFlags = page::CHartEnumItem::Flags(1);
    page::CHartEnumItem TrimFlagsAux = page::CHartEnumItem::Flags(1);
    page::CHartItem LowerTrimRaw;
    page::CHartItem LowerTrimStandard;
    page::CHartItem UpperTrimRaw;
    page::CHartItem UpperTrimStandard;
    page::CHartItem PvOffset;
    page::CHartEnumItem OffsetMode{1};
    page::CHartEnumItem ValueUnit{1};
    page::CHartEnumItem Sub58Value{1};
    page::CHartItem Sub70First;
    page::CHartItem Sub70Second;

    page::CHartItem& Item(TrimItem which);
};

// Trim state bits.
inline constexpr std::uint8_t kLowerTrimBit = 0x10;
inline constexpr std::uint8_t kUpperTrimBit = 0x08;
inline constexpr std::uint8_t kZeroTrimBit = 0x20;

// Whether the page uses a field of a reply or only keeps it: a reply that
// stops short of a field the page does not use still serves its step.
enum class FieldUse { Used, NotUsed };

// One field of a reply: when the selector byte equals `selector`, the item
// takes the reply bytes at `at`.
struct ReplyField {
    std::uint8_t selector;
    std::size_t at;
    TrimItem item;
    FieldUse use = FieldUse::Used;
};

// A command's decoder as data.  `channelAt`: the byte that names the
// channel (none when negative); the selectors in `channelled` are decoded
// only when it is 1.
struct DecoderTable {
    std::size_t selectorAt = 0;
    int channelAt = -1;
    std::vector<std::uint8_t> channelled{};
    std::vector<ReplyField> fields{};
};

// Runs `table` over one reply's data (the table locked by the caller, as
// every decoder runs).
void DecodeWithTable(TrimData& data, const DecoderTable& table, const page::ReplyData& reply);

// The decoders an edition carries; an empty table leaves the command alone.
struct TrimDecoders {
    DecoderTable cmd200;
    DecoderTable cmd201;
    DecoderTable cmd202;
};

// The editions' tables.
// The high/low trim pages of the pressure transmitters (with the offset
// mode of sub-command 66 or without it).
TrimDecoders HighLowDecoders(bool offsetMode);
// The concentration trim page: channel byte, live values by selector 3/5/6.
TrimDecoders ChannelDecoders();
// The zero trim page: only the trim state of 202/0 and the identification.
TrimDecoders ZeroTrimDecoders();

void InstallTrimDecoders(TrimData& data, const TrimDecoders& decoders);

}  // namespace trim
