// The range page's data table: the framework's items with the custom-unit
// decoders of the variant's family and the mode the unit lists follow.
#include "rerange/frame.h"

#include "platform/implementation_settings.h"

namespace rerange {

namespace {

// Command 149's selector that carries the flow kind.
constexpr std::uint8_t kFlowKindSelector = 6;

}  // namespace

RerangeData::RerangeData(const Variant& v)
    : divisorIsThird_(v.factor.divisorItem == page::LengthDivisorItem::Third) {
    Register(Mode);
    Register(FlowByte);
    Register(FlowFloats);
    page::SharedDecoderSet shared;
    shared.cmd169 = true;
    shared.cmd238And239 = v.customUnit;
    // Of command 14 the page uses the sensor limits, not the minimum span;
    // of the unit record the text and factor and the divisor its factors
    // divide by.
    shared.notUsed = page::UnitRecordTailNotUsed(page::UnitRecordDivisor(v.factor));
    shared.notUsed.push_back(page::Field<&page::CDeviceData::MinimumSpan>);
    page::InstallSharedDecoders(*this, shared);
    SensorLimitUnit.SetTable(v.units);
    RangeUnit.SetTable(v.units);

    if (v.unitList == UnitList::ByPvKind) {
        SetDecoder(204, [this](const page::ReplyData& d) {
            if (d.Byte(0) == kPvKindRecord) d.Integer(Mode, 1);
        });
        SetDecoder(203, [this](const page::ReplyData& d) {
            if (d.Byte(2) == kPvKindRecord) d.Integer(Mode, 3);
        });
    }
    if (v.unitList == UnitList::ByFlowKind) {
        SetDecoder(144, [this](const page::ReplyData& d) {
            d.Integer(Mode, 1);
            if (d.Byte(0) != 0) return;
            d.Integer(FlowByte, 2);
            d.Float(FlowFloats[0], 3);
            d.Float(FlowFloats[1], 7);
        });
        SetDecoder(149, [this](const page::ReplyData& d) {
            if (d.Byte(2) == kFlowKindSelector) d.Integer(Mode, 3);
        });
    }
}

}  // namespace rerange
