/*
 * Registers the reply decoders that several devices have in common, each under its command number.
 * A set of options picks the commands and, where devices differ, the layout of the reply. A
 * decoder runs later, when it is given reply data, and writes the fields at fixed positions into
 * the items of the device data. The decoders hold a reference to that device data, so it must stay
 * at its address for as long as they can be called.
 */
#include "common/shared_decoders.h"

#include "common/device_data.h"

namespace page {

namespace {

// The codes of the installation record: its first seven bytes.
constexpr std::size_t kInstallationCodes = 7;

// Bytes 0 to count - 1 into the construction codes.
void StoreConstructionCodes(CDeviceData& t, const ReplyData& d, std::size_t count) {
    // Limited by the array as well as by count, so a shorter array is not overrun.
    for (std::size_t k = 0; k < count && k < t.Cmd129Bytes.size(); ++k) d.Integer(t.Cmd129Bytes[k], k);
}

void InstallCmd128(CDeviceData& t, ConstructionLayout layout) {
    if (layout == ConstructionLayout::Installation) {
        t.SetDecoder(128, [&t](const ReplyData& d) { StoreConstructionCodes(t, d, kInstallationCodes); });
        return;
    }
    // Only the base layout goes on from here; any other remaining layout gets no decoder for 128.
    if (layout != ConstructionLayout::Base) return;
    t.SetDecoder(128, [&t](const ReplyData& d) {
        // The construction codes come first, as in the reply of 129, and the fields from byte 11
        // on belong to 128 alone.
        StoreConstructionCodes(t, d, t.Cmd129Bytes.size());
        d.Integer(t.Cmd128Codes[0], 11);
        d.Integer(t.Cmd128Codes[1], 12);
        d.Integer(t.RangeUnit, 13);
        d.Float(t.Cmd128Floats[0], 14);
        d.Float(t.Cmd128Floats[1], 18);
    });
}

void InstallCmd129(CDeviceData& t, ConstructionLayout layout) {
    // The layout chosen for 128 also decides how many codes 129 carries, so both commands fill the
    // same items.
    const std::size_t count = layout == ConstructionLayout::Installation ? kInstallationCodes : t.Cmd129Bytes.size();
    t.SetDecoder(129, [&t, count](const ReplyData& d) { StoreConstructionCodes(t, d, count); });
}

void InstallCmd132(CDeviceData& t) {
    // Bytes 0..3 echo the prefix and two zero bytes of the request.
    t.SetDecoder(132, [&t](const ReplyData& d) {
        d.Integer(t.SensorLimitUnit, 4);
        d.Float(t.UpperSensorLimit, 5);
        d.Float(t.LowerSensorLimit, 9);
    });
}

void InstallPair(CDeviceData& t, int command, PairUnits units) {
    if (units == PairUnits::None) return;
    // The reply of 139 begins with the echoed prefix.
    const std::size_t base = command == 139 ? 2 : 0;
    // With a shared unit both unit bytes go into PairUnit, and the second one, stored later, is
    // the one that stays.
    CHartEnumItem& secondUnit = units == PairUnits::Separate ? t.PairSecondUnit : t.PairUnit;
    // Capturing secondUnit by reference binds to the item in the device data, not to the local
    // name, so it stays valid after this function returns. With base 2 the fields are at 2, 3, 7
    // and 8.
    t.SetDecoder(command, [&t, &secondUnit, base](const ReplyData& d) {
        d.Integer(t.PairUnit, base + 0);
        d.Float(t.PairFirst, base + 1);
        d.Integer(secondUnit, base + 5);
        d.Float(t.PairSecond, base + 6);
    });
}

// The pairs of one value set, starting at `at`: unit, then a float.
void StorePairs(CDeviceData& t, const ReplyData& d, int set, std::size_t at) {
    if (set == 0) {
        for (std::size_t k = 0; k < t.ValueSet0Unit.size(); ++k) {
            // Each pair takes five bytes, one for the unit and four for the float. Starting at 2,
            // the second pair has its unit at 7 and its value at 8.
            d.Integer(t.ValueSet0Unit[k], at + 5 * k);
            d.Float(t.ValueSet0Value[k], at + 5 * k + 1);
        }
    } else {
        for (std::size_t k = 0; k < t.ValueSet1Unit.size(); ++k) {
            d.Integer(t.ValueSet1Unit[k], at + 5 * k);
            d.Float(t.ValueSet1Value[k], at + 5 * k + 1);
        }
    }
}

void InstallCmd144(CDeviceData& t, ValueSetForm form) {
    if (form == ValueSetForm::None) return;
    t.SetDecoder(144, [&t, form](const ReplyData& d) {
        d.Integer(t.ValueSetSelector, 1);
        const std::optional<std::uint8_t> sub = d.Byte(0);
        if (!sub) return;
        // In this form set 0 has one unit followed by two values, so it cannot go through
        // StorePairs. Set 1 still uses the normal pairs.
        if (*sub == 0 && form == ValueSetForm::OneUnitSet0) {
            d.Integer(t.ValueSet0Unit[0], 2);
            d.Float(t.ValueSet0Value[0], 3);
            d.Float(t.ValueSet0Value[1], 7);
        } else if (*sub == 0 || *sub == 1) {
            StorePairs(t, d, *sub, 2);
        }
    });
}

void InstallCmd145(CDeviceData& t) {
    // Prefix echoed first; the sub-command byte is also the selector.
    t.SetDecoder(145, [&t](const ReplyData& d) {
        d.Integer(t.ValueSetSelector, 2);
        const std::optional<std::uint8_t> sub = d.Byte(2);
        // Other sub-commands update only the selector and leave both value sets as they were.
        if (sub && (*sub == 0 || *sub == 1)) StorePairs(t, d, *sub, 3);
    });
}

void InstallCmd150(CDeviceData& t) {
    t.SetDecoder(150, [&t](const ReplyData& d) {
        auto& b = t.Cmd150Items;
        d.Integer(b.flags1, 2);
        d.Integer(b.words[0], 3);
        d.Integer(b.words[1], 5);
        d.Integer(b.words[2], 7);
        // The codes are not evenly spaced, so each has its own position here. The codes array must
        // not have more entries than this table.
        constexpr std::size_t kCodeAt[] = {9, 11, 15, 16, 18};
        for (std::size_t k = 0; k < b.codes.size(); ++k) d.Integer(b.codes[k], kCodeAt[k]);
        d.Float(b.value, 19);
        d.Integer(b.flags2, 23);
        d.Integer(b.lastCode, 24);
    });
}

void InstallCmd201(CDeviceData& t) {
    t.SetDecoder(201, [&t](const ReplyData& d) {
        const std::optional<std::uint8_t> sub = d.Byte(2);
        if (!sub) return;
        // Byte 2 says what the rest of the reply means, so the same position 3 holds a
        // configuration byte in one case and a point index in another.
        switch (*sub) {
        case 0:
            d.Integer(t.ConfigByteA, 3);
            d.Integer(t.ConfigByteB, 4);
            break;
        case 3: d.Integer(t.ConfigByteC, 3); break;
        case 5: {
            const std::optional<std::uint8_t> index = d.Byte(3);
            // The index comes from the reply and is checked against PointX only, so PointY must be
            // at least as long.
            if (!index || *index >= t.PointX.size()) break;
            d.Float(t.PointX[*index], 6);
            d.Float(t.PointY[*index], 11);
            break;
        }
        default: break;
        }
    });
}

void InstallCmd202(CDeviceData& t) {
    t.SetDecoder(202, [&t](const ReplyData& d) {
        const std::optional<std::uint8_t> sub = d.Byte(0);
        if (!sub) return;
        // The first byte selects the content: 0 brings two flags at 1 and 2, 255 brings two codes
        // at 1 and 3. Anything else changes nothing.
        if (*sub == 0) {
            d.Integer(t.ConfigFlags[0], 1);
            d.Integer(t.ConfigFlags[1], 2);
        } else if (*sub == 255) {
            d.Integer(t.ConfigCodes[0], 1);
            d.Integer(t.ConfigCodes[1], 3);
        }
    });
}

void InstallCustomUnit(CDeviceData& t, CustomUnitFamily family, const korvane::ImplementationSettings& s) {
    if (family == CustomUnitFamily::None) return;
    // Set before any decoder runs, because Text takes as many bytes as the item's store size. The
    // length also fits the positions below: six characters from byte 1 end at 6, and the factor
    // follows at 7.
    t.CustomUnitText.SetLength(family == CustomUnitFamily::SixCharText ? 6 : 5);
    // The bytes are copied so that the decoders do not depend on the settings object after this
    // call.
    const std::uint8_t prefix0 = s.guardPrefix[0];
    const std::uint8_t prefix1 = s.guardPrefix[1];
    const std::uint8_t textSelector = s.customUnitTextSelector;
    const std::uint8_t valueSelector = s.customUnitValueSelector;
    switch (family) {
    case CustomUnitFamily::SixCharText:
        t.SetDecoder(239, [&t](const ReplyData& d) {
            d.Text(t.CustomUnitText, 1);
            d.Float(t.CustomUnitFactor, 7);
            d.Float(t.CustomUnitSecondValue, 11);
        });
        t.SetDecoder(238, [&t, prefix0, textSelector, valueSelector](const ReplyData& d) {
            // A missing byte is an empty optional and equals no prefix, so a reply that is too
            // short is ignored here as well.
            if (d.Byte(0) != prefix0) return;
            const std::optional<std::uint8_t> selector = d.Byte(1);
            // The text with its factor and the second value arrive in separate replies, told apart
            // by byte 1. Each reply updates its own items and leaves the others alone.
            if (selector == textSelector) {
                d.Text(t.CustomUnitText, 2);
                d.Float(t.CustomUnitFactor, 8);
            } else if (selector == valueSelector) {
                d.Float(t.CustomUnitSecondValue, 2);
            }
        });
        break;
    case CustomUnitFamily::FiveCharThreeValues:
        t.SetDecoder(239, [&t](const ReplyData& d) {
            d.Text(t.CustomUnitText, 1);
            d.Float(t.CustomUnitFactor, 6);
            d.Float(t.CustomUnitSecondValue, 11);
            d.Float(t.CustomUnitThirdValue, 16);
        });
        t.SetDecoder(238, [&t, prefix0, prefix1, valueSelector](const ReplyData& d) {
            if (d.Byte(0) != prefix0) return;
            const std::optional<std::uint8_t> selector = d.Byte(1);
            // Here the second prefix byte marks the reply with the text and the first two values;
            // the third value comes in a reply of its own.
            if (selector == prefix1) {
                d.Text(t.CustomUnitText, 2);
                d.Float(t.CustomUnitFactor, 7);
                d.Float(t.CustomUnitSecondValue, 12);
            } else if (selector == valueSelector) {
                d.Float(t.CustomUnitThirdValue, 2);
            }
        });
        break;
    case CustomUnitFamily::FiveCharWithCode:
    case CustomUnitFamily::FiveCharWithCodeNoSecond: {
        // Without a second value its item is not touched at all, so it is not marked as unread by
        // a reply that never carries it.
        const bool second = family == CustomUnitFamily::FiveCharWithCode;
        t.SetDecoder(239, [&t, second](const ReplyData& d) {
            d.Text(t.CustomUnitText, 1);
            d.Float(t.CustomUnitFactor, 6);
            d.Integer(t.CustomUnitCode, 10);
            if (second) d.Float(t.CustomUnitSecondValue, 11);
        });
        t.SetDecoder(238, [&t, second](const ReplyData& d) {
            // Same fields as in 239, each one byte further on: 1, 6, 10 and 11 become 2, 7, 11 and
            // 12.
            d.Text(t.CustomUnitText, 2);
            d.Float(t.CustomUnitFactor, 7);
            d.Integer(t.CustomUnitCode, 11);
            if (second) d.Float(t.CustomUnitSecondValue, 12);
        });
        break;
    }
    case CustomUnitFamily::None: break;
    }
}

void InstallInspection(CDeviceData& t, InspectionLayout layout) {
    if (layout == InspectionLayout::None) return;
    Decoder decoder;
    if (layout == InspectionLayout::CountedFrom2000) {
        decoder = [&t](const ReplyData& d) {
            d.Text(t.Inspector, 0);
            // The date is kept as separate byte items from position 8 on, where the other layout
            // has two dates of three bytes each, at 8 and 11.
            for (std::size_t k = 0; k < t.InspectionDateBytes.size(); ++k) d.Integer(t.InspectionDateBytes[k], 8 + k);
            d.Text(t.DisplacerNumber, 14);
        };
    } else {
        decoder = [&t](const ReplyData& d) {
            d.Text(t.Inspector, 0);
            d.Date(t.FactoryDate, 8);
            d.Date(t.InstallationDate, 11);
        };
    }
    // Both commands get the same decoder, so either reply refreshes the same items.
    t.SetDecoder(172, decoder);
    t.SetDecoder(173, decoder);
}

void InstallServiceQuery(CDeviceData& t) {
    t.SetDecoder(169, [&t](const ReplyData& d) {
        d.Integer(t.WriteProtect, 0);
        const std::optional<std::uint8_t> selector = d.Byte(1);
        // A missing selector differs from both 0 and 1, so it leaves here too, with only the write
        // protection updated.
        if (selector != 0 && selector != 1) return;
        d.Integer(t.ServicePinState, 3);
        if (selector == 1) {
            d.Integer(t.ServiceBytes[0], 4);
            d.Integer(t.ServiceBytes[1], 6);
        }
    });
}

}  // namespace

// Lists the tail fields of the unit record that a device does not use. A bit that is set in used
// keeps its field off the list: with only kUnitRecordCode set, the second and third values are
// returned.
std::vector<TableField> UnitRecordTailNotUsed(unsigned used) {
    std::vector<TableField> out;
    if ((used & kUnitRecordCode) == 0) out.push_back(Field<&CDeviceData::CustomUnitCode>);
    if ((used & kUnitRecordSecondValue) == 0) out.push_back(Field<&CDeviceData::CustomUnitSecondValue>);
    if ((used & kUnitRecordThirdValue) == 0) out.push_back(Field<&CDeviceData::CustomUnitThirdValue>);
    return out;
}

// Commands whose option is off are not registered here. The order matters for 169, which has two
// possible decoders: the longer service query is set after the plain one.
void InstallSharedDecoders(CDeviceData& t, const SharedDecoderSet& set, const korvane::ImplementationSettings& settings) {
    InstallCmd128(t, set.cmd128);
    if (set.cmd129) InstallCmd129(t, set.cmd128);
    if (set.cmd132) InstallCmd132(t);
    InstallPair(t, 138, set.cmd138);
    InstallPair(t, 139, set.cmd139);
    InstallCmd144(t, set.cmd144);
    if (set.cmd145) InstallCmd145(t);
    if (set.cmd150) InstallCmd150(t);
    if (set.cmd162And163) {
        const Decoder alarm = [&t](const ReplyData& d) { d.Integer(t.AlarmDirection, 0); };
        t.SetDecoder(162, alarm);
        t.SetDecoder(163, alarm);
    }
    if (set.cmd164And165) {
        const Decoder lines = [&t](const ReplyData& d) {
            for (std::size_t k = 0; k < t.DisplayLines.size(); ++k) d.Integer(t.DisplayLines[k], k);
        };
        t.SetDecoder(164, lines);
        t.SetDecoder(165, lines);
    }
    if (set.cmd169) t.SetDecoder(169, [&t](const ReplyData& d) { d.Integer(t.WriteProtect, 0); });
    if (set.cmd201) InstallCmd201(t);
    if (set.cmd202) InstallCmd202(t);
    InstallCustomUnit(t, set.cmd238And239, settings);
    InstallInspection(t, set.cmd172And173);
    if (set.cmd169ServiceQuery) InstallServiceQuery(t);
    t.SetNotUsed(set.notUsed);
    if (set.cmd253) {
        t.SetDecoder(253, [&t](const ReplyData& d) {
            // A real reply replaces the answer and signature, so an earlier pairing no longer
            // holds. A measuring pass stores nothing and must leave the flag as it is.
            if (!d.IsMeasuring()) t.ChallengePaired = false;
            d.Text(t.GenuinenessPrefix, 0);
            d.Text(t.GenuinenessAnswer, 3);
            d.Text(t.GenuinenessSignature, 17);
        });
    }
}

}  // namespace page
