// BasicSetPage08: the basic settings page of the density and concentration
// meters.  Its tables are Chinese in both languages; its own blocks are the
// display group, the configuration-byte switches (cut-off, temperature
// display) and the temperature correction.
#include "basicset/variant08.h"

#include "common/unit_lists.h"
#include "common/write_protect.h"

#include <array>

namespace basicset {
namespace v08 {
namespace {

using page::CodeText;

// Each table here serves both languages: Bind below puts the same pointer in both places.
constexpr std::array<CodeText, 2> kOnOff{{{1, "开启"}, {0, "关闭"}}};
constexpr std::array<CodeText, 5> kDisplayVariables{
    {{32, "第二变量"}, {0, "电流值"}, {1, "百分比"}, {6, "温度电流"}, {33, "测量单元"}}};
constexpr std::array<CodeText, 5> kDensityDecimalsTable{{{0, "0"}, {1, "1"}, {2, "2"}, {3, "3"}, {4, "4"}}};
constexpr std::array<CodeText, 3> kConcentrationDecimalsTable{{{0, "0"}, {1, "1"}, {2, "2"}}};
constexpr std::array<CodeText, 3> kCutOffModes{{{1, "零点切除"}, {6, "4mA和20mA切除"}, {7, "以上皆是"}}};
constexpr std::array<CodeText, 2> kFaultCurrents{{{0, "输出最小值(3.8mA)"}, {1, "输出最大值(22.0mA)"}}};
constexpr std::array<CodeText, 2> kTransferFunctions{{{0, "线性"}, {1, "开方"}}};

constexpr std::array<CodeText, 2> kDensityUnits{{{91, "g/cm3"}, {92, "kg/m3"}}};
constexpr std::array<CodeText, 2> kBaumeUnits{{{102, "degBaum hv"}, {103, "degBaum lt"}}};
// This table and the next show the same "%" but carry different codes, 106 and 105. The text alone
// cannot tell them apart, so the choice between them in DensityRangeUnits decides which code is
// used.
constexpr std::array<CodeText, 1> kPercent106{{{106, "%"}}};
constexpr std::array<CodeText, 1> kPercent105{{{105, "%"}}};
constexpr std::array<CodeText, 1> kProof{{{108, "Proof"}}};

constexpr std::uint8_t kCmdReadVariable = 200;
constexpr std::uint8_t kCmdConfigWrite = 201;
constexpr std::uint8_t kCmdConfigRead = 202;
constexpr std::uint8_t kSensorTemperatureVariable = 4;
// The sub-command selects the record within commands 201 and 202. Requests carry it in their third
// byte, and the same constants drive the switch in InstallDensityDecoders, so the sending and
// receiving sides stay in step.
constexpr std::uint8_t kSubConfigBytes = 0;
constexpr std::uint8_t kSubRecord8 = 8;
constexpr std::uint8_t kSubCutOff = 10;
constexpr std::uint8_t kSubTemperatureOffset = 32;
constexpr std::uint8_t kSubConcentrationKind = 56;
constexpr std::uint8_t kSubMeasuredQuantity = 58;
constexpr std::uint8_t kSubTakeOver = 255;
constexpr std::uint8_t kPercentUnit = 57;
constexpr float kCutOffMax = 20.0f;
// The masks are the write side of what Show reads by position: 0x10 is GetBits(4, 1) and 0x80 is
// GetBits(7, 1). Change one and the other must follow.
constexpr std::uint8_t kCutOffBit = 0x10;            // configuration byte 2
constexpr std::uint8_t kTemperatureDisplayBit = 0x80;  // configuration byte 2
constexpr std::uint8_t kCorrectionBit = 0x40;          // configuration byte 1

// The span carries its own length, so tables of differing size and those from the shared unit
// lists go through one function. The binding keeps the bare pointer, so the table must outlive it.
ComboBinding Bind(int control, std::span<const CodeText> table, page::CHartEnumItem BasicSetData::*item) {
    return {control, table.data(), table.data(), static_cast<int>(table.size()), item};
}

// The cast is unchecked. It holds because makeData in Make creates a DensityData for this page.
const DensityData& Family(const BasicSetData& d) { return static_cast<const DensityData&>(d); }
DensityData& Family(BasicSetData& d) { return static_cast<DensityData&>(d); }

// A control that is not in the snapshot counts as unchanged.
bool Changed(const ControlSnapshot& s, int id) {
    const auto it = s.find(id);
    return it != s.end() && it->second.changed;
}

// A correction is asked for only by a typed, non-empty entry.
bool CorrectionAsked(const ControlSnapshot& s) {
    const auto it = s.find(kTemperatureCorrection);
    return it != s.end() && it->second.changed && !it->second.text.empty();
}

std::string CheckCutOff(const ControlSnapshot& s) {
    // Untouched controls are not judged, so a stored value outside 0 to 20 does not stop other
    // settings from being written. The limits themselves are allowed, and a NaN is refused because
    // it fails both comparisons.
    if (!Changed(s, kCutOffMode) && !Changed(s, kCutOffValue)) return {};
    const auto it = s.find(kCutOffValue);
    const float value = it == s.end() ? 0.0f : it->second.value;
    return value >= 0.0f && value <= kCutOffMax ? std::string{} : std::string{kCutOffRangeKey};
}

// Returns just the result of the exchange. The bytes themselves land in ConfigByte1 and
// ConfigByte2 through the 202 decoder, and callers fetch them with CurrentConfigBytes after a
// result of 1.
int ReadConfigBytes(WriteContext& c) {
    SetRequest(c.link, {kGuard0, kGuard1, Lit(kSubConfigBytes), Lit(0), Lit(0)});
    return c.Send(kCmdConfigRead);
}

struct ConfigBytes {
    std::uint8_t byte1;
    std::uint8_t byte2;
};
// One lock covers both reads, so the pair cannot mix two replies. The lock ends with the return,
// before a caller sends again.
ConfigBytes CurrentConfigBytes(WriteContext& c) {
    const auto lock = c.data.Lock();
    return {static_cast<std::uint8_t>(c.data.ConfigByte1.GetInteger()),
            static_cast<std::uint8_t>(c.data.ConfigByte2.GetInteger())};
}

// The operators work on int, hence the casts back to a byte. 0x85 with bit 0x10 switched on gives
// 0x95; with bit 0x80 switched off it gives 0x05.
std::uint8_t WithBit(std::uint8_t byte, std::uint8_t bit, bool on) {
    return on ? static_cast<std::uint8_t>(byte | bit) : static_cast<std::uint8_t>(byte & ~bit);
}

// Writes configuration bytes 1 and 2, then has the instrument take them over.
int WriteConfigBytes(WriteContext& c, ConfigBytes bytes, bool stepAfterBytes) {
    SetConfigHead(c, kSubConfigBytes);
    c.link.SetRequestByte(3, bytes.byte1);
    c.link.SetRequestByte(4, bytes.byte2);
    // With stepAfterBytes false this request goes directly to the link and not through c.Send. The
    // take-over request below uses c.Send in both cases.
    const int result = stepAfterBytes ? c.Send(kCmdConfigWrite) : c.link.SendHartCommand(kCmdConfigWrite);
    // The take-over must follow accepted bytes, so a failure ends here and its result goes back
    // unchanged.
    if (result != 1) return result;
    SetConfigHead(c, kSubTakeOver);
    return c.Send(kCmdConfigWrite);
}

// Switches one bit of configuration byte 2 as the device holds it now.
int WriteConfigByte2Bit(WriteContext& c, std::uint8_t bit, bool on) {
    // Both bytes are written as a whole, so they are read afresh first; otherwise a change made to
    // another bit since the page was loaded would be undone.
    if (const int r = ReadConfigBytes(c); r != 1) return r;
    ConfigBytes bytes = CurrentConfigBytes(c);
    bytes.byte2 = WithBit(bytes.byte2, bit, on);
    return WriteConfigBytes(c, bytes, true);
}

int WriteFault(WriteContext& c) { return WriteCode(c, kFaultCurrent, 163); }

// Byte 0 is a constant 0, as no control of this page stands for it. The rest follow DisplayLines 1
// to 3 in Show. Variable 33 with 3 density and 1 concentration decimals goes out as 0, 33, 3, 1.
int WriteDisplay(WriteContext& c) {
    c.link.SetRequestCount(4);
    c.link.SetRequestByte(0, 0);
    c.link.SetRequestByte(1, CodeByte(c, kDisplayVariable));
    c.link.SetRequestByte(2, CodeByte(c, kDensityDecimals));
    c.link.SetRequestByte(3, CodeByte(c, kConcentrationDecimals));
    return c.Send(165);
}

int WriteCutOffEnable(WriteContext& c) {
    return WriteConfigByte2Bit(c, kCutOffBit, c.Code(kCutOffEnable).value_or(0) != 0);
}

// The positions match the decoder: with the sub-command in byte 2, it takes the mode from byte 3
// and the value from byte 6. Either control's change sends both values.
int WriteCutOff(WriteContext& c) {
    SetConfigHead(c, kSubCutOff);
    c.link.SetRequestByte(3, CodeByte(c, kCutOffMode));
    c.link.SetRequestByte(4, 0);
    c.link.SetRequestByte(5, kPercentUnit);
    c.link.SetRequestFloat(6, c.Value(kCutOffValue));
    return c.Send(kCmdConfigWrite);
}

int WriteTemperatureDisplay(WriteContext& c) {
    // A combo box without a code does not compare equal to 1, so it counts as off.
    return WriteConfigByte2Bit(c, kTemperatureDisplayBit, c.Code(kTemperatureDisplay) == 1);
}

// The entry is the temperature the sensor should read now: the offset to
// the present reading is written and then switched on.  The reading counts
// only when the instrument answered for the sensor temperature; an answer
// for another variable ends the write rather than correct by a wrong value.
int WriteTemperatureCorrection(WriteContext& c) {
    DensityData& d = Family(c.data);
    {
        const auto lock = d.Lock();
        // Clears the earlier reading before the request. An answer for another variable leaves the
        // item untouched, and without this step the old temperature would still look valid below.
        d.SensorTemperature.MarkNotRead();
    }
    SetRequest(c.link, {Lit(kSensorTemperatureVariable)});
    if (const int r = c.Send(kCmdReadVariable); r != 1) return r;
    float present;
    {
        const auto lock = d.Lock();
        // Returns 0 before anything has been written, so the present offset in the instrument
        // stays as it is.
        if (!d.SensorTemperature.IsValid()) return 0;
        present = d.SensorTemperature.GetFloat();
    }
    SetConfigHead(c, kSubTemperatureOffset);
    c.link.SetRequestByte(3, 0);
    c.link.SetRequestByte(4, 0);
    c.link.SetRequestByte(5, 0);
    // An entry of 25.0 against a reading of 23.5 writes an offset of 1.5; an entry below the
    // reading gives a negative one.
    c.link.SetRequestFloat(6, c.Value(kTemperatureCorrection) - present);
    c.link.SetRequestByte(10, 0);
    c.link.SetRequestFloat(11, 0.0f);
    if (const int r = c.Send(kCmdConfigWrite); r != 1) return r;
    // The bit is set after the offset was accepted, so the correction is not switched on with an
    // offset that failed to arrive. The bytes are read afresh because the switch shares byte 1
    // with other bits.
    if (const int r = ReadConfigBytes(c); r != 1) return r;
    ConfigBytes bytes = CurrentConfigBytes(c);
    bytes.byte1 = WithBit(bytes.byte1, kCorrectionBit, true);
    return WriteConfigBytes(c, bytes, false);
}

// Routes the answers of 200, 201 and 202 into the items. The closures hold a reference to the data
// object and are stored in that same object, so they must not be carried over to another one.
void InstallDensityDecoders(BasicSetData& data) {
    DensityData& t = Family(data);
    // 202 starts with the sub-command; 201 repeats its request (sub-command
    // in byte 2).  A sub-command this page does not know changes nothing.
    auto record = [&t](const page::ReplyData& d, std::size_t at, bool read) {
        const auto sub = d.Byte(at);
        // An answer too short to hold a sub-command is ignored and the items keep their state.
        if (!sub) return;
        switch (*sub) {
        case kSubConfigBytes:
            d.Integer(t.ConfigByte1, at + 1);
            d.Integer(t.ConfigByte2, at + 2);
            break;
        case kSubRecord8:
            d.Float(t.Record8First, at + 4);
            d.Float(t.Record8Second, at + 9);
            break;
        case kSubCutOff:
            d.Integer(t.CutOffMode, at + 1);
            d.Float(t.CutOffValue, at + 4);
            break;
        case kSubConcentrationKind: d.Integer(t.ConcentrationKind, at + 1); break;
        case kSubMeasuredQuantity: d.Integer(t.MeasuredQuantity, at + 1); break;
        case kSubTakeOver:
            // Under 201 this sub-command is the take-over request from WriteConfigBytes, which
            // carries no codes, so they are stored from a 202 answer alone.
            if (read) {
                d.Integer(t.ConfigCode1, at + 1);
                d.Integer(t.ConfigCode2, at + 3);
            }
            break;
        default: break;
        }
    };
    t.SetDecoder(kCmdConfigRead, [record](const page::ReplyData& d) { record(d, 0, true); });
    t.SetDecoder(kCmdConfigWrite, [record](const page::ReplyData& d) { record(d, 2, false); });
    // A reply for another variable than the sensor temperature is not it.
    t.SetDecoder(kCmdReadVariable, [&t](const page::ReplyData& d) {
        // An empty answer has no first byte and is dropped the same way. SensorTemperature then
        // stays unread, which is what WriteTemperatureCorrection tests for.
        if (d.Byte(0) != kSensorTemperatureVariable) return;
        d.Integer(t.SensorTemperatureUnit, 1);
        d.Float(t.SensorTemperature, 2);
    });
}

// DisplayLines[0] has no control on this page and is not shown. The transfer function is given as
// text, not as a code, because kTransferText is a text edit without a combo box.
ShownValues Show(const BasicSetData& data) {
    const DensityData& d = Family(data);
    return {
        {kWriteProtect, ShownCode(d.WriteProtect)},
        {kRangeUnit, ShownCode(d.RangeUnit)},
        {kLowerRange, ShownFloat(d.LowerRangeValue)},
        {kUpperRange, ShownFloat(d.UpperRangeValue)},
        {kDamping, ShownFloat(d.Damping)},
        {kCutOffValue, ShownFloat(d.CutOffValue)},
        {kTransferText, ShownValue{{}, {}, std::string(TransferFunctionText(d.TransferFunction.GetInteger()))}},
        // The correction entry is an action, not a setting: every show
        // empties it, so a later Write never repeats a correction against a
        // reading that has moved on since.
        {kTemperatureCorrection, ShownValue{{}, {}, std::string()}},
        {kDensityDecimals, ShownCode(d.DisplayLines[2])},
        {kDisplayVariable, ShownCode(d.DisplayLines[1])},
        {kConcentrationDecimals, ShownCode(d.DisplayLines[3])},
        {kFaultCurrent, ShownCode(d.AlarmDirection)},
        {kCutOffMode, ShownCode(d.CutOffMode)},
        {kCutOffEnable, ShownValue{int(d.ConfigByte2.GetBits(4, 1)), {}}},
        {kTemperatureDisplay, ShownValue{int(d.ConfigByte2.GetBits(7, 1)), {}}},
    };
}

std::map<int, bool> Dependents(const BasicSetData& d) {
    const bool cutOff = d.ConfigByte2.GetBits(4, 1) != 0;
    return {{kCutOffMode, cutOff}, {kCutOffValue, cutOff}};
}

// Both ends are included: Range(12000, 12003) gives four ids. A first id above the last gives an
// empty list.
std::vector<int> Range(int first, int last) {
    std::vector<int> ids;
    for (int id = first; id <= last; ++id) ids.push_back(id);
    return ids;
}

// A changed value edit left empty would be written as 0: refused.  The
// correction entry may be empty (no correction asked).  The progress is the
// number of requests the changes will cause.
InputCheck CheckInput(const ControlSnapshot& s) {
    for (const int id : std::initializer_list<int>{kLowerRange, kUpperRange, kDamping, kCutOffValue}) {
        const auto it = s.find(id);
        if (it != s.end() && it->second.changed && it->second.text.empty()) return {"err_not_a_number", {}, 0};
    }
    return {{}, {}, DensityWriteProgress(s)};
}

Variant Make() {
    Variant v;
    v.buildIdentifier = "BasicSetPage13";
    v.readProgress = 7;
    // The number of requests depends on what was changed, so no fixed figure fits. CheckInput
    // returns the count from DensityWriteProgress for each write.
    v.writeProgress = 0;
    v.unitProgress = 5;
    v.handshake = false;
    const std::vector<RequestByte> none;
    // Builds the five-byte request of command 202: two guard bytes, the sub-command, an operand
    // and a zero. The operand differs from 0 just in the second request for sub-command 70 below.
    const auto config = [](std::uint8_t sub, std::uint8_t operand = 0) {
        return std::vector<RequestByte>{kGuard0, kGuard1, Lit(sub), Lit(operand), Lit(0)};
    };
    // Seven steps, matching readProgress. The last two fetch the measured quantity and
    // concentration kind, from which refreshTables picks the unit table.
    v.readSteps = {
        {15, none,
         [](const BasicSetData& d) {
             return d.WriteProtect.IsNotRead() || d.TransferFunction.IsNotRead() || d.RangeUnit.IsNotRead() ||
                    d.UpperRangeValue.IsNotRead() || d.LowerRangeValue.IsNotRead() || d.Damping.IsNotRead();
         }},
        {162, none, [](const BasicSetData& d) { return d.AlarmDirection.IsNotRead(); }},
        {164, none,
         [](const BasicSetData& d) {
             // Entry 0 is left out of the test because the page neither shows it nor offers a
             // control for it.
             return d.DisplayLines[1].IsNotRead() || d.DisplayLines[2].IsNotRead() || d.DisplayLines[3].IsNotRead();
         }},
        {kCmdConfigRead, config(kSubConfigBytes), [](const BasicSetData& d) { return d.ConfigByte2.IsNotRead(); }},
        {kCmdConfigRead, config(kSubCutOff), [](const BasicSetData& d) { return d.CutOffValue.IsNotRead(); }},
        {kCmdConfigRead, config(kSubConcentrationKind),
         [](const BasicSetData& d) { return Family(d).ConcentrationKind.IsNotRead(); }},
        {kCmdConfigRead, config(kSubMeasuredQuantity),
         [](const BasicSetData& d) { return Family(d).MeasuredQuantity.IsNotRead(); }},
    };
    // These steps have no unread test. Sub-command 70 goes out twice, with operand 0 and then 1;
    // the record decoder has no case for it, so its answers change no item there.
    v.unitRefreshSteps = {{14, none, {}},
                          {15, none, {}},
                          {kCmdConfigRead, config(70, 0), {}},
                          {kCmdConfigRead, config(70, 1), {}}};
    v.checks = {CheckCutOff};
    // The correction block is the one with a condition. Clearing the entry marks it as changed,
    // and without CorrectionAsked the empty text would start a correction.
    v.blocks = {
        {{kFaultCurrent}, WriteFault, {}},
        {{kDensityDecimals, kDisplayVariable, kConcentrationDecimals}, WriteDisplay, {}},
        {{kCutOffEnable}, WriteCutOffEnable, {}},
        {{kCutOffMode, kCutOffValue}, WriteCutOff, {}},
        {{kTemperatureDisplay}, WriteTemperatureDisplay, {}},
        {{kTemperatureCorrection}, WriteTemperatureCorrection, CorrectionAsked},
    };
    // The range unit starts with the full density list; refreshTables later replaces it with the
    // table that fits the instrument.
    v.combos = {
        Bind(kWriteProtect, kOnOff, &BasicSetData::WriteProtect),
        Bind(kRangeUnit, page::units::Density(), &BasicSetData::RangeUnit),
        Bind(kDisplayVariable, kDisplayVariables, nullptr),
        Bind(kDensityDecimals, kDensityDecimalsTable, nullptr),
        Bind(kConcentrationDecimals, kConcentrationDecimalsTable, nullptr),
        Bind(kCutOffMode, kCutOffModes, &BasicSetData::CutOffMode),
        Bind(kFaultCurrent, kFaultCurrents, &BasicSetData::AlarmDirection),
        Bind(kTemperatureDisplay, kOnOff, nullptr),
        Bind(kCutOffEnable, kOnOff, nullptr),
    };
    v.writeProtectCombo = kWriteProtect;
    v.rangeUnitCombo = kRangeUnit;
    v.lowerRangeEdit = kLowerRange;
    v.upperRangeEdit = kUpperRange;
    v.dampingEdit = kDamping;
    v.numericEdits = {kLowerRange, kUpperRange, kDamping, kCutOffValue, kTemperatureCorrection};
    v.cursorEdits = {kLowerRange, kUpperRange, kDamping, kCutOffValue, kTransferText, kTemperatureCorrection};
    v.textEdits = {kTransferText};
    v.editableControls = {kLowerRange,       kUpperRange,          kRangeUnit,           kDamping,
                          kFaultCurrent,     kDisplayVariable,     kDensityDecimals,     kConcentrationDecimals,
                          kTemperatureDisplay, kTemperatureCorrection, kCutOffEnable,     kCutOffMode,
                          kCutOffValue};
    // The ids are given as ranges with gaps: 12004, 12006 and 12034 are left out.
    v.pageControls = Range(12000, 12003);
    v.pageControls.push_back(12005);
    for (const int id : Range(12007, 12033)) v.pageControls.push_back(id);
    for (const int id : Range(12035, 12060)) v.pageControls.push_back(id);
    v.referenceRule = kTitleRule;
    v.enterFailedNote = kEnterFailedNote;
    v.reEnterButton = kReEnterButton;
    v.decoders.cmd162And163 = true;
    v.decoders.cmd164And165 = true;
    v.decoders.cmd169 = true;
    v.makeData = [] { return std::make_unique<DensityData>(); };
    v.installDecoders = InstallDensityDecoders;
    v.showValues = Show;
    v.dependents = Dependents;
    v.checkInput = CheckInput;
    v.emptyByTypedRule = {kLowerRange, kUpperRange, kDamping};
    v.writeAlwaysShows = true;
    v.checkCaption = kErrorCaptionKey;
    v.enterActsAsWrite = false;
    // Called with whatever is stored at the time; the unit table follows the measured quantity and
    // concentration kind, not the unit code itself.
    v.refreshTables = [](BasicSetData& d, bool) {
        // The unit item formats with the table the combo box shows.
        const auto table = DensityRangeUnits(Family(d).MeasuredQuantity.GetInteger(),
                                             Family(d).ConcentrationKind.GetInteger());
        d.RangeUnit.SetTable(table);
        return std::map<int, page::CodeTextTable>{{kRangeUnit, table}};
    };
    // Passes three arguments and leaves the damping values to their default. A default argument is
    // not part of a function's type, so the function cannot be assigned here without the wrapper.
    v.restore = [](page::HostLink& link, const PageUi& ui, bool jobRunning) {
        return RestoreDensityBackup(link, ui, jobRunning);
    };
    v.readAllAfterRestore = true;
    return v;
}

}  // namespace
}  // namespace v08

// These are the items filled by the decoders from InstallDensityDecoders: the two selectors for
// the unit table, the two floats of record 8, and the sensor temperature with its unit.
DensityData::DensityData() {
    Register(ConcentrationKind);
    Register(MeasuredQuantity);
    Register(Record8First);
    Register(Record8Second);
    Register(SensorTemperatureUnit);
    Register(SensorTemperature);
}

// The measured quantity decides first: for 0 and 2 the kind is ignored, so (0, 4) gives the
// density units. Otherwise (1, 2) gives the Baume units and (1, 4) the percent code 106, while (1,
// 19) or (1, 0) falls through to the full list.
std::span<const page::CodeText> DensityRangeUnits(int measuredQuantity, int concentrationKind) {
    if (measuredQuantity == 0 || measuredQuantity == 2) return v08::kDensityUnits;
    switch (concentrationKind) {
    case 2: return v08::kBaumeUnits;
    case 4: return v08::kPercent106;
    case 5: return v08::kPercent105;
    case 6: return v08::kProof;
    default: break;
    }
    // Takes the kinds from 1 to 18 that have no case above, such as 7. It must stay after the
    // switch, or kinds 2, 4 and 6 would get percent code 105 as well.
    if (concentrationKind >= 1 && concentrationKind <= 18) return v08::kPercent105;
    return page::units::Density();
}

std::string_view TransferFunctionText(int code) { return page::CodeTextOf(v08::kTransferFunctions, code); }

// Adds up the requests the changed controls will cause, so each figure must follow its write
// function. Changing both range ends, the cut-off value and the temperature display gives 1 + 1 +
// 3 = 5. A changed range unit adds nothing here.
int DensityWriteProgress(const ControlSnapshot& s) {
    using namespace v08;
    const auto any = [&s](std::initializer_list<int> ids) {
        for (const int id : ids)
            if (Changed(s, id)) return true;
        return false;
    };
    int steps = 0;
    if (Changed(s, kWriteProtect)) ++steps;
    if (any({kLowerRange, kUpperRange})) ++steps;
    if (Changed(s, kDamping)) ++steps;
    if (Changed(s, kFaultCurrent)) ++steps;
    if (any({kDensityDecimals, kDisplayVariable, kConcentrationDecimals})) ++steps;
    // One read of the configuration bytes, one write of them and one take-over request, as in
    // WriteConfigByte2Bit. The temperature display takes the same route.
    if (Changed(s, kCutOffEnable)) steps += 3;
    if (any({kCutOffMode, kCutOffValue})) ++steps;
    if (Changed(s, kTemperatureDisplay)) steps += 3;
    // Five requests: read the temperature, write the offset, read the configuration bytes, write
    // them and have them taken over. The test is the one used by the write block, so an emptied
    // entry counts nothing.
    if (CorrectionAsked(s)) steps += 5;
    return steps;
}

// Returns 1 when the restore went through. A running job, a missing message box, an answer other
// than Yes and a failed SendRestore all give 0, and the pages are then left as they are.
int RestoreDensityBackup(page::HostLink& link, const PageUi& ui, bool jobRunning, const SpecialDampingValues& values) {
    if (jobRunning) return 0;
    // Without a message box nobody can confirm, so the restore is not started.
    if (!ui.messageBox || ui.messageBox("note_restore_backup", "note", kMbYesNo | kMbIconExclamation) != kIdYes)
        return 0;
    if (!SendRestore(link, ui, values)) return 0;
    // Every loaded page holds values from before the restore.
    link.BroadcastInvalidate();
    // Comes after the invalidation, so the loaded pages have been told before the user answers
    // this note.
    if (ui.messageBox) ui.messageBox(kRestoreDoneKey, kNoteCaptionKey, kMbIconExclamation);
    return 1;
}

// Built on first use and shared from then on. Values read from an instrument do not live here but
// in the DensityData that makeData creates.
const Variant& Variant08() {
    static const Variant v = v08::Make();
    return v;
}

}  // namespace basicset
