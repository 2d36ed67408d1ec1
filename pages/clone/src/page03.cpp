// ClonePage03: the multi-parameter flow transmitter on its B712 firmware,
// 14 groups, a block of 1052 bytes.  Data only.
#include "clone/tables.h"

namespace clonepage {

namespace page03 {

using namespace tables;

// The page's items (arrays take consecutive ids).
enum Item : ItemId {
    MakerIdentityByte1, MakerIdentityByte3, SubModuleFlags, SubModuleFlags2, TempCompTempPoints,
    TempCompPressurePoints, LinPointCount, UserTrimPointCount,
    LinCollectedPressure, LinCalibPressure = LinCollectedPressure + 15, UserTrimCollectedPressure = LinCalibPressure + 15,
    UserTrimCalibPressure = UserTrimCollectedPressure + 5, ConfigFloat6A = UserTrimCalibPressure + 5, ConfigFloat6B,
    ConfigFloat7A, ConfigFloat7B, TempCompParam1, TempCompParam2, ConfigFloat9, OutputOptionValue,
    TempCompCalibTemp, TempCompCollectedTemp = TempCompCalibTemp + 7, TempCompCalibPressure = TempCompCollectedTemp + 7,
    // The collected pressures are a matrix of 7 temperatures by 5 pressures, hence 35 ids. Block's
    // 35 floats and the 20-byte row step in TempCompensation rest on the same shape.
    TempCompCollectedPressure = TempCompCalibPressure + 5, SensorParamAt = TempCompCollectedPressure + 35, SensorParamA,
    SensorParamD,
    MultiParamSet00, MultiParamSet01 = MultiParamSet00 + 2, MultiParamSet02 = MultiParamSet01 + 2,
    MultiParamSet03 = MultiParamSet02 + 3, MultiParamSet04 = MultiParamSet03 + 3, MultiParamSet05 = MultiParamSet04 + 3,
    MultiParamTable6X = MultiParamSet05 + 2, MultiParamTable6Y = MultiParamTable6X + 5,
    MultiParamTable7X = MultiParamTable6Y + 5, MultiParamTable7Y = MultiParamTable7X + 5, WorkMode = MultiParamTable7Y + 5,
    MultiParamTable6Count, MultiParamTable7Count, MultiParamConfig1, MultiParamConfig2, MultiParamConfig3Low,
    MultiParamConfig3High, MultiParamConfig4, MultiParamConfig5, MultiParamConfig6, MultiParamConfig7,
    MultiParamConfig8, MultiParamConfig9, MultiParamConfig10, MultiParamSet23, MultiParamSet24 = MultiParamSet23 + 2,
    MultiParamSet25 = MultiParamSet24 + 2, TempFlowCorrPointCount = MultiParamSet25 + 2, TempFlowCorrX,
    TempFlowCorrY = TempFlowCorrX + 10, PressureTrimConfig = TempFlowCorrY + 10, PressureTrimStage1Count,
    PressureTrimStage2Count, PressureTrimStage2Count2, PressureTrimExtraValue, PressureTrimStage1X,
    PressureTrimStage1Y = PressureTrimStage1X + 5, PressureTrimStage2AX = PressureTrimStage1Y + 5,
    PressureTrimStage2AY = PressureTrimStage2AX + 5, PressureTrimStage2Param1 = PressureTrimStage2AY + 5,
    PressureTrimStage2Param2, PressureTrimStage2BX, PressureTrimStage2BY = PressureTrimStage2BX + 5,
    TempSensorTrimX = PressureTrimStage2BY + 5, TempSensorTrimY = TempSensorTrimX + 2, DrynessCompMode = TempSensorTrimY + 2,
    DrynessCompValue, PressureFlowCorrPointCount, PressureFlowCorrX, PressureFlowCorrY = PressureFlowCorrX + 10,
    InfoCode = PressureFlowCorrY + 10,
    // The universal commands' fields as the block takes them.
    SensorSerialNumber = InfoCode + 13, UpperSensorLimit, LowerSensorLimit, TransferFunction, PvUnit, UpperRangeValue,
    LowerRangeValue, Damping, WriteProtect, FinalAssemblyNumber, Tag, Descriptor, Message, Date, AlarmDirection,
    DisplaySetting, ItemCount = DisplaySetting + 2
};

// Count variables of the read side and of the write side.
enum ReadVar : int { rN, rA, rC, rE, rM };
// Each name is the position of its entry in writeCounts: wTable6 is 5 and stands for block byte
// 701, wStage2 is 8 and stands for 814. The first five run parallel to ReadVar and readCounts.
// Inserting a name in the middle shifts the counts of all that follow.
enum WriteVar : int { wN, wA, wC, wE, wM, wTable6, wTable7, wStage1, wStage2 };

// Reply fields of 202 (and, two bytes later, its write echo 201).
std::vector<DecodeRow> ConfigRows() {
    // The order within a pair is not the same throughout: selectors 0x04 and 0x05 carry the
    // collected value at byte 4 and the calibrated one at 9, while 0x0B carries the calibrated
    // temperature first. The write frames keep the same order, so the two have to be changed
    // together.
    return {
        Byte(202, 0xFF, 1, MakerIdentityByte1), Byte(202, 0xFF, 3, MakerIdentityByte3),
        Byte(202, 0x00, 1, SubModuleFlags), Byte(202, 0x00, 2, SubModuleFlags2),
        Byte(202, 0x01, 1, TempCompTempPoints), Byte(202, 0x01, 2, TempCompPressurePoints),
        Byte(202, 0x02, 1, LinPointCount), Byte(202, 0x03, 1, UserTrimPointCount),
        Point(202, 0x04, 4, LinCollectedPressure, 15), Point(202, 0x04, 9, LinCalibPressure, 15),
        Point(202, 0x05, 4, UserTrimCollectedPressure, 5), Point(202, 0x05, 9, UserTrimCalibPressure, 5),
        Value(202, 0x06, 4, ConfigFloat6A), Value(202, 0x06, 9, ConfigFloat6B),
        Value(202, 0x07, 4, ConfigFloat7A), Value(202, 0x07, 9, ConfigFloat7B),
        Value(202, 0x08, 4, TempCompParam1), Value(202, 0x08, 9, TempCompParam2),
        Value(202, 0x09, 4, ConfigFloat9), Value(202, 0x0A, 4, OutputOptionValue),
        Point(202, 0x0B, 4, TempCompCalibTemp, 7), Point(202, 0x0B, 9, TempCompCollectedTemp, 7),
        Chunk(202, 0x0C, 4, TempCompCalibPressure, 0), Chunk(202, 0x0C, 9, TempCompCalibPressure, 1),
        Chunk(202, 0x0C, 14, TempCompCalibPressure, 2),
        Cell(202, 0x0D, 4, TempCompCollectedPressure, 0), Cell(202, 0x0D, 9, TempCompCollectedPressure, 1),
        Cell(202, 0x0D, 14, TempCompCollectedPressure, 2),
        Byte(202, 0x40, 1, SensorParamAt), Byte(202, 0x41, 1, SensorParamA), Byte(202, 0x44, 1, SensorParamD),
    };
}

// Reply fields of 204 (and its write echo 203).
std::vector<DecodeRow> ParameterRows() {
    // Data byte 3 of selector 0x22 feeds two items, its low half one and its high half the other.
    // They get separate block bytes, 550 and 551, and the write frame of group 7 joins them again
    // in its byte 5.
    std::vector<DecodeRow> rows{
        Value(204, 0x00, 4, MultiParamSet00), Value(204, 0x00, 9, MultiParamSet00 + 1),
        Value(204, 0x01, 4, MultiParamSet01), Value(204, 0x01, 9, MultiParamSet01 + 1),
        Value(204, 0x05, 4, MultiParamSet05), Value(204, 0x05, 9, MultiParamSet05 + 1),
        Point(204, 0x06, 4, MultiParamTable6X, 5), Point(204, 0x06, 9, MultiParamTable6Y, 5),
        Point(204, 0x07, 4, MultiParamTable7X, 5), Point(204, 0x07, 9, MultiParamTable7Y, 5),
        Byte(204, 0x1F, 1, WorkMode), Byte(204, 0x20, 1, MultiParamTable6Count), Byte(204, 0x21, 1, MultiParamTable7Count),
        Byte(204, 0x22, 1, MultiParamConfig1), Byte(204, 0x22, 2, MultiParamConfig2),
        Masked(204, 0x22, 3, MultiParamConfig3Low, 0x0F), Masked(204, 0x22, 3, MultiParamConfig3High, 0xF0),
        Byte(204, 0x22, 4, MultiParamConfig4), Byte(204, 0x22, 5, MultiParamConfig5),
        Byte(204, 0x22, 6, MultiParamConfig6), Byte(204, 0x22, 7, MultiParamConfig7),
        Byte(204, 0x22, 8, MultiParamConfig8), Byte(204, 0x22, 9, MultiParamConfig9),
        Byte(204, 0x22, 10, MultiParamConfig10),
        Value(204, 0x23, 4, MultiParamSet23), Value(204, 0x23, 9, MultiParamSet23 + 1),
        Value(204, 0x24, 4, MultiParamSet24), Value(204, 0x24, 9, MultiParamSet24 + 1),
        Value(204, 0x25, 4, MultiParamSet25), Value(204, 0x25, 9, MultiParamSet25 + 1),
        Byte(204, 0x26, 1, TempFlowCorrPointCount),
        Point(204, 0x27, 4, TempFlowCorrX, 10), Point(204, 0x27, 9, TempFlowCorrY, 10),
        Byte(204, 0x28, 1, PressureTrimConfig), Byte(204, 0x29, 1, PressureTrimStage1Count),
        Byte(204, 0x2A, 1, PressureTrimStage2Count), Byte(204, 0x2A, 2, PressureTrimStage2Count2),
        Value(204, 0x2B, 4, PressureTrimExtraValue),
        Point(204, 0x2C, 4, PressureTrimStage1X, 5), Point(204, 0x2C, 9, PressureTrimStage1Y, 5),
        Point(204, 0x2D, 4, PressureTrimStage2AX, 5), Point(204, 0x2D, 9, PressureTrimStage2AY, 5),
        Value(204, 0x2E, 4, PressureTrimStage2Param1), Value(204, 0x2E, 9, PressureTrimStage2Param2),
        Point(204, 0x2F, 4, PressureTrimStage2BX, 5), Point(204, 0x2F, 9, PressureTrimStage2BY, 5),
        Point(204, 0x30, 4, TempSensorTrimX, 2), Point(204, 0x30, 9, TempSensorTrimY, 2),
        Byte(204, 0x3C, 1, DrynessCompMode), Value(204, 0x3D, 4, DrynessCompValue),
        Byte(204, 0x46, 1, PressureFlowCorrPointCount),
        Point(204, 0x47, 4, PressureFlowCorrX, 10), Point(204, 0x47, 9, PressureFlowCorrY, 10),
    };
    for (std::uint8_t s : {0x02, 0x03, 0x04})
        for (std::uint8_t k = 0; k < 3; ++k) {
            // Selectors 2 to 4 carry three floats each, at bytes 4, 9 and 14, that is 4 + 5 * k.
            // They go to three consecutive ids, so these arrays must keep a length of 3 in the
            // enum.
            const ItemId base = s == 0x02 ? MultiParamSet02 : s == 0x03 ? MultiParamSet03 : MultiParamSet04;
            rows.push_back(Value(204, s, static_cast<std::uint8_t>(4 + 5 * k), base + k));
        }
    return rows;
}

std::vector<DecodeRow> Decoders() {
    std::vector<DecodeRow> rows = ConfigRows();
    // The write echo of 201 keeps the same fields two bytes later, except
    // that its selectors 6 and 7 land in each other's items.
    for (DecodeRow r : ConfigRows()) {
        // Selector 0xFF of 201 is the closing frame, whose operands are zero. With an echo row its
        // reply would overwrite the identity items with 0.
        if (r.selector == 0xFF) continue;
        // The distance between the two items is 2, so the A and B halves keep their places:
        // ConfigFloat6A, id 48, becomes 50, and ConfigFloat6B, 49, becomes 51. Selector 7 goes the
        // opposite way.
        if (r.selector == 0x06) r.item += ConfigFloat7A - ConfigFloat6A;
        else if (r.selector == 0x07) r.item -= ConfigFloat7A - ConfigFloat6A;
        rows.push_back(Echo(201, r));
    }
    // Kept in a list of its own because it is used twice: once as it stands for the replies of
    // 204, and once as the source of the echo rows of 203 while rows is growing.
    const std::vector<DecodeRow> parameters = ParameterRows();
    rows.insert(rows.end(), parameters.begin(), parameters.end());
    // Replies to writes of selectors 0x26, 0x27 and 0x2B are not decoded, so the temperature-flow
    // correction items keep what the last read of 204 gave them, even after group 12 has written
    // that table.
    for (const DecodeRow& r : parameters)
        if (r.selector != 0x26 && r.selector != 0x27 && r.selector != 0x2B) rows.push_back(Echo(203, r));
    // The first 13 data bytes of 128 become 13 items. Two floats follow at 13 and 17, so
    // ConfigFloat7A and ConfigFloat6A have a second source besides command 202, and the reply that
    // comes last decides their value.
    for (std::uint8_t i = 0; i < 13; ++i) rows.push_back(Plain(128, i, 1, InfoCode + i));
    rows.push_back(Plain(128, 13, 4, ConfigFloat7A));
    rows.push_back(Plain(128, 17, 4, ConfigFloat6A));
    // Of the universal write commands sent by Groups, only 163 and 165 have rows here. After a
    // write by 17, 18, 19, 34, 35, 44 or 47 the items keep their earlier values until the matching
    // read is done.
    const std::vector<DecodeRow> universal{
        Plain(12, 0, 24, Message),          Plain(13, 0, 6, Tag),
        Plain(13, 6, 12, Descriptor),       Plain(13, 18, 3, Date),
        Plain(14, 0, 3, SensorSerialNumber), Plain(14, 4, 4, UpperSensorLimit),
        Plain(14, 8, 4, LowerSensorLimit),   Plain(15, 1, 1, TransferFunction),
        Plain(15, 2, 1, PvUnit),             Plain(15, 3, 4, UpperRangeValue),
        Plain(15, 7, 4, LowerRangeValue),    Plain(15, 11, 4, Damping),
        Plain(15, 15, 1, WriteProtect),      Plain(16, 0, 3, FinalAssemblyNumber),
        Plain(162, 0, 1, AlarmDirection),    Plain(163, 0, 1, AlarmDirection),
        Plain(164, 0, 1, DisplaySetting),    Plain(164, 1, 1, DisplaySetting + 1),
        Plain(165, 0, 1, DisplaySetting),    Plain(165, 1, 1, DisplaySetting + 1),
    };
    rows.insert(rows.end(), universal.begin(), universal.end());
    return rows;
}

// Offsets are absolute, and the write programs and stages repeat them as plain numbers, so a field
// moved here must be moved there too. The last array starts at 1012 and holds ten floats, which
// ends at 1052, the block size set in Make. One more field means a larger block.
std::vector<BlockRow> Block() {
    using F = Field;
    // Some fields do not follow the order of the replies. MultiParamConfig7 stands at 554 ahead of
    // MultiParamConfig6 at 555, and TempSensorTrimY ahead of X. The stage 2 B points are
    // interleaved with a stride of 8: X at 864, 872 and so on, Y at 868, 876 and so on. InfoCode +
    // 11 has no place in the block; 464 holds InfoCode + 12.
    return {
        {44, F::Byte, SubModuleFlags}, {45, F::Byte, SubModuleFlags2}, {46, F::Byte, LinPointCount},
        {48, F::Float, LinCollectedPressure, 15}, {108, F::Float, LinCalibPressure, 15},
        {168, F::Byte, TempCompTempPoints}, {169, F::Byte, TempCompPressurePoints},
        {172, F::Float, TempCompCalibTemp, 7}, {200, F::Float, TempCompCollectedTemp, 7},
        {228, F::Float, TempCompCalibPressure, 5}, {248, F::Float, TempCompCollectedPressure, 35},
        {388, F::Byte, UserTrimPointCount}, {392, F::Float, UserTrimCollectedPressure, 5},
        {412, F::Float, UserTrimCalibPressure, 5}, {432, F::Float, TempCompParam1}, {436, F::Float, TempCompParam2},
        {440, F::Byte, SensorParamAt}, {441, F::Byte, SensorParamA}, {442, F::Byte, SensorParamD},
        {444, F::Float, OutputOptionValue}, {448, F::Byte, AlarmDirection}, {449, F::Byte, WriteProtect},
        {450, F::Byte, DisplaySetting, 2, 1}, {452, F::Byte, InfoCode, 11, 1}, {464, F::Byte, InfoCode + 12},
        {468, F::U32, SensorSerialNumber}, {472, F::Byte, TransferFunction}, {473, F::Byte, PvUnit},
        {476, F::Float, UpperRangeValue}, {480, F::Float, LowerRangeValue}, {484, F::Float, Damping},
        {488, F::U32, FinalAssemblyNumber}, {492, F::Raw, Tag, 1, 0, 6}, {498, F::Raw, Descriptor, 1, 0, 12},
        {510, F::Raw, Message, 1, 0, 24}, {534, F::Raw, Date, 1, 0, 3},
        {540, F::Float, UpperSensorLimit}, {544, F::Float, LowerSensorLimit},
        {548, F::Byte, MultiParamConfig1}, {549, F::Byte, MultiParamConfig2}, {550, F::Byte, MultiParamConfig3Low},
        {551, F::Byte, MultiParamConfig3High}, {552, F::Byte, MultiParamConfig4}, {553, F::Byte, MultiParamConfig5},
        {554, F::Byte, MultiParamConfig7}, {555, F::Byte, MultiParamConfig6}, {556, F::Byte, MultiParamConfig8},
        {557, F::Byte, MultiParamConfig9}, {558, F::Byte, MultiParamConfig10},
        {560, F::Float, MultiParamSet00, 2}, {568, F::Float, MultiParamSet01, 2}, {576, F::Float, MultiParamSet02, 3},
        {588, F::Float, MultiParamSet03, 3}, {600, F::Float, MultiParamSet04, 3}, {612, F::Float, MultiParamSet05, 2},
        {620, F::Float, MultiParamTable6X, 5}, {640, F::Float, MultiParamTable6Y, 5},
        {660, F::Float, MultiParamTable7X, 5}, {680, F::Float, MultiParamTable7Y, 5},
        {700, F::Byte, WorkMode}, {701, F::Byte, MultiParamTable6Count}, {702, F::Byte, MultiParamTable7Count},
        {704, F::Float, MultiParamSet23, 2}, {712, F::Float, MultiParamSet24, 2}, {720, F::Float, MultiParamSet25, 2},
        {728, F::Byte, TempFlowCorrPointCount}, {732, F::Float, TempFlowCorrX, 10}, {772, F::Float, TempFlowCorrY, 10},
        {812, F::Byte, PressureTrimConfig}, {813, F::Byte, PressureTrimStage1Count},
        {814, F::Byte, PressureTrimStage2Count}, {815, F::Byte, PressureTrimStage2Count2},
        {816, F::Float, PressureTrimStage2Param1}, {820, F::Float, PressureTrimStage2Param2},
        {824, F::Float, PressureTrimStage2AX, 5}, {844, F::Float, PressureTrimStage2AY, 5},
        {864, F::Float, PressureTrimStage2BX, 5, 8}, {868, F::Float, PressureTrimStage2BY, 5, 8},
        {904, F::Float, TempSensorTrimY, 2}, {912, F::Float, TempSensorTrimX, 2},
        {920, F::Float, PressureTrimStage1X, 5}, {940, F::Float, PressureTrimStage1Y, 5},
        {960, F::Byte, DrynessCompMode}, {964, F::Float, DrynessCompValue},
        {968, F::Byte, PressureFlowCorrPointCount}, {972, F::Float, PressureFlowCorrX, 10},
        {1012, F::Float, PressureFlowCorrY, 10},
    };
}

// --- reads ---------------------------------------------------------------------------------

ReadProgram Reads(std::vector<ReadStep> steps, int barExtra = 0, int shareExtra = 0, int enableBit = -1) {
    // The parameters come in another order than the members of ReadProgram: here the enable bit is
    // last, there it is first. In a call ending in 0, 0, 2 the 2 is the enable bit, and the two
    // zeros are the extra bar steps and the extra share.
    return ReadProgram{std::move(steps), static_cast<std::int8_t>(enableBit), static_cast<std::int8_t>(barExtra),
                       static_cast<std::int8_t>(shareExtra)};
}

// --- writes --------------------------------------------------------------------------------

// The closing frame of a configuration write: sub-command `sub`, operands 0.
WriteStep Close(std::uint8_t command, std::uint8_t sub, int pauseMs = 0, std::uint8_t zeros = 2) {
    // By default the zeros cover bytes 3 and 4 alone. TempCompensation asks for 17, which reaches
    // from byte 3 to byte 19, the end of the frame.
    return {command, 20, {C(2, sub), C(3, 0, zeros)}, Fixed(1), Fixed(1), pauseMs};
}
// A read-back of selector `sub`: the configuration bytes A and B of 202
// (reply data bytes 1 and 2), the pressure trim byte T of 204 (byte 1 alone).
WriteStep ReadBackStep(std::uint8_t command, std::uint8_t sub) {
    WriteStep s{command, 5, {C(2, sub), C(3, 0, 2)}};
    s.readBack = true;
    // The count has to match what the following frame merges: a switch frame of 201 uses both
    // bytes A and B, the frames of the pressure trim only T.
    s.readBackCount = command == 204 ? 1 : 2;
    return s;
}
// Three value slots: a unit byte and a float each (offset -1: 0.0).
std::vector<Put> Slots(std::uint8_t unit, std::int16_t a, std::int16_t b, std::int16_t c, std::uint8_t stride = 4,
                       std::uint8_t stride2 = 0, std::uint8_t lastUnit = 0) {
    // The third slot has a unit byte of its own because it is mostly empty. Only the pressure
    // blocks of three pass 12 for it; point frames leave it at 0 along with a value of 0.0.
    return {C(5, unit), F(6, a, stride, stride2), C(10, unit), F(11, b, stride, stride2), C(15, lastUnit),
            F(16, c, stride, stride2)};
}
WriteStep Values(std::uint8_t command, std::vector<Put> head, std::vector<Put> slots, Bound loop = Fixed(1),
                 Bound loop2 = Fixed(1)) {
    // The head names bytes 2 to 4 and the slots 5 to 19, so together they define the whole tail of
    // the 20-byte frame and nothing of an earlier frame is left in it.
    head.insert(head.end(), slots.begin(), slots.end());
    return {command, 20, std::move(head), loop, loop2};
}
// A single frame of values: operands 0, then the three slots.
WriteStep Record(std::uint8_t command, std::uint8_t sub, std::int16_t a, std::int16_t b, std::int16_t c = -1) {
    // The stride is 0 because the frame is sent once. Without a third offset, the last slot
    // carries 0.0.
    return Values(command, {C(2, sub), C(3, 0, 2)}, Slots(0, a, b, c, 0));
}
// A point of a table: index from the loop, two values.
WriteStep PointFrame(std::uint8_t command, std::uint8_t sub, std::uint8_t unit, std::int16_t a, std::int16_t b,
                     Bound loop, std::uint8_t stride = 4) {
    // For point i both offsets move by stride * i. The default of 4 fits two separate float
    // arrays; interleaved pairs need 8, as in PressureTrimStage2, where point 1 reads 872 and 876.
    return Values(command, {C(2, sub), L(3), C(4, 0)}, Slots(unit, a, b, -1, stride), loop);
}
// A count frame: the count from the block, everything after it zero.
WriteStep CountFrame(std::uint8_t command, std::uint8_t sub, std::int16_t countAt) {
    return Values(command, {C(2, sub), B(3, countAt), C(4, 0)}, Slots(0, -1, -1, -1));
}

// The function switch of the configuration byte pair: A keeps `keep` and
// sets `set`; B takes the bits `fromMask` of the block's second flag byte.
WriteStep Switch(std::uint8_t keep, std::uint8_t set, std::uint8_t fromMask, bool zeroTail = false) {
    // The two masks for B are complements, so each bit comes from exactly one side. With fromMask
    // 0x02, B 0x07 and a block byte at 45 of 0x00 the result is (0x07 & 0xFD) | 0x00 = 0x05: a bit
    // that is off in the block is cleared in the transmitter.
    WriteStep s{201, 20, {C(2, 0x00), RB(3, 0, keep, set), RB(4, 1, static_cast<std::uint8_t>(~fromMask), 0, 45,
                                                              fromMask)}};
    // Without the tail the frame names bytes 2 to 4 only; with it, the 15 bytes from 5 to 19 are
    // set to zero as well.
    if (zeroTail) s.puts.push_back(C(5, 0, 15));
    return s;
}
WriteProgram Disable(std::uint8_t mask) {
    // A loses the bits that are 0 in the mask, which are the function's own bit and bits 3 to 5,
    // and B is sent back unchanged. The read-back comes first because the new A is built from the
    // present one.
    return {{}, {ReadBackStep(202, 0x00), {201, 20, {C(2, 0x00), RB(3, 0, mask, 0), RB(4, 1, 0xFF, 0)}},
                 Close(201, 0xFF)}};
}

WriteProgram Linearisation() {
    // Only as many points go out as the count variable says, so the count frame and the point loop
    // have to use the same wN. The table is sent before bit 0 of A is set. Frame 0xFA is followed
    // by a pause of 1500 ms before 0xFF closes the sequence.
    return {{Count("err_line_pts_unreason", 46, 2, 15), Order("err_linearization_coll_press_unreasonable", 48, wN),
             Order("err_linearization_calib_press_unreasonable", 108, wN)},
            {{201, 20, {C(2, 0x02), V(3, wN), C(4, 0)}}, PointFrame(201, 0x04, 12, 48, 108, Var(wN)),
             ReadBackStep(202, 0x00), Switch(0xC6, 0x01, 0x01), Close(201, 0xFA, 1500), Close(201, 0xFF)}};
}

WriteProgram TempCompensation() {
    // A row of the matrix has five floats, so the order check steps by 20 bytes from one
    // temperature to the next. The pressures go out in wE blocks of three: five pressures need two
    // blocks, and the second starts at 228 + 12 = 240. In the matrix, row 2, block 1 starts at 248
    // + 40 + 12 = 300. The temperature points have unit byte 32, the pressures 12.
    return {{Count("err_temp_pts_unreason", 168, 2, 7), Count("err_pres_pts_unreason", 169, 1, 5),
             Order("err_temptrim_calib_press_unreasonable", 228, wC),
             Order("err_temptrim_calib_temp_unreasonable", 172, wA),
             Order("err_temptrim_coll_temp_unreasonable", 200, wA),
             Order("err_temptrim_coll_press_unreasonable", 248, wC, wA, 20)},
            {{201, 20, {C(2, 0x01), V(3, wA), V(4, wC)}},
             PointFrame(201, 0x0B, 32, 172, 200, Var(wA)),
             Values(201, {C(2, 0x0C), L(3), C(4, 0)}, Slots(12, 228, 232, 236, 12, 0, 12), Var(wE)),
             Values(201, {C(2, 0x0D), L(3), L2(4)}, Slots(12, 248, 252, 256, 20, 12, 12), Var(wA), Var(wE)),
             Record(201, 0x08, 432, 436), ReadBackStep(202, 0x00), Switch(0xC5, 0x02, 0x0C, true),
             Close(201, 0xF9, 1500, 17), Close(201, 0xFE, 1500, 17), Close(201, 0xFF, 0, 17)}};
}

WriteProgram UserTrim() {
    // Mask 0xC3 clears bit 2 of A, which 0x04 then sets again, together with bits 3 to 5, which
    // stay clear. The masks of the other two functions follow the same pattern with bits 0 and 1.
    return {{Count("err_user_pts_unreason", 388, 2, 5), Order("err_usertrim_coll_press_unreasonable", 392, wM),
             Order("err_usertrim_calib_press_unreasonable", 412, wM)},
            {{201, 20, {C(2, 0x03), V(3, wM), C(4, 0)}}, PointFrame(201, 0x05, 12, 392, 412, Var(wM)),
             ReadBackStep(202, 0x00), Switch(0xC3, 0x04, 0x02), Close(201, 0xFB, 300), Close(201, 0xFF, 300)}};
}

WriteProgram PressureTrimStage1() {
    // Mask 0xF1 keeps bit 0 of T and clears bits 1 to 3, so writing stage 1 also switches stage 2
    // off. Stage 2 therefore has to be written afterwards: T 0x03 becomes 0x01 here, and 0x03
    // again in PressureTrimStage2.
    WriteStep points = PointFrame(203, 0x2C, 0, 920, 940, Var(wStage1));
    points.viaHost = true;
    return {{},
            {{203, 20, {C(2, 0x29), B(3, 813), C(4, 0)}}, points, ReadBackStep(204, 0x28),
             {203, 20, {C(2, 0x28), RB(3, 0, 0xF1, 0x01), C(4, 0)}}, Close(203, 0x38, 1500), Close(203, 0x37, 1000)}};
}
WriteProgram PressureTrimStage2() {
    // Mask 0xF3 leaves bit 0 alone, so a stage 1 just written stays on while bit 1 is set. Both
    // point tables loop over wStage2, the count from block byte 814; byte 815 is sent along but
    // drives no loop here.
    return {{},
            {{203, 20, {C(2, 0x2A), B(3, 814), B(4, 815)}}, Record(203, 0x2E, 816, 820),
             PointFrame(203, 0x2D, 0, 824, 844, Var(wStage2)), PointFrame(203, 0x2F, 0, 864, 868, Var(wStage2), 8),
             ReadBackStep(204, 0x28), {203, 20, {C(2, 0x28), RB(3, 0, 0xF3, 0x02), C(4, 0)}},
             Close(203, 0x39, 1500), Close(203, 0x37, 500)}};
}
WriteProgram ClearStage(std::uint8_t mask) {
    // T is reduced to the bits of the mask: 0xF0 clears bits 0 to 3 and so both stages, while 0xF1
    // leaves the bit of stage 1 standing. The read-back ahead of it supplies the present T.
    return {{}, {ReadBackStep(204, 0x28), {203, 20, {C(2, 0x28), RB(3, 0, mask, 0), C(4, 0)}}, Close(203, 0x37)}};
}

WriteGroup Always(WriteProgram program, int barExtra = 0, int share = -1) {
    // The extra bar steps belong to the program, the share to the group, which is why the two
    // arguments end up in different places.
    program.barExtra = static_cast<std::int8_t>(barExtra);
    return {{WriteStage{-1, 0, std::move(program), {}}}, static_cast<std::int16_t>(share)};
}
WriteGroup Switched(std::uint8_t bit, WriteProgram on, WriteProgram off, int barExtra = 0) {
    // Only the enabling program gets the extra bar steps; the disabling one keeps its default.
    // Block byte 44 is the first flag byte, and its bit selects between the two.
    on.barExtra = static_cast<std::int8_t>(barExtra);
    return {{WriteStage{44, bit, std::move(on), std::move(off)}}};
}

std::vector<Group> Groups() {
    // The first number of a group is its id and not its position in this list: the work mode is
    // pushed first but has id 10. Ids 0 to 13 each occur once, and frontOrder in Make names each
    // of them once, so a new group needs an entry there as well.
    std::vector<Group> g;
    // Work mode.
    g.push_back({10, 13022, 13101, "CHK6", 13098, 13099, 13100, "工作模式", Reads({{204, 5, 0x1F, 0x04}}),
                 Always({{}, {{203, 20, {C(2, 0x1F), B(3, 700)}}}})});
    // Differential-pressure sensor configuration.
    g.push_back({1, 13003, 13071, "CHK3", 13046, 13054, 13062, "差压传感器配置",
                 Reads({{14}, {202, 5, 0x40}, {202, 5, 0x41}, {202, 5, 0x44}}, 1, 1),
                 Always({{},
                         {{201, 20, {C(2, 0x44), B(3, 442), Cm(4, 442)}}, {201, 20, {C(2, 0x40), B(3, 440), C(4, 0)}},
                          {201, 20, {C(2, 0x41), B(3, 441), C(4, 0)}}}},
                        1)});
    // Range.
    g.push_back({0, 13000, 13070, "CHK1", 13045, 13053, 13061, "量程设置", Reads({{14}, {15}}),
                 Always({{}, {{44, 1, {B(0, 473)}}, {35, 9, {B(0, 473), F(1, 476), F(5, 480)}}}})});
    // The count request with selector 0x02 must come first, because the loop over the points runs
    // to rN, which is taken from LinPointCount.
    g.push_back({2, 13002, 13072, "CHK2", 13047, 13055, 13063, "线性化",
                 Reads({{202, 5, 0x02}, {202, 5, 0x04, 0, 0, Var(rN)}}, 0, 0, 0),
                 Switched(0, Linearisation(), Disable(0xC6))});
    // Selector 0x01 delivers both counts and so has to lead. With 7 temperatures and 5 pressures,
    // rE is 2, which makes 7 requests of 0x0B, 2 of 0x0C and 7 * 2 = 14 of 0x0D.
    g.push_back({3, 13004, 13073, "CHK4", 13048, 13056, 13064, "温度补偿",
                 Reads({{202, 5, 0x01},
                        {202, 5, 0x08},
                        {202, 5, 0x0B, 0, 0, Var(rA)},
                        {202, 5, 0x0C, 0, 0, Var(rE)},
                        {202, 5, 0x0D, 0, 0, Var(rA), Var(rE)}},
                       0, -1, 1),
                 Switched(1, TempCompensation(), Disable(0xC5), 1)});
    g.push_back({4, 13005, 13074, "CHK5", 13049, 13057, 13065, "用户校准",
                 Reads({{202, 5, 0x03}, {202, 5, 0x05, 0, 0, Var(rM)}}, 0, 0, 2),
                 Switched(2, UserTrim(), Disable(0xC3))});
    // Reading takes all five points of each table, while writing follows the counts at 813 and
    // 814. The two stages are decided separately by bits 0 and 1 of block byte 812. Their order
    // matters, since either branch of stage 1 clears the bit of stage 2, which the second stage
    // then sets if needed.
    g.push_back({5, 13008, 13075, "CHK8", 13050, 13058, 13066, "压力传感器校准",
                 Reads({{204, 20, 0x28},
                        {204, 20, 0x29},
                        {204, 5, 0x2C, 0, 0, Fixed(5)},
                        {204, 20, 0x2A},
                        {204, 20, 0x2E},
                        {204, 20, 0x2D, 0, 0, Fixed(5)},
                        {204, 20, 0x2F, 0, 0, Fixed(5)}}),
                 WriteGroup{{WriteStage{812, 0, PressureTrimStage1(), ClearStage(0xF0)},
                             WriteStage{812, 1, PressureTrimStage2(), ClearStage(0xF1)}},
                            8}});
    // The block has Y at 904 ahead of X at 912, but the frame wants X in its first slot, which is
    // why the offsets look reversed here.
    g.push_back({6, 13007, 13076, "CHK7", 13051, 13059, 13067, "温度传感器校准",
                 Reads({{204, 5, 0x30, 0, 0, Fixed(2)}}),
                 Always({{}, {Values(203, {C(2, 0x30), L(3), C(4, 0)}, Slots(0, 912, 904, -1), Fixed(2))}})});
    // All ten points go out first and their count last, unlike the linearisation, where the count
    // leads. The temperature-flow table of group 12 is handled the same way.
    g.push_back({11, 13012, 13086, "CHK12", 13089, 13090, 13091, "压力-流量修正系数",
                 Reads({{204, 5, 0x46}, {204, 5, 0x47, 0, 0, Fixed(10)}}),
                 Always({{}, {PointFrame(203, 0x47, 0, 972, 1012, Fixed(10)), CountFrame(203, 0x46, 968)}})});
    g.push_back({12, 13013, 13087, "CHK13", 13092, 13093, 13094, "温度-流量修正系数",
                 Reads({{204, 5, 0x26}, {204, 5, 0x27, 0, 0, Fixed(10)}}),
                 Always({{}, {PointFrame(203, 0x27, 0, 732, 772, Fixed(10)), CountFrame(203, 0x26, 728)}})});
    g.push_back({13, 13014, 13088, "CHK14", 13095, 13096, 13097, "干度补偿",
                 Reads({{204, 5, 0x3C, 0x04}, {204, 5, 0x3D, 0x04}}),
                 Always({{}, {{203, 20, {C(2, 0x3C), B(3, 960), Cm(4, 960)}}, Record(203, 0x3D, 964, -1)}})});
    // The 0x22 frame puts its fields back in the order of the reply, two bytes later: block byte
    // 555 goes to byte 8 and 554 to byte 9, undoing the exchange in Block. The work mode is
    // written here too, as in group 10. The two point tables follow the counts at 701 and 702,
    // which may be 0 to 5, and each count is sent after its points.
    g.push_back({7, 13010, 13078, "CHK10", 13080, 13081, 13082, "多参量参数配置",
                 Reads({{204, 5, 0x00},
                        {204, 5, 0x01},
                        {204, 5, 0x02},
                        {204, 5, 0x03},
                        {204, 5, 0x04},
                        {204, 5, 0x05},
                        {204, 5, 0x06, 0, 0, Fixed(5)},
                        {204, 5, 0x07, 0, 0, Fixed(5)},
                        {204, 5, 0x1F, 0x04},
                        {204, 5, 0x20, 0x04},
                        {204, 5, 0x21, 0x04},
                        {204, 5, 0x22},
                        {204, 5, 0x23},
                        {204, 5, 0x24},
                        {204, 5, 0x25}}),
                 Always({{},
                         {Values(203, {C(2, 0x1F), B(3, 700), C(4, 0)}, Slots(0, -1, -1, -1)),
                          {203, 20, {C(2, 0x22), B(3, 548), B(4, 549), Or(5, 551, 550), B(6, 552), B(7, 553),
                                     B(8, 555), B(9, 554), B(10, 556), B(11, 557), B(12, 558)}},
                          Record(203, 0x00, 560, 564), Record(203, 0x01, 568, 572), Record(203, 0x02, 576, 580, 584),
                          Record(203, 0x03, 588, 592, 596), Record(203, 0x04, 600, 604, 608),
                          Record(203, 0x05, 612, 616), Record(203, 0x23, 704, 708), Record(203, 0x24, 712, 716),
                          Record(203, 0x25, 720, 724), PointFrame(203, 0x06, 0, 620, 640, Var(wTable6)),
                          CountFrame(203, 0x20, 701), PointFrame(203, 0x07, 0, 660, 680, Var(wTable7)),
                          CountFrame(203, 0x21, 702)}},
                        1, 24)});
    // The display frame has two bytes from the block, at 450 and 451, and fills its last two with
    // zeros. The 0x0A frame carries one value from byte 444 with unit byte 57 and 0.0 in the other
    // two slots.
    g.push_back({8, 13011, 13079, "CHK11", 13083, 13084, 13085, "基本设置",
                 Reads({{15}, {164}, {162}, {202, 5, 0x00}, {202, 5, 0x0A}}),
                 Always({{},
                         {{34, 4, {F(0, 484)}},
                          {47, 1, {B(0, 472)}},
                          {163, 1, {B(0, 448)}},
                          {165, 4, {B(0, 450), B(1, 451), C(2, 0, 2)}},
                          {201, 20, {C(2, 0x0A), C(3, 0, 2), C(5, 57), F(6, 444), C(10, 0), F(11, -1), C(15, 0),
                                     F(16, -1)}}}})});
    // Tag and descriptor are adjacent, 6 bytes at 492 and 12 at 498, so one copy of 18 takes both.
    // Command 129 gets the 11 info bytes from 452 to 462; the one stored at 464 is not sent back.
    g.push_back({9, 13009, 13077, "CHK9", 13052, 13060, 13068, "仪表信息", Reads({{128}, {12}, {13}, {16}}),
                 Always({{},
                         {{18, 21, {Raw(0, 492, 18), B(18, 534), B(19, 535), B(20, 536)}},
                          {19, 3, {U24(0, 488)}},
                          {17, 24, {Raw(0, 510, 24)}},
                          {129, 11, {Raw(0, 452, 11)}}}})});
    return g;
}

Variant Make() {
    Variant v;
    v.pageId = "ClonePage04";
    v.modelText = "H91CT3";
    v.displayLines = false;
    v.iniSection = "H91CT3_CLONE_CONFIG";
    v.blockSize = 1052;
    v.manufacturer = 0x5C3D;
    v.deviceType = 0xB712;
    v.groups = Groups();
    v.frontOrder = {10, 1, 0, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13};
    v.itemCount = ItemCount;
    v.functionFlags = SubModuleFlags;
    v.decoders = Decoders();
    // The six offsets lie ahead of byte 44, the first that Block fills. The two items are the
    // identity bytes decoded from 202 with selector 0xFF.
    v.head = {14, 16, 20, 24, 25, 26, MakerIdentityByte3, MakerIdentityByte1};
    v.block = Block();
    // Positions follow ReadVar: rN, rA, rC, rE, rM. The fourth entry names no count of its own but
    // is derived from rC in blocks of three, so five pressures give two blocks. It has to stand
    // behind the entry it is derived from.
    v.readCounts = {{LinPointCount, 2, 15, 2},
                    {TempCompTempPoints, 2, 7, 2},
                    {TempCompPressurePoints, 1, 5, 1},
                    {0, 0, 0, 0, rC, 3},
                    {UserTrimPointCount, 2, 5, 2}};
    v.writeCounts = {{46, 2, 15, 2}, {168, 2, 7, 2}, {169, 1, 5, 1}, {-1, 0, 0, 0, wC, 3}, {388, 2, 5, 2},
                     {701, 0, 5, 5}, {702, 0, 5, 5}, {813, 0, 5, 5}, {814, 0, 5, 5}};
    // Each entry pairs a function bit with the selector of 202 that returns its counts: bit 0 with
    // 0x02, bit 1 with 0x01, bit 2 with 0x03. The bits are those used by Switched, and the
    // selectors those decoded in ConfigRows.
    v.enterCounts = {{0, 0x02, {LinPointCount}},
                     {1, 0x01, {TempCompTempPoints, TempCompPressurePoints}},
                     {2, 0x03, {UserTrimPointCount}}};
    return v;
}

}  // namespace page03

const Variant& ClonePage03() {
    // The tables are built once, at the first call, and each later call returns the same object,
    // so the reference stays valid while the program runs.
    static const Variant v = page03::Make();
    return v;
}

}  // namespace clonepage
