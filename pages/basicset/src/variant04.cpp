// BasicSetPage04: the basic settings page of the B711 pressure transmitters
// in their fullest form.  Tables first; code only for its own blocks.
#include "basicset/frame.h"
#include "basicset/variant04.h"

#include <array>

namespace basicset {
namespace v04 {
namespace {

using page::CodeText;

// The array order is the order in which the binding lists the entries, while the code in each pair
// is what goes to and comes from the instrument. "On" therefore stands first although its code is
// 1.
constexpr std::array<CodeText, 2> kOnOffEn{{{1, "On"}, {0, "Off"}}};
constexpr std::array<CodeText, 2> kOnOffCn{{{1, "开启"}, {0, "关闭"}}};
constexpr std::array<CodeText, 2> kTransferEn{{{0, "Linear"}, {1, "Square Root"}}};
constexpr std::array<CodeText, 2> kTransferCn{{{0, "线性"}, {1, "开方"}}};
constexpr std::array<CodeText, 2> kSqrtModeEn{{{0, "Current"}, {1, "Current & PV"}}};
constexpr std::array<CodeText, 2> kSqrtModeCn{{{0, "电流"}, {1, "电流和主变量"}}};
constexpr std::array<CodeText, 2> kFaultEn{{{0, "Low: 3.6mA"}, {1, "High: 22.5mA"}}};
constexpr std::array<CodeText, 2> kFaultCn{{{0, "输出最小值(3.6mA)"}, {1, "输出最大值(22.5mA)"}}};
constexpr std::array<CodeText, 3> kDisplayEn{{{0, "Current"}, {1, "Percent"}, {2, "PV"}}};
constexpr std::array<CodeText, 3> kDisplayCn{{{0, "电流值"}, {1, "百分比"}, {2, "主变量"}}};
constexpr std::array<CodeText, 5> kDecimals{{{0, "0"}, {1, "1"}, {2, "2"}, {3, "3"}, {4, "4"}}};
// The codes combine as bits: 1 | 6 = 7, which is why the last entry covers the two before it.
// WriteCutOffValue sends the code as it stands here, not the position in the list.
constexpr std::array<CodeText, 3> kCutModeEn{
    {{1, "Zero Pressure Cutoff"}, {6, "4mA & 20mA Cutoff"}, {7, "All of the Above"}}};
constexpr std::array<CodeText, 3> kCutModeCn{{{1, "零压力切除"}, {6, "4mA和20mA切除"}, {7, "以上皆是"}}};
// One table for both languages. The codes are neither consecutive nor sorted (45 follows 242), so
// an entry must be looked up by code and not by index. The declared size has to follow the list:
// too many entries fail to compile, while too few would leave blank ones at the end.
constexpr std::array<CodeText, 28> kPressureUnits{{
    {1, "inH20"}, {2, "inHg"},    {3, "ftH20"},   {4, "mmH20"},  {5, "mmHg"},   {6, "psi"},    {7, "bar"},
    {8, "mbar"},  {9, "g/cm2"},   {10, "kg/cm2"}, {11, "Pa"},    {12, "kPa"},   {13, "torr"},  {14, "atm"},
    {237, "MPa"}, {238, "in4H20"}, {239, "mm4H20"}, {240, "mH20"}, {241, "mHg"}, {242, "ft4H20"}, {45, "m"},
    {49, "mm"},   {48, "cm"},     {44, "feet"},   {47, "inch"},  {32, "degC"},  {33, "degF"},  {253, "Special"},
}};

// The item has no default here, so a combo box without a matching enum item has to say nullptr
// outright.
template <std::size_t N>
ComboBinding Bind(int control, const std::array<CodeText, N>& en, const std::array<CodeText, N>& cn,
                  page::CHartEnumItem BasicSetData::*item) {
    return {control, en.data(), cn.data(), static_cast<int>(N), item};
}

constexpr float kCutOffMax = 20.0f;
constexpr std::uint8_t kPercentUnit = 57;
// Serves two different bytes: the square-root mode in FunctionFlags and the cut-off switch in
// ConfigByte2. Show reads the same position with GetBits(4, 1), so mask and position must change
// together.
constexpr std::uint32_t kBit4 = 0x10;

// Cut-off value within 0..20 per cent, checked before anything is sent.
std::string CheckCutOff(const ControlSnapshot& s) {
    const auto changed = [&s](int id) { const auto it = s.find(id); return it != s.end() && it->second.changed; };
    // With neither cut-off control touched the check passes, so a value already outside the limits
    // does not block a write of other settings. A change of the mode alone does test the value.
    if (!changed(kCutOffMode) && !changed(kCutOffValue)) return {};
    const auto it = s.find(kCutOffValue);
    const float value = it == s.end() ? 0.0f : it->second.value;
    // Both limits are allowed: 0 and 20 pass, 20.1 gives the error key. A NaN fails both
    // comparisons and is refused as well. An empty string means no objection.
    return value >= 0.0f && value <= kCutOffMax ? std::string{} : std::string{"err_cut_out_range"};
}

// 47 is the HART common-practice command that writes the transfer function of the primary
// variable.
int WriteTransfer(WriteContext& c) { return WriteCode(c, kTransfer, 47); }

// Changes one bit and sends the others back as they were last stored by the read of command 184;
// no fresh read is made here. The lock covers just the copy and is released before the exchange
// with the instrument.
int WriteSqrtMode(WriteContext& c) {
    std::uint8_t flags;
    {
        const auto lock = c.data.Lock();
        flags = static_cast<std::uint8_t>(c.data.FunctionFlags.GetInteger());
    }
    // A combo box without a code counts as 0 and clears the bit.
    if (c.Code(kSqrtMode).value_or(0) != 0) flags |= kBit4;
    else flags &= static_cast<std::uint8_t>(~kBit4);
    // The flags go out together with their bitwise complement. For stored flags 0x03 and mode 1
    // the two bytes are 0x13 and 0xEC.
    SetRequest(c.link, {kGuard0, kGuard1, Lit(flags), Lit(static_cast<std::uint8_t>(~flags))});
    return c.Send(185);
}

int WriteFault(WriteContext& c) { return WriteCode(c, kFaultCurrent, 163); }

// Command 165 carries all four display codes, so a change to one resends the other three. The
// order is both variables, then both decimal settings, matching DisplayLines 0 to 3 in Show. PV
// and Percent with 3 and 0 decimals go out as 2, 1, 3, 0. A control without a code sends 0.
int WriteDisplay(WriteContext& c) {
    c.link.SetRequestCount(4);
    const int order[] = {kDisplay1, kDisplay2, kDisplay1Pos, kDisplay2Pos};
    for (std::uint8_t i = 0; i < 4; ++i)
        c.link.SetRequestByte(i, static_cast<std::uint8_t>(c.Code(order[i]).value_or(0)));
    return c.Send(165);
}

// Takes three exchanges: read the configuration bytes, write them back with one bit changed, then
// send sub-command 255. The read comes first so that the other bits are the ones the instrument
// holds now and not those from an earlier page read.
int WriteCutOffEnable(WriteContext& c) {
    SetRequest(c.link, {kGuard0, kGuard1, Lit(0), Lit(0), Lit(0)});
    // The reply fills ConfigByte1 and ConfigByte2 through its decoder. Without a good answer those
    // items may be old, so nothing is written.
    if (c.Send(202) != 1) return 0;
    std::uint8_t byte1;
    std::uint8_t byte2;
    {
        // Both bytes are copied under one lock, which is released before the next request goes
        // out.
        const auto lock = c.data.Lock();
        byte1 = static_cast<std::uint8_t>(c.data.ConfigByte1.GetInteger());
        byte2 = static_cast<std::uint8_t>(c.data.ConfigByte2.GetInteger());
    }
    // With a stored byte of 0x81, switching on gives 0x91 and switching off leaves 0x81.
    if (c.Code(kCutOffEnable).value_or(0) != 0) byte2 |= kBit4;
    else byte2 &= static_cast<std::uint8_t>(~kBit4);
    // SetConfigHead takes care of the request up to the sub-command in byte 2, so the payload
    // starts at byte 3. Byte 1 of the configuration is sent back unchanged because the record
    // holds both.
    SetConfigHead(c, 0);
    c.link.SetRequestByte(3, byte1);
    c.link.SetRequestByte(4, byte2);
    if (c.Send(201) != 1) return 0;
    // Reached only when the bytes were accepted; a failed write must not be followed by the
    // closing request.
    SetConfigHead(c, 255);
    return c.Send(201);
}

// Mode and value share one record, so changing either sends both. The layout is mode in byte 3,
// zero in 4, the unit in 5 and the four-byte float in 6 to 9. The unit is fixed, as the page
// offers no choice of it.
int WriteCutOffValue(WriteContext& c) {
    SetConfigHead(c, 10);
    c.link.SetRequestByte(3, CodeByte(c, kCutOffMode));
    c.link.SetRequestByte(4, 0);
    c.link.SetRequestByte(5, kPercentUnit);
    c.link.SetRequestFloat(6, c.Value(kCutOffValue));
    return c.Send(201);
}

// The square-root mode and the cut-off switch are single bits inside a larger byte, so they are
// extracted here and not shown through an enum item.
ShownValues Show(const BasicSetData& d) {
    return {
        {kWriteProtect, ShownCode(d.WriteProtect)},
        {kRangeUnit, ShownCode(d.RangeUnit)},
        {kLowerRange, ShownFloat(d.LowerRangeValue)},
        {kUpperRange, ShownFloat(d.UpperRangeValue)},
        {kTransfer, ShownCode(d.TransferFunction)},
        {kDamping, ShownFloat(d.Damping)},
        {kDisplay1, ShownCode(d.DisplayLines[0])},
        {kDisplay2, ShownCode(d.DisplayLines[1])},
        {kDisplay1Pos, ShownCode(d.DisplayLines[2])},
        {kDisplay2Pos, ShownCode(d.DisplayLines[3])},
        {kFaultCurrent, ShownCode(d.AlarmDirection)},
        {kCutOffValue, ShownFloat(d.CutOffValue)},
        {kSqrtMode, ShownValue{int(d.FunctionFlags.GetBits(4, 1)), {}}},
        {kCutOffMode, ShownCode(d.CutOffMode)},
        {kCutOffEnable, ShownValue{int(d.ConfigByte2.GetBits(4, 1)), {}}},
    };
}

// Both cut-off controls hang on the stored switch bit. The square-root mode depends on transfer
// code 1, "Square Root" in kTransferEn; for the linear code 0 its flag is false.
std::map<int, bool> Dependents(const BasicSetData& d) {
    const bool cutOff = d.ConfigByte2.GetBits(4, 1) != 0;
    return {{kCutOffMode, cutOff}, {kCutOffValue, cutOff}, {kSqrtMode, d.TransferFunction.GetInteger() == 1}};
}

Variant Make() {
    Variant v;
    v.buildIdentifier = "BasicSetPage07";
    v.readProgress = 8;
    v.writeProgress = 12;
    v.unitProgress = 4;
    v.handshake = true;
    const std::vector<RequestByte> none;
    // Command 15 is listed twice: the first entry asks just for the write protection, the second
    // also for the transfer function, unit, range and damping. The two 202 steps differ in their
    // third byte, 0 for the configuration bytes and 10 for the cut-off record, and each tests an
    // item from its own answer.
    v.readSteps = {
        {15, none, [](const BasicSetData& d) { return d.WriteProtect.IsNotRead(); }, true},
        {15, none,
         [](const BasicSetData& d) {
             return d.WriteProtect.IsNotRead() || d.TransferFunction.IsNotRead() || d.RangeUnit.IsNotRead() ||
                    d.UpperRangeValue.IsNotRead() || d.LowerRangeValue.IsNotRead() || d.Damping.IsNotRead();
         }},
        {162, none, [](const BasicSetData& d) { return d.AlarmDirection.IsNotRead(); }},
        {164, none,
         [](const BasicSetData& d) {
             for (const auto& item : d.DisplayLines)
                 if (item.IsNotRead()) return true;
             return false;
         }},
        {184, none, [](const BasicSetData& d) { return d.FunctionFlags.IsNotRead(); }},
        {202, {kGuard0, kGuard1, Lit(0), Lit(0), Lit(0)}, [](const BasicSetData& d) { return d.ConfigByte2.IsNotRead(); }},
        {202, {kGuard0, kGuard1, Lit(10), Lit(0), Lit(0)}, [](const BasicSetData& d) { return d.CutOffValue.IsNotRead(); }},
    };
    v.unitRefresh = {14, 15, 128};
    v.checks = {CheckCutOff};
    // Controls whose values travel in one request share a block: the four display codes in command
    // 165, and cut-off mode and value in one record. BasicSetPage05 finds the block it drops by
    // searching these control lists, so kSqrtMode must stay listed with its writer.
    v.blocks = {
        {{kTransfer}, WriteTransfer, {}},
        {{kSqrtMode}, WriteSqrtMode, {}},
        {{kFaultCurrent}, WriteFault, {}},
        {{kDisplay1, kDisplay1Pos, kDisplay2, kDisplay2Pos}, WriteDisplay, {}},
        {{kCutOffEnable}, WriteCutOffEnable, {}},
        {{kCutOffMode, kCutOffValue}, WriteCutOffValue, {}},
    };
    // The last member ties a table to an enum item of the data. It is null for the display combos,
    // because a pointer to member cannot name a single element of DisplayLines, and for the two
    // switches that are bits of a byte.
    v.combos = {
        Bind(kWriteProtect, kOnOffEn, kOnOffCn, &BasicSetData::WriteProtect),
        {kRangeUnit, kPressureUnits.data(), kPressureUnits.data(), static_cast<int>(kPressureUnits.size()),
         &BasicSetData::RangeUnit},
        Bind(kTransfer, kTransferEn, kTransferCn, &BasicSetData::TransferFunction),
        Bind(kSqrtMode, kSqrtModeEn, kSqrtModeCn, nullptr),
        Bind(kFaultCurrent, kFaultEn, kFaultCn, &BasicSetData::AlarmDirection),
        {kDisplay1, kDisplayEn.data(), kDisplayCn.data(), 3, nullptr},
        {kDisplay1Pos, kDecimals.data(), kDecimals.data(), 5, nullptr},
        {kDisplay2, kDisplayEn.data(), kDisplayCn.data(), 3, nullptr},
        {kDisplay2Pos, kDecimals.data(), kDecimals.data(), 5, nullptr},
        Bind(kCutOffEnable, kOnOffEn, kOnOffCn, nullptr),
        Bind(kCutOffMode, kCutModeEn, kCutModeCn, &BasicSetData::CutOffMode),
    };
    v.writeProtectCombo = kWriteProtect;
    v.rangeUnitCombo = kRangeUnit;
    v.lowerRangeEdit = kLowerRange;
    v.upperRangeEdit = kUpperRange;
    v.dampingEdit = kDamping;
    v.numericEdits = {kLowerRange, kUpperRange, kDamping, kCutOffValue};
    v.editableControls = {12016, 12017, 12000, 12001, 12002, 12003, 12004, 12015,
                          12018, 12006, 12007, 12008, 12009, 12010, 12014, 12011};
    // Pages built from this one remove entries by id, so a label dropped here or renumbered has to
    // be followed there; 12032, for example, goes together with kSqrtMode.
    v.pageControls = {12027, 12028, 12029, 12030, 12031, 12026, 12034, 12035, 12036, 12037, 12039,
                      12040, 12000, 12001, 12002, 12003, 12043, 12004, 12005, 12006, 12007, 12008,
                      12009, 12010, 12011, 12044, 12012, 12013, 12038, 12014, 12021, 12020, 12022,
                      12023, 12024, 12025, 12016, 12017, 12045, 12032, 12015, 12033, 12018, 12046,
                      12041, 12047, 12049, 12050, 12051, 12052, 12053, 12054, 12055};
    v.referenceRule = 12048;
    v.enterFailedNote = 3016;
    v.reEnterButton = 3015;
    v.decoders.cmd162And163 = true;
    v.decoders.cmd164And165 = true;
    v.decoders.cmd169 = true;
    v.decoders.cmd253 = true;
    v.showValues = Show;
    v.dependents = Dependents;
    return v;
}

}  // namespace
}  // namespace v04

// BasicSetPage05 and BasicSetPage07 copy this object and alter their copy. It is const so that
// their changes cannot reach this page, and being built on first use it is ready whichever page
// asks first.
const Variant& Variant04() {
    static const Variant v = v04::Make();
    return v;
}

}  // namespace basicset
