// The write driver's rows of ClonePage07 to ClonePage13 and their group
// writers as programs of the engine (write_driver.h).  Data only: the
// engine's write-all and group writer run them.
#include "clone/write_driver.h"

#include "clone/tables.h"

#include "common/shared_decoders.h"

#include <algorithm>
#include <array>

namespace clonepage {

namespace write_driver {

using namespace tables;

// Tables of this size are indexed by At(page), so their rows must stand in the order of the enum's
// values, P07 first and P13 last. A new page needs a row in each of them.
constexpr std::size_t kPages = 7;
std::size_t At(DriverPage p) { return static_cast<std::size_t>(p); }

// Sub-commands of DeviceConfigWrite (201) and tables of DeviceConfigRead (202).
constexpr std::uint8_t kFunctionTable = 0, kTempSizes = 1, kLinCount = 2, kTrimCount = 3, kLinPoint = 4,
                       kTrimPoint = 5, kFurther = 8, kOutputOption = 10, kTempPoint = 11, kCalibPressures = 12,
                       kCollectedPressures = 13, kTrimFinalFloat = 48, kVortexOption = 0x31, kStoreTemp = 249,
                       kLinDone = 250, kTrimDone = 251, kCommit = 254, kTakeOver = 255;
// Unit codes sent in front of the floats in the configuration frames. They are fixed by the writer
// and not taken from the block.
constexpr std::uint8_t kKilopascal = 12, kCelsius = 32, kPercent = 57, kMillimetre = 49;

// --- frame helpers ---------------------------------------------------------------------------

WriteStep Step(std::uint8_t command, std::uint8_t count, std::vector<Put> puts) {
    WriteStep s{command, count, std::move(puts)};
    return s;
}
// The callers here start their own data at byte 2 and count the two bytes before it: the cut-off
// frame fills bytes 2 and 3 and has count 4.
WriteStep Guarded(std::uint8_t command, std::uint8_t count, std::vector<Put> puts) {
    WriteStep s = Step(command, count, std::move(puts));
    s.guarded = true;
    return s;
}
// The 20 bytes hold the sub-command at 2, two operands at 3 and 4, and then three cells of a unit
// byte and a float, at 5, 10 and 15. No caller here sets bytes 0 and 1.
WriteStep Config(std::vector<Put> puts) { return Step(201, 20, std::move(puts)); }
// A closing sub-command with operands 0, 0 (the rest as earlier frames left it).
WriteStep Close(std::uint8_t sub, int pauseMs = 0) {
    WriteStep s = Config({C(2, sub), C(3, 0), C(4, 0)});
    s.pauseMs = pauseMs;
    return s;
}
// A closing sub-command whose operands are all zero.
WriteStep ZeroClose(std::uint8_t sub, int pauseMs = 0) {
    // The operands run from byte 3 to byte 19, 17 in all, so nothing of an earlier frame is left
    // in them.
    WriteStep s = Config({C(2, sub), C(3, 0, 17)});
    s.pauseMs = pauseMs;
    return s;
}
// Table 0 read back: the device's function byte and function mode byte.
WriteStep ReadFunctionBytes() {
    // Has to come before the step that patches the two function bytes, because that step builds
    // its values from this answer. Without it the bits that belong to other groups could not be
    // kept.
    WriteStep s = Step(202, 5, {C(2, kFunctionTable), C(3, 0), C(4, 0)});
    s.readBack = true;
    return s;
}
// The second bound defaults to one pass, so a step with one loop needs only the first. The
// collected pressures of TempCompensation use both, temperatures outside and pressure frames
// inside.
WriteStep Looped(WriteStep s, Bound loop, Bound loop2 = Fixed(1)) {
    s.loop = loop;
    s.loop2 = loop2;
    return s;
}
// Takes and returns a copy, so it can wrap a step while a list is built or replace one already in
// a list, as Information does for P11.
WriteStep ViaHost(WriteStep s) {
    s.viaHost = true;
    return s;
}
// value holds the number of the setting, not the byte to send.
Put Setting(std::uint8_t at, std::uint8_t which) {
    Put p{at, Src::Setting};
    p.value = which;
    return p;
}

// A group with one stage that does not depend on a flag: offset -1 and an empty second program,
// where the switchable groups name a flag byte, a bit and a SwitchOff program. A share of -1 stays
// in place unless the caller gives one.
WriteGroup Single(WriteProgram program, int share = -1) {
    WriteGroup g;
    g.stages.push_back(WriteStage{-1, 0, std::move(program), {}});
    g.share = static_cast<std::int16_t>(share);
    return g;
}

// --- the driver's rows -----------------------------------------------------------------------

PageTexts KeyTexts(const char* otherKind) {
    // Only otherKind differs between the pages that use keys, and the other texts keep the
    // defaults of PageTexts. P12 and P13 do not even call this and keep all defaults.
    PageTexts t;
    t.otherKind = {otherKind, "error"};
    return t;
}
PageTexts ChineseTexts() {
    PageTexts t;
    t.nothingToWrite = {"错误: 请选择参数!", "错误", true};
    t.confirmWrite = {"提示: 请确认是否要将克隆数据写入到当前变送器?", "提示", true};
    t.noTransmitter = {"错误: 连接目标变送器失败!", "错误", true};
    // The format takes six unsigned values, three for T and three for S, in the widths 4, 4 and 2.
    // The code that fills it in must pass them in this order.
    t.otherKind = {"错误: 变送器类型不匹配[T:%04X%04X%02X][S:%04X%04X%02X]!", "错误", true};
    t.failed = {"错误: 仪表克隆失败!", "错误", true};
    return t;
}

// Gives the front order of a page that names none: the boxes in the order in which its groups are
// listed.
std::vector<int> BoxesOf(const std::vector<DriverGroup>& groups) {
    std::vector<int> boxes;
    for (const DriverGroup& g : groups) boxes.push_back(g.box);
    return boxes;
}

// Builds the row of each page and then fills in what can be derived, the front order and the
// refusal texts. A box number does not stand for a fixed writer: 13002 is Linearisation on P07,
// UserTrim on P11 and Range on P12. Look at the writer beside the box before reusing a row.
std::array<WriteDriver, kPages> MakeDrivers() {
    using W = WriterKind;
    std::array<WriteDriver, kPages> d{};

    WriteDriver& p07 = d[At(DriverPage::P07)];
    p07.page = DriverPage::P07;
    p07.texts = KeyTexts("format_device_type_not_matche");
    p07.softwareRevisionAt = 17;
    p07.groups = {{13000, W::Range, -1, "err_pv_range_data_invalid"},
                  {13002, W::Linearisation, -1, "err_linearization_data_invalid"},
                  {13004, W::TempCompensation, -1, "err_temp_comp_data_invalid"},
                  {13005, W::UserTrim, -1, "err_user_trim_data_invalid"},
                  {13008, W::BasicSettings, -1, "err_basic_setup_data_invalid"},
                  {13007, W::Information, -1, "err_information_data_invalid"},
                  {13009, W::CustomFunctions, -1, "err_custom_functions_data_invalid"}};

    WriteDriver& p08 = d[At(DriverPage::P08)];
    p08.page = DriverPage::P08;
    p08.texts = KeyTexts("format_device_type_not_match");
    // Goes with the third value of each group below. The pages that set this flag give a position
    // there, and the pages that leave it unset have -1.
    p08.positionAfterGroup = true;
    p08.groups = {{13000, W::Range, 2, "err_pv_range_data_invalid"},
                  {13003, W::SensorConfig, 7, "err_snsr_config_data_invalid"},
                  {13002, W::Linearisation, 27, "err_linearization_data_invalid"},
                  {13004, W::TempCompensation, 54, "err_temp_comp_data_invalid"},
                  {13005, W::UserTrim, 64, "err_user_trim_data_invalid"},
                  {13008, W::BasicSettings, 72, "err_basic_setup_data_invalid"},
                  {13007, W::Information, 76, "err_information_data_invalid"}};

    WriteDriver& p09 = d[At(DriverPage::P09)];
    p09.page = DriverPage::P09;
    p09.texts = ChineseTexts();
    p09.progress = DriverProgress::None;
    p09.finalOnce = true;
    p09.checks = {true, "错误"};
    // These groups have a label in place of a key. The loop at the end makes the refusal text from
    // it, so a group with neither would be left without a text.
    p09.groups = {{13000, W::Range, -1, nullptr, "量程设置"},
                  {13003, W::SensorConfig, -1, nullptr, "传感器配置"},
                  {13002, W::Linearisation, -1, nullptr, "线性化"},
                  {13004, W::TempCompensation, -1, nullptr, "温度补偿"},
                  {13005, W::UserTrim, -1, nullptr, "用户校准"},
                  {13008, W::BasicSettings, -1, nullptr, "基本设置"},
                  {13007, W::Information, -1, nullptr, "仪表信息"},
                  {13009, W::CustomFunctions, -1, nullptr, "自定义功能"}};

    WriteDriver& p10 = d[At(DriverPage::P10)];
    p10.page = DriverPage::P10;
    p10.texts = KeyTexts("format_device_type_not_matche");
    p10.manufacturerAt = 6;
    p10.deviceTypeAt = 8;
    p10.softwareRevisionAt = 17;
    p10.checks = {false, "error"};
    p10.groups = {{13000, W::Range, -1, "err_pv_range_data_invalid"},
                  {13002, W::Linearisation, -1, "err_linearization_data_invalid"},
                  {13004, W::TempCompensation, -1, "err_temp_comp_data_invalid"},
                  {13008, W::BasicSettings, -1, "err_basic_setup_data_invalid"},
                  {13007, W::Information, -1, "err_information_data_invalid"},
                  {13009, W::CustomFunctions, -1, "err_custom_functions_data_invalid"}};

    WriteDriver& p11 = d[At(DriverPage::P11)];
    p11.page = DriverPage::P11;
    p11.texts = ChineseTexts();
    p11.compare = false;
    p11.progress = DriverProgress::Fixed;
    p11.fixedTotal = 50;
    p11.positionAfterGroup = true;
    p11.finalOnce = true;
    p11.checks = {true, "错误"};
    // The sensor configuration is listed before the range here. W::Own leaves the group with the
    // program it already has, see ApplyWriteDriver.
    p11.groups = {{13003, W::Own, 14, nullptr, "传感器配置"},
                  {13000, W::Range, 2, nullptr, "量程设置"},
                  {13002, W::UserTrim, 24, nullptr, "线性化"},
                  {13004, W::Own, 30, nullptr, "温度补偿"},
                  {13005, W::BasicSettings, 38, nullptr, "基本设置"},
                  {13008, W::Information, 46, nullptr, "仪表信息"}};
    // Given explicitly because it differs from the group order: 13000 stands before 13003 here.
    // Left empty, it would be filled with the order of the groups.
    p11.frontOrder = {13000, 13003, 13002, 13004, 13005, 13008};

    WriteDriver& p12 = d[At(DriverPage::P12)];
    p12.page = DriverPage::P12;
    p12.compare = false;
    p12.progress = DriverProgress::Fixed;
    p12.fixedTotal = 46;
    p12.positionAfterGroup = true;
    p12.finalOnce = true;
    p12.enableByPresence = true;
    p12.checks = {false, "error"};
    // The number at the end is not the place in this list: 13002 comes second but carries 2, and
    // 13000 comes third but carries 1. Moving a row must not renumber it.
    p12.groups = {{13003, W::Own, 2, "err_magn_charac_data_invalid", nullptr, 0},
                  {13002, W::Range, 2, "err_pv_range_data_invalid", nullptr, 2},
                  {13000, W::Own, 2, "err_float2_data_invalid", nullptr, 1},
                  {13004, W::UserTrim, 24, "err_user_trim_data_invalid", nullptr, 3},
                  {13005, W::BasicSettings, 38, "err_basic_setup_data_invalid", nullptr, 4},
                  {13008, W::Information, 46, "err_information_data_invalid", nullptr, 5}};

    WriteDriver& p13 = d[At(DriverPage::P13)];
    // Takes over all the settings of P12, so this must follow the last assignment to p12. It must
    // also stay before the loop below: once that has run, p12 has a front order, and the copy
    // would bring box 13000 along, which P13 does not have.
    p13 = p12;
    p13.page = DriverPage::P13;
    p13.groups = {{13003, W::Own, 2, "err_magn_charac_data_invalid", nullptr, 0},
                  {13002, W::Range, 2, "err_pv_range_data_invalid", nullptr, 1},
                  {13004, W::UserTrim, 24, "err_user_trim_data_invalid", nullptr, 2},
                  {13005, W::BasicSettings, 38, "err_basic_setup_data_invalid", nullptr, 3},
                  {13008, W::Information, 46, "err_information_data_invalid", nullptr, 4}};

    for (WriteDriver& row : d) {
        if (row.frontOrder.empty()) row.frontOrder = BoxesOf(row.groups);
        // A label such as 量程设置 becomes 错误: "量程设置"数据未读取! Groups with a key have no label and keep
        // an empty refusal.
        for (DriverGroup& g : row.groups)
            if (g.label != nullptr) g.refusal = std::string("错误: \"") + g.label + "\"数据未读取!";
    }
    return d;
}

// --- the range writer's rows -----------------------------------------------------------------

std::array<RangeRow, kPages> MakeRangeRows() {
    namespace build = page::pressure_build;
    // Offsets are positions in the block, and -1 marks a value that the page does not have. The
    // unit byte comes first, followed by the upper and the lower limit.
    std::array<RangeRow, kPages> r{};
    r[At(DriverPage::P07)] = {RangeOrder::FallbackTo132, 3, 961, 964, 968, 1028, 1032, -1, LimitConversion::Pressure,
                              build::kDividesAllButPressure};
    r[At(DriverPage::P08)] = {RangeOrder::ThenCheck132, 3, 421, 424, 428, 488, 492, -1, LimitConversion::Pressure,
                              build::kRoundedNoDivisor};
    r[At(DriverPage::P09)] = {RangeOrder::LimitsBefore35, 2, 469, 472, 476, 536, 540, -1, LimitConversion::Pressure,
                              build::kPreciseNoDivisor};
    // The only row with a length conversion, so it names no pressure build, while P07 to P09 each
    // name a different one.
    r[At(DriverPage::P10)] = {RangeOrder::FallbackTo132, 3, 357, 360, 364, 424, 428, -1, LimitConversion::Length};
    // The unit and limit offsets of P11 to P13 are the ones BasicSettings sends again with command
    // 35 (25, 28, 32, or 24 on P13). A change here has to be made there too.
    r[At(DriverPage::P11)] = {RangeOrder::SerialLast, 3, 25, 28, 32, -1, -1, 20};
    r[At(DriverPage::P12)] = {RangeOrder::SerialFirst, 3, 25, 28, 32, -1, -1, 20};
    r[At(DriverPage::P13)] = {RangeOrder::SerialFirst, 3, 24, 28, 32, -1, -1, 20};
    return r;
}

// --- the point-table writers' rows ----------------------------------------------------------

// The texts of a writer's three checks (keys, or the fixed texts of the
// Chinese pages).
struct CheckKeys {
    const char* count;
    const char* collected;
    const char* calibrated;
};
constexpr CheckKeys kLinKeys{"err_line_pts_unreason", "err_linearization_coll_press_unreasonable",
                             "err_linearization_calib_press_unreasonable"};
constexpr CheckKeys kLinTexts{"错误: 线性化点数不合理!", "错误: 线性化采集值升降序不合理!",
                              "错误: 线性化标定值升降序不合理!"};
constexpr CheckKeys kTrimKeys{"err_user_pts_unreason", "err_usertrim_coll_press_unreasonable",
                              "err_usertrim_calib_press_unreasonable"};
constexpr CheckKeys kTrimTexts{"错误: 用户校准点数不合理!", "错误: 用户校准采集值升降序不合理!",
                               "错误: 用户校准标定值升降序不合理!"};

// The members stand in the order in which TempCompensation runs its six checks. Both constants
// below are filled by position, so a new member needs a text in the same place in each.
struct TempKeys {
    const char* temperatures;
    const char* pressures;
    const char* calibPressure;
    const char* calibTemp;
    const char* collTemp;
    const char* collPressure;
};
constexpr TempKeys kTempKeys{"err_temp_pts_unreason", "err_pres_pts_unreason", "err_temptrim_calib_press_unreasonable",
                             "err_temptrim_calib_temp_unreasonable", "err_temptrim_coll_temp_unreasonable",
                             "err_temptrim_coll_press_unreasonable"};
constexpr TempKeys kTempTexts{"错误: 温度补偿温度点数不合理!", "错误: 温度补偿压力点数不合理!",
                              "错误: 温度补偿标定压力值升降序不合理!", "错误: 温度补偿采集温度值升降序不合理!",
                              "错误: 温度补偿采集温度值升降序不合理!", "错误: 温度补偿采集值升降序不合理!"};

// Block offsets of the function byte and the function mode byte, valid for P07 to P10 only. On P11
// to P13 offset 36 is where the damping float starts, and their trim rows bring their own two
// offsets.
constexpr std::int16_t kFlagsAt = 36, kModeAt = 37;

// The count at 38 and the collected values at 40 are the same on all pages with this group, so
// only the limit and the calibrated values vary. These follow a collected array of full size: 40 +
// 4 * 21 = 124 on P07, 40 + 4 * 15 = 100 on the others.
struct LinRow {
    bool present;
    std::uint8_t hi;
    std::int16_t calibratedAt;
    const CheckKeys* texts;
};
constexpr std::array<LinRow, kPages> kLinRows{{{true, 21, 124, &kLinKeys},
                                               {true, 15, 100, &kLinKeys},
                                               {true, 15, 100, &kLinTexts},
                                               {true, 15, 100, &kLinKeys},
                                               {false, 0, 0, nullptr},
                                               {false, 0, 0, nullptr},
                                               {false, 0, 0, nullptr}}};

// The two counts lie at tAt and tAt + 1, the floats start at tAt + 4, and each array has room for
// its highest count. On P09 that gives 164 + 4 * 7 = 192, 192 + 28 = 220 and 220 + 4 * 5 = 240,
// with a row stride of 4 * 5 = 20. A wrong limit would therefore shift everything behind it.
struct TempRow {
    bool present;
    std::int16_t tAt;
    std::uint8_t tHi;
    std::uint8_t pHi;
    std::int16_t calibTemp, collTemp, calibPressure, rows;
    std::uint8_t rowStride;
    std::int16_t further1, further2;
    bool rangeByFrames;   // the bar: 8 C + 15 (else the frames and one more)
    const TempKeys* texts;
};
constexpr std::array<TempRow, kPages> kTempRows{{
    {true, 208, 11, 11, 212, 256, 300, 344, 44, 920, 924, false, &kTempKeys},
    {true, 160, 8, 3, 164, 196, 228, 240, 12, 380, 384, false, &kTempKeys},
    {true, 160, 7, 5, 164, 192, 220, 240, 20, 424, 428, true, &kTempTexts},
    {true, 160, 7, 3, 164, 192, 220, 232, 12, 316, 320, false, &kTempKeys},
    {}, {}, {},
}};

// What happens to bit 2 of the function byte. If the device answers 0x39, SetClearing gives 0x05
// because bits 3 to 5 go, and SetKeeping gives 0x3D. FromBlock changes bit 2 alone: 0x3D if the
// block has it set, 0x39 if not.
enum class TrimBit : std::uint8_t { SetClearing, SetKeeping, FromBlock };
// Both arrays have room for hi floats, and the first starts at the next multiple of four after the
// count: on P13 the count is at 193, the collected values at 196 and the calibrated ones at 196 +
// 4 * 16 = 260.
struct TrimRow {
    bool present;
    std::int16_t mAt;
    std::uint8_t hi;
    std::int16_t collectedAt, calibratedAt;
    std::int16_t flagsAt, modeAt;
    std::uint8_t unit;
    bool orderChecks;
    TrimBit bit;
    bool pauses;
    std::int16_t finalFloatAt;   // -1: none
    bool switchOff;
    const CheckKeys* texts;
};
constexpr std::array<TrimRow, kPages> kTrimRows{{
    {true, 828, 11, 832, 876, kFlagsAt, kModeAt, kKilopascal, true, TrimBit::SetClearing, true, -1, true, &kTrimKeys},
    {true, 336, 5, 340, 360, kFlagsAt, kModeAt, kKilopascal, true, TrimBit::SetClearing, true, -1, true, &kTrimKeys},
    {true, 380, 5, 384, 404, kFlagsAt, kModeAt, kKilopascal, true, TrimBit::SetKeeping, true, -1, true, &kTrimTexts},
    {},
    {true, 201, 5, 204, 224, 199, 200, kKilopascal, false, TrimBit::FromBlock, false, 296, false, &kTrimTexts},
    {true, 204, 11, 208, 252, 202, 203, kMillimetre, false, TrimBit::FromBlock, false, -1, false, &kTrimKeys},
    {true, 193, 16, 196, 260, 191, 192, kMillimetre, false, TrimBit::FromBlock, false, -1, false, &kTrimKeys},
}};

// The switch-off writer: the group's bit and bits 3..5 of the function byte
// cleared, the function mode byte written back as read, then stored.
WriteProgram SwitchOff(std::uint8_t mask) {
    WriteProgram p;
    // Each mask keeps bits 6 and 7 and the bits of the other two groups. With 0xC6 a function byte
    // of 0x3F becomes 0x06: bit 0 and bits 3 to 5 are gone, bits 1 and 2 stay.
    p.steps = {ReadFunctionBytes(), Config({C(2, kFunctionTable), RB(3, 0, mask, 0), RB(4, 1, 0xFF, 0)}),
               Close(kTakeOver)};
    return p;
}

// Builds two programs for one stage: the points with their checks, and the switch-off for a block
// in which the group's bit is not set. The bit number in the stage and the mask of SwitchOff must
// name the same bit, here bit 0 and 0xC6.
WriteGroup Linearisation(DriverPage page) {
    const LinRow& r = kLinRows[At(page)];
    // Has to come before the checks are built, since the texts pointer is null on pages without
    // this group. The empty group has no stage at all.
    if (!r.present) return {};
    WriteProgram on;
    on.checks = {Count(r.texts->count, 38, 2, r.hi), Order(r.texts->collected, 40, kLinPoints),
                 Order(r.texts->calibrated, r.calibratedAt, kLinPoints)};
    // The count goes first, then one frame for each point, and the function bit is set only after
    // the points are sent. On P07 the third point comes from 48 and 132, eight bytes into each
    // array. Bit 0 of the mode byte follows the block.
    on.steps = {
        Config({C(2, kLinCount), B(3, 38), C(4, 0)}),
        Looped(Config({C(2, kLinPoint), L(3), C(4, 0), C(5, kKilopascal), F(6, 40, 4), C(10, kKilopascal),
                       F(11, r.calibratedAt, 4), C(15, 0), C(16, 0, 4)}),
               Var(kLinPoints)),
        ReadFunctionBytes(),
        Config({C(2, kFunctionTable), RB(3, 0, 0xC7, 0x01), RB(4, 1, 0xFE, 0, kModeAt, 0x01)}),
        Close(kLinDone),
        Close(kTakeOver),
    };
    WriteGroup g;
    g.stages.push_back(WriteStage{kFlagsAt, 0, std::move(on), SwitchOff(0xC6)});
    return g;
}

// Works like Linearisation with bit 1 and mask 0xC5, but sends a table of temperatures by
// pressures. The limits checked here are also in kCountRows, from which the loops get their
// counts, so both tables must agree.
WriteGroup TempCompensation(DriverPage page) {
    const TempRow& r = kTempRows[At(page)];
    if (!r.present) return {};
    const TempKeys& k = *r.texts;
    WriteProgram on;
    // At least two temperatures but only one pressure are needed. The collected pressures are
    // checked row by row, one row for each temperature, rowStride bytes apart.
    on.checks = {Count(k.temperatures, r.tAt, 2, r.tHi),
                 Count(k.pressures, static_cast<std::int16_t>(r.tAt + 1), 1, r.pHi),
                 Order(k.calibPressure, r.calibPressure, kPressurePoints),
                 Order(k.calibTemp, r.calibTemp, kTempPoints),
                 Order(k.collTemp, r.collTemp, kTempPoints),
                 Order(k.collPressure, r.rows, kPressurePoints, kTempPoints, r.rowStride)};
    // Adding an int to an int16_t gives an int, which this turns back into the offset type.
    const auto p = [](std::int16_t at) { return static_cast<std::int16_t>(at); };
    // Pressures travel three to a frame, so each further frame starts 12 bytes on. On P07 the
    // third temperature's second frame takes its floats from 344 + 2 * 44 + 12 = 444, 448 and 452.
    // The function bit follows the last data frame, and storing and committing, with 1500 ms each,
    // come before the take-over.
    on.steps = {
        Config({C(2, kTempSizes), B(3, r.tAt), B(4, p(r.tAt + 1))}),
        Looped(Config({C(2, kTempPoint), L(3), C(4, 0), C(5, kCelsius), F(6, r.calibTemp, 4), C(10, kCelsius),
                       F(11, r.collTemp, 4), C(15, 0), C(16, 0, 4)}),
               Var(kTempPoints)),
        Looped(Config({C(2, kCalibPressures), L(3), C(4, 0), C(5, kKilopascal), F(6, r.calibPressure, 12),
                       C(10, kKilopascal), F(11, p(r.calibPressure + 4), 12), C(15, kKilopascal),
                       F(16, p(r.calibPressure + 8), 12)}),
               Var(kPressureFrames)),
        Looped(Config({C(2, kCollectedPressures), L(3), L2(4), C(5, kKilopascal), F(6, r.rows, r.rowStride, 12),
                       C(10, kKilopascal), F(11, p(r.rows + 4), r.rowStride, 12), C(15, kKilopascal),
                       F(16, p(r.rows + 8), r.rowStride, 12)}),
               Var(kTempPoints), Var(kPressureFrames)),
        Config({C(2, kFurther), C(3, 0, 3), F(6, r.further1), C(10, 0), F(11, r.further2), C(15, 0), C(16, 0, 4)}),
        ReadFunctionBytes(),
        Config({C(2, kFunctionTable), RB(3, 0, 0xC7, 0x02), RB(4, 1, 0xF3, 0, kModeAt, 0x0C), C(5, 0, 15)}),
        ZeroClose(kStoreTemp, 1500),
        ZeroClose(kCommit, 1500),
        ZeroClose(kTakeOver),
    };
    // With C pressure frames and seven temperatures, the limit of P09, the program has 1 + 7 + C +
    // 7 * C + 6 = 14 + 8 * C frames, so 8 * C + 15 is again one more than the frames. With C = 2
    // that is 31. This total does not depend on the temperatures actually used.
    if (r.rangeByFrames) {
        on.barVar = kPressureFrames;
        on.barMul = 8;
        on.barAdd = 15;
    } else {
        on.barExtra = 1;
    }
    WriteGroup g;
    g.stages.push_back(WriteStage{kFlagsAt, 1, std::move(on), SwitchOff(0xC5)});
    return g;
}

// Covers two kinds of page. P07 to P09 have a stage on bit 2 with a switch-off program. P11 to P13
// always send the points and copy the bit from the block, so one program serves both states of the
// bit.
WriteGroup UserTrim(DriverPage page) {
    const TrimRow& r = kTrimRows[At(page)];
    if (!r.present) return {};
    WriteProgram on;
    on.checks = {Count(r.texts->count, r.mAt, 2, r.hi)};
    // P11 to P13 check only the number of points and accept values in any order.
    if (r.orderChecks)
        on.checks.insert(on.checks.end(), {Order(r.texts->collected, r.collectedAt, kTrimPoints),
                                           Order(r.texts->calibrated, r.calibratedAt, kTrimPoints)});
    // The last case reads the block at the row's own flagsAt, as kFlagsAt does not hold for the
    // pages that use it.
    const Put bit = r.bit == TrimBit::SetClearing ? RB(3, 0, 0xC7, 0x04)
                    : r.bit == TrimBit::SetKeeping ? RB(3, 0, 0xFF, 0x04)
                                                   : RB(3, 0, 0xFB, 0, r.flagsAt, 0x04);
    const int pause = r.pauses ? 300 : 0;
    on.steps = {
        Config({C(2, kTrimCount), B(3, r.mAt), C(4, 0)}),
        Looped(Config({C(2, kTrimPoint), L(3), C(4, 0), C(5, r.unit), F(6, r.collectedAt, 4), C(10, r.unit),
                       F(11, r.calibratedAt, 4), C(15, r.unit == kMillimetre ? r.unit : std::uint8_t{0}),
                       C(16, 0, 4)}),
               Var(kTrimPoints)),
        ReadFunctionBytes(),
        Config({C(2, kFunctionTable), bit, RB(4, 1, 0xFD, 0, r.modeAt, 0x02)}),
        Close(kTrimDone, pause),
        Close(kTakeOver, pause),
    };
    // Only P11 has this float. It is sent as a frame of its own after the take-over.
    if (r.finalFloatAt >= 0) on.steps.push_back(Config({C(2, kTrimFinalFloat), C(3, 0, 3), F(6, r.finalFloatAt)}));
    // The level pages' bar has one place more than their frames.
    if (!r.switchOff && r.finalFloatAt < 0) on.barExtra = 1;
    WriteGroup g;
    if (r.switchOff) g.stages.push_back(WriteStage{r.flagsAt, 2, std::move(on), SwitchOff(0xC3)});
    else g.stages.push_back(WriteStage{-1, 0, std::move(on), {}});
    return g;
}

// --- basic settings, information, sensor configuration, custom functions --------------------

// The function mode byte's one bit taken from the block, then stored.
std::vector<WriteStep> ModeBit(std::int16_t modeAt, std::uint8_t bit) {
    // Reads the bytes anew each time, so bits set by groups written earlier stay as they are. For
    // bit 0x10 the mask is 0xEF; the cast is needed because ~ yields an int. The function byte
    // goes back unchanged, since both bytes travel in one frame.
    return {ReadFunctionBytes(),
            Config({C(2, kFunctionTable), RB(3, 0, 0xFF, 0), RB(4, 1, static_cast<std::uint8_t>(~bit), 0, modeAt, bit)}),
            Close(kTakeOver)};
}
WriteStep Damping(std::int16_t at) { return Step(34, 4, {F(0, at)}); }
// The two middle bytes change places: with n = 939 the frame takes 939, 941, 940, 942. P11 builds
// its own two-byte frame for this command.
WriteStep Display(std::int16_t n) {
    return Step(165, 4, {B(0, n), B(1, static_cast<std::int16_t>(n + 2)), B(2, static_cast<std::int16_t>(n + 1)),
                         B(3, static_cast<std::int16_t>(n + 3))});
}
WriteStep CutOff(std::int16_t at) { return Guarded(185, 4, {B(2, at), Cm(3, at)}); }
// A negative byteAt sends 0 as the operand, which P11 and P13 use as they give only the float. The
// other two cells are sent as zero.
WriteStep OutputOption(std::int16_t byteAt, std::int16_t floatAt) {
    return Config({C(2, kOutputOption), byteAt < 0 ? C(3, 0) : B(3, byteAt), C(4, 0), C(5, kPercent), F(6, floatAt),
                   C(10, 0), C(11, 0, 4), C(15, 0), C(16, 0, 4)});
}
WriteStep Units(std::int16_t at) { return Step(44, 1, {B(0, at)}); }
// The upper limit comes before the lower one, both in the parameters and in the frame. Swapped
// arguments would compile and reverse the range.
WriteStep Range35(std::int16_t unitAt, std::int16_t upperAt, std::int16_t lowerAt) {
    return Step(35, 9, {B(0, unitAt), F(1, upperAt), F(5, lowerAt)});
}

// P07 to P10 leave the switch with break and share the mode bit step at the end. P11 to P13 must
// return from their case, because their mode byte is not at kModeAt and the common step would take
// its bit from another place in the block.
WriteGroup BasicSettings(DriverPage page) {
    WriteProgram p;
    constexpr int kShare = 8;
    switch (page) {
    case DriverPage::P07:
        p.steps = {Damping(972), Step(47, 1, {B(0, 960)}), CutOff(936), Step(163, 1, {B(0, 937)}), Display(939),
                   OutputOption(928, 932)};
        break;
    case DriverPage::P08:
        p.steps = {Damping(432), Step(47, 1, {B(0, 420)}), CutOff(400), Step(163, 1, {B(0, 401)}),
                   OutputOption(392, 396)};
        p.barExtra = 1;
        break;
    case DriverPage::P09:
        p.steps = {Damping(480), Step(47, 1, {B(0, 468)}), CutOff(444), Step(163, 1, {B(0, 445)}), Display(447),
                   OutputOption(436, 440)};
        break;
    case DriverPage::P10:
        p.steps = {Damping(368), Step(47, 1, {B(0, 356)}), Step(163, 1, {B(0, 332)}), Display(334),
                   OutputOption(324, 328)};
        p.barExtra = 1;
        break;
    case DriverPage::P11:
        // Each frame goes by way of the host. The function bytes are sent just as the block holds
        // them at 199 and 200, with no read before, so this replaces all their bits and not just
        // one.
        p.steps = {ViaHost(Range35(25, 28, 32)),
                   ViaHost(Damping(36)),
                   ViaHost(Guarded(139, 12, {B(2, 100), F(3, 104), B(7, 100), F(8, 108)})),
                   ViaHost(Step(165, 2, {B(0, 183), B(1, 182)})),
                   ViaHost(Config({C(2, kVortexOption), B(3, 300), C(4, 0)})),
                   ViaHost(OutputOption(-1, 244)),
                   ViaHost(Config({C(2, kFunctionTable), B(3, 199), B(4, 200)})),
                   ViaHost(Close(kTakeOver))};
        return Single(std::move(p), kShare);
    case DriverPage::P12: {
        // The unit is set by a frame of its own before the range that is expressed in it. The two
        // frames of command 145 differ only in their selector, 5 or 6, and in the float they
        // carry.
        p.steps = {Units(25), Range35(25, 28, 32), Damping(36), Display(176), Step(163, 1, {B(0, 175)}),
                   Guarded(145, 8, {C(2, 5), B(3, 25), F(4, 128)}), Guarded(145, 8, {C(2, 6), B(3, 25), F(4, 132)})};
        const auto mode = ModeBit(203, 0x20);
        p.steps.insert(p.steps.end(), mode.begin(), mode.end());
        p.steps.push_back(Guarded(238, 12, {Raw(2, 296, 5), F(7, 304), B(11, 308)}));
        return Single(std::move(p), kShare);
    }
    case DriverPage::P13: {
        p.steps = {Units(24), Range35(24, 28, 32), Damping(36), Step(163, 1, {B(0, 164)}),
                   Guarded(139, 12, {B(2, 100), F(3, 104), B(7, 108), F(8, 112)}), Display(165),
                   OutputOption(-1, 324)};
        const auto mode = ModeBit(192, 0x10);
        p.steps.insert(p.steps.end(), mode.begin(), mode.end());
        // The custom unit's text as the block holds it (the group reads it
        // with its factor): five zero bytes in its place would leave the new
        // transmitter the factor under a blank name.
        p.steps.push_back(Guarded(238, 12, {Raw(2, 328, 5), F(7, 336), B(11, 340)}));
        return Single(std::move(p), kShare);
    }
    }
    // Reached by P07 to P10 only. Bit 4 of the mode byte comes from the block at 37.
    const auto mode = ModeBit(kModeAt, 0x10);
    p.steps.insert(p.steps.end(), mode.begin(), mode.end());
    return Single(std::move(p), kShare);
}

// Sends tag and date in one frame, then the assembly number, the message and two records whose
// form depends on the page.
WriteGroup Information(DriverPage page) {
    struct Row {
        std::int16_t tag, date, assembly, message, record;
    };
    // In the block the assembly number is followed by the tag, the message and the date: on P07
    // 976, 976 + 4 = 980, 980 + 18 = 998 and 998 + 24 = 1022. Tag and date share a frame although
    // the message lies between them.
    constexpr std::array<Row, kPages> rows{{{980, 1022, 976, 998, 943},
                                            {440, 482, 436, 458, 403},
                                            {488, 530, 484, 506, 451},
                                            {376, 418, 372, 394, 338},
                                            {44, 86, 40, 62, 112},
                                            {44, 86, 40, 62, 112},
                                            {44, 86, 40, 62, 116}}};
    const Row& r = rows[At(page)];
    WriteProgram p;
    p.steps = {Step(18, 21, {Raw(0, r.tag, 18), Raw(18, r.date, 3)}), Step(19, 3, {U24(0, r.assembly)}),
               Step(17, 24, {Raw(0, r.message, 24)})};
    switch (page) {
    case DriverPage::P11:
        // The offset is written out here and not taken from the row, so a change to the record of
        // P11 has to be made in both places. Zeros fill the rest: 7 + 4 = 11 and 14 + 8 = 22.
        p.steps.push_back(Step(129, 11, {Raw(0, 112, 7), C(7, 0, 4)}));
        p.steps.push_back(Step(173, 22, {Raw(0, 184, 14), C(14, 0, 8)}));
        // Runs after all five steps are in the list, so the three common ones go by way of the
        // host too.
        for (WriteStep& s : p.steps) s = ViaHost(s);
        break;
    case DriverPage::P12:
    case DriverPage::P13: {
        // The seventh byte of the record sits between the first pair and the other two pairs.
        const std::int16_t n = r.record;
        std::vector<Put> record;
        // On P12, with n = 112, the frame takes 112, 113, 115, 116, 117, 118 and then 114. The
        // size of the list serves as the next position in the frame, so the order of this loop is
        // the order sent.
        for (const int k : {0, 1, 3, 4, 5, 6, 2})
            record.push_back(B(static_cast<std::uint8_t>(record.size()), static_cast<std::int16_t>(n + k)));
        record.push_back(C(7, 0, 4));
        p.steps.push_back(Step(129, 11, std::move(record)));
        p.steps.push_back(Step(173, 22, {Raw(0, page == DriverPage::P12 ? 180 : 169, 22)}));
        break;
    }
    default: p.steps.push_back(Step(129, 11, {Raw(0, r.record, 11)})); break;
    }
    return Single(std::move(p));
}

WriteGroup SensorConfig(DriverPage page) {
    if (page != DriverPage::P08 && page != DriverPage::P09) return {};
    const std::int16_t at = page == DriverPage::P08 ? 388 : 432;   // amplification, excitation, type, current
    const auto o = [at](int k) { return static_cast<std::int16_t>(at + k); };
    WriteProgram p;
    // Sent in another order than they are stored. On P08 the type at 390 goes first, then the
    // current at 391, the amplification at 388 and the excitation at 389.
    p.steps = {Config({C(2, 0x42), B(3, o(2)), C(4, 0)}), Config({C(2, 0x44), B(3, o(3)), Cm(4, o(3))}),
               Config({C(2, 0x40), B(3, o(0)), C(4, 0)}), Config({C(2, 0x41), B(3, o(1)), C(4, 0)})};
    return Single(std::move(p));
}

// Only P07, P09 and P10 have these frames, and each ends with bit 7 of the mode byte. P12 and P13
// send their custom unit within BasicSettings.
WriteGroup CustomFunctions(DriverPage page) {
    WriteProgram p;
    switch (page) {
    case DriverPage::P07:
        // Two frames of their own prefix: the guard's first byte and a selector.
        p.steps = {Step(238, 17, {Setting(0, 0), Setting(1, 2), Raw(2, 19, 6), F(8, 28), C(12, 0, 5)}),
                   Step(238, 6, {Setting(0, 0), Setting(1, 3), F(2, 32)})};
        break;
    case DriverPage::P09:
        p.steps = {Guarded(238, 16, {Raw(2, 19, 5), F(7, 24), B(11, 28), F(12, 32)})};
        p.barExtra = 1;
        break;
    case DriverPage::P10:
        p.steps = {Guarded(238, 16, {Raw(2, 19, 5), F(7, 24), B(11, 28), C(12, 0, 4)})};
        p.barExtra = 1;
        break;
    default: return {};
    }
    const auto mode = ModeBit(kModeAt, 0x80);
    p.steps.insert(p.steps.end(), mode.begin(), mode.end());
    return Single(std::move(p));
}

// Has no program of its own: the group only points to its row, and the row's order tells how the
// range is written. The pointer stays valid because RangeRowOf returns a reference into a static
// table.
WriteGroup Range(DriverPage page) {
    WriteGroup g;
    g.range = &RangeRowOf(page);
    g.share = 3;
    return g;
}

// Repeats the offsets and highest counts of the linearisation, temperature and trim rows, and has
// to be changed together with them. An offset of -1 means that the page has no such count.
struct CountRow {
    std::int16_t lin;
    std::uint8_t linHi;
    std::int16_t temp;
    std::uint8_t tempHi, pressureHi;
    std::int16_t trim;
    std::uint8_t trimHi;
};
constexpr std::array<CountRow, kPages> kCountRows{{{38, 21, 208, 11, 11, 828, 11},
                                                   {38, 15, 160, 8, 3, 336, 5},
                                                   {38, 15, 160, 7, 5, 380, 5},
                                                   {38, 15, 160, 7, 3, -1, 0},
                                                   {-1, 0, -1, 0, 0, 201, 5},
                                                   {-1, 0, -1, 0, 0, 204, 11},
                                                   {-1, 0, -1, 0, 0, 193, 16}}};

}  // namespace write_driver

// Built at the first call and never changed afterwards. Variants keep pointers into it, to the row
// and to the refusal texts, so it has to live until the program ends.
const WriteDriver& WriteDriverOf(DriverPage page) {
    static const auto drivers = write_driver::MakeDrivers();
    return drivers[write_driver::At(page)];
}

const RangeRow& RangeRowOf(DriverPage page) {
    static const auto rows = write_driver::MakeRangeRows();
    return rows[write_driver::At(page)];
}

std::vector<WriteCount> WriteCountsOf(DriverPage page) {
    const write_driver::CountRow& r = write_driver::kCountRows[write_driver::At(page)];
    std::vector<WriteCount> c(kDriverCounts);
    c[kLinPoints] = {r.lin, 2, r.linHi, 2};
    c[kTempPoints] = {r.temp, 2, r.tempHi, 2};
    // The pressure count lies right behind the temperature count. Without the test, a page that
    // has neither would get -1 + 1 = 0 and read its count from the first byte of the block.
    c[kPressurePoints] = {static_cast<std::int16_t>(r.temp < 0 ? -1 : r.temp + 1), 1, r.pressureHi, 1};
    // Has no byte in the block and is derived from the pressure count, three pressures to a frame.
    c[kPressureFrames] = {-1, 0, 0, 0, static_cast<std::int8_t>(kPressurePoints), 3};
    c[kTrimPoints] = {r.trim, 2, r.trimHi, 2};
    return c;
}

// A page that lacks the group gets an empty one from the writer itself, so a wrong pairing in
// MakeDrivers shows up as a group without steps and not as an error.
WriteGroup WriterOf(DriverPage page, WriterKind writer) {
    using namespace write_driver;
    switch (writer) {
    case WriterKind::Range: return Range(page);
    case WriterKind::SensorConfig: return SensorConfig(page);
    case WriterKind::Linearisation: return Linearisation(page);
    case WriterKind::TempCompensation: return TempCompensation(page);
    case WriterKind::UserTrim: return UserTrim(page);
    case WriterKind::BasicSettings: return BasicSettings(page);
    case WriterKind::Information: return Information(page);
    case WriterKind::CustomFunctions: return CustomFunctions(page);
    case WriterKind::Own: return {};
    }
    return {};
}

// Joins a page's variant with its driver row: texts, counts, a writer for each group and the front
// order. Groups are matched by box number, and one without a driver row keeps what it had.
void ApplyWriteDriver(Variant& v, DriverPage page) {
    const WriteDriver& d = WriteDriverOf(page);
    v.driver = &d;
    v.texts.nothingToWrite = d.texts.nothingToWrite;
    v.texts.confirmWrite = d.texts.confirmWrite;
    v.texts.noTransmitter = d.texts.noTransmitter;
    v.texts.otherKind = d.texts.otherKind;
    v.texts.failed = d.texts.failed;
    v.writeCounts = WriteCountsOf(page);
    for (Group& g : v.groups) {
        const auto dg = std::find_if(d.groups.begin(), d.groups.end(), [&](const DriverGroup& x) { return x.box == g.box; });
        if (dg == d.groups.end()) continue;
        // For W::Own the program already in the group must survive, and WriterOf would replace it
        // with an empty one.
        if (dg->writer != WriterKind::Own) g.write = WriterOf(page, dg->writer);
        g.notReadKey = dg->notReadKey;
        // Points into the static driver table, so the text outlives the variant. It is set only
        // when there is no key.
        g.notReadText = dg->notReadKey == nullptr ? dg->refusal.c_str() : nullptr;
    }
    // Cleared first so that a second call does not add the entries twice. The row lists box
    // numbers, but the variant needs the index of each group, and a box that the variant lacks is
    // left out.
    v.frontOrder.clear();
    for (const int box : d.frontOrder)
        for (const Group& g : v.groups)
            if (g.box == box) v.frontOrder.push_back(g.index);
}

}  // namespace clonepage
