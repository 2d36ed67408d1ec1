// ClonePage05: the Z4917U4 pressure transmitters (5C3D/B711), eight groups,
// a block of 1216 bytes.  Its tables are the largest of the pressure family
// (15 linearisation points, 11 by 15 temperature compensation points, 15
// user trim points); the sensor limits travel in kilopascal, the custom unit
// in its six-character form.  The groups, requests and frames over any
// layout of the family are here too (clone/pressure_pages.h).  Data only.
#include "clone/pressure_pages.h"
#include "clone/tables.h"
#include "clone/write_driver.h"

#include "common/shared_decoders.h"
#include "common/unit_conversion.h"

#include <array>
#include <map>
#include <mutex>

namespace clonepage {

namespace page05 {

using namespace tables;

// Items, sized for the largest tables of the family.
enum Item : ItemId {
    // Ids run on by one, and a name followed by "base + n" leaves n ids to the table before it.
    // LinCollectedPressure is 9, so its 15 points take 9 to 23 and LinCalibPressure starts at 24.
    // The decoders and block rows address a point as the table's first id plus its index, so an
    // item put in the middle of a table would be overwritten by its points.
    MakerIdentityByte1, MakerIdentityByte3, CustomUnitText, CustomUnitFactor, CustomSecondValue, MediumDensity,
    SubModuleFlags, SubModuleFlags2, LinPointCount, LinCollectedPressure, LinCalibPressure = LinCollectedPressure + 15,
    // The spacing sets the upper bound of a layout: 11 rows, 15 columns and 15 user trim points,
    // the matrix taking 11 * 15 = 165 ids. A layout with more rows than 11 would spill its
    // temperatures into the ids of the next table.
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

// Fixed for the whole family, unlike the rows, columns and user trim points, which come from the
// layout.
constexpr std::uint8_t kLinearisationPoints = 15;

// Count variables of the read side and of the write side.
enum ReadVar : int { rN, rA, rB, rE, rM };
// Each value is the position of its count in writeCounts, as ReadVar's values are positions in
// readCounts: 0 linearisation points, 1 rows, 2 columns, 3 blocks of three columns, 4 user trim
// points. The order here and in those two lists must change together.
enum WriteVar : int { wN, wA, wB, wE, wM };

// Where a layout puts each field: the point tables follow the function
// flags, each table's size placing the next; the settings follow the
// temperature compensation parameters in one run.
struct Offsets {
    // Every offset is built on those before it. With the layout of ClonePage05 (flags at 36, 11
    // rows, 15 columns, 15 user points) the linearisation tables start at 40 and 100, the counts
    // at 160, the temperatures at 164 and 208, the pressures at 252, the matrix at 312, the user
    // trim count at 972, its tables at 976 and 1036, the parameters at 1096 and the settings at
    // 1104.
    explicit Offsets(const PressureLayout& l)
        : layout(l),
          flags(l.flagsAt),
          flags2(flags + 1),
          linCount(flags + 2),
          linCollected(flags + 4),
          linCalib(linCollected + 4 * kLinearisationPoints),
          compCounts(linCalib + 4 * kLinearisationPoints),
          calibTemp(compCounts + 4),
          collectedTemp(calibTemp + 4 * l.rows),
          calibPressure(collectedTemp + 4 * l.rows),
          matrix(calibPressure + 4 * l.columns),
          userCount(matrix + 4 * l.rows * l.columns),
          userCollected(userCount + 4),
          userCalib(userCollected + 4 * l.userPoints),
          params(userCalib + 4 * l.userPoints),
          settings(params + 8) {}
    // A field of the settings run: its distance from the sensor parameters.
    int S(int distance) const { return settings + distance; }
    // The write puts take signed 16-bit offsets, where -1 stands for no place in the block.
    std::int16_t S16(int distance) const { return static_cast<std::int16_t>(S(distance)); }

    // Members are initialised in the order they are declared, not in the order of the
    // constructor's list. Since the offsets are computed from one another, moving a declaration
    // ahead of one it depends on would make it read an uninitialised value. The layout is held as
    // a copy.
    PressureLayout layout;
    int flags, flags2, linCount, linCollected, linCalib, compCounts, calibTemp, collectedTemp, calibPressure, matrix,
        userCount, userCollected, userCalib, params, settings;
};

// The settings run, by distance from its start.
enum Setting : int {
    // Distances in bytes. kTag and kDescriptor must stay adjacent (56 + 6 = 62), because
    // Information copies both with a single 18-byte put. kLowerLimit must stay the last field,
    // because the block size is taken from its end.
    kSensorAt = 0, kSensorA = 1, kSensorB = 2, kSensorD = 3, kOutputCode = 4, kOutputValue = 8, kCutOff = 12,
    kAlarm = 13, kWriteProtect = 14, kDisplay = 15, kInfo = 19, kInfo12 = 31, kSerial = 32, kTransfer = 36,
    kPv = 37, kUpperRange = 40, kLowerRange = 44, kDamping = 48, kFinalAssembly = 52, kTag = 56, kDescriptor = 62,
    kMessage = 74, kDate = 98, kUpperLimit = 104, kLowerLimit = 108,
};

// Narrows without a range check, so the caller must pass an offset that fits; the largest one of
// ClonePage05 is 1212.
std::int16_t I16(int v) { return static_cast<std::int16_t>(v); }
// Narrows without a check as well. The largest values passed for ClonePage05 are the 165 matrix
// elements and the 60-byte matrix row; a value above 255 would wrap silently.
std::uint8_t U8(int v) { return static_cast<std::uint8_t>(v); }

// The sensor limits go to the instrument in kilopascal: the standard
// factors, the custom unit by its reciprocal rounded to a single, the
// length units divided by the second (or, with three values, the third)
// custom value as the page holds it (the framework's items of 239).
constexpr page::PressureFactorBuild kSecondValueBuild{page::PressureFactorTable::Standard,
                                                      page::CustomUnitRule::ReciprocalSingle,
                                                      page::LengthDivisorRule::Current,
                                                      page::LengthDivisorItem::Second};
// RangeOf picks this one for layouts with threeValueUnit set, the other for the rest.
constexpr page::PressureFactorBuild kThirdValueBuild{page::PressureFactorTable::Standard,
                                                     page::CustomUnitRule::ReciprocalSingle,
                                                     page::LengthDivisorRule::Current,
                                                     page::LengthDivisorItem::Third};

// --- decode rows ---------------------------------------------------------------------------

// 202's tables of three floats per block: element 3b + k, the block at data
// byte 1 (and for the matrix the row at 1, the block at 2).
DecodeRow Triple(std::uint8_t at, ItemId item, std::uint8_t k, const PressureLayout& l) {
    // The count is in elements, not blocks. Block 2 with k = 1 gives 3 * 2 + 1 = 7, the eighth
    // calibration pressure.
    DecodeRow r = Value(202, 0x0C, at, item);
    r.count = l.columns;
    r.indexAt = 1;
    r.stride = 3;
    r.add = k;
    return r;
}
// The element is row * columns + 3 * block + k: with 15 columns, row 2, block 1 and k = 0 give 33.
// Rows are packed by the layout's own column count, not by the 15 the items are sized for, because
// Block takes the matrix as one run of rows * columns floats.
DecodeRow MatrixTriple(std::uint8_t at, ItemId item, std::uint8_t k, const PressureLayout& l) {
    DecodeRow r = Value(202, 0x0D, at, item);
    r.count = U8(l.rows * l.columns);
    r.indexAt = 1;
    r.stride = l.columns;
    r.index2At = 2;
    r.subStride = 3;
    r.add = k;
    // The column count goes along as the limit inside a row, since an index of 3 * block + k that
    // reaches it would belong to the next row's elements.
    r.subLimit = l.columns;
    return r;
}

// Rows for the replies to 202, which Decoders also uses as the source of the 201 echoes. Values
// lie at data bytes 4, 9 and 14 because a slot is a unit byte followed by a four-byte float; this
// is the layout Slotted writes, less the two bytes by which 201 is shifted.
std::vector<DecodeRow> ConfigRows(const PressureLayout& l) {
    std::vector<DecodeRow> rows{
        Byte(202, 0xFF, 1, MakerIdentityByte1), Byte(202, 0xFF, 3, MakerIdentityByte3),
        Byte(202, 0x00, 1, SubModuleFlags), Byte(202, 0x00, 2, SubModuleFlags2),
        Byte(202, 0x01, 1, TempCompTempPoints), Byte(202, 0x01, 2, TempCompPressurePoints),
        Byte(202, 0x02, 1, LinPointCount), Byte(202, 0x03, 1, UserTrimPointCount),
        Point(202, 0x04, 4, LinCollectedPressure, kLinearisationPoints), Point(202, 0x04, 9, LinCalibPressure, kLinearisationPoints),
        Point(202, 0x05, 4, UserTrimCollectedPressure, l.userPoints),
        Point(202, 0x05, 9, UserTrimCalibPressure, l.userPoints),
        Value(202, 0x06, 4, Sel6Value1), Value(202, 0x06, 9, Sel6Value2),
        Value(202, 0x07, 4, Sel7Value1), Value(202, 0x07, 9, Sel7Value2),
        Value(202, 0x08, 4, TempCompParam1), Value(202, 0x08, 9, TempCompParam2),
        Value(202, 0x09, 4, Sel9Value), Byte(202, 0x0A, 1, OutputOptionCode), Value(202, 0x0A, 4, OutputOptionValue),
        Point(202, 0x0B, 4, TempCompCalibTemp, l.rows), Point(202, 0x0B, 9, TempCompCollectedTemp, l.rows),
        Byte(202, 0x40, 1, SensorParamAt), Byte(202, 0x41, 1, SensorParamA), Byte(202, 0x42, 1, SensorParamB),
        Byte(202, 0x44, 1, SensorParamD),
    };
    // k = 0, 1, 2 gives the data bytes 4, 9 and 14, one float of the block each.
    for (std::uint8_t k = 0; k < 3; ++k) {
        const auto at = static_cast<std::uint8_t>(4 + 5 * k);
        rows.push_back(Triple(at, TempCompCalibPressure, k, l));
        rows.push_back(MatrixTriple(at, TempCompCollectedPressure, k, l));
    }
    return rows;
}

// Gathers the rows for read replies and write echoes alike, so that a successful write refreshes
// the same items a read fills. Command 15 and the write 35, for example, both end in
// UpperRangeValue, at their own byte positions.
std::vector<DecodeRow> Decoders(const PressureLayout& l) {
    std::vector<DecodeRow> rows = ConfigRows(l);
    // The write echo of 201 keeps the same fields two bytes later, except
    // that its selectors 6 and 7 land in each other's items.
    for (DecodeRow r : ConfigRows(l)) {
        // On the write side 0xFF is the sub-command of a closing frame with zero operands. Echoed
        // through this row, its zero would replace the maker identity byte that 202 read.
        if (r.selector == 0xFF) continue;
        // The four items are consecutive in the enum, so the difference is 2 and moves both values
        // of a selector: Sel6Value1 becomes Sel7Value1 and Sel6Value2 becomes Sel7Value2.
        // Separating them in the enum would break this shift.
        if (r.selector == 0x06) r.item += Sel7Value1 - Sel6Value1;
        else if (r.selector == 0x07) r.item -= Sel7Value1 - Sel6Value1;
        rows.push_back(Echo(201, r));
    }
    // 128 carries 13 codes, 129 just the first 11; the last two items are filled from 128 alone.
    for (std::uint8_t i = 0; i < 13; ++i) rows.push_back(Plain(128, i, 1, InfoCode + i));
    for (std::uint8_t i = 0; i < 11; ++i) rows.push_back(Plain(129, i, 1, InfoCode + i));
    // The same reply is cut in two ways. With five characters the factor starts at byte 6 and a
    // density follows at 16; with six characters the factor starts at 7 and there is no density.
    // Reading one form with the other's rows would take the factor from the wrong bytes. Block and
    // CustomFunctions branch on the same flag.
    if (l.threeValueUnit) {
        for (const DecodeRow& r : {Plain(239, 1, 5, CustomUnitText), Plain(239, 6, 4, CustomUnitFactor),
                                   Plain(239, 11, 4, CustomSecondValue), Plain(239, 16, 4, MediumDensity)})
            rows.push_back(r);
    } else {
        for (const DecodeRow& r : {Plain(239, 1, 6, CustomUnitText), Plain(239, 7, 4, CustomUnitFactor),
                                   Plain(239, 11, 4, CustomSecondValue)})
            rows.push_back(r);
    }
    // Commands in pairs such as 12 and 17, 13 and 18 or 16 and 19 fill the same items from the
    // same bytes. 184 and 185 differ: the write frame has the cutoff at byte 2, so its echo is
    // read from there. In 128 the Sel7 value comes before the Sel6 value.
    const std::vector<DecodeRow> plain{
        Plain(128, 13, 1, PvUnit),          Plain(128, 14, 4, Sel7Value1),
        Plain(128, 18, 4, Sel6Value1),      Plain(12, 0, 24, Message),
        Plain(17, 0, 24, Message),          Plain(13, 0, 6, Tag),
        Plain(13, 6, 12, Descriptor),       Plain(13, 18, 3, Date),
        Plain(18, 0, 6, Tag),               Plain(18, 6, 12, Descriptor),
        Plain(18, 18, 3, Date),             Plain(14, 0, 3, SensorSerialNumber),
        Plain(14, 4, 4, UpperSensorLimit),  Plain(14, 8, 4, LowerSensorLimit),
        Plain(49, 0, 3, SensorSerialNumber), Plain(15, 1, 1, TransferFunction),
        Plain(15, 2, 1, PvUnit),            Plain(15, 3, 4, UpperRangeValue),
        Plain(15, 7, 4, LowerRangeValue),   Plain(15, 11, 4, Damping),
        Plain(15, 15, 1, WriteProtect),     Plain(34, 0, 4, Damping),
        Plain(35, 0, 1, PvUnit),            Plain(35, 1, 4, UpperRangeValue),
        Plain(35, 5, 4, LowerRangeValue),   Plain(44, 0, 1, PvUnit),
        Plain(47, 0, 1, TransferFunction),  Plain(16, 0, 3, FinalAssemblyNumber),
        Plain(19, 0, 3, FinalAssemblyNumber), Plain(162, 0, 1, AlarmDirection),
        Plain(163, 0, 1, AlarmDirection),   Plain(169, 0, 1, WriteProtect),
        Plain(184, 0, 1, SmallSignalCutoff), Plain(185, 2, 1, SmallSignalCutoff),
    };
    rows.insert(rows.end(), plain.begin(), plain.end());
    // Items keep the order of the wire. The change of places between settings 1 and 2 belongs to
    // the block alone: Block stores them exchanged and the 165 frame of BasicSettings exchanges
    // them back.
    for (std::uint8_t i = 0; i < 4; ++i) {
        rows.push_back(Plain(164, i, 1, DisplaySetting + i));
        rows.push_back(Plain(165, i, 1, DisplaySetting + i));
    }
    return rows;
}

// Places the items in the block that the write programs later take their values from. A field
// moved here without its put in the write program, or the reverse, would send the wrong bytes to
// the instrument. The text and factor of the custom unit precede the flags and keep the fixed
// offsets 19 and 28 in both forms.
std::vector<BlockRow> Block(const Offsets& o) {
    using F = Field;
    const PressureLayout& l = o.layout;
    // Braced rows do not accept a narrowing from int, hence the explicit cast.
    auto at = [](int offset) { return static_cast<std::uint16_t>(offset); };
    std::vector<BlockRow> rows{
        {19, F::Raw, CustomUnitText, 1, 4, U8(l.threeValueUnit ? 5 : 6)},
        {28, F::Float, CustomUnitFactor},
        {at(l.secondValueAt), F::Float, CustomSecondValue},
        {at(o.flags), F::Byte, SubModuleFlags},
        {at(o.flags2), F::Byte, SubModuleFlags2},
        {at(o.linCount), F::Byte, LinPointCount},
        {at(o.linCollected), F::Float, LinCollectedPressure, kLinearisationPoints},
        {at(o.linCalib), F::Float, LinCalibPressure, kLinearisationPoints},
        {at(o.compCounts), F::Byte, TempCompTempPoints},
        {at(o.compCounts + 1), F::Byte, TempCompPressurePoints},
        {at(o.calibTemp), F::Float, TempCompCalibTemp, l.rows},
        {at(o.collectedTemp), F::Float, TempCompCollectedTemp, l.rows},
        {at(o.calibPressure), F::Float, TempCompCalibPressure, l.columns},
        {at(o.matrix), F::Float, TempCompCollectedPressure, U8(l.rows * l.columns)},
        {at(o.userCount), F::Byte, UserTrimPointCount},
        {at(o.userCollected), F::Float, UserTrimCollectedPressure, l.userPoints},
        {at(o.userCalib), F::Float, UserTrimCalibPressure, l.userPoints},
        {at(o.params), F::Float, TempCompParam1},
        {at(o.params + 4), F::Float, TempCompParam2},
        {at(o.S(kSensorAt)), F::Byte, SensorParamAt},
        {at(o.S(kSensorA)), F::Byte, SensorParamA},
        {at(o.S(kSensorB)), F::Byte, SensorParamB},
        {at(o.S(kSensorD)), F::Byte, SensorParamD},
        {at(o.S(kOutputCode)), F::Byte, OutputOptionCode},
        {at(o.S(kOutputValue)), F::Float, OutputOptionValue},
        {at(o.S(kCutOff)), F::Byte, SmallSignalCutoff},
        {at(o.S(kAlarm)), F::Byte, AlarmDirection},
        {at(o.S(kWriteProtect)), F::Byte, WriteProtect},
        // The display settings in the order 0, 2, 1, 3.
        {at(o.S(kDisplay)), F::Byte, DisplaySetting},
        {at(o.S(kDisplay + 1)), F::Byte, DisplaySetting + 2},
        {at(o.S(kDisplay + 2)), F::Byte, DisplaySetting + 1},
        {at(o.S(kDisplay + 3)), F::Byte, DisplaySetting + 3},
        {at(o.S(kInfo)), F::Byte, InfoCode, 11, 1},
        {at(o.S(kInfo12)), F::Byte, InfoCode + 12},
        {at(o.S(kSerial)), F::U32, SensorSerialNumber},
        {at(o.S(kTransfer)), F::Byte, TransferFunction},
        {at(o.S(kPv)), F::Byte, PvUnit},
        {at(o.S(kUpperRange)), F::Float, UpperRangeValue},
        {at(o.S(kLowerRange)), F::Float, LowerRangeValue},
        {at(o.S(kDamping)), F::Float, Damping},
        {at(o.S(kFinalAssembly)), F::U32, FinalAssemblyNumber},
        {at(o.S(kTag)), F::Raw, Tag, 1, 4, 6},
        {at(o.S(kDescriptor)), F::Raw, Descriptor, 1, 4, 12},
        {at(o.S(kMessage)), F::Raw, Message, 1, 4, 24},
        {at(o.S(kDate)), F::Raw, Date, 1, 4, 3},
        {at(o.S(kUpperLimit)), F::Float, UpperSensorLimit},
        {at(o.S(kLowerLimit)), F::Float, LowerSensorLimit},
    };
    // A negative densityAt means the layout has no density. Without this test the cast would turn
    // -1 into offset 65535.
    if (l.densityAt >= 0) rows.push_back({at(l.densityAt), F::Float, MediumDensity});
    return rows;
}

// --- frames --------------------------------------------------------------------------------

WriteStep Maker(std::vector<Put> puts) { return {201, 20, std::move(puts)}; }
// A frame of sub-command `sub` with both operands 0, the rest as it stands
// (or, with `zeros`, cleared up to the end).
WriteStep Closing(std::uint8_t sub, int pauseMs = 0, std::uint8_t zeros = 2) {
    // The zeros start at byte 3, so the default of 2 clears the two operands and 17 clears bytes 3
    // to 19, the rest of the 20-byte frame. The pause is in milliseconds.
    return {201, 20, {C(2, sub), C(3, 0, zeros)}, Fixed(1), Fixed(1), pauseMs};
}
// Its reply supplies the current configuration bytes to the RB puts of the frame after it, so it
// must come before that frame. Without it the bits other groups own could not be preserved.
WriteStep ReadFlags() {
    WriteStep s{202, 5, {C(2, 0x00), C(3, 0, 2)}};
    s.readBack = true;
    return s;
}
// The configuration bytes written back: A keeping `keep` and setting `set`,
// B taking the bits `fromMask` of the block's second flag byte.
WriteStep Flags(const Offsets& o, std::uint8_t keep, std::uint8_t set, std::uint8_t fromMask, bool zeroTail = false) {
    // The first byte is (A & keep) | set: A = 0x3F with keep 0xC6 and set 0x01 gives 0x07. The
    // second is B without the mask's bits, joined with those bits from the block: B = 0x30, mask
    // 0x0C and a block byte of 0x0F give 0x30 | 0x0C = 0x3C. The instrument's bits outside the
    // masks survive.
    WriteStep s = Maker({C(2, 0x00), RB(3, 0, keep, set),
                         RB(4, 1, static_cast<std::uint8_t>(~fromMask), 0, I16(o.flags2), fromMask)});
    // Clears bytes 5 to 19, the remainder of the 20-byte frame.
    if (zeroTail) s.puts.push_back(C(5, 0, 15));
    return s;
}
// Three value slots after the operands: a unit byte and a float each.
WriteStep Slotted(std::vector<Put> head, std::uint8_t unit, std::array<int, 3> at, int stride, int stride2,
                  std::uint8_t lastUnit, Bound loop, Bound loop2 = Fixed(1)) {
    // Slots begin at bytes 5, 10 and 15. A pass moves the offsets by stride for the first loop and
    // stride2 for the second. For the matrix of ClonePage05, row 2 and block 1 put the first slot
    // at 312 + 2 * 60 + 12 = 444, which is element 33, the same one MatrixTriple decodes.
    const std::vector<Put> slots{C(5, unit),
                                 F(6, I16(at[0]), U8(stride), U8(stride2)),
                                 C(10, unit),
                                 F(11, I16(at[1]), U8(stride), U8(stride2)),
                                 C(15, lastUnit),
                                 F(16, I16(at[2]), U8(stride), U8(stride2))};
    head.insert(head.end(), slots.begin(), slots.end());
    return {201, 20, std::move(head), loop, loop2};
}
// A point of a table: its index from the loop, two values in `unit`.
WriteStep PointOf(std::uint8_t sub, std::uint8_t unit, int a, int b, int countVar) {
    // Both tables advance four bytes per pass, so index 3 of the ClonePage05 linearisation takes
    // its floats at 52 and 112. The third slot has no block value and the unit 0.
    return Slotted({C(2, sub), L(3), C(4, 0)}, unit, {a, b, -1}, 4, 0, 0, Var(countVar));
}
// Used when the group's function is off in the block. The mask clears the function's own bit and
// bits 3 to 5 of the first byte, the same keep mask its enabling program uses; the second byte
// goes back as read. With 0xC6, 0x07 becomes 0x06. No points are sent, so there is nothing to
// check.
WriteProgram Disable(std::uint8_t mask) {
    return {{}, {ReadFlags(), Maker({C(2, 0x00), RB(3, 0, mask, 0), RB(4, 1, 0xFF, 0)}), Closing(0xFF)}};
}

// The point count goes out before the points, and the function's bit is set after them, so the
// function is switched on with its table already sent. The checks hold the count to 2 to 15 and
// look at the order of as many values as wN says.
WriteProgram Linearisation(const Offsets& o) {
    return {{Count("err_line_pts_unreason", I16(o.linCount), 2, kLinearisationPoints),
             Order("err_linearization_coll_press_unreasonable", I16(o.linCollected), wN),
             Order("err_linearization_calib_press_unreasonable", I16(o.linCalib), wN)},
            {Maker({C(2, 0x02), V(3, wN), C(4, 0)}), PointOf(0x04, 12, o.linCollected, o.linCalib, wN), ReadFlags(),
             Flags(o, 0xC6, 0x01, 0x01), Closing(0xFA), Closing(0xFF)}};
}

WriteProgram TempCompensation(const Offsets& o) {
    const PressureLayout& l = o.layout;
    // Bytes from one matrix row to the next, 60 with 15 columns. It is the stride of both the
    // order check and the row loop, and has to fit the eight bits it is cast to.
    const int row = 4 * l.columns;
    return {{Count("err_temp_pts_unreason", I16(o.compCounts), 2, l.rows),
             Count("err_pres_pts_unreason", I16(o.compCounts + 1), 1, l.columns),
             Order("err_temptrim_calib_press_unreasonable", I16(o.calibPressure), wB),
             Order("err_temptrim_calib_temp_unreasonable", I16(o.calibTemp), wA),
             Order("err_temptrim_coll_temp_unreasonable", I16(o.collectedTemp), wA),
             Order("err_temptrim_coll_press_unreasonable", I16(o.matrix), wB, wA, U8(row))},
            {Maker({C(2, 0x01), V(3, wA), V(4, wB)}), PointOf(0x0B, 32, o.calibTemp, o.collectedTemp, wA),
             Slotted({C(2, 0x0C), L(3), C(4, 0)}, 12, {o.calibPressure, o.calibPressure + 4, o.calibPressure + 8}, 12,
                     0, 12, Var(wE)),
             Slotted({C(2, 0x0D), L(3), L2(4)}, 12, {o.matrix, o.matrix + 4, o.matrix + 8}, row, 12, 12, Var(wA),
                     Var(wE)),
             Slotted({C(2, 0x08), C(3, 0, 2)}, 0, {o.params, o.params + 4, -1}, 0, 0, 0, Fixed(1)), ReadFlags(),
             Flags(o, 0xC5, 0x02, 0x0C, true), Closing(0xF9, 1500, 17), Closing(0xFE, 1500, 17),
             Closing(0xFF, 0, 17)}};
}

// The same sequence as Linearisation with its own count, sub-commands and bits: function bit 2 in
// the first byte, bit 1 of the block's second flag byte.
WriteProgram UserTrim(const Offsets& o) {
    return {{Count("err_user_pts_unreason", I16(o.userCount), 2, o.layout.userPoints),
             Order("err_usertrim_coll_press_unreasonable", I16(o.userCollected), wM),
             Order("err_usertrim_calib_press_unreasonable", I16(o.userCalib), wM)},
            {Maker({C(2, 0x03), V(3, wM), C(4, 0)}), PointOf(0x05, 12, o.userCollected, o.userCalib, wM), ReadFlags(),
             Flags(o, 0xC3, 0x04, 0x02), Closing(0xFB, 300), Closing(0xFF, 300)}};
}

// The range: its unit and values, then the sensor limits in kilopascal,
// refused before command 132 when they make no range or the unit's factor
// gives no value (the later pages' range writer, on this layout).
const RangeRow& RangeOf(const Offsets& o) {
    // The rows live as long as the program because Range hands out a pointer to them, while the
    // Offsets it was built from is gone once the variant is made. Map nodes do not move on
    // insertion, so earlier pointers stay valid. The lock covers variants first built on different
    // threads. The flags offset is the whole key, so layouts with different offsets or unit forms
    // must differ there.
    static std::mutex mutex;
    static std::map<int, RangeRow> rows;
    std::lock_guard hold(mutex);
    auto it = rows.find(o.flags);
    if (it == rows.end()) {
        const RangeRow row{RangeOrder::ThenCheck132, 3, o.S16(kPv), o.S16(kUpperRange), o.S16(kLowerRange),
                           o.S16(kUpperLimit), o.S16(kLowerLimit), -1, LimitConversion::Pressure,
                           o.layout.threeValueUnit ? kThirdValueBuild : kSecondValueBuild};
        it = rows.emplace(o.flags, row).first;
    }
    return it->second;
}
// Has no stages: the work is described by the range row, kept by pointer rather than copied into
// the group.
WriteGroup Range(const Offsets& o) {
    WriteGroup g;
    g.share = 3;
    g.range = &RangeOf(o);
    return g;
}

WriteGroup SensorConfig(const Offsets& o) {
    // Sends one byte of the block under a selector with a zero second operand. The capture by
    // reference is fine because the lambda is used up before the function returns.
    auto letter = [&o](std::uint8_t sub, int distance) {
        return Maker({C(2, sub), B(3, o.S16(distance)), C(4, 0)});
    };
    // The flags offset of -1 makes the stage independent of a function bit, so its off program is
    // empty. Selector 0x44 differs from the other three in sending its byte with the complement:
    // 0x05 goes out with 0xFA.
    return {{WriteStage{-1, 0,
                        {{},
                         {letter(0x42, kSensorB), Maker({C(2, 0x44), B(3, o.S16(kSensorD)), Cm(4, o.S16(kSensorD))}),
                          letter(0x40, kSensorAt), letter(0x41, kSensorA)}},
                        {}}}};
}

WriteGroup BasicSettings(const Offsets& o) {
    // The puts fill bytes 2 and 3 of four, the value and its complement; this is why the echo of
    // 185 is decoded from byte 2.
    WriteStep cutOff{185, 4, {B(2, o.S16(kCutOff)), Cm(3, o.S16(kCutOff))}};
    cutOff.guarded = true;
    const int d = kDisplay;
    // The flags frame leaves the first byte as read and takes bit 4 of the second from the block.
    // Across the groups the bits of that byte are divided: 0x01 linearisation, 0x02 user trim,
    // 0x0C temperature compensation, 0x10 here, 0x80 custom functions, so one group's write does
    // not change another's.
    WriteProgram p{{},
                   {{34, 4, {F(0, o.S16(kDamping))}},
                    {47, 1, {B(0, o.S16(kTransfer))}},
                    cutOff,
                    {163, 1, {B(0, o.S16(kAlarm))}},
                    {165, 4, {B(0, o.S16(d)), B(1, o.S16(d + 2)), B(2, o.S16(d + 1)), B(3, o.S16(d + 3))}},
                    Maker({C(2, 0x0A), B(3, o.S16(kOutputCode)), C(4, 0), C(5, 57), F(6, o.S16(kOutputValue)),
                           C(10, 0), F(11, -1), C(15, 0), F(16, -1)}),
                    ReadFlags(),
                    Maker({C(2, 0x00), RB(3, 0, 0xFF, 0), RB(4, 1, 0xEF, 0, I16(o.flags2), 0x10)}),
                    Closing(0xFF)}};
    // The bar counts its nine frames, the host's progress eight.
    return {{WriteStage{-1, 0, std::move(p), {}}}, 8};
}

WriteGroup Information(const Offsets& o) {
    // The 18 raw bytes cover the tag (6) and the descriptor (12), with the date after them in
    // bytes 18 to 20. The final assembly number fills four bytes in the block and three in the
    // frame.
    return {{WriteStage{-1, 0,
                        {{},
                         {{18, 21, {Raw(0, o.S16(kTag), 18), B(18, o.S16(kDate)), B(19, o.S16(kDate + 1)),
                                    B(20, o.S16(kDate + 2))}},
                          {19, 3, {U24(0, o.S16(kFinalAssembly))}},
                          {17, 24, {Raw(0, o.S16(kMessage), 24)}},
                          {129, 11, {Raw(0, o.S16(kInfo), 11)}}}},
                        {}}}};
}

// The custom unit written back with 238 (its text and factor, then the
// value by the value selector), then bit 7 of the configuration byte.
WriteGroup CustomFunctions(const Offsets& o) {
    // Puts a value from the settings, chosen by number, into byte `at`; the block is not read for
    // it.
    auto setting = [](std::uint8_t at, std::uint8_t which) {
        Put p{at, Src::Setting};
        p.value = which;
        return p;
    };
    // The lengths follow from the fields: 2 + 5 + 4 + 1 + 4 = 16 bytes with the second value
    // included, 2 + 6 + 4 + 5 = 17 with five zeros in its place.
    const PressureLayout& l = o.layout;
    // The six-character unit opens with the text selector, the five-character
    // one with the whole guard prefix and carries its second value as well.
    const WriteStep text = l.threeValueUnit
                               ? WriteStep{238, 16, {setting(0, 0), setting(1, 1), Raw(2, 19, 5), F(7, 28), C(11, 0),
                                                     F(12, l.secondValueAt)}}
                               : WriteStep{238, 17, {setting(0, 0), setting(1, 2), Raw(2, 19, 6), F(8, 28), C(12, 0, 5)}};
    // The value not carried by the text frame goes in the second 238: the density for the
    // five-character form, the second value for the six-character one.
    const std::int16_t valueAt = l.threeValueUnit ? l.densityAt : l.secondValueAt;
    WriteProgram p{{},
                   {text,
                    {238, 6, {setting(0, 0), setting(1, 3), F(2, valueAt)}},
                    ReadFlags(),
                    Maker({C(2, 0x00), RB(3, 0, 0xFF, 0), RB(4, 1, 0x7F, 0, I16(o.flags2), 0x80)}),
                    Closing(0xFF)}};
    return {{WriteStage{-1, 0, std::move(p), {}}}};
}

// The bit of the block's first flag byte decides between the two programs: with bit 1 set
// TempCompensation runs, otherwise Disable(0xC5). The bar's extra applies to the on program alone.
WriteGroup Switched(const Offsets& o, std::uint8_t bit, WriteProgram on, WriteProgram off, int barExtra = 0) {
    on.barExtra = static_cast<std::int8_t>(barExtra);
    return {{WriteStage{I16(o.flags), bit, std::move(on), std::move(off)}}};
}
// An enableBit of -1 makes the read independent of a function bit.
ReadProgram Reads(std::vector<ReadStep> steps, int enableBit = -1, int shareExtra = 0) {
    return ReadProgram{std::move(steps), static_cast<std::int8_t>(enableBit), 0, static_cast<std::int8_t>(shareExtra)};
}

// The index must equal the group's position. The first id of a group reappears in v.rows and the
// second in v.captions. For the three table groups the bit given to Reads must be the one given to
// Switched, or a function would be read under one bit and written under another.
std::vector<Group> Groups(const Offsets& o) {
    std::vector<Group> g;
    g.push_back({0, 13000, 13070, "CHK1", 13045, 13053, 13061, "量程设置", Reads({{14}, {15}}), Range(o),
                 "err_pv_range_data_invalid"});
    g.push_back({1, 13003, 13071, "CHK3", 13046, 13054, 13062, "传感器配置",
                 Reads({{14}, {202, 5, 0x42}, {202, 5, 0x41}, {202, 5, 0x44}, {202, 5, 0x40}}), SensorConfig(o),
                 "err_snsr_config_data_invalid"});
    // The count is requested first, because the loop over the points runs to rN, which comes from
    // the LinPointCount that reply stores.
    g.push_back({2, 13002, 13072, "CHK2", 13047, 13055, 13063, "线性化",
                 Reads({{202, 5, 0x02}, {202, 5, 0x04, 0, 0, Var(rN)}}, 0),
                 Switched(o, 0, Linearisation(o), Disable(0xC6)), "err_linearization_data_invalid"});
    // Selector 0x01 has to come first, since it brings both counts that bound the later loops. A
    // full table of 11 by 15 takes 11 requests for the temperatures, 5 for the pressures and 11 *
    // 5 = 55 for the matrix.
    g.push_back({3, 13004, 13073, "CHK4", 13048, 13056, 13064, "温度补偿",
                 Reads({{202, 5, 0x01},
                        {202, 5, 0x08},
                        {202, 5, 0x0B, 0, 0, Var(rA)},
                        {202, 5, 0x0C, 0, 0, Var(rE)},
                        {202, 5, 0x0D, 0, 0, Var(rA), Var(rE)}},
                       1, -1),
                 Switched(o, 1, TempCompensation(o), Disable(0xC5), 1), "err_temp_comp_data_invalid"});
    g.push_back({4, 13005, 13074, "CHK5", 13049, 13057, 13065, "用户校准",
                 Reads({{202, 5, 0x03}, {202, 5, 0x05, 0, 0, Var(rM)}}, 2),
                 Switched(o, 2, UserTrim(o), Disable(0xC3)), "err_user_trim_data_invalid"});
    // Selector 0x00 is read here and in the custom functions group because both write a bit of the
    // block's second flag byte back to the instrument.
    g.push_back({5, 13008, 13075, "CHK8", 13050, 13058, 13066, "基本设置",
                 Reads({{15}, {164}, {184}, {162}, {202, 5, 0x00}, {202, 5, 0x0A}}), BasicSettings(o),
                 "err_basic_setup_data_invalid"});
    g.push_back({6, 13007, 13076, "CHK7", 13051, 13059, 13067, "仪表信息", Reads({{128}, {12}, {13}, {16}}),
                 Information(o), "err_information_data_invalid"});
    g.push_back({7, 13009, 13077, "CHK9", 13052, 13060, 13068, "自定义功能", Reads({{202, 5, 0x00}, {239, 2}}),
                 CustomFunctions(o), "err_custom_functions_data_invalid"});
    return g;
}

}  // namespace page05

// Builds everything that depends on the layout; the caller still has to set the page id, the model
// text and the file name format. The offsets are a local object, so nothing in the variant may
// keep a reference to them.
Variant MakePressureClone(const PressureLayout& layout) {
    using namespace page05;
    const Offsets o(layout);
    Variant v;
    v.iniSection = "CLONE_CONFIG";
    // The lower sensor limit is the last field and a four-byte float: 1104 + 108 + 4 = 1216 for
    // ClonePage05.
    v.blockSize = static_cast<std::uint16_t>(o.S(kLowerLimit) + 4);
    v.manufacturer = 0x5C3D;
    v.deviceType = 0xB711;
    v.groups = Groups(o);
    v.frontOrder = {0, 1, 2, 3, 4, 5, 6, 7};
    v.itemCount = ItemCount;
    v.functionFlags = SubModuleFlags;
    v.decoders = Decoders(layout);
    // The first six are block offsets, the last two the items of the identity bytes, byte 3 ahead
    // of byte 1.
    v.head = {8, 10, 12, 16, 17, 18, MakerIdentityByte3, MakerIdentityByte1};
    v.block = Block(o);
    // Order as in ReadVar. The fourth entry has no item of its own: it is derived from the column
    // count in rB and the 3 columns of a block, so 15 columns make 5 blocks.
    v.readCounts = {{LinPointCount, 2, kLinearisationPoints, 2},
                    {TempCompTempPoints, 2, layout.rows, 2},
                    {TempCompPressurePoints, 1, layout.columns, 1},
                    {0, 0, 0, 0, rB, 3},
                    {UserTrimPointCount, 2, layout.userPoints, 2}};
    // The same counts in the order of WriteVar, but taken from the block by offset; -1 marks the
    // derived one.
    v.writeCounts = {{I16(o.linCount), 2, kLinearisationPoints, 2},
                     {I16(o.compCounts), 2, layout.rows, 2},
                     {I16(o.compCounts + 1), 1, layout.columns, 1},
                     {-1, 0, 0, 0, wB, 3},
                     {I16(o.userCount), 2, layout.userPoints, 2}};
    // Function bit, then the 202 selector that returns the counts, then the items it fills. Bits
    // and selectors are those of the group reads: bit 1 with 0x01 for temperature compensation,
    // which brings two counts.
    v.enterCounts = {{0, 0x02, {LinPointCount}},
                     {1, 0x01, {TempCompTempPoints, TempCompPressurePoints}},
                     {2, 0x03, {UserTrimPointCount}}};
    v.fileNameWithDeviceId = false;
    v.pvUnitAt = o.S16(kPv);
    v.pvUnits = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 237, 238, 239, 240, 241, 242,
                 49, 48, 45, 44, 47, 32, 33, 253};
    v.readCustomUnit = true;
    v.enterCustomUnit = true;
    // Must name the form that Decoders, Block and CustomFunctions choose by the same flag.
    v.customUnitFamily = static_cast<std::uint8_t>(layout.threeValueUnit ? page::CustomUnitFamily::FiveCharThreeValues
                                                                         : page::CustomUnitFamily::SixCharText);
    v.constructionLayout = static_cast<std::uint8_t>(page::ConstructionLayout::Base);
    // Four sections: sensor configuration, the maker's calibration, factory
    // settings and the additional functions.
    v.rows = {{13000, 60},  {13003, 78},  {13002, 103}, {13004, 121},
              {13005, 139}, {13008, 164}, {13007, 182}, {13009, 207}};
    // A titled section has the same second number as the first group row under it: 103 for 13017
    // and the linearisation row, 164 for 13018 and the basic settings row.
    v.sections = {{13016, 60, "传感器配置:"}, {13025, 96, nullptr},  {13017, 103, "制造商校准:"},
                  {13026, 157, nullptr},     {13018, 164, "出厂设置:"}, {13027, 200, nullptr},
                  {13019, 207, "附加功能:"}};
    // The ids 13070 to 13077 are the second ids given in Groups; 13016 to 13019 are the titled
    // sections.
    v.captions = WithCommonCaptions({{13070, "range"},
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
                                      {13019, "ext_func", true}});
    return v;
}

const Variant& ClonePage05() {
    // Built on the first call, once even if several threads arrive together, and the returned
    // reference stays valid afterwards.
    static const Variant v = [] {
        // Flags at 36, 11 rows, 15 columns, 15 user trim points, the six-character unit, and its
        // second value at 32, right after the factor at 28.
        Variant made = MakePressureClone({36, 11, 15, 15, false, 32});
        made.pageId = "ClonePage05";
        made.modelText = "Z4917U4";
        made.fileNameFormat = "H4917T";
        return made;
    }();
    return v;
}

}  // namespace clonepage
