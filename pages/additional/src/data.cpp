#include "additional/frame.h"

#include "additional/requests.h"
#include "common/shared_decoders.h"

namespace additional {

namespace {

// One record of the configuration table, its sub-command at `at`: a read
// (command 202) gives it from data byte 0, a write's reply (201) repeats the
// request, the sub-command at data byte 2.  Only a read carries
// the identification codes (255) and the offset mode (66).
void DecodeConfigRecord(AdditionalData& t, Form form, const page::ReplyData& d, std::size_t at, bool read) {
    const std::optional<std::uint8_t> sub = d.Byte(at);
    if (!sub) return;
    switch (*sub) {
    case 0:
        d.Integer(t.ConfigByte1, at + 1);
        d.Integer(t.ConfigByte2, at + 2);
        break;
    case 8:
        d.Float(t.TempSlope, at + 4);
        d.Float(t.TempOffset, at + 9);
        break;
    case 192:
        if (form == Form::Direction) d.Integer(t.Direction, at + 1);
        break;
    case 255:
        if (!read) break;
        d.Integer(t.ConfigCodes[0], at + 1);
        d.Integer(t.ConfigCodes[1], at + 3);
        break;
    case 10:
        if (form != Form::Sensitivity) break;
        d.Integer(t.Config10Code, at + 1);
        d.Float(t.Config10Value, at + 4);
        break;
    case 66:
        if (read && form == Form::Sensitivity) d.Integer(t.Config66Code, at + 1);
        break;
    default: break;
    }
}

}  // namespace

AdditionalData::AdditionalData(const Variant& v) {
    Register(ConfigByte1);
    Register(ConfigByte2);
    Register(TempSlope);
    Register(TempOffset);
    Register(RawTemperature);
    Register(Cmd200Flags1);
    Register(Cmd200Flags2);
    Register(Cmd200Value);
    Register(Direction);
    Register(Cmd184Value);
    Register(Config10Code);
    Register(Config10Value);
    Register(Config66Code);
    page::SharedDecoderSet shared;
    shared.cmd169 = true;
    shared.cmd253 = true;
    shared.cmd238And239 =
        UsesLcdCodes(v) ? page::CustomUnitFamily::FiveCharWithCode : page::CustomUnitFamily::SixCharText;
    // The sensitivity page also keeps the construction record (command 128)
    // that other pages read.
    if (v.form == Form::Sensitivity) shared.cmd128 = page::ConstructionLayout::Base;
    // Of the temperature reply of 200 the page uses the raw temperature, not
    // the flag bytes and the value around it.
    shared.notUsed = {page::Field<&AdditionalData::Cmd200Flags1>, page::Field<&AdditionalData::Cmd200Flags2>,
                      page::Field<&AdditionalData::Cmd200Value>};
    page::InstallSharedDecoders(*this, shared);
    SetDecoder(202, [this, form = v.form](const page::ReplyData& d) { DecodeConfigRecord(*this, form, d, 0, true); });
    SetDecoder(201, [this, form = v.form](const page::ReplyData& d) { DecodeConfigRecord(*this, form, d, 2, false); });
    SetDecoder(200, [this](const page::ReplyData& d) {
        if (d.Byte(0) != kTemperatureSelector) return;
        d.Integer(Cmd200Flags1, 1);
        d.Float(RawTemperature, 2);
        d.Integer(Cmd200Flags2, 6);
        d.Float(Cmd200Value, 7);
    });
    if (v.form == Form::Level) SetDecoder(184, [this](const page::ReplyData& d) { d.Integer(Cmd184Value, 0); });
}

}  // namespace additional
