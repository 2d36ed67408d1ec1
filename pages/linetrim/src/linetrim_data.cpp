#include "linetrim/linetrim.h"
#include "linetrim_codes.h"

#include <algorithm>

namespace linetrim {

namespace {

constexpr std::uint8_t kIdentificationSub = 255;

// The table fields of a reply whose sub-code stands at `at` (202: 0; 201:
// 2, behind the guard prefix): everything after the sub-code moves with it.
void DecodeTable(LineTrimData& data, const Variant& v, const page::ReplyData& d, std::size_t at, bool identification) {
    const std::optional<std::uint8_t> sub = d.Byte(at);
    if (!sub) return;
    // The variant's own table sub-codes first (the flow page's count is 3).
    if (*sub == v.table.countSub) {
        d.Integer(data.TrimPointCount, at + 1);
        return;
    }
    if (*sub == v.table.pointSub) {
        const std::optional<std::uint8_t> index = d.Byte(at + 1);
        if (!index || *index >= v.rows) return;   // a point the page has no row for
        d.Float(data.CollectedValue[*index], at + 4);
        d.Float(data.CalibrationValue[*index], at + 9);
        return;
    }
    switch (*sub) {
    case kFlagsSub:
        d.Integer(data.TrimControlByte, at + 1);
        d.Integer(data.TrimDirectionByte, at + 2);
        break;
    case kInputKindSub:
        if (v.resistanceInput) d.Integer(data.TrimInputKind, at + 1);
        break;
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
    Register(TrimInputKind);
    Register(WorkMode);
}

void InstallLineTrimDecoders(LineTrimData& data, const Variant& v) {
    data.SetDecoder(202, [&data, &v](const page::ReplyData& d) { DecodeTable(data, v, d, 0, true); });
    data.SetDecoder(201, [&data, &v](const page::ReplyData& d) { DecodeTable(data, v, d, 2, false); });
    if (!std::count(v.enterSteps.begin(), v.enterSteps.end(), EnterStep::WorkMode)) return;
    // The work mode record: 204 reads it (record, mode), 203 writes and echoes it (mode at 3).
    data.SetDecoder(204, [&data](const page::ReplyData& d) {
        if (d.Byte(0) == kWorkModeRecord) d.Integer(data.WorkMode, 1);
    });
    data.SetDecoder(203, [&data](const page::ReplyData& d) {
        if (d.Byte(0) == kWorkModeRecord) d.Integer(data.WorkMode, 3);
    });
}

int RowOfCollectButton(int id, int rows) {
    for (int r = 0; r < rows && r < kRows; ++r)
        if (Row(r).collect == id) return r;
    return -1;
}

}  // namespace linetrim
