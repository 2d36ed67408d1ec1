// What the Z4917U4 (ClonePage09) and H672 (ClonePage10) clone pages keep
// alike: the universal and maker's commands whose replies fill the same
// kinds of item, the 202 selectors of their settings, and their group rows
// and section labels.  Each page names its own items.
#pragma once

#include "clone/tables.h"

namespace clonepage::page09_10 {

using namespace tables;

// The items both pages fill from universal and settings replies.
struct CommonItems {
    ItemId makerIdentityByte1, makerIdentityByte3, subModuleFlags, subModuleFlags2, linPointCount, tempPoints,
        pressurePoints, tempCompParam1, tempCompParam2, outputOptionCode, outputOptionValue;
    ItemId message, tag, descriptor, date, sensorSerialNumber, upperSensorLimit, lowerSensorLimit, transferFunction,
        pvUnit, upperRangeValue, lowerRangeValue, damping, writeProtect, finalAssemblyNumber, alarmDirection,
        displaySetting, infoCode;
    ItemId customUnitText, customUnitFactor, customUnitOption, customSecondValue;
    // The floats of 202 selectors 6, 7 and 9 and of command 128 bytes 14 to 21.
    ItemId sel6a, sel6b, sel7a, sel7b, sel9;
};

// 202 selectors both pages decode alike (the point tables are each page's own).
inline std::vector<DecodeRow> SettingsRows(const CommonItems& i) {
    return {
        Byte(202, 0xFF, 1, i.makerIdentityByte1), Byte(202, 0xFF, 3, i.makerIdentityByte3),
        Byte(202, 0x00, 1, i.subModuleFlags),     Byte(202, 0x00, 2, i.subModuleFlags2),
        Byte(202, 0x01, 1, i.tempPoints),         Byte(202, 0x01, 2, i.pressurePoints),
        Byte(202, 0x02, 1, i.linPointCount),      Value(202, 0x06, 4, i.sel6a),
        Value(202, 0x06, 9, i.sel6b),             Value(202, 0x07, 4, i.sel7a),
        Value(202, 0x07, 9, i.sel7b),             Value(202, 0x08, 4, i.tempCompParam1),
        Value(202, 0x08, 9, i.tempCompParam2),    Value(202, 0x09, 4, i.sel9),
        Byte(202, 0x0A, 1, i.outputOptionCode),   Value(202, 0x0A, 4, i.outputOptionValue),
    };
}

// The echo of a configuration write (201) keeps every field two bytes
// later, except that its selectors 6 and 7 land in each other's items and
// it has no identification selector.
inline std::vector<DecodeRow> EchoRows(const std::vector<DecodeRow>& rows, const CommonItems& i) {
    std::vector<DecodeRow> echoes;
    for (DecodeRow r : rows) {
        if (r.command != 202 || r.selector == 0xFF) continue;
        if (r.selector == 0x06) r.item = r.item == i.sel6a ? i.sel7a : i.sel7b;
        else if (r.selector == 0x07) r.item = r.item == i.sel7a ? i.sel6a : i.sel6b;
        echoes.push_back(Echo(201, r));
    }
    return echoes;
}

// Universal commands, the information codes of 128/129 and the alarm and
// display settings; command 128's byte 13 is the range unit as well.
inline std::vector<DecodeRow> UniversalRows(const CommonItems& i) {
    std::vector<DecodeRow> rows{
        Plain(11, 0, 6, i.tag),                 Plain(12, 0, 24, i.message),
        Plain(17, 0, 24, i.message),            Plain(13, 0, 6, i.tag),
        Plain(13, 6, 12, i.descriptor),         Plain(13, 18, 3, i.date),
        Plain(18, 0, 6, i.tag),                 Plain(18, 6, 12, i.descriptor),
        Plain(18, 18, 3, i.date),               Plain(14, 0, 3, i.sensorSerialNumber),
        Plain(14, 4, 4, i.upperSensorLimit),    Plain(14, 8, 4, i.lowerSensorLimit),
        Plain(49, 0, 3, i.sensorSerialNumber),  Plain(132, 5, 4, i.upperSensorLimit),
        Plain(132, 9, 4, i.lowerSensorLimit),   Plain(15, 1, 1, i.transferFunction),
        Plain(15, 2, 1, i.pvUnit),              Plain(15, 3, 4, i.upperRangeValue),
        Plain(15, 7, 4, i.lowerRangeValue),     Plain(15, 11, 4, i.damping),
        Plain(15, 15, 1, i.writeProtect),       Plain(169, 0, 1, i.writeProtect),
        Plain(47, 0, 1, i.transferFunction),    Plain(44, 0, 1, i.pvUnit),
        Plain(35, 0, 1, i.pvUnit),              Plain(35, 1, 4, i.upperRangeValue),
        Plain(35, 5, 4, i.lowerRangeValue),     Plain(34, 0, 4, i.damping),
        Plain(16, 0, 3, i.finalAssemblyNumber), Plain(19, 0, 3, i.finalAssemblyNumber),
        Plain(162, 0, 1, i.alarmDirection),     Plain(163, 0, 1, i.alarmDirection),
        Plain(128, 13, 1, i.pvUnit),            Plain(128, 14, 4, i.sel7a),
        Plain(128, 18, 4, i.sel6a),
        Plain(239, 1, 5, i.customUnitText),     Plain(239, 6, 4, i.customUnitFactor),
        Plain(239, 10, 1, i.customUnitOption),  Plain(239, 11, 4, i.customSecondValue),
        // The echo of a custom unit write: the guard prefix, then the unit as 239 carries it.
        Plain(238, 2, 5, i.customUnitText),     Plain(238, 7, 4, i.customUnitFactor),
        Plain(238, 11, 1, i.customUnitOption),  Plain(238, 12, 4, i.customSecondValue),
    };
    for (std::uint8_t k = 0; k < 4; ++k) {
        rows.push_back(Plain(164, k, 1, i.displaySetting + k));
        rows.push_back(Plain(165, k, 1, i.displaySetting + k));
    }
    for (std::uint8_t k = 0; k < 13; ++k) rows.push_back(Plain(128, k, 1, i.infoCode + k));
    for (std::uint8_t k = 0; k < 11; ++k) rows.push_back(Plain(129, k, 1, i.infoCode + k));
    return rows;
}

// The block rows of the range, basic settings and information fields that
// both layouts keep in the same order: serial number, transfer function,
// range unit, range values, damping, final assembly number, tag,
// descriptor, message, date, sensor limits; from `serialAt` on.
inline std::vector<BlockRow> RangeInformationRows(const CommonItems& i, std::uint16_t serialAt,
                                                  std::uint16_t upperLimitAt) {
    using F = Field;
    const auto at = [serialAt](int delta) { return static_cast<std::uint16_t>(serialAt + delta); };
    return {
        {at(0), F::U32, i.sensorSerialNumber},  {at(4), F::Byte, i.transferFunction},
        {at(5), F::Byte, i.pvUnit},             {at(8), F::Float, i.upperRangeValue},
        {at(12), F::Float, i.lowerRangeValue},  {at(16), F::Float, i.damping},
        {at(20), F::U32, i.finalAssemblyNumber}, {at(24), F::Raw, i.tag, 1, 0, 6},
        {at(30), F::Raw, i.descriptor, 1, 0, 12}, {at(42), F::Raw, i.message, 1, 0, 24},
        {at(66), F::Raw, i.date, 1, 0, 3},      {upperLimitAt, F::Float, i.upperSensorLimit},
        {static_cast<std::uint16_t>(upperLimitAt + 4), F::Float, i.lowerSensorLimit},
        {19, F::Raw, i.customUnitText, 1, 0, 5}, {24, F::Float, i.customUnitFactor},
        {28, F::Byte, i.customUnitOption},      {32, F::Float, i.customSecondValue},
        {36, F::Byte, i.subModuleFlags},        {37, F::Byte, i.subModuleFlags2},
        {38, F::Byte, i.linPointCount},
    };
}

// The section labels over the group rows: the range (and sensor) groups,
// the manufacturer's calibrations, the factory settings, the extra
// functions, each section a rule below it.
struct SectionRows {
    int sensorY, trimY, factoryY, extraY;
};
inline std::vector<Variant::Section> Sections(const SectionRows& s, const char* sensor, const char* trim,
                                              const char* factory, const char* extra) {
    return {{13016, s.sensorY, sensor}, {13025, s.trimY - 8, nullptr},  {13017, s.trimY, trim},
            {13026, s.factoryY - 8, nullptr}, {13018, s.factoryY, factory}, {13027, s.extraY - 8, nullptr},
            {13019, s.extraY, extra}};
}

}  // namespace clonepage::page09_10
