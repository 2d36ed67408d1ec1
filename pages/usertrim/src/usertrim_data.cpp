#include "usertrim/usertrim.h"
#include "usertrim_codes.h"

namespace usertrim {

namespace {

constexpr std::uint8_t kIdentificationSub = 255;
constexpr std::uint8_t kLiveValueSelector = 1;

// The table fields of a reply whose sub-code stands at `at` (202: 0; 201:
// 2, behind the guard prefix), then the identification the 202 read brings.
void DecodeTable(UserTrimData& data, const page::ReplyData& d, std::size_t at, int rows, bool identification) {
    const trimkit::PointTableItems table{data.ControlByte, data.DirectionByte, data.PointCount, data.CollectedValue,
                                         data.CalibrationValue};
    if (trimkit::DecodePointTableField(table, d, at, rows)) return;
    if (identification && d.Byte(at) == kIdentificationSub) {
        d.Integer(data.IdentityCode[0], at + 1);
        d.Integer(data.IdentityCode[1], at + 3);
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
