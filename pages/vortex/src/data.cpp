// The vortex page's data table and the decoders of 149, 150, 201 and 202
// (144 is the shared value-set decoder).  Positions count from the first data byte after the status bytes; a
// decoder stores only what the reply carries.
#include "vortex/frame.h"

#include "common/shared_decoders.h"

namespace vortex {

namespace {

// 149 repeats its request: the sub-code at byte 2, its operands after it.
void InstallBlockWrite(VortexData& t, Form form) {
    // The form is captured by value and the table by reference, since the decoder writes into the
    // table that holds it.
    t.SetDecoder(149, [&t, form](const page::ReplyData& d) {
        const std::optional<std::uint8_t> sub = d.Byte(2);
        // A reply too short to reach the sub-code changes nothing.
        if (!sub) return;
        const bool full = form == Form::Full;
        switch (*sub) {
        case 6: d.Integer(t.FlowMode, 3); break;
        case 8: d.Float(t.LiquidDensity, 4); break;
        case 11: d.Float(t.StdDensity, 4); break;
        case 12: d.Float(t.Pressure, 4); break;
        case 13: d.Float(t.Temperature, 4); break;
        // The amplifier block as 150 reads it, each field three bytes later: channels 2 becomes 5,
        // gain 7 becomes 10, work mode 11 becomes 14. A change to one layout has to be made in the
        // other.
        case 17:
            d.Integer(t.Channels, 5);
            d.Integer(t.MaxGain, 10);
            d.Integer(t.WorkMode, 14);
            // On the early form these two items are left unread and not filled with whatever the
            // bytes hold.
            if (full) {
                d.Integer(t.StartSuppression, 13);
                d.Integer(t.AutoGain, 15);
            }
            break;
        case 21: d.Integer(t.CaliberCode, 3); break;
        case 22: d.Integer(t.Medium, 3); break;
        case 23: d.Float(t.PulseCoefficient, 4); break;
        // Block items are named by their byte position in the 150 reply, not by the sub-code that
        // writes them, so 24 goes to Block23.
        case 24: d.Integer(t.Block23, 3); break;
        case 25: d.Integer(t.PulseUnit, 3); break;
        case 26:
            if (full) d.Integer(t.CustomCaliber, 4);
            break;
        default: break;
        }
    });
}

void InstallBlockRead(VortexData& t, Form form) {
    // No sub-code here: one reply refreshes the whole block from fixed positions. Multi-byte items
    // take up the following positions too, so the gain fills 7 and 8 and the float at 19 runs up
    // to 22, just before Block23.
    t.SetDecoder(150, [&t, form](const page::ReplyData& d) {
        const bool full = form == Form::Full;
        d.Integer(t.Channels, 2);
        d.Integer(t.Block3, 3);
        d.Integer(t.Block5, 5);
        d.Integer(t.MaxGain, 7);
        d.Integer(t.Block9, 9);
        if (full) d.Integer(t.StartSuppression, 10);
        d.Integer(t.WorkMode, 11);
        if (full) d.Integer(t.AutoGain, 12);
        d.Integer(t.CaliberCode, 15);
        d.Integer(t.Medium, 16);
        d.Integer(t.Block18, 18);
        d.Float(t.PulseCoefficient, 19);
        d.Integer(t.Block23, 23);
        d.Integer(t.PulseUnit, 24);
        if (full) d.Integer(t.CustomCaliber, 26);
    });
}

// The float sub-codes of 201 (at byte 6 of the repeated request) and 202
// (at byte 4 after the sub-code).
page::CHartItem* ConfigFloatItem(VortexData& t, Form form, std::uint8_t sub) {
    // Null tells both callers to leave the table alone. That covers unknown sub-codes and also 52
    // on the early form, which has no flow coefficient.
    switch (sub) {
    case 11: return &t.MeterFactor;
    case 36: return &t.LowerFlow;
    case 37: return &t.UpperFlow;
    case 48: return &t.Config48;
    case 52: return form == Form::Full ? &t.FlowCoefficient : nullptr;
    default: return nullptr;
    }
}

void InstallConfig(VortexData& t, Form form) {
    // The same fields as in 202 but two bytes later: a lower flow (sub-code 36) is read from byte
    // 6 here and from byte 4 there.
    t.SetDecoder(201, [&t, form](const page::ReplyData& d) {
        const std::optional<std::uint8_t> sub = d.Byte(2);
        if (!sub) return;
        if (*sub == 0) {
            d.Integer(t.ConfigFlags[0], 3);
            d.Integer(t.ConfigFlags[1], 4);
        } else if (page::CHartItem* item = ConfigFloatItem(t, form, *sub)) {
            d.Float(*item, 6);
        }
    });
    t.SetDecoder(202, [&t, form](const page::ReplyData& d) {
        const std::optional<std::uint8_t> sub = d.Byte(0);
        if (!sub) return;
        if (*sub == 0) {
            d.Integer(t.ConfigFlags[0], 1);
            d.Integer(t.ConfigFlags[1], 2);
        } else if (*sub == 255) {
            d.Integer(t.ConfigCodes[0], 1);
            d.Integer(t.ConfigCodes[1], 3);
        } else if (page::CHartItem* item = ConfigFloatItem(t, form, *sub)) {
            d.Float(*item, 4);
        }
    });
}

}  // namespace

VortexData::VortexData(const Variant& v) {
    // Only the items this class declares itself are listed. FlowMode, the densities, pressure and
    // temperature are references to items of the base table. The items of the full form are
    // registered for the early form too, where its decoders never fill them.
    for (page::CHartItem* item :
         std::initializer_list<page::CHartItem*>{&Channels, &MaxGain, &StartSuppression, &WorkMode, &AutoGain,
                                                 &CaliberCode, &Medium, &PulseCoefficient, &PulseUnit,
                                                 &CustomCaliber, &MeterFactor, &LowerFlow, &UpperFlow,
                                                 &FlowCoefficient, &Block3,
                                                 &Block5, &Block9, &Block18, &Block23, &Config48})
        Register(*item);
    FlowMode.SetTable(FlowModeTable());
    PulseUnit.SetTable(PulseUnitTable());
    page::SharedDecoderSet shared;
    // This shared 144 decoder is what fills FlowMode and the value-set items through those
    // references.
    shared.cmd144 = page::ValueSetForm::OneUnitSet0;
    shared.cmd169 = true;
    page::InstallSharedDecoders(*this, shared);
    InstallBlockWrite(*this, v.form);
    InstallBlockRead(*this, v.form);
    InstallConfig(*this, v.form);
}

}  // namespace vortex
