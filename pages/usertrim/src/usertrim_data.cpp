#include "usertrim/usertrim.h"
#include "usertrim_codes.h"

namespace usertrim {

namespace {

constexpr std::uint8_t kIdentificationSub = 255;
constexpr std::uint8_t kLiveValueSelector = 1;

// The table fields of a reply whose sub-code stands at `at` (202: 0; 201:
// 2, behind the guard prefix): everything after the sub-code moves with it.
void DecodeTable(UserTrimData& data, const page::ReplyData& d, std::size_t at, int rows, bool identification) {
    const std::optional<std::uint8_t> sub = d.Byte(at);
    if (!sub) return;
    switch (*sub) {
    case kFlagsSub:
        d.Integer(data.ControlByte, at + 1);
        d.Integer(data.DirectionByte, at + 2);
        break;
    case kCountSub: d.Integer(data.PointCount, at + 1); break;
    case kPointSub: {
        const std::optional<std::uint8_t> index = d.Byte(at + 1);
        if (!index || *index >= rows) break;   // a point the page has no row for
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

UserTrimData::UserTrimData() {
    Register(ControlByte);
    Register(DirectionByte);
    Register(PointCount);
    Register(CollectedValue);
    Register(CalibrationValue);
    Register(CollectionValueUnit);
    Register(CollectionValue);
    Register(IdentityCode);
}

void InstallUserTrimDecoders(UserTrimData& data, int rows) {
    data.SetDecoder(202, [&data, rows](const page::ReplyData& d) { DecodeTable(data, d, 0, rows, true); });
    data.SetDecoder(201, [&data, rows](const page::ReplyData& d) { DecodeTable(data, d, 2, rows, false); });
    // The live value: only the selector the collection dialog sends; the
    // value is taken as kPa whatever the unit byte says.
    data.SetDecoder(200, [&data](const page::ReplyData& d) {
        if (d.Byte(0) != kLiveValueSelector) return;
        d.Integer(data.CollectionValueUnit, 1);
        d.Float(data.CollectionValue, 2);
    });
}

int RowOfCollectButton(int id, int rows) {
    for (int r = 0; r < rows; ++r)
        if (Row(r).collect == id) return r;
    return -1;
}

}  // namespace usertrim
