// BasicSetPage03: the B712 flow transmitters with user unit factor and alarm
// modes, in their fullest form.  BasicSetPage06 and 12 are built from it.
#include "basicset/variant03.h"

#include "common/unit_lists.h"

#include <array>

namespace basicset {
namespace v03 {
namespace {

using page::CodeText;
using namespace flowu;

// Each table pairs a device code with its text. The English and Chinese versions list the same
// codes in the same order, since a binding stores one length for both. The bindings keep raw
// pointers into these arrays, which works because namespace-scope constants live for the whole
// program.
constexpr std::array<CodeText, 2> kOnOffEn{{{1, "On"}, {0, "Off"}}};
constexpr std::array<CodeText, 2> kOnOffCn{{{1, "开启"}, {0, "关闭"}}};
constexpr std::array<CodeText, 3> kDisplayEn{{{0, "Current"}, {1, "Percent"}, {2, "PV"}}};
constexpr std::array<CodeText, 3> kDisplayCn{{{0, "电流值"}, {1, "百分比"}, {2, "主变量"}}};
constexpr std::array<CodeText, 2> kFaultEn{{{0, "Low Alarm"}, {1, "High Alarm"}}};
constexpr std::array<CodeText, 2> kFaultCn{{{0, "低报警"}, {1, "高报警"}}};
constexpr std::array<CodeText, 2> kAlarmModeEn{{{0, "Standard"}, {1, "Namur NE43"}}};
constexpr std::array<CodeText, 2> kAlarmModeCn{{{0, "标准"}, {1, "Namur NE43"}}};
constexpr std::array<CodeText, 5> kDecimals{{{0, "0"}, {1, "1"}, {2, "2"}, {3, "3"}, {4, "4"}}};
// N is deduced from both tables, so two languages of different length do not compile. Equal length
// is all that is checked: the codes still have to be kept in step by hand.
template <std::size_t N>
ComboBinding Bind(int control, const std::array<CodeText, N>& en, const std::array<CodeText, N>& cn,
                  page::CHartEnumItem BasicSetData::*item = nullptr) {
    return {control, en.data(), cn.data(), static_cast<int>(N), item};
}

// The downcast is unchecked and relies on makeData in Make creating a FlowUserData. The pair is
// stored with the upper limit first, so the lower alarm limit comes from PairSecond. DisplayLines
// holds both variables at 0 and 1, then both decimal settings at 2 and 3. The cut-off switch has
// no item of its own and is taken from bit 4 of ConfigByte2: a byte of 0x10 shows code 1, "On".
ShownValues Show(const BasicSetData& base) {
    const auto& d = static_cast<const FlowUserData&>(base);
    return {
        {kWriteProtect, ShownCode(d.WriteProtect)},
        {kRangeUnit, ShownCode(d.RangeUnit)},
        {kLowerRange, ShownFloat(d.LowerRangeValue)},
        {kUpperRange, ShownFloat(d.UpperRangeValue)},
        {kDamping, ShownFloat(d.Damping)},
        {kAlarmMode, ShownCode(d.AlarmMode)},
        {kLowerAlarmLimit, ShownFloat(d.PairSecond)},
        {kUpperAlarmLimit, ShownFloat(d.PairFirst)},
        {kDisplay1, ShownCode(d.DisplayLines[0])},
        {kDisplay1Pos, ShownCode(d.DisplayLines[2])},
        {kDisplay2, ShownCode(d.DisplayLines[1])},
        {kDisplay2Pos, ShownCode(d.DisplayLines[3])},
        {kFaultCurrent, ShownCode(d.AlarmDirection)},
        {kCutOffValue, ShownFloat(d.CutOffValue)},
        {kCutOffEnable, ShownValue{int(d.ConfigByte2.GetBits(4, 1)), {}}},
        {kUserFactor, ShownFloat(d.CustomUnitFactor)},
    };
}

// The flag for the cut-off value comes from the stored configuration byte, not from what the combo
// box currently shows.
std::map<int, bool> Dependents(const BasicSetData& d) { return {{kCutOffValue, d.ConfigByte2.GetBits(4, 1) != 0}}; }

Variant Make() {
    Variant v;
    v.buildIdentifier = "BasicSetPage07";
    // Equals the number of entries in readSteps below, so a step added or dropped there changes
    // this figure too.
    v.readProgress = 8;
    v.writeProgress = 12;
    v.unitProgress = 4;
    v.handshake = false;
    const std::vector<RequestByte> none;
    // Each step holds a command, its request bytes and a test that stays true while an item it is
    // meant to fill is still unread. Command 202 stands here three times with sub-commands 0, 64
    // and 10 in its third byte. Each of the three tests a different item, so an answer to one does
    // not pass for another.
    v.readSteps = {
        {15, none,
         [](const BasicSetData& d) {
             return d.WriteProtect.IsNotRead() || d.TransferFunction.IsNotRead() || d.RangeUnit.IsNotRead() ||
                    d.UpperRangeValue.IsNotRead() || d.LowerRangeValue.IsNotRead() || d.Damping.IsNotRead();
         }},
        {138, none,
         [](const BasicSetData& d) {
             // Both limits have a unit of their own, and the step counts as open until the two
             // values and the two units have arrived.
             return d.PairSecondUnit.IsNotRead() || d.PairSecond.IsNotRead() || d.PairUnit.IsNotRead() ||
                    d.PairFirst.IsNotRead();
         }},
        {162, none, [](const BasicSetData& d) { return d.AlarmDirection.IsNotRead(); }},
        {164, none,
         [](const BasicSetData& d) {
             for (const auto& item : d.DisplayLines)
                 if (item.IsNotRead()) return true;
             return false;
         }},
        {202, {kGuard0, kGuard1, Lit(0), Lit(0), Lit(0)},
         [](const BasicSetData& d) { return d.ConfigByte2.IsNotRead(); }},
        {202, {kGuard0, kGuard1, Lit(64), Lit(0), Lit(0)},
         [](const BasicSetData& d) { return static_cast<const FlowUserData&>(d).AlarmMode.IsNotRead(); }},
        {202, {kGuard0, kGuard1, Lit(10), Lit(0), Lit(0)},
         [](const BasicSetData& d) { return d.CutOffValue.IsNotRead(); }},
        {239, none,
         [](const BasicSetData& d) { return d.CustomUnitText.IsNotRead() || d.CustomUnitFactor.IsNotRead(); }},
    };
    // In HART, command 14 reports the transducer limits and 15 the range values, each with a unit
    // code, so figures read earlier no longer fit once the unit has changed.
    v.unitRefresh = {14, 15, 128};
    v.checks = {CutOffCheck(3.0f, 20.0f)};
    // The alarm limits stand in a list of their own and not in v.blocks. One block covers both
    // edits, so a single writer handles a change to either limit.
    v.blocksBeforeDamping = {{{kLowerAlarmLimit, kUpperAlarmLimit}, WriteAlarmLimits, {}}};
    v.blocks = {
        {{kFaultCurrent}, WriteFaultCurrent, {}},
        {{kDisplay1, kDisplay1Pos, kDisplay2, kDisplay2Pos}, WriteDisplay, {}},
        {{kCutOffEnable}, WriteCutOffEnable, {}},
        {{kAlarmMode}, WriteAlarmMode, {}},
        {{kCutOffValue}, WriteCutOffValue, {}},
        {{kUserFactor}, WriteUserFactor, {}},
    };
    // The binding takes the data pointer and size, not a copy, so the storage behind this table
    // has to last as long as the static variant. The same table serves both languages.
    const page::CodeTextTable flowUnits = page::units::FlowWithSpecial();
    v.combos = {
        {kRangeUnit, flowUnits.data(), flowUnits.data(), static_cast<int>(flowUnits.size()), nullptr},
        Bind(kDisplay1Pos, kDecimals, kDecimals),
        Bind(kDisplay2Pos, kDecimals, kDecimals),
        Bind(kFaultCurrent, kFaultEn, kFaultCn, &BasicSetData::AlarmDirection),
        Bind(kAlarmMode, kAlarmModeEn, kAlarmModeCn),
        Bind(kWriteProtect, kOnOffEn, kOnOffCn),
        Bind(kDisplay1, kDisplayEn, kDisplayCn),
        Bind(kDisplay2, kDisplayEn, kDisplayCn),
        Bind(kCutOffEnable, kOnOffEn, kOnOffCn),
    };
    v.writeProtectCombo = kWriteProtect;
    v.rangeUnitCombo = kRangeUnit;
    v.lowerRangeEdit = kLowerRange;
    v.upperRangeEdit = kUpperRange;
    v.dampingEdit = kDamping;
    // Enter writes from the range, damping and cut-off edits, not from the
    // alarm limit and user factor edits.
    v.numericEdits = {kLowerRange, kUpperRange, kDamping, kCutOffValue};
    v.cursorEdits = {kLowerRange, kUpperRange, kDamping, kCutOffValue, kUserFactor, kLowerAlarmLimit, kUpperAlarmLimit};
    // The alarm mode, alarm limits and user factor stay editable under write
    // protection: the instrument takes them then too.
    v.editableControls = {12016, 12017, 12000, 12001, 12002, 12003, 12018,
                          12006, 12007, 12008, 12009, 12010, 12011};
    v.pageControls = {12000, 12001, 12002, 12003, 12005, 12006, 12007, 12008, 12009, 12010, 12011, 12012,
                      12013, 12016, 12017, 12018, 12020, 12021, 12022, 12023, 12024, 12025, 12026, 12027,
                      12028, 12029, 12030, 12033, 12034, 12035, 12036, 12037, 12038, 12039, 12040, 12041,
                      12043, 12044, 12045, 12046, 12047, 12049, 12050, 12051, 12052, 12053, 12054, 12055};
    // This id is left out of pageControls above and named here by itself.
    v.referenceRule = 12048;
    v.enterFailedNote = 3016;
    v.reEnterButton = 3015;
    // Has to agree with read step 138, which waits for PairUnit as well as PairSecondUnit.
    v.decoders.cmd138 = page::PairUnits::Separate;
    v.decoders.cmd139 = page::PairUnits::Separate;
    v.decoders.cmd162And163 = true;
    v.decoders.cmd164And165 = true;
    v.decoders.cmd169 = true;
    v.decoders.cmd238And239 = page::CustomUnitFamily::FiveCharWithCode;
    // Of the unit record the page shows the factor and writes the code back;
    // the second value it writes as 0.0, never as read.
    v.decoders.notUsed = page::UnitRecordTailNotUsed(page::kUnitRecordCode);
    // Show and the AlarmMode read step cast the base reference to FlowUserData without a check, so
    // the object made here must be that type or one derived from it.
    v.makeData = [] { return std::make_unique<FlowUserData>(); };
    v.installDecoders = [](BasicSetData& d) { InstallConfigDecoders(d, true); };
    v.autoFormatEdits = {kLowerRange, kUpperRange};
    v.showValues = Show;
    v.dependents = Dependents;
    return v;
}

}  // namespace
}  // namespace v03

// Built on the first call and kept until the program ends, so the returned reference can be held.
// Initialisation of a local static is thread-safe, and building on demand avoids depending on the
// order in which source files initialise their globals.
const Variant& Variant03() {
    static const Variant v = v03::Make();
    return v;
}

}  // namespace basicset
