// ClonePage05: the Z4917U4 pressure transmitters (5C3D/B711), eight groups,
// a block of 1216 bytes.  Its tables are the largest of the pressure family
// (15 linearisation points, 11 by 15 temperature compensation points, 15
// user trim points); the sensor limits travel in kilopascal, the custom unit
// in its six-character form.  Data only.
#include "clone/tables.h"

#include "common/unit_conversion.h"

#include <array>

namespace clonepage {

namespace page05 {

using namespace tables;

enum Item : ItemId {
    MakerIdentityByte1, MakerIdentityByte3, CustomUnitText, CustomUnitFactor, CustomSecondValue, SubModuleFlags,
    SubModuleFlags2, LinPointCount, LinCollectedPressure, LinCalibPressure = LinCollectedPressure + 15,
    TempCompTempPoints = LinCalibPressure + 15, TempCompPressurePoints, TempCompCalibTemp,
    TempCompCollectedTemp = TempCompCalibTemp + 11, TempCompCalibPressure = TempCompCollectedTemp + 11,
    TempCompCollectedPressure = TempCompCalibPressure + 15, UserTrimPointCount = TempCompCollectedPressure + 165,
    UserTrimCollectedPressure, UserTrimCalibPressure = UserTrimCollectedPressure + 15,
    TempCompParam1 = UserTrimCalibPressure + 15, TempCompParam2, SensorParamAt, SensorParamA, SensorParamB,
    SensorParamD, OutputOptionCode, OutputOptionValue, SmallSignalCutoff, AlarmDirection, WriteProtect,
    DisplaySetting, InfoCode = DisplaySetting + 4, SensorSerialNumber = InfoCode + 13, TransferFunction, PvUnit,
    UpperRangeValue, LowerRangeValue, Damping, FinalAssemblyNumber, Tag, Descriptor, Message, Date,
    UpperSensorLimit, LowerSensorLimit, Sel6Value1, Sel6Value2, Sel7Value1, Sel7Value2, Sel9Value, ItemCount
};

// Count variables of the read side and of the write side.
enum ReadVar : int { rN, rA, rB, rE, rM };
enum WriteVar : int { wN, wA, wB, wE, wM };

// Block offsets the writers read.
constexpr int kFlags2 = 37;
constexpr int kPvUnit = 1141;

// The sensor limits go to the instrument in kilopascal: the standard
// factors, the custom unit by its reciprocal rounded to a single, the
// length units divided by the second custom value as the page holds it.
constexpr page::PressureFactorBuild kPressureBuild{page::PressureFactorTable::Standard,
                                                   page::CustomUnitRule::ReciprocalSingle,
                                                   page::LengthDivisorRule::Current,
                                                   page::LengthDivisorItem::Second};

// --- decode rows ---------------------------------------------------------------------------

// 202's table of three floats per block: element 3b + k of `count`, the
// block at data byte 1 (and for a matrix the row at 1, the block at 2).
DecodeRow Triple(std::uint8_t at, ItemId item, std::uint8_t k) {
    DecodeRow r = Value(202, 0x0C, at, item);
    r.count = 15;
    r.indexAt = 1;
    r.stride = 3;
    r.add = k;
    return r;
}
DecodeRow MatrixTriple(std::uint8_t at, ItemId item, std::uint8_t k) {
    DecodeRow r = Value(202, 0x0D, at, item);
    r.count = 165;
    r.indexAt = 1;
    r.stride = 15;
    r.index2At = 2;
    r.subStride = 3;
    r.add = k;
    r.subLimit = 15;
    return r;
}

std::vector<DecodeRow> ConfigRows() {
    std::vector<DecodeRow> rows{
        Byte(202, 0xFF, 1, MakerIdentityByte1), Byte(202, 0xFF, 3, MakerIdentityByte3),
        Byte(202, 0x00, 1, SubModuleFlags), Byte(202, 0x00, 2, SubModuleFlags2),
        Byte(202, 0x01, 1, TempCompTempPoints), Byte(202, 0x01, 2, TempCompPressurePoints),
        Byte(202, 0x02, 1, LinPointCount), Byte(202, 0x03, 1, UserTrimPointCount),
        Point(202, 0x04, 4, LinCollectedPressure, 15), Point(202, 0x04, 9, LinCalibPressure, 15),
        Point(202, 0x05, 4, UserTrimCollectedPressure, 15), Point(202, 0x05, 9, UserTrimCalibPressure, 15),
        Value(202, 0x06, 4, Sel6Value1), Value(202, 0x06, 9, Sel6Value2),
        Value(202, 0x07, 4, Sel7Value1), Value(202, 0x07, 9, Sel7Value2),
        Value(202, 0x08, 4, TempCompParam1), Value(202, 0x08, 9, TempCompParam2),
        Value(202, 0x09, 4, Sel9Value), Byte(202, 0x0A, 1, OutputOptionCode), Value(202, 0x0A, 4, OutputOptionValue),
        Point(202, 0x0B, 4, TempCompCalibTemp, 11), Point(202, 0x0B, 9, TempCompCollectedTemp, 11),
        Byte(202, 0x40, 1, SensorParamAt), Byte(202, 0x41, 1, SensorParamA), Byte(202, 0x42, 1, SensorParamB),
        Byte(202, 0x44, 1, SensorParamD),
    };
    for (std::uint8_t k = 0; k < 3; ++k) {
        const auto at = static_cast<std::uint8_t>(4 + 5 * k);
        rows.push_back(Triple(at, TempCompCalibPressure, k));
        rows.push_back(MatrixTriple(at, TempCompCollectedPressure, k));
    }
    return rows;
}

std::vector<DecodeRow> Decoders() {
    std::vector<DecodeRow> rows = ConfigRows();
    // The write echo of 201 keeps the same fields two bytes later, except
    // that its selectors 6 and 7 land in each other's items.
    for (DecodeRow r : ConfigRows()) {
        if (r.selector == 0xFF) continue;
        if (r.selector == 0x06) r.item += Sel7Value1 - Sel6Value1;
        else if (r.selector == 0x07) r.item -= Sel7Value1 - Sel6Value1;
        rows.push_back(Echo(201, r));
    }
    for (std::uint8_t i = 0; i < 13; ++i) rows.push_back(Plain(128, i, 1, InfoCode + i));
    for (std::uint8_t i = 0; i < 11; ++i) rows.push_back(Plain(129, i, 1, InfoCode + i));
    const std::vector<DecodeRow> plain{
        Plain(128, 13, 1, PvUnit),          Plain(128, 14, 4, Sel7Value1),
        Plain(128, 18, 4, Sel6Value1),      Plain(239, 1, 6, CustomUnitText),
        Plain(239, 7, 4, CustomUnitFactor), Plain(239, 11, 4, CustomSecondValue),
        Plain(12, 0, 24, Message),          Plain(17, 0, 24, Message),
        Plain(13, 0, 6, Tag),               Plain(13, 6, 12, Descriptor),
        Plain(13, 18, 3, Date),             Plain(18, 0, 6, Tag),
        Plain(18, 6, 12, Descriptor),       Plain(18, 18, 3, Date),
        Plain(14, 0, 3, SensorSerialNumber), Plain(14, 4, 4, UpperSensorLimit),
        Plain(14, 8, 4, LowerSensorLimit),   Plain(49, 0, 3, SensorSerialNumber),
        Plain(15, 1, 1, TransferFunction),  Plain(15, 2, 1, PvUnit),
        Plain(15, 3, 4, UpperRangeValue),   Plain(15, 7, 4, LowerRangeValue),
        Plain(15, 11, 4, Damping),          Plain(15, 15, 1, WriteProtect),
        Plain(34, 0, 4, Damping),           Plain(35, 0, 1, PvUnit),
        Plain(35, 1, 4, UpperRangeValue),   Plain(35, 5, 4, LowerRangeValue),
        Plain(44, 0, 1, PvUnit),            Plain(47, 0, 1, TransferFunction),
        Plain(16, 0, 3, FinalAssemblyNumber), Plain(19, 0, 3, FinalAssemblyNumber),
        Plain(162, 0, 1, AlarmDirection),   Plain(163, 0, 1, AlarmDirection),
        Plain(169, 0, 1, WriteProtect),     Plain(184, 0, 1, SmallSignalCutoff),
        Plain(185, 2, 1, SmallSignalCutoff),
    };
    rows.insert(rows.end(), plain.begin(), plain.end());
    for (std::uint8_t i = 0; i < 4; ++i) {
        rows.push_back(Plain(164, i, 1, DisplaySetting + i));
        rows.push_back(Plain(165, i, 1, DisplaySetting + i));
    }
    return rows;
}

std::vector<BlockRow> Block() {
    using F = Field;
    return {
        {19, F::Raw, CustomUnitText, 1, 4, 6}, {28, F::Float, CustomUnitFactor}, {32, F::Float, CustomSecondValue},
        {36, F::Byte, SubModuleFlags}, {37, F::Byte, SubModuleFlags2}, {38, F::Byte, LinPointCount},
        {40, F::Float, LinCollectedPressure, 15}, {100, F::Float, LinCalibPressure, 15},
        {160, F::Byte, TempCompTempPoints}, {161, F::Byte, TempCompPressurePoints},
        {164, F::Float, TempCompCalibTemp, 11}, {208, F::Float, TempCompCollectedTemp, 11},
        {252, F::Float, TempCompCalibPressure, 15}, {312, F::Float, TempCompCollectedPressure, 165},
        {972, F::Byte, UserTrimPointCount}, {976, F::Float, UserTrimCollectedPressure, 15},
        {1036, F::Float, UserTrimCalibPressure, 15}, {1096, F::Float, TempCompParam1},
        {1100, F::Float, TempCompParam2}, {1104, F::Byte, SensorParamAt}, {1105, F::Byte, SensorParamA},
        {1106, F::Byte, SensorParamB}, {1107, F::Byte, SensorParamD}, {1108, F::Byte, OutputOptionCode},
        {1112, F::Float, OutputOptionValue}, {1116, F::Byte, SmallSignalCutoff}, {1117, F::Byte, AlarmDirection},
        {1118, F::Byte, WriteProtect},
        // The display settings in the order 0, 2, 1, 3.
        {1119, F::Byte, DisplaySetting}, {1120, F::Byte, DisplaySetting + 2}, {1121, F::Byte, DisplaySetting + 1},
        {1122, F::Byte, DisplaySetting + 3}, {1123, F::Byte, InfoCode, 11, 1}, {1135, F::Byte, InfoCode + 12},
        {1136, F::U32, SensorSerialNumber}, {1140, F::Byte, TransferFunction}, {1141, F::Byte, PvUnit},
        {1144, F::Float, UpperRangeValue}, {1148, F::Float, LowerRangeValue}, {1152, F::Float, Damping},
        {1156, F::U32, FinalAssemblyNumber}, {1160, F::Raw, Tag, 1, 4, 6}, {1166, F::Raw, Descriptor, 1, 4, 12},
        {1178, F::Raw, Message, 1, 4, 24}, {1202, F::Raw, Date, 1, 4, 3}, {1208, F::Float, UpperSensorLimit},
        {1212, F::Float, LowerSensorLimit},
    };
}

// --- frames --------------------------------------------------------------------------------

WriteStep Maker(std::vector<Put> puts) { return {201, 20, std::move(puts)}; }
// A frame of sub-command `sub` with both operands 0, the rest as it stands
// (or, with `zeros`, cleared up to the end).
WriteStep Closing(std::uint8_t sub, int pauseMs = 0, std::uint8_t zeros = 2) {
    return {201, 20, {C(2, sub), C(3, 0, zeros)}, Fixed(1), Fixed(1), pauseMs};
}
WriteStep ReadFlags() {
    WriteStep s{202, 5, {C(2, 0x00), C(3, 0, 2)}};
    s.readBack = true;
    return s;
}
// The configuration bytes written back: A keeping `keep` and setting `set`,
// B taking the bits `fromMask` of the block's second flag byte.
WriteStep Flags(std::uint8_t keep, std::uint8_t set, std::uint8_t fromMask, bool zeroTail = false) {
    WriteStep s = Maker({C(2, 0x00), RB(3, 0, keep, set),
                         RB(4, 1, static_cast<std::uint8_t>(~fromMask), 0, kFlags2, fromMask)});
    if (zeroTail) s.puts.push_back(C(5, 0, 15));
    return s;
}
// Three value slots after the operands: a unit byte and a float each.
WriteStep Slotted(std::vector<Put> head, std::uint8_t unit, std::array<std::int16_t, 3> at, std::uint8_t stride,
                  std::uint8_t stride2, std::uint8_t lastUnit, Bound loop, Bound loop2 = Fixed(1)) {
    const std::vector<Put> slots{C(5, unit),     F(6, at[0], stride, stride2),  C(10, unit),
                                 F(11, at[1], stride, stride2), C(15, lastUnit), F(16, at[2], stride, stride2)};
    head.insert(head.end(), slots.begin(), slots.end());
    WriteStep s{201, 20, std::move(head), loop, loop2};
    return s;
}
// A point of a table: its index from the loop, two values in `unit`.
WriteStep PointOf(std::uint8_t sub, std::uint8_t unit, std::int16_t a, std::int16_t b, int countVar) {
    return Slotted({C(2, sub), L(3), C(4, 0)}, unit, {a, b, -1}, 4, 0, 0, Var(countVar));
}
WriteProgram Disable(std::uint8_t mask) {
    return {{}, {ReadFlags(), Maker({C(2, 0x00), RB(3, 0, mask, 0), RB(4, 1, 0xFF, 0)}), Closing(0xFF)}};
}

WriteProgram Linearisation() {
    return {{Count("err_line_pts_unreason", 38, 2, 15), Order("err_linearization_coll_press_unreasonable", 40, wN),
             Order("err_linearization_calib_press_unreasonable", 100, wN)},
            {Maker({C(2, 0x02), V(3, wN), C(4, 0)}), PointOf(0x04, 12, 40, 100, wN), ReadFlags(),
             Flags(0xC6, 0x01, 0x01), Closing(0xFA), Closing(0xFF)}};
}

WriteProgram TempCompensation() {
    return {{Count("err_temp_pts_unreason", 160, 2, 11), Count("err_pres_pts_unreason", 161, 1, 15),
             Order("err_temptrim_calib_press_unreasonable", 252, wB),
             Order("err_temptrim_calib_temp_unreasonable", 164, wA),
             Order("err_temptrim_coll_temp_unreasonable", 208, wA),
             Order("err_temptrim_coll_press_unreasonable", 312, wB, wA, 60)},
            {Maker({C(2, 0x01), V(3, wA), V(4, wB)}), PointOf(0x0B, 32, 164, 208, wA),
             Slotted({C(2, 0x0C), L(3), C(4, 0)}, 12, {252, 256, 260}, 12, 0, 12, Var(wE)),
             Slotted({C(2, 0x0D), L(3), L2(4)}, 12, {312, 316, 320}, 60, 12, 12, Var(wA), Var(wE)),
             Slotted({C(2, 0x08), C(3, 0, 2)}, 0, {1096, 1100, -1}, 0, 0, 0, Fixed(1)), ReadFlags(),
             Flags(0xC5, 0x02, 0x0C, true), Closing(0xF9, 1500, 17), Closing(0xFE, 1500, 17), Closing(0xFF, 0, 17)}};
}

WriteProgram UserTrim() {
    return {{Count("err_user_pts_unreason", 972, 2, 15), Order("err_usertrim_coll_press_unreasonable", 976, wM),
             Order("err_usertrim_calib_press_unreasonable", 1036, wM)},
            {Maker({C(2, 0x03), V(3, wM), C(4, 0)}), PointOf(0x05, 12, 976, 1036, wM), ReadFlags(),
             Flags(0xC3, 0x04, 0x02), Closing(0xFB, 300), Closing(0xFF, 300)}};
}

// The range: its unit and values, then the sensor limits in kilopascal,
// refused before command 132 when they make no range or the unit's factor
// gives no value.
WriteGroup Range() {
    WriteStep limits{132, 13, {C(2, 0, 2), C(4, 12), Put{5, Src::KPa, 1208}, Put{9, Src::KPa, 1212}}};
    limits.guarded = true;
    for (Put& p : limits.puts)
        if (p.src == Src::KPa) p.other = kPvUnit;
    Check sensor{Check::Limits, "err_snsr_data", 1208};
    Check factor{Check::KPa, "err_unit_factor_invalid", 1208};
    factor.unitAt = kPvUnit;
    return {{WriteStage{-1, 0, {{}, {{44, 1, {B(0, kPvUnit)}}, {35, 9, {B(0, kPvUnit), F(1, 1144), F(5, 1148)}}}}, {}},
             WriteStage{-1, 0, {{sensor, factor}, {limits}}, {}}}};
}

WriteGroup BasicSettings() {
    WriteStep cutOff{185, 4, {B(2, 1116), Cm(3, 1116)}};
    cutOff.guarded = true;
    WriteProgram p{{},
                   {{34, 4, {F(0, 1152)}},
                    {47, 1, {B(0, 1140)}},
                    cutOff,
                    {163, 1, {B(0, 1117)}},
                    {165, 4, {B(0, 1119), B(1, 1121), B(2, 1120), B(3, 1122)}},
                    Maker({C(2, 0x0A), B(3, 1108), C(4, 0), C(5, 57), F(6, 1112), C(10, 0), F(11, -1), C(15, 0),
                           F(16, -1)}),
                    ReadFlags(),
                    Maker({C(2, 0x00), RB(3, 0, 0xFF, 0), RB(4, 1, 0xEF, 0, kFlags2, 0x10)}),
                    Closing(0xFF)}};
    // The bar counts its nine frames, the host's progress eight.
    return {{WriteStage{-1, 0, std::move(p), {}}}, 8};
}

WriteGroup CustomFunctions() {
    auto setting = [](std::uint8_t at, std::uint8_t which) {
        Put p{at, Src::Setting};
        p.value = which;
        return p;
    };
    WriteProgram p{{},
                   {{238, 17, {setting(0, 0), setting(1, 2), Raw(2, 19, 6), F(8, 28), C(12, 0, 5)}},
                    {238, 6, {setting(0, 0), setting(1, 3), F(2, 32)}},
                    ReadFlags(),
                    Maker({C(2, 0x00), RB(3, 0, 0xFF, 0), RB(4, 1, 0x7F, 0, kFlags2, 0x80)}),
                    Closing(0xFF)}};
    return {{WriteStage{-1, 0, std::move(p), {}}}};
}

WriteGroup Always(WriteProgram program) { return {{WriteStage{-1, 0, std::move(program), {}}}}; }
WriteGroup Switched(std::uint8_t bit, WriteProgram on, WriteProgram off, int barExtra = 0) {
    on.barExtra = static_cast<std::int8_t>(barExtra);
    return {{WriteStage{36, bit, std::move(on), std::move(off)}}};
}
ReadProgram Reads(std::vector<ReadStep> steps, int enableBit = -1, int shareExtra = 0) {
    return ReadProgram{std::move(steps), static_cast<std::int8_t>(enableBit), 0, static_cast<std::int8_t>(shareExtra)};
}

std::vector<Group> Groups() {
    std::vector<Group> g;
    g.push_back({0, 13000, 13070, "CHK1", 13045, 13053, 13061, "量程设置", Reads({{14}, {15}}), Range(),
                 "err_pv_range_data_invalid"});
    g.push_back({1, 13003, 13071, "CHK3", 13046, 13054, 13062, "传感器配置",
                 Reads({{14}, {202, 5, 0x42}, {202, 5, 0x41}, {202, 5, 0x44}, {202, 5, 0x40}}),
                 Always({{},
                         {Maker({C(2, 0x42), B(3, 1106), C(4, 0)}), Maker({C(2, 0x44), B(3, 1107), Cm(4, 1107)}),
                          Maker({C(2, 0x40), B(3, 1104), C(4, 0)}), Maker({C(2, 0x41), B(3, 1105), C(4, 0)})}}),
                 "err_snsr_config_data_invalid"});
    g.push_back({2, 13002, 13072, "CHK2", 13047, 13055, 13063, "线性化",
                 Reads({{202, 5, 0x02}, {202, 5, 0x04, 0, 0, Var(rN)}}, 0), Switched(0, Linearisation(), Disable(0xC6)),
                 "err_linearization_data_invalid"});
    g.push_back({3, 13004, 13073, "CHK4", 13048, 13056, 13064, "温度补偿",
                 Reads({{202, 5, 0x01},
                        {202, 5, 0x08},
                        {202, 5, 0x0B, 0, 0, Var(rA)},
                        {202, 5, 0x0C, 0, 0, Var(rE)},
                        {202, 5, 0x0D, 0, 0, Var(rA), Var(rE)}},
                       1, -1),
                 Switched(1, TempCompensation(), Disable(0xC5), 1), "err_temp_comp_data_invalid"});
    g.push_back({4, 13005, 13074, "CHK5", 13049, 13057, 13065, "用户校准",
                 Reads({{202, 5, 0x03}, {202, 5, 0x05, 0, 0, Var(rM)}}, 2), Switched(2, UserTrim(), Disable(0xC3)),
                 "err_user_trim_data_invalid"});
    g.push_back({5, 13008, 13075, "CHK8", 13050, 13058, 13066, "基本设置",
                 Reads({{15}, {164}, {184}, {162}, {202, 5, 0x00}, {202, 5, 0x0A}}), BasicSettings(),
                 "err_basic_setup_data_invalid"});
    g.push_back({6, 13007, 13076, "CHK7", 13051, 13059, 13067, "仪表信息", Reads({{128}, {12}, {13}, {16}}),
                 Always({{},
                         {{18, 21, {Raw(0, 1160, 18), B(18, 1202), B(19, 1203), B(20, 1204)}},
                          {19, 3, {U24(0, 1156)}},
                          {17, 24, {Raw(0, 1178, 24)}},
                          {129, 11, {Raw(0, 1123, 11)}}}}),
                 "err_information_data_invalid"});
    g.push_back({7, 13009, 13077, "CHK9", 13052, 13060, 13068, "自定义功能", Reads({{202, 5, 0x00}, {239, 2}}),
                 CustomFunctions(), "err_custom_functions_data_invalid"});
    return g;
}

Variant Make() {
    Variant v;
    v.pageId = "ClonePage05";
    v.modelText = "Z4917U4";
    v.iniSection = "CLONE_CONFIG";
    v.blockSize = 1216;
    v.manufacturer = 0x5C3D;
    v.deviceType = 0xB711;
    v.groups = Groups();
    v.frontOrder = {0, 1, 2, 3, 4, 5, 6, 7};
    v.itemCount = ItemCount;
    v.functionFlags = SubModuleFlags;
    v.decoders = Decoders();
    v.head = {8, 10, 12, 16, 17, 18, MakerIdentityByte3, MakerIdentityByte1};
    v.block = Block();
    v.readCounts = {{LinPointCount, 2, 15, 2},
                    {TempCompTempPoints, 2, 11, 2},
                    {TempCompPressurePoints, 1, 15, 1},
                    {0, 0, 0, 0, rB, 3},
                    {UserTrimPointCount, 2, 15, 2}};
    v.writeCounts = {{38, 2, 15, 2}, {160, 2, 11, 2}, {161, 1, 15, 1}, {-1, 0, 0, 0, wB, 3}, {972, 2, 15, 2}};
    v.enterCounts = {{0, 0x02, {LinPointCount}},
                     {1, 0x01, {TempCompTempPoints, TempCompPressurePoints}},
                     {2, 0x03, {UserTrimPointCount}}};
    v.fileNameFormat = "H4917T";
    v.pvUnitAt = kPvUnit;
    v.pvUnits = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 237, 238, 239, 240, 241, 242,
                 49, 48, 45, 44, 47, 32, 33, 253};
    v.headReads = {{239, 2}};
    v.enterReads = {{{239, 2}, CustomUnitText}};
    v.customUnit = page::CustomUnitFamily::SixCharText;
    v.construction = page::ConstructionLayout::Base;
    v.pressureBuild = &kPressureBuild;
    // Four sections: sensor configuration, the maker's calibration, factory
    // settings and the additional functions.
    v.rows = {{13000, 60},  {13003, 78},  {13002, 103}, {13004, 121},
              {13005, 139}, {13008, 164}, {13007, 182}, {13009, 207}};
    v.sections = {{13016, 60, "传感器配置:"}, {13025, 96, nullptr},  {13017, 103, "制造商校准:"},
                  {13026, 157, nullptr},     {13018, 164, "出厂设置:"}, {13027, 200, nullptr},
                  {13019, 207, "附加功能:"}};
    v.captions = {{13070, "range"},
                  {13071, "snsr_config"},
                  {13072, "linearization"},
                  {13073, "temp_comp"},
                  {13074, "user_trim"},
                  {13075, "basic_set"},
                  {13076, "informations"},
                  {13077, "custom_func"},
                  {13016, "snsr_config", true},
                  {13017, "manu_trim", true},
                  {13018, "factory_set", true},
                  {13019, "ext_func", true},
                  {13029, "read"},
                  {13069, "write"},
                  {13006, "select_all"},
                  {13001, "read_transmitter"},
                  {13030, "read_and_save"},
                  {13031, "read_from_file"},
                  {13021, "write"},
                  {13043, "note_read_transmitter"},
                  {13040, "note_read_save"},
                  {13041, "note_read_file"},
                  {13042, "note_write_to_new_one"},
                  {13036, "read_from_transmitter", true},
                  {13038, "clone_to_new_one", true},
                  {3016, "enter_failed"},
                  {3015, "resend"}};
    return v;
}

}  // namespace page05

const Variant& ClonePage05() {
    static const Variant v = page05::Make();
    return v;
}

}  // namespace clonepage
