// ClonePage07 (the Z4917A3, seven groups, a block of 1036 bytes, tables of
// 21 points and an 11 x 11 compensation matrix) and ClonePage08 (the H461T,
// seven groups, a block of 496 bytes, tables of 15 and 5 points and an 8 x 3
// matrix): two pages of the maker's B711 pressure transmitters, one item
// table, their own reads and blocks, and the later pages' write driver.
// Data only.
#include "clone/tables.h"
#include "clone/write_driver.h"

#include "common/shared_decoders.h"

namespace clonepage {

namespace page07_08 {

using namespace tables;

// Items of both pages; arrays at ClonePage07's sizes (ClonePage08 uses the
// first elements).
constexpr int kLin = 21, kTrim = 11, kTemps = 11, kPressures = 11;
// Ids run without gaps. An item with several values is known by its first id, and the value's
// index is added to it, so the functions below write InfoCode + i or DisplaySetting + 2. A new
// single item belongs before DisplaySetting, where the ids after it move along by themselves.
enum Item : ItemId {
    MakerIdentityByte1, MakerIdentityByte3, SubModuleFlags, SubModuleFlags2, TempCompTempPoints,
    TempCompPressurePoints, LinPointCount, UserTrimPointCount, TempCompParam1, TempCompParam2, OutputOptionCode,
    OutputOptionValue, SensorParamAt, SensorParamA, SensorParamB, SensorParamD, CustomUnitText, CustomUnitFactor,
    CustomSecondValue, SensorSerialNumber, UpperSensorLimit, LowerSensorLimit, TransferFunction, PvUnit,
    UpperRangeValue, LowerRangeValue, Damping, WriteProtect, FinalAssemblyNumber, Tag, Descriptor, Message, Date,
    AlarmDirection, SmallSignalCutoff,
    // From here each start is the one before plus that run's length: four display settings, 13
    // info codes, then the tables. If a run grows without its successor's offset growing too, two
    // items share an id and the later decode overwrites the earlier one.
    DisplaySetting, InfoCode = DisplaySetting + 4, LinCollectedPressure = InfoCode + 13,
    LinCalibPressure = LinCollectedPressure + kLin, UserTrimCollectedPressure = LinCalibPressure + kLin,
    UserTrimCalibPressure = UserTrimCollectedPressure + kTrim, TempCompCalibTemp = UserTrimCalibPressure + kTrim,
    TempCompCollectedTemp = TempCompCalibTemp + kTemps, TempCompCalibPressure = TempCompCollectedTemp + kTemps,
    TempCompCollectedPressure = TempCompCalibPressure + kPressures,
    ItemCount = TempCompCollectedPressure + kTemps * kPressures
};

// Count variables of the read side.
enum ReadVar : int { rN, rA, rB, rC, rM };

// What sets the two pages apart.
struct Page {
    // Chooses between the pages wherever sizes alone don't tell them apart: decode rows, read
    // steps, groups, block fields and the dialog.
    bool seven;                 // ClonePage07
    // Table capacities, not the counts a device reports. None may exceed kLin, kTrim, kTemps or
    // kPressures, because the item runs are laid out with those constants and a longer table would
    // spill into the next run.
    int lin, trim, temps, pressures;
};
// Must stay equal to the constants above: Matrix takes its row length from kPressures, while Block
// takes the same length from the page.
constexpr Page kPage07{true, 21, 11, 11, 11};
// Eight temperatures by three pressures give 24 matrix values, which fill the first 24 of the 121
// matrix items.
constexpr Page kPage08{false, 15, 5, 8, 3};

// A float of a table row `count` long: the row at data byte 1, three values a row.
DecodeRow Chunked(std::uint8_t command, int selector, std::uint8_t at, ItemId item, std::uint8_t k, int count) {
    DecodeRow r = Chunk(command, selector, at, item, k);
    // The count holds the table's length in values, not in chunks. Eleven points need four chunks
    // of three, which have room for twelve, so the chunk number alone doesn't tell where the table
    // ends.
    r.count = static_cast<std::uint8_t>(count);
    return r;
}
// Column 3g + k of row r of the matrix: r at data byte 1, g at 2 (ClonePage07),
// or a row of three values whole (ClonePage08).
DecodeRow Matrix(const Page& p, std::uint8_t at, std::uint8_t k) {
    // Here a row is exactly one chunk, so value k of row r is item 3r + k: row 2, k = 1 is the
    // eighth matrix item. The items are therefore packed three to a row, and Block has to copy
    // them in the same packing.
    if (!p.seven) return Chunked(202, 0x0D, at, TempCompCollectedPressure, k, p.temps * 3);
    DecodeRow r = Cell(202, 0x0D, at, TempCompCollectedPressure, k);
    // 11 x 11 = 121 still fits the byte; a matrix of 16 x 16 would wrap to 0.
    r.count = static_cast<std::uint8_t>(kTemps * kPressures);
    // Rows start eleven items apart, so row 2, column 4 is matrix item 26.
    r.stride = kPressures;
    // The fourth chunk of a row would reach column 3 * 3 + 2 = 11, which with this stride is the
    // first item of the next row. The limit marks eleven columns as the end of a row.
    r.subLimit = kPressures;
    return r;
}

// Holds the fields of command 202 that also appear in the write echo. Decoders calls it twice, so
// a row added here gets a counterpart under command 201 as well; a field that is only read belongs
// in Decoders.
std::vector<DecodeRow> ConfigRows(const Page& p) {
    const auto n = [](int v) { return static_cast<std::uint8_t>(v); };
    std::vector<DecodeRow> rows{
        Byte(202, 0x00, 1, SubModuleFlags), Byte(202, 0x00, 2, SubModuleFlags2),
        Byte(202, 0x01, 1, TempCompTempPoints), Byte(202, 0x01, 2, TempCompPressurePoints),
        Byte(202, 0x02, 1, LinPointCount), Byte(202, 0x03, 1, UserTrimPointCount),
        Point(202, 0x04, 4, LinCollectedPressure, n(p.lin)), Point(202, 0x04, 9, LinCalibPressure, n(p.lin)),
        Point(202, 0x05, 4, UserTrimCollectedPressure, n(p.trim)), Point(202, 0x05, 9, UserTrimCalibPressure, n(p.trim)),
        Value(202, 0x08, 4, TempCompParam1), Value(202, 0x08, 9, TempCompParam2),
        Byte(202, 0x0A, 1, OutputOptionCode), Value(202, 0x0A, 4, OutputOptionValue),
        Point(202, 0x0B, 4, TempCompCalibTemp, n(p.temps)), Point(202, 0x0B, 9, TempCompCollectedTemp, n(p.temps)),
        Matrix(p, 4, 0), Matrix(p, 9, 1), Matrix(p, 14, 2),
    };
    for (std::uint8_t k = 0; k < 3; ++k) {
        // The three values of a reply stand five bytes apart, at 4, 9 and 14, the same places the
        // matrix rows use.
        const std::uint8_t at = static_cast<std::uint8_t>(4 + 5 * k);
        // ClonePage07 reads the axis in chunks of three; ClonePage08's three values come without index.
        rows.push_back(p.seven ? Chunked(202, 0x0C, at, TempCompCalibPressure, k, kPressures)
                               : Value(202, 0x0C, at, TempCompCalibPressure + k));
    }
    // Only ClonePage08 has a sensor configuration group, and these four selectors are the ones
    // that group reads in Groups.
    if (!p.seven)
        rows.insert(rows.end(), {Byte(202, 0x40, 1, SensorParamAt), Byte(202, 0x41, 1, SensorParamA),
                                 Byte(202, 0x42, 1, SensorParamB), Byte(202, 0x44, 1, SensorParamD)});
    return rows;
}

std::vector<DecodeRow> Decoders(const Page& p) {
    // The echo pass below builds a second list instead of walking this one, since appending to a
    // vector while iterating over it would invalidate the iterators.
    std::vector<DecodeRow> rows = ConfigRows(p);
    // The write echo keeps the same fields two bytes later.
    for (const DecodeRow& r : ConfigRows(p)) rows.push_back(Echo(201, r));
    // Added after the echo pass, so the two identity bytes are decoded from command 202 alone and
    // get no row under 201.
    rows.push_back(Byte(202, 0xFF, 1, MakerIdentityByte1));
    rows.push_back(Byte(202, 0xFF, 3, MakerIdentityByte3));
    for (std::uint8_t i = 0; i < 13; ++i) rows.push_back(Plain(128, i, 1, InfoCode + i));
    rows.push_back(Plain(128, 13, 1, PvUnit));
    // Command 129 carries the first eleven codes only; InfoCode + 11 and InfoCode + 12 are filled
    // by command 128 alone.
    for (std::uint8_t i = 0; i < 11; ++i) rows.push_back(Plain(129, i, 1, InfoCode + i));
    if (p.seven) {
        // The text length moves what follows it: six characters from byte 1 put the factor at 7,
        // five put it at 6. Block must copy the same number of characters.
        rows.insert(rows.end(), {Plain(239, 1, 6, CustomUnitText), Plain(239, 7, 4, CustomUnitFactor),
                                 Plain(239, 11, 4, CustomSecondValue)});
        // Both commands carry the four settings in the same order, so either reply fills the same
        // items.
        for (const std::uint8_t c : {164, 165})
            for (std::uint8_t i = 0; i < 4; ++i) rows.push_back(Plain(c, i, 1, DisplaySetting + i));
    } else {
        rows.insert(rows.end(), {Plain(239, 1, 5, CustomUnitText), Plain(239, 6, 4, CustomUnitFactor)});
    }
    // Several commands feed one item, and the places differ between them: the sensor limits start
    // at byte 4 in command 14 but at 5 in 132, the cutoff at byte 0 in 184 but at 2 in 185. A
    // changed item has to be followed through all its rows.
    const std::vector<DecodeRow> universal{
        Plain(12, 0, 24, Message),           Plain(17, 0, 24, Message),
        Plain(13, 0, 6, Tag),                Plain(13, 6, 12, Descriptor),      Plain(13, 18, 3, Date),
        Plain(18, 0, 6, Tag),                Plain(18, 6, 12, Descriptor),      Plain(18, 18, 3, Date),
        Plain(14, 0, 3, SensorSerialNumber), Plain(14, 4, 4, UpperSensorLimit), Plain(14, 8, 4, LowerSensorLimit),
        Plain(49, 0, 3, SensorSerialNumber), Plain(132, 5, 4, UpperSensorLimit), Plain(132, 9, 4, LowerSensorLimit),
        Plain(15, 1, 1, TransferFunction),   Plain(15, 2, 1, PvUnit),           Plain(15, 3, 4, UpperRangeValue),
        Plain(15, 7, 4, LowerRangeValue),    Plain(15, 11, 4, Damping),         Plain(15, 15, 1, WriteProtect),
        Plain(35, 0, 1, PvUnit),             Plain(35, 1, 4, UpperRangeValue),  Plain(35, 5, 4, LowerRangeValue),
        Plain(34, 0, 4, Damping),            Plain(44, 0, 1, PvUnit),           Plain(47, 0, 1, TransferFunction),
        Plain(16, 0, 3, FinalAssemblyNumber), Plain(19, 0, 3, FinalAssemblyNumber),
        Plain(162, 0, 1, AlarmDirection),    Plain(163, 0, 1, AlarmDirection),  Plain(169, 0, 1, WriteProtect),
        Plain(184, 0, 1, SmallSignalCutoff), Plain(185, 2, 1, SmallSignalCutoff),
    };
    rows.insert(rows.end(), universal.begin(), universal.end());
    return rows;
}

// Where the items stand in each page's block.
struct Layout {
    std::uint16_t lin, linCalib, temps, calibTemp, collTemp, calibPressure, matrix, trim, trimColl, trimCalib,
        params, settings;
};

// Offsets are a running sum from byte 40, so a changed table size moves everything behind it. The
// last float starts at u + 76 and ends at 1036 or 496, which must agree with blockSize in Make;
// pvUnitAt there is a fixed number too.
std::vector<BlockRow> Block(const Page& p) {
    using F = Field;
    const auto n = [](int v) { return static_cast<std::uint8_t>(v); };
    // Offsets pass 255, so they need 16 bits. The casts are written out because braced
    // initialisers refuse to narrow an int that isn't constant.
    const auto o = [](int v) { return static_cast<std::uint16_t>(v); };
    std::vector<BlockRow> rows{{36, F::Byte, SubModuleFlags}, {37, F::Byte, SubModuleFlags2},
                               {38, F::Byte, LinPointCount}, {40, F::Float, LinCollectedPressure, n(p.lin)}};
    // 40 + 4 * 21 = 124 on ClonePage07, 40 + 4 * 15 = 100 on ClonePage08.
    const int linCalib = 40 + 4 * p.lin;
    const int temps = linCalib + 4 * p.lin;   // 208 / 160
    // The two count bytes take a whole four-byte slot, which keeps the float tables on multiples
    // of four. The trim count further down is given the same room.
    const int calibTemp = temps + 4;
    const int collTemp = calibTemp + 4 * p.temps;
    const int calibPressure = collTemp + 4 * p.temps;
    const int matrix = calibPressure + 4 * p.pressures;
    const int trim = matrix + 4 * p.temps * p.pressures;   // 828 / 336
    const int trimColl = trim + 4;
    const int trimCalib = trimColl + 4 * p.trim;
    const int params = trimCalib + 4 * p.trim;   // 920 / 380
    rows.insert(rows.end(), {
        {o(linCalib), F::Float, LinCalibPressure, n(p.lin)},
        {o(temps), F::Byte, TempCompTempPoints}, {o(temps + 1), F::Byte, TempCompPressurePoints},
        {o(calibTemp), F::Float, TempCompCalibTemp, n(p.temps)},
        {o(collTemp), F::Float, TempCompCollectedTemp, n(p.temps)},
        {o(calibPressure), F::Float, TempCompCalibPressure, n(p.pressures)},
        {o(trim), F::Byte, UserTrimPointCount}, {o(trimColl), F::Float, UserTrimCollectedPressure, n(p.trim)},
        {o(trimCalib), F::Float, UserTrimCalibPressure, n(p.trim)},
        {o(params), F::Float, TempCompParam1}, {o(params + 4), F::Float, TempCompParam2},
    });
    // The matrix row by row (ClonePage07 keeps 11 columns a row, ClonePage08 3).
    for (int r = 0; r < p.temps; ++r)
        rows.push_back({o(matrix + 4 * p.pressures * r), F::Float, TempCompCollectedPressure + kPressures * r,
                        n(p.pressures)});
    // Takes back exactly the rows the loop above has just added, so nothing may be appended
    // between that loop and this branch.
    if (!p.seven) {
        // ClonePage08 keeps its rows three apart in the items as in the block.
        for (int r = 0; r < p.temps; ++r) rows.pop_back();
        // One run of 24 floats works because the items are packed in threes: row 2, k = 1 is item
        // 7 and stands at byte 240 + 28 = 268.
        rows.push_back({o(matrix), F::Float, TempCompCollectedPressure, n(p.temps * p.pressures)});
    }
    int at = params + 8;
    if (!p.seven) {
        rows.insert(rows.end(), {{o(at), F::Byte, SensorParamAt}, {o(at + 1), F::Byte, SensorParamA},
                                 {o(at + 2), F::Byte, SensorParamB}, {o(at + 3), F::Byte, SensorParamD}});
        // The four sensor bytes move the output option from 388 to 392, still a multiple of four
        // for the float that follows it.
        at += 4;
    }
    // 928 / 392: the output option, then the settings and the universal fields.
    rows.insert(rows.end(), {{o(at), F::Byte, OutputOptionCode}, {o(at + 4), F::Float, OutputOptionValue},
                             {o(at + 8), F::Byte, SmallSignalCutoff}, {o(at + 9), F::Byte, AlarmDirection},
                             {o(at + 10), F::Byte, WriteProtect}});
    int info = at + 11;
    if (p.seven) {
        // The block's order is 0, 2, 1, 3, while commands 164 and 165 deliver 0, 1, 2, 3; the
        // offsets here can't be derived by counting up.
        rows.insert(rows.end(), {{o(at + 11), F::Byte, DisplaySetting}, {o(at + 12), F::Byte, DisplaySetting + 2},
                                 {o(at + 13), F::Byte, DisplaySetting + 1}, {o(at + 14), F::Byte, DisplaySetting + 3}});
        info += 4;
    }
    // 943 + 13 and 403 + 13 both give a multiple of four, which the 32-bit fields behind it rely
    // on. A settings byte added before this point would shift them off it.
    const int u = info + 13;   // 956 / 416
    // Eleven codes are copied as one run, then the thirteenth on its own; the byte at info + 11
    // gets no field.
    rows.insert(rows.end(), {
        {o(info), F::Byte, InfoCode, 11, 1}, {o(info + 12), F::Byte, InfoCode + 12},
        {o(u), F::U32, SensorSerialNumber}, {o(u + 4), F::Byte, TransferFunction}, {o(u + 5), F::Byte, PvUnit},
        {o(u + 8), F::Float, UpperRangeValue}, {o(u + 12), F::Float, LowerRangeValue}, {o(u + 16), F::Float, Damping},
        {o(u + 20), F::U32, FinalAssemblyNumber}, {o(u + 24), F::Raw, Tag, 1, 0, 6},
        {o(u + 30), F::Raw, Descriptor, 1, 0, 12}, {o(u + 42), F::Raw, Message, 1, 0, 24},
        {o(u + 66), F::Raw, Date, 1, 0, 3}, {o(u + 72), F::Float, UpperSensorLimit},
        {o(u + 76), F::Float, LowerSensorLimit},
        {19, F::Raw, CustomUnitText, 1, 0, static_cast<std::uint8_t>(p.seven ? 6 : 5)},
        {28, F::Float, CustomUnitFactor},
    });
    if (p.seven) rows.push_back({32, F::Float, CustomSecondValue});
    return rows;
}

// The arguments come in another order than the structure's members: shareExtra is passed before
// enableBit but stored last. An enableBit of -1 is what groups get that name no function bit.
ReadProgram Reads(std::vector<ReadStep> steps, int shareExtra = 0, int enableBit = -1) {
    return ReadProgram{std::move(steps), static_cast<std::int8_t>(enableBit), 0, static_cast<std::int8_t>(shareExtra)};
}

std::vector<Group> Groups(const Page& p) {
    const ReadProgram range = Reads({{14}, {15}});
    // The point count (0x02) has to come before the points (0x04), because the second step repeats
    // by rN, which is filled from the first reply. Temperature compensation and user trim follow
    // the same order.
    const ReadProgram lin = Reads({{202, 5, 0x02}, {202, 5, 0x04, 0, 0, Var(rN)}}, 0, 0);
    // ClonePage07 reads the matrix in chunks of three; ClonePage08 a row in one reply.
    const ReadProgram temp =
        p.seven ? Reads({{202, 5, 0x01},
                         {202, 5, 0x08},
                         {202, 5, 0x0B, 0, 0, Var(rA)},
                         {202, 5, 0x0C, 0, 0, Var(rC)},
                         {202, 5, 0x0D, 0, 0, Var(rA), Var(rC)}},
                        -1, 1)
                : Reads({{202, 5, 0x01},
                         {202, 5, 0x08},
                         {202, 5, 0x0B, 0, 0, Var(rA)},
                         {202, 5, 0x0C, 0, 0, Var(rC)},
                         {202, 5, 0x0D, 0, 0, Var(rA)}},
                        -1, 1);
    const ReadProgram trim = Reads({{202, 5, 0x03}, {202, 5, 0x05, 0, 0, Var(rM)}}, 0, 2);
    const ReadProgram basic = Reads({{15}, {164}, {184}, {162}, {202, 5, 0x00}, {202, 5, 0x0A}});
    const ReadProgram info = Reads({{128}, {12}, {13}, {16}});
    std::vector<Group> g;
    // The ids are used again in Make: 13000 places the row in the dialog and 13070 picks its
    // caption. A group whose id changes here needs the change there too.
    g.push_back({0, 13000, 13070, "CHK1", 13045, 13053, 13061, "量程设置", range, {}});
    if (!p.seven)
        g.push_back({1, 13003, 13071, "CHK3", 13046, 13054, 13062, "传感器配置",
                     Reads({{14}, {202, 5, 0x42}, {202, 5, 0x41}, {202, 5, 0x44}, {202, 5, 0x40}}), {}});
    // The sensor group takes index 1 on ClonePage08 and pushes the rest up by one. ClonePage07
    // ends with a custom function group at 6 instead, so both pages number their groups 0 to 6.
    const int k = p.seven ? 1 : 2;   // the index of the linearisation group
    g.push_back({k, 13002, 13072, "CHK2", 13047, 13055, 13063, "线性化", lin, {}});
    g.back().read.enableBit = 0;
    g.push_back({k + 1, 13004, 13073, "CHK4", 13048, 13056, 13064, "温度补偿", temp, {}});
    g.push_back({k + 2, 13005, 13074, "CHK5", 13049, 13057, 13065, "用户校准", trim, {}});
    g.push_back({k + 3, 13008, 13075, "CHK8", 13050, 13058, 13066, "基本设置", basic, {}});
    g.push_back({k + 4, 13007, 13076, "CHK7", 13051, 13059, 13067, "仪表信息", info, {}});
    if (p.seven)
        g.push_back({6, 13009, 13077, "CHK9", 13052, 13060, 13068, "自定义功能", Reads({{202, 5, 0x00}, {239, 2}}), {}});
    return g;
}

Variant Make(const Page& p) {
    Variant v;
    // Both pages carry the same page id, so it can't tell them apart; the model text can.
    v.pageId = "ClonePage05";
    v.modelText = p.seven ? "Z4917A3" : "H461T";
    v.displayLines = p.seven;
    v.fileNameFormat = p.seven ? "H4917S" : "H461T";
    v.iniSection = "CLONE_CONFIG";
    v.blockSize = p.seven ? 1036 : 496;
    v.manufacturer = 0x5C3D;
    v.deviceType = 0xB711;
    v.groups = Groups(p);
    // The full enum on both pages, since ClonePage08 uses the same ids even though it leaves the
    // ends of the table runs unused.
    v.itemCount = ItemCount;
    v.functionFlags = SubModuleFlags;
    v.decoders = Decoders(p);
    // The last two entries are item ids, byte 3 before byte 1. Swapping them would still compile.
    v.head = {8, 10, 12, 16, 17, 18, MakerIdentityByte3, MakerIdentityByte1};
    v.block = Block(p);
    const auto n = [](int x) { return static_cast<std::uint8_t>(x); };
    // The entries stand in the order of ReadVar, and Var(rC) in Groups means the fourth one. That
    // entry has no item of its own: it is derived from rB and 3, as eleven pressure points take
    // four chunks and three take one.
    v.readCounts = {{LinPointCount, n(p.seven ? 2 : 0), n(p.lin), n(p.seven ? 2 : p.lin)},
                    {TempCompTempPoints, 2, n(p.temps), 2},
                    {TempCompPressurePoints, 1, n(p.pressures), 1},
                    {0, 0, 0, 0, rB, 3},
                    {UserTrimPointCount, 2, n(p.trim), 2}};
    // Every table is read by the count its group has just read (ClonePage08's
    // linearisation: as many points as the device told, at most its 15), so
    // the block's count and points always belong together.
    v.readCustomUnit = true;
    // This is u + 5 from Block, 956 + 5 or 416 + 5, and has to move whenever the layout does.
    v.pvUnitAt = static_cast<std::int16_t>(p.seven ? 961 : 421);
    v.pvUnits = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 237, 238, 239, 240, 241, 242, 49, 48, 45, 44, 47,
                 32, 33, 253};
    v.customUnitFamily = static_cast<std::uint8_t>(p.seven ? page::CustomUnitFamily::SixCharText
                                                           : page::CustomUnitFamily::FiveCharWithCode);
    // ClonePage08's block holds the record's text and factor, and its
    // write's factors divide by none of the values: the code byte and the
    // value after them are kept.
    if (!p.seven) v.customUnitTailUsed = 0;
    v.constructionLayout = static_cast<std::uint8_t>(page::ConstructionLayout::Base);
    if (p.seven) {
        v.enterCustomUnit = true;
        // Selectors 0x02, 0x01 and 0x03 are those under which ConfigRows decodes the same counts.
        v.enterCounts = {{0, 0x02, {LinPointCount}},
                         {1, 0x01, {TempCompTempPoints, TempCompPressurePoints}},
                         {2, 0x03, {UserTrimPointCount}}};
    } else {
        v.enterSteps = 2;
        v.quickHandshakeMs = 100;
        v.enterFunctionFlags = false;
    }
    // The dialog: ClonePage05's sections, the range alone under the first on
    // ClonePage07 (which has no sensor configuration), no additional
    // functions on ClonePage08.
    const int d = p.seven ? -18 : 0;
    // Leaving out the sensor row frees 18 units, so on ClonePage07 all below 60 moves up: 104
    // becomes 86 and 210 becomes 192. Pass the unshifted position; one that is already shifted
    // would move twice.
    const auto y = [d](int at) { return at <= 60 ? at : at + d; };
    v.sections = {{13016, 60, "传感器配置:"}, {13025, y(96), nullptr}, {13017, y(104), "制造商校准:"},
                  {13026, y(158), nullptr},   {13018, y(166), "出厂设置:"}};
    v.rows = {{13000, 60}, {13002, y(104)}, {13004, y(122)}, {13005, y(140)}, {13008, y(166)}, {13007, y(184)}};
    if (p.seven) {
        v.sections.push_back({13027, y(202), nullptr});
        v.sections.push_back({13019, y(210), "附加功能:"});
        v.rows.push_back({13009, y(210)});
    } else {
        // Position 78 is free only here, where nothing is shifted; on ClonePage07 the line from 96
        // lands on it.
        v.rows.push_back({13003, 78});
    }
    // Group captions go by the second id of each group, 13070 and up. Section headings go by their
    // section id and carry the additional true.
    v.captions = WithCommonCaptions({{13070, "range"},
                                      {13072, "linearization"},
                                      {13073, "temp_comp"},
                                      {13074, "user_trim"},
                                      {13075, "basic_set"},
                                      {13076, "informations"},
                                      {13016, "snsr_config", true},
                                      {13017, "manu_trim", true},
                                      {13018, "factory_set", true}});
    if (p.seven) {
        v.captions.push_back({13077, "custom_func"});
        v.captions.push_back({13019, "ext_func", true});
    } else {
        v.captions.push_back({13071, "snsr_config"});
    }
    // Comes last, so that the driver is handed a variant whose groups, decoders and block are
    // already filled in.
    ApplyWriteDriver(v, p.seven ? DriverPage::P07 : DriverPage::P08);
    return v;
}

}  // namespace page07_08

// Built on the first call and kept until the program ends, so callers may hold on to the
// reference. Later calls return the same object.
const Variant& ClonePage07() {
    static const Variant v = page07_08::Make(page07_08::kPage07);
    return v;
}

const Variant& ClonePage08() {
    static const Variant v = page07_08::Make(page07_08::kPage08);
    return v;
}

}  // namespace clonepage
