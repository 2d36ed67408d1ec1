#include "linetrim/linetrim.h"

namespace linetrim {

namespace {

constexpr std::uint8_t kFlagsSub = 0;
constexpr std::uint8_t kCountSub = 2;
constexpr std::uint8_t kPointSub = 4;
constexpr std::uint8_t kIdentificationSub = 255;

// The table fields of a reply whose sub-code stands at `at` (202: 0; 201:
// 2, behind the guard prefix): everything after the sub-code moves with it.
void DecodeTable(LineTrimData& data, const page::ReplyData& d, std::size_t at, bool identification) {
    const std::optional<std::uint8_t> sub = d.Byte(at);
    if (!sub) return;
    switch (*sub) {
    case kFlagsSub:
        d.Integer(data.TrimControlByte, at + 1);
        d.Integer(data.TrimDirectionByte, at + 2);
        break;
    case kCountSub: d.Integer(data.TrimPointCount, at + 1); break;
    case kPointSub: {
        const std::optional<std::uint8_t> index = d.Byte(at + 1);
        if (!index || *index >= kRows) break;   // a point the page has no row for
        d.Float(data.CollectedValue[*index], at + 4);
        d.Float(data.CalibrationValue[*index], at + 9);
        break;
    }
    case kIdentificationSub:
        if (identification) {
            d.Integer(data.IdentityCode[0], at + 1);
            d.Integer(data.IdentityCode[1], at + 3);
        }
        break;
    default: break;
    }
}

}  // namespace

LineTrimData::LineTrimData() : page::CDeviceData(page::DecoderOptions{page::Cmd0Layout::SetsLengths(), page::Cmd33Form::Full}) {
    Register(TrimControlByte);
    Register(TrimDirectionByte);
    Register(TrimPointCount);
    Register(CollectedValue);
    Register(CalibrationValue);
    Register(IdentityCode);
}

void InstallLineTrimDecoders(LineTrimData& data) {
    data.SetDecoder(202, [&data](const page::ReplyData& d) { DecodeTable(data, d, 0, true); });
    data.SetDecoder(201, [&data](const page::ReplyData& d) { DecodeTable(data, d, 2, false); });
}

int RowOfCollectButton(int id) {
    for (int r = 0; r < kRows; ++r)
        if (Row(r).collect == id) return r;
    return -1;
}

}  // namespace linetrim
