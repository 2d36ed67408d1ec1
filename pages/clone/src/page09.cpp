// ClonePage09: the Z4917U4 pressure transmitters (5C3D/B711) with a
// Chinese-only interface, eight groups, a block of 544 bytes.  Every text
// is fixed in Chinese, in either language.  Data only.
#include "page09_10_rows.h"

#include "clone/write_driver.h"
#include "common/shared_decoders.h"

namespace clonepage {

namespace page09 {

using namespace tables;

// Ids run on without gaps, and an array reserves its span through the + count on the item after
// it: LinCollectedPressure is 8 and holds 8 to 22, so LinCalibPressure starts at 23. A changed
// array length has to change here, in Decoders, in Block and in the readCounts of Make together,
// or neighbouring items overwrite each other. ItemCount has to stay last, because Make takes it as
// the number of items.
enum Item : ItemId {
    MakerIdentityByte1, MakerIdentityByte3, SubModuleFlags, SubModuleFlags2, TempCompTempPoints,
    TempCompPressurePoints, LinPointCount, UserTrimPointCount,
    LinCollectedPressure, LinCalibPressure = LinCollectedPressure + 15, UserTrimCollectedPressure = LinCalibPressure + 15,
    UserTrimCalibPressure = UserTrimCollectedPressure + 5, TempCompCalibTemp = UserTrimCalibPressure + 5,
    TempCompCollectedTemp = TempCompCalibTemp + 7, TempCompCalibPressure = TempCompCollectedTemp + 7,
    TempCompCollectedPressure = TempCompCalibPressure + 5, TempCompParam1 = TempCompCollectedPressure + 35,
    TempCompParam2, OutputOptionCode, OutputOptionValue, SensorParamAt, SensorParamA, SensorParamB, SensorParamD,
    SmallSignalCutoff, Sel6A, Sel6B, Sel7A, Sel7B, Sel9, InfoCode,
    SensorSerialNumber = InfoCode + 13, UpperSensorLimit, LowerSensorLimit, TransferFunction, PvUnit, UpperRangeValue,
    LowerRangeValue, Damping, WriteProtect, FinalAssemblyNumber, Tag, Descriptor, Message, Date, AlarmDirection,
    DisplaySetting, CustomUnitText = DisplaySetting + 4, CustomUnitFactor, CustomUnitOption, CustomSecondValue,
    ItemCount
};

// Count variables of the read side: points n, rows a, columns b, column
// frames C = ceil(b / 3), the temperature compensation's steps T = 3a + 2,
// user trim points m.
enum ReadVar : int { rN, rA, rB, rC, rT, rM };

// The values are matched by position to the members of CommonItems, whose order differs from the
// enum: LinPointCount comes before the temperature counts. Every member is an ItemId, so two
// swapped names still compile and the shared rows then fill the wrong items.
constexpr page09_10::CommonItems kItems{
    MakerIdentityByte1, MakerIdentityByte3, SubModuleFlags, SubModuleFlags2, LinPointCount, TempCompTempPoints,
    TempCompPressurePoints, TempCompParam1, TempCompParam2, OutputOptionCode, OutputOptionValue,
    Message, Tag, Descriptor, Date, SensorSerialNumber, UpperSensorLimit, LowerSensorLimit, TransferFunction,
    PvUnit, UpperRangeValue, LowerRangeValue, Damping, WriteProtect, FinalAssemblyNumber, AlarmDirection,
    DisplaySetting, InfoCode, CustomUnitText, CustomUnitFactor, CustomUnitOption, CustomSecondValue,
    Sel6A, Sel6B, Sel7A, Sel7B, Sel9};

// Gathers the 202 rows first, because the echo rows are derived from them, and then adds the other
// commands. Selectors 0x0C and 0x0D carry up to three columns a frame, at bytes 4, 9 and 14, so
// five pressure columns take two frames.
std::vector<DecodeRow> Decoders() {
    std::vector<DecodeRow> config = page09_10::SettingsRows(kItems);
    const std::vector<DecodeRow> tablesRows{
        Byte(202, 0x03, 1, UserTrimPointCount),
        Point(202, 0x04, 4, LinCollectedPressure, 15), Point(202, 0x04, 9, LinCalibPressure, 15),
        Point(202, 0x05, 4, UserTrimCollectedPressure, 5), Point(202, 0x05, 9, UserTrimCalibPressure, 5),
        Point(202, 0x0B, 4, TempCompCalibTemp, 7), Point(202, 0x0B, 9, TempCompCollectedTemp, 7),
        Chunk(202, 0x0C, 4, TempCompCalibPressure, 0), Chunk(202, 0x0C, 9, TempCompCalibPressure, 1),
        Chunk(202, 0x0C, 14, TempCompCalibPressure, 2),
        Cell(202, 0x0D, 4, TempCompCollectedPressure, 0), Cell(202, 0x0D, 9, TempCompCollectedPressure, 1),
        Cell(202, 0x0D, 14, TempCompCollectedPressure, 2),
        Byte(202, 0x40, 1, SensorParamAt), Byte(202, 0x41, 1, SensorParamA), Byte(202, 0x42, 1, SensorParamB),
        Byte(202, 0x44, 1, SensorParamD),
    };
    config.insert(config.end(), tablesRows.begin(), tablesRows.end());
    std::vector<DecodeRow> rows = config;
    // The point tables have to be in config by now: a 202 row added to rows later would get no 201
    // counterpart.
    const std::vector<DecodeRow> echoes = page09_10::EchoRows(config, kItems);
    rows.insert(rows.end(), echoes.begin(), echoes.end());
    const std::vector<DecodeRow> universal = page09_10::UniversalRows(kItems);
    rows.insert(rows.end(), universal.begin(), universal.end());
    // Commands 184 and 185 carry the same setting at different bytes. The rows stand here and not
    // in UniversalRows because page 10 has no item for it.
    rows.push_back(Plain(184, 0, 1, SmallSignalCutoff));
    rows.push_back(Plain(185, 2, 1, SmallSignalCutoff));
    return rows;
}

// Tables follow each other at four bytes a float: 15 floats from 40 end at 100, and the 35
// collected pressures from 240 end at 380. Floats start on multiples of four, which leaves gaps
// such as 162 and 163 after the two count bytes. The rows cover the full tables, whatever point
// counts were read.
std::vector<BlockRow> Block() {
    using F = Field;
    std::vector<BlockRow> rows{
        {40, F::Float, LinCollectedPressure, 15}, {100, F::Float, LinCalibPressure, 15},
        {160, F::Byte, TempCompTempPoints}, {161, F::Byte, TempCompPressurePoints},
        {164, F::Float, TempCompCalibTemp, 7}, {192, F::Float, TempCompCollectedTemp, 7},
        {220, F::Float, TempCompCalibPressure, 5}, {240, F::Float, TempCompCollectedPressure, 35},
        {380, F::Byte, UserTrimPointCount}, {384, F::Float, UserTrimCollectedPressure, 5},
        {404, F::Float, UserTrimCalibPressure, 5}, {424, F::Float, TempCompParam1}, {428, F::Float, TempCompParam2},
        {432, F::Byte, SensorParamAt}, {433, F::Byte, SensorParamA}, {434, F::Byte, SensorParamB},
        {435, F::Byte, SensorParamD}, {436, F::Byte, OutputOptionCode}, {440, F::Float, OutputOptionValue},
        {444, F::Byte, SmallSignalCutoff}, {445, F::Byte, AlarmDirection},
        // The display settings in the order 0, 2, 1, 3 of the reply.
        {447, F::Byte, DisplaySetting}, {448, F::Byte, DisplaySetting + 2}, {449, F::Byte, DisplaySetting + 1},
        {450, F::Byte, DisplaySetting + 3}, {451, F::Byte, InfoCode, 11, 1}, {463, F::Byte, InfoCode + 12},
    };
    // The shared rows run from the serial number at 464 to the lower sensor limit at 540. They
    // also fill fields between 19 and 38, so the page's own rows have to start after those.
    const std::vector<BlockRow> common = page09_10::RangeInformationRows(kItems, 464, 536);
    rows.insert(rows.end(), common.begin(), common.end());
    return rows;
}

// Optional functions pass a bit number, 0 for linearisation, 1 for temperature compensation and 2
// for the user trim; the other groups keep -1 for none. The value has to fit a signed byte.
ReadProgram Reads(std::vector<ReadStep> steps, int enableBit = -1) {
    ReadProgram p;
    p.steps = std::move(steps);
    p.enableBit = static_cast<std::int8_t>(enableBit);
    return p;
}

// A step repeated over Var(...) needs its count first, so each table group opens with the selector
// that reports it: 0x02 for n, 0x01 for a and b, 0x03 for m.
std::vector<Group> Groups() {
    std::vector<Group> g;
    g.push_back({0, 13000, 13070, "T2CHK1", 13045, 13053, 13061, "量程设置", Reads({{14}, {15}}), {}});
    g.push_back({1, 13003, 13071, "T2CHK3", 13046, 13054, 13062, "传感器配置",
                 Reads({{14}, {202, 5, 0x42}, {202, 5, 0x41}, {202, 5, 0x44}, {202, 5, 0x40}}), {}});
    g.push_back({2, 13002, 13072, "T2CHK2", 13047, 13055, 13063, "线性化",
                 Reads({{202, 5, 0x02}, {202, 5, 0x04, 0, 0, Var(rN)}}, 0), {}});
    // Two column frames a row are planned whatever b is: the bar and the
    // host's share count T + 2 and T + 1.
    ReadProgram temp = Reads({{202, 5, 0x01},
                              {202, 5, 0x08},
                              {202, 5, 0x0B, 0, 0, Var(rA)},
                              {202, 5, 0x0C, 0, 0, Var(rC)},
                              {202, 5, 0x0D, 0, 0, Var(rA), Var(rC)}},
                             1);
    temp.rangeVar = rT;
    // The steps make 1 + 1 + a + C + a * C requests, which is 3a + 4 for C = 2. With a = 7, T is
    // 23, the bar counts 25 and the host's share 24. Adding or removing a step means adjusting
    // both extras.
    temp.barExtra = 2;
    temp.shareExtra = 1;
    g.push_back({3, 13004, 13073, "T2CHK4", 13048, 13056, 13064, "温度补偿", temp, {}});
    g.push_back({4, 13005, 13074, "T2CHK5", 13049, 13057, 13065, "用户校准",
                 Reads({{202, 5, 0x03}, {202, 5, 0x05, 0, 0, Var(rM)}}, 2), {}});
    g.push_back({5, 13008, 13075, "T2CHK8", 13050, 13058, 13066, "基本设置",
                 Reads({{15}, {164}, {184}, {162}, {202, 5, 0x00}, {202, 5, 0x0A}}), {}});
    g.push_back({6, 13007, 13076, "T2CHK7", 13051, 13059, 13067, "仪表信息", Reads({{128}, {12}, {13}, {16}}), {}});
    g.push_back({7, 13009, 13077, "T2CHK9", 13052, 13060, 13068, "自定义功能", Reads({{202, 5, 0x00}, {239, 2}}), {}});
    return g;
}

// The placeholders have to keep their number, order and types, since the values are formatted in
// elsewhere: the mismatch text takes three for T, then three for S.
PageTexts Texts() {
    PageTexts t;
    t.nothingToRead = {"错误: 请选择需要克隆变送器参数!", "错误", true};
    t.confirmRead = {"提示: 将读取原始变送器信息, 耗时较长是否继续?", "提示", true};
    t.readDone = {"提示: 原始变送器数据读取成功, 请连接目标变送器, 再点击\"写入新变送器\"按钮!", "提示", true};
    t.readFailed = {"错误: 参数读取失败!", "错误", true};
    t.nothingToWrite = {"错误: 请选择参数!", "错误", true};
    t.confirmWrite = {"提示: 请确认是否要将克隆数据写入到当前变送器?", "提示", true};
    t.noTransmitter = {"错误: 连接目标变送器失败!", "错误", true};
    t.otherKind = {"错误: 变送器类型不匹配[T:%04X%04X%02X][S:%04X%04X%02X]!", "错误", true};
    t.failed = {"错误: 仪表克隆失败!", "错误", true};
    t.fileOpenFailed = {"错误: 打开文件%s失败!", "错误", true};
    t.fileBadSum = {"错误: 文件%s检验和错误!", "错误", true};
    t.pvUnitRefused = {"错误: 文件中量程单位[0x%02X]不合理!", "错误", true};
    t.manufacturerRefused = {"错误: 文件中厂商代码[0x%04X]不合理!", "错误", true};
    t.deviceTypeRefused = {"错误: 文件中设备类型[0x%04X]不合理!", "错误", true};
    t.longAddressRefused = {"错误: 文件中设备长地址[0x%06X]不合理!", "错误", true};
    return t;
}

Variant Make() {
    Variant v;
    v.pageId = "ClonePage05";   // the build-id box names the page this one was made from
    v.modelText = "Z4917U4";
    v.fileNameFormat = "H4917T2_H5520_%d";
    v.iniSection = "T2CLONE_CONFIG";
    v.blockSize = 544;
    v.manufacturer = 0x5C3D;
    v.deviceType = 0xB711;
    v.groups = Groups();
    v.frontOrder = {0, 1, 2, 3, 4, 5, 6, 7};
    v.itemCount = ItemCount;
    v.functionFlags = SubModuleFlags;
    v.decoders = Decoders();
    v.head = {8, 10, 12, 16, 17, 18, MakerIdentityByte3, MakerIdentityByte1};
    v.block = Block();
    // The order is that of ReadVar, whose values index this list. The limits 15, 7, 5 and 5 equal
    // the table lengths. The fourth entry derives C from b, so 5 columns give 2 frames; the fifth
    // derives T from a, so 7 rows give 3 * 7 + 2 = 23.
    v.readCounts = {{LinPointCount, 2, 15, 2},
                    {TempCompTempPoints, 2, 7, 2},
                    {TempCompPressurePoints, 1, 5, 1},
                    {0, 0, 0, 0, rB, 3},
                    {0, 0, 0, 0, -1, 1, rA, 3, 2},
                    {UserTrimPointCount, 2, 5, 2}};
    // Each entry starts with the enable bit used in Groups, followed by the 202 selector whose
    // reply holds the counts.
    v.enterCounts = {{0, 0x02, {LinPointCount}},
                     {1, 0x01, {TempCompTempPoints, TempCompPressurePoints}},
                     {2, 0x03, {UserTrimPointCount}}};
    v.texts = Texts();
    v.readCustomUnit = true;
    // The range writer's unit factor of the custom unit reads the framework's item.
    v.customUnitFamily = static_cast<std::uint8_t>(page::CustomUnitFamily::FiveCharWithCode);
    // The shared rows put PvUnit five bytes after the serial number, 464 + 5, so this moves with
    // the 464 in Block.
    v.pvUnitAt = 469;
    v.pvUnits = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 237, 238, 239, 240, 241, 242, 49, 48, 45, 44, 47,
                 32, 33, 253};
    v.fixedTexts = true;
    v.keepSavedPath = true;
    ApplyWriteDriver(v, DriverPage::P09);
    v.rows = {{13000, 60}, {13003, 78}, {13002, 108}, {13004, 126}, {13005, 144},
              {13008, 174}, {13007, 192}, {13009, 222}};
    // The heights repeat those of each section's first group in rows, so both have to move
    // together. Sections puts the rules eight higher, at 100, 166 and 214.
    v.sections = page09_10::Sections({60, 108, 174, 222}, "传感器配置:", "制造商校准:", "出厂设置:", "附加功能:");
    return v;
}

}  // namespace page09

// The variant is built on the first call and kept until the program ends, so callers may hold on
// to the reference.
const Variant& ClonePage09() {
    static const Variant v = page09::Make();
    return v;
}

}  // namespace clonepage
