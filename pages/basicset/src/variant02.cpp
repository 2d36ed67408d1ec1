// BasicSetPage02: the float-type level transmitters.  The family's tables and
// blocks in the order this page writes them.
#include "basicset/level_family.h"
#include "basicset/variant02.h"

namespace basicset {
namespace v02 {
namespace {

using namespace level;

// Handed through InputRules to CheckInput, which plans the write progress. BasicSetPage01 passes 2
// at this place, where its own output-mode block makes two sends.
constexpr int kOutputModeSteps = 3;

// Stops at the first item that is still unread; an empty list gives false.
bool AnyNotRead(std::initializer_list<const page::CHartItem*> items) {
    for (const page::CHartItem* item : items)
        if (item->IsNotRead()) return true;
    return false;
}

// The cast is unchecked and holds because MakeData, the maker set in this variant, creates a
// LevelData.
const LevelData& Level(const BasicSetData& d) { return static_cast<const LevelData&>(d); }

// ShowCommon fills the values the level pages share; the write protection and the output mode are
// added here because this page has a combo for each.
ShownValues Show(const BasicSetData& d) {
    const LevelData& l = Level(d);
    ShownValues shown = ShowCommon(d, l.LowerAlarmLimit, l.UpperAlarmLimit);
    shown[kWriteProtect] = ShownValue{d.WriteProtect.GetInteger(), {}, {}};
    // The output mode has no item of its own on this page: it is one bit of the flags that the 202
    // read step fetches. The masked value is reduced to 1 or 0, so the weight of the bit never
    // reaches the combo.
    shown[kOutputMode] = ShownValue{(d.ConfigFlags[1].GetInteger() & kOutputModeBit) ? 1 : 0, {}, {}};
    return shown;
}

std::unique_ptr<BasicSetData> MakeData() {
    auto data = std::make_unique<LevelData>();
    data->DisplayLines[2].SetTable(Decimals());
    data->DisplayLines[3].SetTable(Decimals());
    return data;
}

void InstallDecoders(BasicSetData& d) {
    LevelData& l = static_cast<LevelData&>(d);
    InstallAlarmLimitDecoders(l, l.LowerAlarmLimit, l.UpperAlarmLimit);
    InstallConfigFlagDecoders(l);
    // This page has no function flags.
    l.SetDecoder(184, {});
    l.SetDecoder(185, {});
}

Variant Make() {
    Variant v;
    v.buildIdentifier = "BasicSetPage07";
    v.readProgress = 6;
    v.writeProgress = 0;  // planned by the input check
    v.unitProgress = 4;
    v.handshake = false;
    const std::vector<RequestByte> none;
    // Each step gives a command, its request bytes and the condition that its values are still
    // missing. One unread value is enough to ask for the whole record again. The two 144 steps
    // differ only in the selector, so each needs its own condition.
    v.readSteps = {
        {15, none,
         [](const BasicSetData& d) {
             return AnyNotRead({&d.WriteProtect, &d.TransferFunction, &d.RangeUnit, &d.UpperRangeValue,
                                &d.LowerRangeValue, &d.Damping});
         }},
        {162, none, [](const BasicSetData& d) { return d.AlarmDirection.IsNotRead(); }},
        {164, none,
         [](const BasicSetData& d) {
             return AnyNotRead({&d.DisplayLines[0], &d.DisplayLines[1], &d.DisplayLines[2], &d.DisplayLines[3]});
         }},
        {144, {Lit(kLowerLimitSelector)}, [](const BasicSetData& d) { return Level(d).LowerAlarmLimit.IsNotRead(); }},
        {144, {Lit(kUpperLimitSelector)}, [](const BasicSetData& d) { return Level(d).UpperAlarmLimit.IsNotRead(); }},
        {202, {kGuard0, kGuard1, Lit(0), Lit(0), Lit(0)}, [](const BasicSetData& d) { return d.ConfigFlags[1].IsNotRead(); }},
        {239, none,
         [](const BasicSetData& d) { return AnyNotRead({&d.CustomUnitText, &d.CustomUnitFactor, &d.CustomUnitCode}); }},
    };
    // These commands carry no condition, since values already read are out of date once the unit
    // has changed: 14 brings the sensor limits and 15 the range.
    v.unitRefresh = {14, 15};
    v.rangeReadBack = {15};
    v.checkInput = [](const ControlSnapshot& s) { return CheckInput(s, InputRules{true, kOutputModeSteps}); };
    // The order of the entries is the order of writing. The alarm limits share one writer and must
    // use the same selectors as their read steps. Controls listed together are written by one
    // block, such as both display lines with their decimals.
    v.blocks = {
        {{kFaultCurrent}, WriteAlarmCurrent, {}},
        {{kLowerAlarmLimit}, [](WriteContext& c) { return WriteAlarmLimit(c, kLowerLimitSelector, kLowerAlarmLimit); }, {}},
        {{kUpperAlarmLimit}, [](WriteContext& c) { return WriteAlarmLimit(c, kUpperLimitSelector, kUpperAlarmLimit); }, {}},
        {{kDisplay1, kDisplay1Pos, kDisplay2, kDisplay2Pos}, WriteDisplayLines, {}},
        {{kCustomUnit, kCustomFactor}, WriteCustomUnit, {}},
        {{kOutputMode}, WriteOutputModeFlags, {}},
    };
    // A null item means the combo is tied to no single data item; the output mode, for one, gets
    // its value from Show. The display variable combos are absent because refreshTables supplies
    // their table.
    v.combos = {
        Bind(kWriteProtect, OnOff(true), OnOff(false), &BasicSetData::WriteProtect),
        Bind(kRangeUnit, RangeUnits(), RangeUnits(), &BasicSetData::RangeUnit),
        Bind(kDisplay1Pos, Decimals(), Decimals(), nullptr),
        Bind(kDisplay2Pos, Decimals(), Decimals(), nullptr),
        Bind(kFaultCurrent, AlarmCurrents(true), AlarmCurrents(false), &BasicSetData::AlarmDirection),
        Bind(kOutputMode, OutputModes(true), OutputModes(false), nullptr),
    };
    v.writeProtectCombo = kWriteProtect;
    v.rangeUnitCombo = kRangeUnit;
    v.lowerRangeEdit = kLowerRange;
    v.upperRangeEdit = kUpperRange;
    v.dampingEdit = kDamping;
    v.textEdits = {kCustomUnit};
    v.numericEdits = {kLowerRange, kUpperRange, kDamping, kLowerAlarmLimit, kUpperAlarmLimit};
    // The five numeric edits plus the custom unit and its factor.
    v.cursorEdits = {kLowerRange, kUpperRange, kDamping, kLowerAlarmLimit, kUpperAlarmLimit, kCustomUnit, kCustomFactor};
    // Every id here must stay in pageControls below as well.
    v.editableControls = {12016, 12017, 12000, 12001, 12002, 12003, 12018, 12006,
                          12007, 12008, 12009, 12011, 12057, 12010, 12014, 12015};
    v.pageControls = {12027, 12028, 12029, 12030, 12026, 12034, 12035, 12036, 12037, 12040, 12000, 12001,
                      12002, 12003, 12043, 12005, 12006, 12007, 12008, 12009, 12010, 12011, 12057, 12014,
                      12015, 12044, 12056, 12012, 12013, 12021, 12020, 12022, 12023, 12025, 12016, 12017,
                      12045, 12033, 12018, 12046, 12041, 12042, 12047, 12050, 12049, 12051, 12052, 12053,
                      12054, 12055, 12062, 12032, 12024, 12038, 12039, 12058, 12059, 12060, 12061};
    v.referenceRule = 12048;
    v.enterFailedNote = 3016;
    v.reEnterButton = 3015;
    v.decoders.cmd162And163 = true;
    v.decoders.cmd164And165 = true;
    // The shared decoder serves command 169 here, where BasicSetPage01 installs its own for the
    // PIN answers.
    v.decoders.cmd169 = true;
    v.decoders.cmd238And239 = page::CustomUnitFamily::FiveCharWithCodeNoSecond;
    // The identification codes that the output mode's write reads back are
    // carried, never shown or written.
    v.decoders.notUsed = {page::ElementField<&page::CDeviceData::ConfigCodes, 0>,
                          page::ElementField<&page::CDeviceData::ConfigCodes, 1>};
    v.makeData = MakeData;
    v.installDecoders = InstallDecoders;
    v.showValues = Show;
    // Both display lines offer the same choice of variables, so one table is returned under both
    // control ids.
    v.refreshTables = [](BasicSetData& d, bool english) -> std::map<int, page::CodeTextTable> {
        const page::CodeTextTable table = RefreshDisplayVariables(static_cast<LevelData&>(d), english);
        return {{kDisplay1, table}, {kDisplay2, table}};
    };
    return v;
}

}  // namespace
}  // namespace v02

// Built on the first call and kept until the program ends, so a page may hold its address, as
// PageSpec does.
const Variant& Variant02() {
    static const Variant v = v02::Make();
    return v;
}

}  // namespace basicset
