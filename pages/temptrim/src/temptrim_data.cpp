/*
 * Decodes the replies to the table read, table write and live commands into the fields of
 * TempTrimData, and gathers the identity the database keys its records by. InstallTempTrimDecoders
 * has to run before the first command; from then on a reply reaches DecodeTable or the live
 * decoder, and only the fields its leading bytes select change. A write's reply passes through the
 * same decoding as a read's, so the fields follow both.
 */
#include "temptrim/temptrim.h"

#include "common/shared_decoders.h"

#include <cmath>

namespace temptrim {

namespace {

// The table fields of a reply whose sub-code stands at `at` (202: 0; 201:
// 2, behind the echoed guard prefix): everything after the sub-code moves
// with it.
void DecodeTable(TempTrimData& data, const page::ReplyData& d, std::size_t at, bool identification) {
    const std::optional<std::uint8_t> sub = d.Byte(at);
    if (!sub) return;
    // The three float slots of a pressure chunk.
    const auto chunk = [&](auto& items, std::uint8_t c) {
        // A row of pressures comes in chunks of three: chunk 0 holds points 0 to 2, chunk 1 those
        // from 3 on. With five points, chunk 1 fills 3 and 4 and stops at slot 2, which would be
        // point 5.
        if (c > 1) return;
        for (int slot = 0; slot < 3; ++slot) {
            const int point = c * 3 + slot;
            if (point >= kPresPoints) break;
            // The slots start 4, 9 and 14 bytes from the sub-code; in a write reply, where `at` is
            // 2, those are offsets 6, 11 and 16.
            d.Float(items[static_cast<std::size_t>(point)], at + 4 + 5 * static_cast<std::size_t>(slot));
        }
    };
    switch (*sub) {
    case kSubFlags:
        d.Integer(data.CompensationFlags, at + 1);
        d.Integer(data.CompensationOrder, at + 2);
        break;
    case kSubCounts:
        d.Integer(data.CompTempPointCount, at + 1);
        d.Integer(data.CompPresPointCount, at + 2);
        break;
    case kSubGain:
        d.Float(data.CompTempGain, at + 4);
        d.Float(data.CompTempOffset, at + 9);
        break;
    case kSubTempPoint: {
        const std::optional<std::uint8_t> k = d.Byte(at + 1);
        // The index comes from the reply and picks the array element, so one outside the table is
        // dropped before it is used.
        if (!k || *k >= kTempPoints) break;
        d.Float(data.CompSensorTemp[*k], at + 4);
        d.Float(data.CompStdTemp[*k], at + 9);
        break;
    }
    case kSubStdPres:
        if (const std::optional<std::uint8_t> c = d.Byte(at + 1)) chunk(data.CompStdPres, *c);
        break;
    case kSubSnsrPres: {
        const std::optional<std::uint8_t> k = d.Byte(at + 1);
        const std::optional<std::uint8_t> c = d.Byte(at + 2);
        if (k && c && *k < kTempPoints) chunk(data.CompSensorPres[*k], *c);
        break;
    }
    case kSubIdentification:
        // The write decoder passes false here, so a write reply leaves the versions as they are.
        if (identification) {
            d.Integer(data.EmbedVersion(), at + 1);
            d.Integer(data.SubVersion(), at + 3);
        }
        break;
    default: break;
    }
}

}  // namespace

TempTrimData::TempTrimData()
    : page::CDeviceData(page::DecoderOptions{page::Cmd0Layout::SetsLengths(), page::Cmd33Form::Compact}) {
    Register(CompensationFlags);
    Register(CompensationOrder);
    Register(CompTempPointCount);
    Register(CompPresPointCount);
    Register(CompTempGain);
    Register(CompTempOffset);
    Register(CompSensorTemp);
    Register(CompStdTemp);
    Register(CompStdPres);
    for (auto& row : CompSensorPres) Register(row);
    Register(LiveStatusTemp);
    Register(LiveStatusPres);
    Register(LiveSensorTemp);
    Register(LiveSensorPres);
}

void InstallTempTrimDecoders(TempTrimData& data) {
    page::SharedDecoderSet shared;
    shared.cmd169 = true;
    shared.cmd253 = true;
    // Of command 14 the page uses the sensor limits, not the minimum span.
    shared.notUsed = {page::Field<&page::CDeviceData::MinimumSpan>};
    page::InstallSharedDecoders(data, shared);
    data.SetDecoder(kCmdRead, [&data](const page::ReplyData& d) { DecodeTable(data, d, 0, true); });
    data.SetDecoder(kCmdWrite, [&data](const page::ReplyData& d) { DecodeTable(data, d, 2, false); });
    data.SetDecoder(kCmdLive, [&data](const page::ReplyData& d) {
        // A reply without a first byte gives an empty optional, which differs from the selector
        // too and is ignored.
        if (d.Byte(0) != std::optional<std::uint8_t>(kLiveSelector)) return;
        d.Integer(data.LiveStatusTemp, 1);
        d.Float(data.LiveSensorTemp, 2);
        d.Integer(data.LiveStatusPres, 6);
        d.Float(data.LiveSensorPres, 7);
    });
}

// Copies everything under one lock, so the numbers belong together. The identification reply fills
// the versions, so take the identity after it: FindRecord compares them.
Identity IdentityOf(TempTrimData& data) {
    const auto lock = data.Lock();
    Identity id;
    id.manufacturer = static_cast<int>(data.ManufacturerId.GetInteger());
    id.deviceType = static_cast<int>(data.DeviceType.GetInteger());
    id.com0 = data.Identity.byte0;
    id.com1 = data.Identity.byte1;
    id.deviceNumber = static_cast<int>(data.Identity.deviceId);
    id.embedVersion = static_cast<int>(data.EmbedVersion().GetInteger());
    id.subVersion = static_cast<int>(data.SubVersion().GetInteger());
    return id;
}

// Spaces and tabs alone count as empty; ValueText stores such a cell as NULL.
bool Cell::Empty() const { return text.find_first_not_of(" \t") == std::string::npos; }

// Gives the zero-based row and column, or nothing for another control, which lets OnButton try
// each click here first.
std::optional<std::pair<int, int>> PointOfCollectButton(int id) {
    for (int i = 0; i < kTempPoints; ++i)
        for (int j = 0; j < kPresPoints; ++j)
            if (CollectButton(i, j) == id) return std::make_pair(i, j);
    return std::nullopt;
}

}  // namespace temptrim
