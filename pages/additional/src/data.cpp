#include "additional/frame.h"

#include "additional/requests.h"
#include "common/shared_decoders.h"

namespace additional {

namespace {

void InstallConfigRead(AdditionalData& t, Form form) {
    t.SetDecoder(202, [&t, form](const page::ReplyData& d) {
        const std::optional<std::uint8_t> sub = d.Byte(0);
        if (!sub) return;
        switch (*sub) {
        case 0:
            d.Integer(t.ConfigByte1, 1);
            d.Integer(t.ConfigByte2, 2);
            break;
        case 8:
            d.Float(t.TempSlope, 4);
            d.Float(t.TempOffset, 9);
            break;
        case 192:
            if (form == Form::Direction) d.Integer(t.Direction, 1);
            break;
        case 255:
            d.Integer(t.ConfigCodes[0], 1);
            d.Integer(t.ConfigCodes[1], 3);
            break;
        case 10:
            if (form != Form::Sensitivity) break;
            d.Integer(t.Config10Code, 1);
            d.Float(t.Config10Value, 4);
            break;
        case 66:
            if (form == Form::Sensitivity) d.Integer(t.Config66Code, 1);
            break;
        default: break;
        }
    });
}

void InstallConfigWrite(AdditionalData& t, Form form) {
    // The reply repeats the request: the sub-command at byte 2.
    t.SetDecoder(201, [&t, form](const page::ReplyData& d) {
        const std::optional<std::uint8_t> sub = d.Byte(2);
        if (!sub) return;
        switch (*sub) {
        case 0:
            d.Integer(t.ConfigByte1, 3);
            d.Integer(t.ConfigByte2, 4);
            break;
        case 8:
            d.Float(t.TempSlope, 6);
            d.Float(t.TempOffset, 11);
            break;
        case 192:
            if (form == Form::Direction) d.Integer(t.Direction, 3);
            break;
        case 10:
            if (form != Form::Sensitivity) break;
            d.Integer(t.Config10Code, 3);
            d.Float(t.Config10Value, 6);
            break;
        default: break;
        }
    });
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
    page::InstallSharedDecoders(*this, shared);
    InstallConfigRead(*this, v.form);
    InstallConfigWrite(*this, v.form);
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
