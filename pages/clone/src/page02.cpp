// ClonePage02: the older density transmitter (HART 5, one-byte identity),
// 9 groups, a block of 2256 bytes whose last 1416 bytes are the trim record
// of the local trim database.  Data only.
#include "clone/tables.h"

namespace clonepage {

namespace page02 {

using namespace tables;

// An array item takes as many consecutive ids as it has elements, so the name after it must add
// that length: LinCollectedValue is 5, its 21 points take 5 to 25, and LinCalibValue starts at 26.
// A wrong length makes two items share ids.
enum Item : ItemId {
    MakerIdentityByte1, MakerIdentityByte3, SubModuleFlags, SubModuleFlags2, LinPointCount,
    LinCollectedValue, LinCalibValue = LinCollectedValue + 21, TempCompTempPoints = LinCalibValue + 21,
    TempCompDensityPoints, TempCompParam1, TempCompParam2, TempCompCollectedTemp,
    TempCompCalibTemp = TempCompCollectedTemp + 8, TempCompCalibDensity = TempCompCalibTemp + 8,
    TempCompCollectedDensity = TempCompCalibDensity + 10, UserTrimPointCount = TempCompCollectedDensity + 80,
    UserTrimCollectedPressure, UserTrimCalibPressure = UserTrimCollectedPressure + 5,
    OutputOptionCode = UserTrimCalibPressure + 5, OutputOptionValue, SensorParam0X, SensorParam0Y, SensorParam1,
    SensorParam2, SensorParam3, SensorParam4, SensorParam6X, SensorParam6Y, SensorParam7, SensorParam8, SensorParam9,
    SensorParamColon, SensorParamA, TempMeterLinA, TempMeterLinB = TempMeterLinA + 2,
    TempMeterRangeUnit = TempMeterLinB + 2, TempMeterRangeValue1, TempMeterRangeValue2,
    // The universal commands' fields as the block takes them.
    SensorSerialNumber, UpperSensorLimit, LowerSensorLimit, TransferFunction, PvUnit, UpperRangeValue,
    LowerRangeValue, Damping, WriteProtect, FinalAssemblyNumber, Tag, Descriptor, Message, Date, AlarmDirection,
    DisplaySetting, ItemCount = DisplaySetting + 3
};

// Count variables of the write side.
enum WriteVar : int { wLin, wTemps, wDensities, wUserTrim };

// Three floats of a ten-element row in blocks of three: the block number at
// data byte `blockAt`, the row (stride 10) at `rowAt` when there is one.
DecodeRow Triple(std::uint8_t command, int selector, std::uint8_t at, ItemId item, std::uint8_t k, bool matrix) {
    // The element is block * 3 + k: block 2 with k 1 is element 7. With a matrix the row adds its
    // tens, so row 4, block 2, k 1 is element 47 of the 80.
    DecodeRow r = Value(command, selector, at, item);
    if (matrix) {
        r.count = 80;
        r.indexAt = 1;
        r.stride = 10;
        r.index2At = 2;
    } else {
        r.count = 10;
        r.index2At = 1;
    }
    r.subStride = 3;
    r.add = k;
    // Three does not divide ten. Block 3 holds element 9 in its first slot, while k 1 and 2 would
    // give 10 and 11, which in the matrix are the first elements of the next row. The limit marks
    // where a row ends.
    r.subLimit = 10;
    return r;
}

// Reply fields of 202; the write echo 201 keeps most of them two bytes later.
std::vector<DecodeRow> ConfigRows() {
    std::vector<DecodeRow> rows{
        Byte(202, 0x00, 1, SubModuleFlags), Byte(202, 0x00, 2, SubModuleFlags2),
        Byte(202, 0x01, 1, TempCompTempPoints), Byte(202, 0x01, 2, TempCompDensityPoints),
        Byte(202, 0x02, 1, LinPointCount), Byte(202, 0x03, 1, UserTrimPointCount),
        Point(202, 0x04, 4, LinCollectedValue, 21), Point(202, 0x04, 9, LinCalibValue, 21),
        Point(202, 0x05, 4, UserTrimCollectedPressure, 5), Point(202, 0x05, 9, UserTrimCalibPressure, 5),
        Value(202, 0x08, 4, TempCompParam1), Value(202, 0x08, 9, TempCompParam2),
        Byte(202, 0x0A, 1, OutputOptionCode), Value(202, 0x0A, 4, OutputOptionValue),
        Point(202, 0x0B, 4, TempCompCollectedTemp, 8), Point(202, 0x0B, 9, TempCompCalibTemp, 8),
        Triple(202, 0x0C, 4, TempCompCalibDensity, 0, false), Triple(202, 0x0C, 9, TempCompCalibDensity, 1, false),
        Triple(202, 0x0C, 14, TempCompCalibDensity, 2, false),
        Triple(202, 0x0D, 4, TempCompCollectedDensity, 0, true), Triple(202, 0x0D, 9, TempCompCollectedDensity, 1, true),
        Triple(202, 0x0D, 14, TempCompCollectedDensity, 2, true),
        Value(202, 0x30, 4, SensorParam0X), Value(202, 0x30, 9, SensorParam0Y), Value(202, 0x31, 4, SensorParam1),
        Byte(202, 0x32, 1, SensorParam2), Byte(202, 0x33, 1, SensorParam3), Byte(202, 0x34, 1, SensorParam4),
        Value(202, 0x36, 4, SensorParam6X), Value(202, 0x36, 9, SensorParam6Y), Value(202, 0x37, 4, SensorParam7),
        Byte(202, 0x38, 1, SensorParam8), Value(202, 0x39, 4, SensorParam9), Byte(202, 0x3A, 1, SensorParamColon),
        Byte(202, 0x41, 1, SensorParamA),
    };
    // Selector 0x50 has its point number at data byte 3, not at byte 1 like the density blocks, so
    // these rows are built from Value and given their count and index by hand.
    for (const auto& [at, item] : {std::pair{std::uint8_t{4}, TempMeterLinA}, std::pair{std::uint8_t{9}, TempMeterLinB}}) {
        DecodeRow r = Value(202, 0x50, at, item);
        r.count = 2;
        r.indexAt = 3;
        rows.push_back(r);
    }
    return rows;
}

std::vector<DecodeRow> Decoders() {
    std::vector<DecodeRow> rows = ConfigRows();
    // ConfigRows is called a second time so that the loop walks a list of its own. Rows grows
    // inside the loop, and walking it directly would leave invalid iterators after a reallocation.
    for (DecodeRow r : ConfigRows()) {
        // The density matrix gets no echo row, so a reply to a 0x0D write changes none of the
        // collected densities.
        if (r.selector == 0x0D) continue;
        const bool meterLin = r.selector == 0x50;
        r = Echo(201, r);
        if (meterLin) r.indexAt = 3;   // the echo's point stands where the write put it
        rows.push_back(r);
    }
    // The identity bytes stay out of the echo loop. A 201 frame with selector 0xFF is the closing
    // frame and carries zeros, so an echo row for it would turn both identity items into 0.
    rows.push_back(Byte(202, 0xFF, 1, MakerIdentityByte1));
    rows.push_back(Byte(202, 0xFF, 3, MakerIdentityByte3));
    // The temperature meter's range, read (141) and echoed by its write (142).
    rows.push_back(Byte(141, 0x00, 1, TempMeterRangeUnit));
    rows.push_back(Value(141, 0x00, 2, TempMeterRangeValue1));
    rows.push_back(Value(141, 0x00, 6, TempMeterRangeValue2));
    // Command 142 has its selector at data byte 2 and its fields two bytes later than the reply of
    // 141: the unit at 3 instead of 1, the values at 4 and 8 instead of 2 and 6. Both of its
    // frames carry the unit, hence a unit row for each selector.
    for (const int selector : {0x00, 0x01}) {
        DecodeRow unit = Byte(142, selector, 3, TempMeterRangeUnit);
        unit.selectorAt = 2;
        rows.push_back(unit);
    }
    DecodeRow v1 = Value(142, 0x01, 4, TempMeterRangeValue1), v2 = Value(142, 0x01, 8, TempMeterRangeValue2);
    v1.selectorAt = v2.selectorAt = 2;
    rows.push_back(v1);
    rows.push_back(v2);
    // Several commands fill the same item, because the reply to a write repeats what a read
    // delivers: PvUnit comes from 15, 35 and 44, Message from 12 and 17. Byte 3 of the reply of 14
    // is passed over here; SensorConfig reads it back as the unit of the sensor limits.
    const std::vector<DecodeRow> universal{
        Plain(11, 0, 6, Tag),                Plain(12, 0, 24, Message),           Plain(17, 0, 24, Message),
        Plain(13, 0, 6, Tag),                Plain(13, 6, 12, Descriptor),        Plain(13, 18, 3, Date),
        Plain(18, 0, 6, Tag),                Plain(18, 6, 12, Descriptor),        Plain(18, 18, 3, Date),
        Plain(14, 0, 3, SensorSerialNumber), Plain(14, 4, 4, UpperSensorLimit),   Plain(14, 8, 4, LowerSensorLimit),
        Plain(49, 0, 3, SensorSerialNumber), Plain(132, 5, 4, UpperSensorLimit),  Plain(132, 9, 4, LowerSensorLimit),
        Plain(15, 1, 1, TransferFunction),   Plain(15, 2, 1, PvUnit),             Plain(15, 3, 4, UpperRangeValue),
        Plain(15, 7, 4, LowerRangeValue),    Plain(15, 11, 4, Damping),           Plain(15, 15, 1, WriteProtect),
        Plain(47, 0, 1, TransferFunction),   Plain(35, 0, 1, PvUnit),             Plain(44, 0, 1, PvUnit),
        Plain(35, 1, 4, UpperRangeValue),    Plain(35, 5, 4, LowerRangeValue),    Plain(34, 0, 4, Damping),
        Plain(169, 0, 1, WriteProtect),      Plain(16, 0, 3, FinalAssemblyNumber), Plain(19, 0, 3, FinalAssemblyNumber),
        Plain(162, 0, 1, AlarmDirection),    Plain(163, 0, 1, AlarmDirection),
    };
    rows.insert(rows.end(), universal.begin(), universal.end());
    for (const std::uint8_t command : {164, 165})
        for (std::uint8_t k = 0; k < 3; ++k)
            rows.push_back(Plain(command, static_cast<std::uint8_t>(1 + k), 1, DisplaySetting + k));
    return rows;
}

std::vector<BlockRow> Block() {
    using F = Field;
    // Arrays lie end to end: 28 + 21 * 4 = 112, and 304 + 80 * 4 = 624. The last float ends at
    // 840, and 840 + 1416 = 2256, so the trim record starts right behind it. Write steps, checks
    // and stages name these offsets as plain numbers, so a field moved here must be moved there
    // too.
    return {
        {23, F::Byte, SubModuleFlags}, {24, F::Byte, SubModuleFlags2}, {25, F::Byte, LinPointCount},
        {28, F::Float, LinCalibValue, 21}, {112, F::Float, LinCollectedValue, 21},
        {196, F::Byte, TempCompTempPoints}, {197, F::Byte, TempCompDensityPoints},
        {200, F::Float, TempCompCalibTemp, 8}, {232, F::Float, TempCompCollectedTemp, 8},
        {264, F::Float, TempCompCalibDensity, 10}, {304, F::Float, TempCompCollectedDensity, 80},
        {624, F::Byte, UserTrimPointCount}, {628, F::Float, UserTrimCollectedPressure, 5},
        {648, F::Float, UserTrimCalibPressure, 5}, {668, F::Byte, AlarmDirection}, {669, F::Byte, WriteProtect},
        {672, F::U32, SensorSerialNumber}, {676, F::Byte, TransferFunction}, {677, F::Byte, PvUnit},
        {680, F::Float, UpperRangeValue}, {684, F::Float, LowerRangeValue}, {688, F::Float, Damping},
        {692, F::U32, FinalAssemblyNumber}, {696, F::Raw, Tag, 1, 0, 6}, {702, F::Raw, Descriptor, 1, 0, 12},
        {714, F::Raw, Message, 1, 0, 24}, {738, F::Raw, Date, 1, 0, 3},
        {744, F::Float, UpperSensorLimit}, {748, F::Float, LowerSensorLimit},
        {752, F::Float, SensorParam0X}, {756, F::Float, SensorParam0Y}, {760, F::Float, SensorParam1},
        {764, F::Byte, SensorParam2}, {765, F::Byte, SensorParam3}, {766, F::Byte, SensorParam4},
        {768, F::Float, SensorParam6X}, {772, F::Float, SensorParam6Y}, {776, F::Float, SensorParam7},
        {780, F::Byte, SensorParam8}, {784, F::Float, SensorParam9}, {788, F::Byte, SensorParamColon},
        {789, F::Byte, SensorParamA}, {792, F::Float, TempMeterLinA, 2}, {800, F::Float, TempMeterLinB, 2},
        {808, F::Byte, DisplaySetting, 3, 1}, {812, F::Float, TempCompParam1}, {816, F::Float, TempCompParam2},
        {820, F::Byte, OutputOptionCode}, {824, F::Float, OutputOptionValue}, {828, F::Byte, TempMeterRangeUnit},
        {832, F::Float, TempMeterRangeValue1}, {836, F::Float, TempMeterRangeValue2},
    };
}

// --- reads ---------------------------------------------------------------------------------

ReadProgram Reads(std::vector<ReadStep> steps, int enableBit = -1) {
    // The enable bit is the function's bit in the first configuration byte, the same number the
    // group hands to Switched: 0 for linearisation, 1 for temperature compensation, 2 for the user
    // trim. With -1 the read is tied to no function.
    return ReadProgram{std::move(steps), static_cast<std::int8_t>(enableBit), 0, 0};
}
ReadStep Table(std::uint8_t selector, Bound loop = Fixed(1), Bound loop2 = Fixed(1)) {
    return {202, 5, selector, 0, 0, loop, loop2};
}

// --- writes --------------------------------------------------------------------------------

// A frame of the configuration write: the selector, then the bytes named,
// every other byte up to 19 zero.
WriteStep Config(std::uint8_t selector, std::vector<Put> puts) {
    // The zero fill runs over 17 bytes from byte 3, so up to 19, and comes first; the named bytes
    // are appended and land over it. Put ahead of the fill, they would be blanked.
    WriteStep s{201, 20, {C(2, selector), C(3, 0, 17)}};
    s.puts.insert(s.puts.end(), puts.begin(), puts.end());
    return s;
}
// Fetches the current bytes A and B, into which later frames of the same program merge their bits.
// It has to stand ahead of those frames, or the merge starts from something other than the
// transmitter's present state.
WriteStep ReadBackStep() {
    WriteStep s{202, 5, {C(2, 0x00), C(3, 0, 2)}};
    s.readBack = true;
    return s;
}
// The configuration byte pair: A keeps `keep` and sets `set`; B takes the
// bits `fromMask` of the block's second configuration byte.
WriteStep Switch(std::uint8_t keep, std::uint8_t set, std::uint8_t fromMask) {
    // With keep 0xC7, set 0x02 and fromMask 0x0C, A 0x39 becomes (0x39 & 0xC7) | 0x02 = 0x03, and
    // B 0x05 with a block byte of 0x08 becomes (0x05 & 0xF3) | 0x08 = 0x09. The cast is needed
    // because ~ yields an int.
    return Config(0x00, {RB(3, 0, keep, set), RB(4, 1, static_cast<std::uint8_t>(~fromMask), 0, 24, fromMask)});
}
WriteStep Close(std::uint8_t sub, int pauseMs = 0) {
    WriteStep s = Config(sub, {});
    s.pauseMs = pauseMs;
    return s;
}
// Point i (or row r) of a table: two floats, offsets moving by 4.
WriteStep PairFrame(std::uint8_t selector, std::int16_t a, std::int16_t b, Bound loop, std::uint8_t unit = 0) {
    // Point 2 of the linearisation sends the floats at 112 + 8 = 120 and 28 + 8 = 36. The same
    // unit byte goes in front of both.
    WriteStep s = Config(selector, {L(3), C(5, unit), F(6, a, 4), C(10, unit), F(11, b, 4)});
    s.loop = loop;
    return s;
}

// Frames that name bytes 2 to 4 only: the rest stays as the frame before left it.
WriteStep Short(std::uint8_t selector, Put three, Put four, int pauseMs = 0) {
    // The frame is still 20 bytes long, so what bytes 5 to 19 hold depends on the steps ahead of
    // it, and reordering those steps changes what is sent. Where the tail must be zero, use
    // Config.
    WriteStep s{201, 20, {C(2, selector), three, four}};
    s.pauseMs = pauseMs;
    return s;
}

WriteProgram Disable(std::uint8_t mask) {
    // The masks clear the function's own bit together with bits 3 to 5: 0xC6 drops bit 0, 0xC5 bit
    // 1, 0xC3 bit 2. B goes back as it was read, since 0xFF keeps all its bits.
    return {{}, {ReadBackStep(), Short(0x00, RB(3, 0, mask, 0), RB(4, 1, 0xFF, 0)), Short(0xFF, C(3, 0), C(4, 0))}};
}

WriteProgram SensorConfig() {
    WriteStep limits{132, 13, {C(2, 0, 3), Put{5, Src::ScaledFloat, 744}, Put{9, Src::ScaledFloat, 748}}};
    limits.guarded = true;
    // Entry 0 of the puts is the zero fill of bytes 2 to 4, so the loop starts at 1 and touches
    // the two limits alone.
    for (std::size_t k = 1; k < 3; ++k) {
        limits.puts[k].value = 0;
        limits.puts[k].set = 92;   // kg/m3: the transmitter takes its limits in thousands
        limits.puts[k].len = 3;
    }
    // Reply byte 3 of command 14 lies between the three-byte serial number and the upper limit.
    // The step must run before the limits are sent, because their scaling depends on the unit it
    // reads back.
    WriteStep unit{14, 0, {}};
    unit.readBack = true;
    unit.readBackFrom = 3;
    unit.readBackCount = 1;   // the sensor-limit unit alone
    return {{},
            {Config(0x3A, {B(3, 788)}), Config(0x38, {B(3, 780)}), Config(0x39, {F(6, 784)}), unit, limits}};
}
WriteProgram SensorPair(std::uint8_t selector, std::int16_t x, std::int16_t y) {
    return {{}, {Config(selector, {F(6, x), F(11, y)})}};
}
WriteProgram SensorCodes() {
    return {{},
            {Config(0x33, {B(3, 765)}), Config(0x34, {B(3, 766)}), Config(0x31, {F(6, 760)}),
             Config(0x32, {B(3, 764)})}};
}

WriteProgram Linearisation() {
    // The check list is empty because FrontChecks tests the count and both columns. All 21 slots
    // are sent whatever the count says. Bit 0 of A is set after the table has gone out, so the
    // function is switched on with its data in place.
    return {{},
            {Config(0x02, {B(3, 25)}), PairFrame(0x04, 112, 28, Fixed(21)), ReadBackStep(), Switch(0xC7, 0x01, 0x01),
             Close(0xFA), Close(0xFF)}};
}

WriteProgram TempCompensation() {
    std::vector<WriteStep> steps{Config(0x01, {B(3, 196), B(4, 197)}), PairFrame(0x0B, 232, 200, Fixed(8))};
    // Densities in blocks of three; the fourth block carries the tenth alone.
    steps.push_back(Config(0x0C, {L(3), F(6, 264, 12), F(11, 268, 12), F(16, 272, 12)}));
    // Blocks 0 to 2 start at 264, 276 and 288 and cover nine floats; the next step sends block 3
    // with the tenth, at 264 + 36 = 300.
    steps.back().loop = Fixed(3);
    steps.push_back(Config(0x0C, {C(3, 3), F(6, 300)}));
    steps.back().point = true;
    // Rows are unrolled so that the single tenth value follows its own three blocks. A row is ten
    // floats or 40 bytes: row 7 starts at 584, and its tenth value at 620 ends the matrix at 624.
    // The row step inside a frame is 0 because the offset already includes the row.
    for (std::uint8_t r = 0; r < 8; ++r) {
        const auto row = static_cast<std::int16_t>(304 + 40 * r);
        WriteStep blocks = Config(0x0D, {C(3, r), L2(4), F(6, row, 0, 12), F(11, static_cast<std::int16_t>(row + 4), 0, 12),
                                         F(16, static_cast<std::int16_t>(row + 8), 0, 12)});
        blocks.loop2 = Fixed(3);
        steps.push_back(blocks);
        steps.push_back(Config(0x0D, {C(3, r), C(4, 3), F(6, static_cast<std::int16_t>(row + 36))}));
        steps.back().point = true;
    }
    steps.push_back(Config(0x08, {F(6, 812), F(11, 816)}));
    steps.push_back(ReadBackStep());
    steps.push_back(Switch(0xC7, 0x02, 0x0C));
    steps.push_back(Close(0xF9, 1500));
    steps.push_back(Close(0xFE, 1500));
    steps.push_back(Close(0xFF));
    return {{}, std::move(steps)};
}

WriteProgram UserTrim() {
    // The checks repeat those of FrontChecks for group 4 and add the calibrated column at 648. The
    // count sent is the count variable, yet the loop goes over all five points.
    return {{Count("err_user_pts_unreason", 624, 2, 5), Order("err_usertrim_coll_press_unreasonable", 628, wUserTrim),
             Order("err_usertrim_calib_press_unreasonable", 648, wUserTrim)},
            {Short(0x03, V(3, wUserTrim), C(4, 0)), PairFrame(0x05, 628, 648, Fixed(5), 12), ReadBackStep(),
             Short(0x00, RB(3, 0, 0xC7, 0x04), RB(4, 1, 0xFD, 0, 24, 0x02)), Short(0xFB, C(3, 0), C(4, 0), 300),
             Short(0xFF, C(3, 0), C(4, 0), 300)}};
}

WriteProgram BasicSettings() {
    // In the 0x00 frame A goes back as read, so the function bits stay, and B takes bits 4 and 7
    // from the block: B 0x13 with a block byte of 0x80 gives (0x13 & 0x6F) | 0x80 = 0x83. The two
    // masks must remain complements.
    return {{},
            {{34, 4, {F(0, 688)}},
             {163, 1, {B(0, 668)}},
             {165, 4, {C(0, 0), B(1, 808), B(2, 809), B(3, 810)}},
             Config(0x0A, {B(3, 820), F(6, 824)}),
             ReadBackStep(),
             Config(0x00, {RB(3, 0, 0xFF, 0), RB(4, 1, 0x6F, 0, 24, 0x90)}),
             Close(0xFF)}};
}

WriteProgram Information() {
    // Tag and descriptor lie side by side in the block, 6 bytes at 696 and 12 at 702, so one copy
    // of 18 takes both. Separating them in Block would break this frame.
    return {{},
            {{18, 21, {Raw(0, 696, 18), B(18, 738), B(19, 739), B(20, 740)}},
             {19, 3, {U24(0, 692)}},
             {17, 24, {Raw(0, 714, 24)}}}};
}

WriteProgram MeterRange() {
    WriteStep unit{142, 12, {C(2, 0x00), B(3, 828), C(4, 0, 8)}};
    WriteStep values{142, 12, {C(2, 0x01), B(3, 828), F(4, 832), F(8, 836)}};
    unit.guarded = values.guarded = true;
    return {{}, {unit, values}};
}

WriteProgram MeterLinearisation() {
    WriteStep s = Config(0x50, {L(3), F(6, 792, 4), F(11, 800, 4)});
    s.loop = Fixed(2);
    return {{}, {s}};
}

WriteGroup Always(WriteProgram program) { return {{WriteStage{-1, 0, std::move(program), {}}}}; }
// Bit `bit` of block byte 23 picks the program. A function that is off in the block is therefore
// actively switched off in the transmitter, not just passed over.
WriteGroup Switched(std::uint8_t bit, WriteProgram on, WriteProgram off) {
    return {{WriteStage{23, bit, std::move(on), std::move(off)}}};
}

std::vector<Group> Groups() {
    std::vector<Group> g;
    // Sensor configuration: B 789 chooses which pair of sensor parameters is written.
    g.push_back({0, 13003, 13071, "CHK3", 13046, 13054, 13062, "传感器配置",
                 Reads({{14}, Table(0x36), Table(0x30), Table(0x31), Table(0x32), Table(0x33), Table(0x34),
                        Table(0x37), Table(0x38), Table(0x39), Table(0x3A), Table(0x41)}),
                 WriteGroup{{WriteStage{-1, 0, SensorConfig(), {}},
                             WriteStage{789, 8, SensorPair(0x36, 768, 772), SensorPair(0x30, 752, 756)},
                             WriteStage{-1, 0, SensorCodes(), {}}}},
                 "err_snsr_config_data_invalid"});
    // Command 44 sets the PV unit first, then 35 sends the same unit byte with the upper and lower
    // range values.
    g.push_back({1, 13000, 13070, "CHK1", 13045, 13053, 13061, "量程设置", Reads({{14}, {15}}),
                 Always({{}, {{44, 1, {B(0, 677)}}, {35, 9, {B(0, 677), F(1, 680), F(5, 684)}}, {49, 3, {U24(0, 672)}}}}),
                 "err_pv_range_data_invalid"});
    g.push_back({2, 13009, 13077, "CHK6", 13052, 13060, 13068, "线性化",
                 Reads({Table(0x02), Table(0x04, Fixed(21))}, 0), Switched(0, Linearisation(), Disable(0xC6))});
    g.push_back({3, 13010, 13078, "CHK9", 13055, 13063, 13072, "温度补偿",
                 Reads({Table(0x01), Table(0x08), Table(0x0B, Fixed(8)), Table(0x0C, Fixed(4)),
                        Table(0x0D, Fixed(8), Fixed(4))},
                       1),
                 Switched(1, TempCompensation(), Disable(0xC5))});
    g.push_back({4, 13005, 13074, "CHK5", 13049, 13057, 13065, "用户校准", Reads({Table(0x03), Table(0x05, Fixed(5))}, 2),
                 Switched(2, UserTrim(), Disable(0xC3))});
    g.push_back({5, 13008, 13075, "CHK8", 13050, 13058, 13066, "基本设置",
                 Reads({{15}, {162}, {164}, Table(0x00), Table(0x0A)}), Always(BasicSettings())});
    g.push_back({6, 13007, 13076, "CHK7", 13051, 13059, 13067, "仪表信息", Reads({{12}, {13}, {16}}),
                 Always(Information())});
    Group meterRange{7, 13012, 13082, "CHK11", 13056, 13073, 13080, "量程设置", Reads({{141, 1, 0, 0, 0, Fixed(1), Fixed(1), true}}),
                     Always(MeterRange())};
    // Groups 1 and 7 share the title 量程设置, as groups 2 and 8 share 线性化, so the later two carry a
    // text that names the temperature meter.
    meterRange.notReadText = "错误: 温度表\"量程设置\"数据未读取!";
    g.push_back(meterRange);
    Group meterLin{8, 13011, 13083, "CHK10", 13064, 13079, 13081, "线性化", Reads({Table(0x50, Fixed(2))}),
                   Always(MeterLinearisation())};
    meterLin.notReadText = "错误: 温度表\"线性化\"数据未读取!";
    g.push_back(meterLin);
    return g;
}

// The plausibility of the point tables, before the confirmation.
std::vector<FrontCheck> FrontChecks() {
    // A row gives the group id, the block byte and bit that make the check apply, and the check.
    // With -1 no bit is asked; the others apply only when their function is on. Counts come before
    // the order checks that run over them. The collected densities are checked within each
    // temperature row, 40 bytes apart.
    return {
        {7, -1, 0, Count("错误: 温度表量程单位错误!(unit=%d)", 828, 32, 33)},
        {2, 23, 0, Count("错误: 线性化点数不合理!(Points=%d)", 25, 3, 21)},
        {2, 23, 0, Order("错误: 线性化标定数据升降序不合理!", 28, wLin)},
        {2, 23, 0, Order("错误: 线性化采集数据升降序不合理!", 112, wLin)},
        {3, 23, 1, Count("错误: 温度点数不合理!(Points=%d)", 196, 2, 8)},
        {3, 23, 1, Count("错误: 密度点数不合理!(Points=%d)", 197, 1, 10)},
        {3, 23, 1, Order("错误: 温度标定数据升降序不合理!", 200, wTemps)},
        {3, 23, 1, Order("错误: 温度采集数据升降序不合理!", 232, wTemps)},
        {3, 23, 1, Order("错误: 标定密度数据升降序不合理!", 264, wDensities)},
        {3, 23, 1, Order("错误: 采集密度数据升降序不合理!", 304, wDensities, wTemps, 40)},
        {4, 23, 2, Count("错误: 用户校准点数不合理!(Points=%d)", 624, 2, 5)},
        {4, 23, 2, Order("错误: 用户校准数据升降序不合理!", 628, wUserTrim)},
    };
}

Variant Make() {
    Variant v;
    v.pageId = "ClonePage05";
    v.modelText = "H38CT4";
    v.displayLines = false;
    v.iniSection = "CLONE_CONFIG_H419CT4";
    v.blockSize = 2256;
    v.manufacturer = 0x9E;
    v.deviceType = 0x4B;
    v.groups = Groups();
    v.frontOrder = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    v.itemCount = ItemCount;
    v.functionFlags = SubModuleFlags;
    v.decoders = Decoders();
    v.head = {10, 12, 16, 20, 21, 22, MakerIdentityByte3, MakerIdentityByte1};
    v.block = Block();
    // Positions follow WriteVar: entry 0 is wLin, 1 wTemps, 2 wDensities, 3 wUserTrim. Checks and
    // frames pick a count by that number, so the list and the enum must change together.
    v.writeCounts = {{25, 3, 21, 21}, {196, 2, 8, 8}, {197, 1, 10, 10}, {624, 2, 5, 5}};
    v.texts.otherKind = {"错误: 变送器类型不匹配[%04X%04X%02X][%04X%04X%02X]!", "错误", true};
    v.handshake = false;
    v.readFunctionFlags = false;
    v.readBaseSteps = 2;
    v.identifyByFrame = false;
    v.fileNameFormat = "H38CT4-%06d";
    v.pvUnitAt = 677;
    v.pvUnits = {55, 91, 92, 101, 102, 103, 105, 106, 108};
    v.frontChecks = FrontChecks();
    v.trimDatabase = "DataBase/TempTrim352.db";
    // Four sections: sensor configuration, the maker's calibration, factory
    // settings and the temperature meter.
    v.rows = {{13003, 60}, {13000, 78},  {13009, 103}, {13010, 121}, {13005, 139},
              {13008, 164}, {13007, 182}, {13012, 207}, {13011, 225}};
    v.sections = {{13016, 60, "传感器配置:"}, {13025, 96, nullptr},  {13017, 103, "制造商校准:"},
                  {13026, 157, nullptr},     {13018, 164, "出厂设置:"}, {13027, 200, nullptr},
                  {13019, 207, "温度表设置:"}};
    v.captions = WithCommonCaptions({{13070, "range"},
                                      {13071, "snsr_config"},
                                      {13074, "user_trim"},
                                      {13075, "basic_set"},
                                      {13076, "informations"},
                                      {13016, "snsr_config", true},
                                      {13017, "manu_trim", true},
                                      {13018, "factory_set", true}});
    return v;
}

}  // namespace page02

const Variant& ClonePage02() {
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference. Initialisation of a local static is thread-safe since C++11.
    static const Variant v = page02::Make();
    return v;
}

}  // namespace clonepage
