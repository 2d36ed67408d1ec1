// The flow pages with totals as data: tables, read steps, write blocks and
// control lists; code only for the blocks of their own and the choice of the
// range-unit table by the kind of the primary variable.
#include "basicset/totals_family.h"

#include "basicset/flow_family.h"

#include "common/unit_lists.h"

#include <array>
#include <map>

namespace basicset::totals {
namespace {

using page::CodeText;

constexpr std::array<CodeText, 2> kOnOffEn{{{1, "On"}, {0, "Off"}}};
constexpr std::array<CodeText, 2> kOnOffCn{{{1, "开启"}, {0, "关闭"}}};
constexpr std::array<CodeText, 2> kTransferEn{{{0, "Linear"}, {1, "Square Root"}}};
constexpr std::array<CodeText, 2> kTransferCn{{{0, "线性"}, {1, "开方"}}};
constexpr std::array<CodeText, 2> kFaultEn{{{0, "Low: 3.8mA"}, {1, "High: 22.0mA"}}};
constexpr std::array<CodeText, 2> kFaultCn{{{0, "输出最小值(3.8mA)"}, {1, "输出最大值(22.0mA)"}}};
constexpr std::array<CodeText, 3> kLine1En{{{0, "Current"}, {1, "Percent"}, {2, "PV"}}};
constexpr std::array<CodeText, 3> kLine1Cn{{{0, "电流值"}, {1, "百分比"}, {2, "主变量"}}};
// The later firmware's fifth entry follows the four of the first, so one
// table serves both with the count telling them apart.
constexpr std::array<CodeText, 5> kLine2En{{{3, "Forward Total"},
                                            {5, "Reverse Total"},
                                            {6, "Differential Total"},
                                            {4, "Differential Pressure"},
                                            {7, "Dryness"}}};
constexpr std::array<CodeText, 5> kLine2Cn{
    {{3, "累积流量+"}, {5, "累积流量-"}, {6, "差分累积流量"}, {4, "差压"}, {7, "干度"}}};
constexpr std::size_t kLine2First = 4;

template <std::size_t N>
ComboBinding Bind(int control, const std::array<CodeText, N>& en, const std::array<CodeText, N>& cn,
                  page::CHartEnumItem BasicSetData::*item) {
    return {control, en.data(), cn.data(), static_cast<int>(N), item};
}

constexpr std::uint8_t kCmdRead204 = 204;
constexpr std::uint8_t kCmdWrite203 = 203;

const TotalsData& Data(const BasicSetData& d) { return static_cast<const TotalsData&>(d); }

int WriteTransfer(WriteContext& c) { return WriteCode(c, kTransfer, 47); }

int WriteFault(WriteContext& c) { return WriteCode(c, kFaultCurrent, 163); }

// Both line codes go together, two zero bytes after them.
int WriteDisplay(WriteContext& c) {
    SetRequest(c.link, {Lit(CodeByte(c, kDisplay1)), Lit(CodeByte(c, kDisplay2)), Lit(0), Lit(0)});
    return c.Send(165);
}

int WriteCutOff(WriteContext& c) { return flow::WriteCutOffValue(c, c.Value(kCutOffValue)); }

// Record 31 of 204 (reply: sub-command, record) and 203 (reply: guard
// prefix, sub-command, record) carries the kind first; other records change
// nothing here.
void InstallTotalsDecoders(BasicSetData& base) {
    auto& t = static_cast<TotalsData&>(base);
    t.SetDecoder(kCmdRead204, [&t](const page::ReplyData& d) {
        if (d.Byte(0) == kPvKindRecord) d.Integer(t.PvKind, 1);
    });
    t.SetDecoder(kCmdWrite203, [&t](const page::ReplyData& d) {
        if (d.Byte(2) == kPvKindRecord) d.Integer(t.PvKind, 3);
    });
}

ShownValues Show(const BasicSetData& d) {
    return {
        {kWriteProtect, ShownCode(d.WriteProtect)},     {kRangeUnit, ShownCode(d.RangeUnit)},
        {kTransfer, ShownCode(d.TransferFunction)},     {kDisplay1, ShownCode(d.DisplayLines[0])},
        {kDisplay2, ShownCode(d.DisplayLines[1])},      {kFaultCurrent, ShownCode(d.AlarmDirection)},
        {kLowerRange, ShownFloat(d.LowerRangeValue)},   {kUpperRange, ShownFloat(d.UpperRangeValue)},
        {kDamping, ShownFloat(d.Damping)},              {kCutOffValue, ShownFloat(d.CutOffValue)},
    };
}

}  // namespace

page::CodeTextTable RangeUnitsForKind(int pvKind) { return page::ListByPvKind(pvKind); }

Variant MakeTotalsVariant(bool withDryness) {
    Variant v;
    v.buildIdentifier = "BasicSetPage09";
    v.readProgress = 5;
    v.writeProgress = 12;
    v.unitProgress = 4;
    v.handshake = true;
    const std::vector<RequestByte> none;
    v.readSteps = {
        {15, none, flow::PvRecordNotRead},
        {162, none, [](const BasicSetData& d) { return d.AlarmDirection.IsNotRead(); }},
        {164, none, [](const BasicSetData& d) { return d.DisplayLines[0].IsNotRead() || d.DisplayLines[1].IsNotRead(); }},
        {flow::kCmdConfigRead, flow::ConfigReadRequest(flow::kConfigCutOff),
         [](const BasicSetData& d) { return d.CutOffValue.IsNotRead(); }},
        {kCmdRead204, {kGuard0, kGuard1, Lit(kPvKindRecord), Lit(0), Lit(0)},
         [](const BasicSetData& d) { return Data(d).PvKind.IsNotRead(); }},
    };
    v.unitRefresh = {14, 15, 128};
    v.checks = {flow::CutOffRangeCheck(kCutOffValue, "err_cut_out_range")};
    v.blocks = {
        {{kTransfer}, WriteTransfer, {}},
        {{kFaultCurrent}, WriteFault, {}},
        {{kDisplay1, kDisplay2}, WriteDisplay, {}},
        {{kCutOffValue}, WriteCutOff, {}},
    };
    const int line2Count = withDryness ? static_cast<int>(kLine2En.size()) : static_cast<int>(kLine2First);
    v.combos = {
        Bind(kWriteProtect, kOnOffEn, kOnOffCn, &BasicSetData::WriteProtect),
        // Empty until the first values shown choose its table (refreshTables).
        {kRangeUnit, nullptr, nullptr, 0, nullptr},
        Bind(kTransfer, kTransferEn, kTransferCn, &BasicSetData::TransferFunction),
        Bind(kFaultCurrent, kFaultEn, kFaultCn, &BasicSetData::AlarmDirection),
        {kDisplay1, kLine1En.data(), kLine1Cn.data(), static_cast<int>(kLine1En.size()), nullptr},
        {kDisplay2, kLine2En.data(), kLine2Cn.data(), line2Count, nullptr},
    };
    v.writeProtectCombo = kWriteProtect;
    v.rangeUnitCombo = kRangeUnit;
    v.lowerRangeEdit = kLowerRange;
    v.upperRangeEdit = kUpperRange;
    v.dampingEdit = kDamping;
    v.numericEdits = {kLowerRange, kUpperRange, kDamping, kCutOffValue};
    v.editableControls = {12016, 12017, 12000, 12001, 12002, 12003, 12004, 12018, 12006, 12008, 12011};
    v.pageControls = {12000, 12001, 12002, 12003, 12004, 12005, 12006, 12008, 12011, 12012, 12013,
                      12016, 12017, 12018, 12020, 12021, 12022, 12023, 12024, 12025, 12026, 12027,
                      12028, 12029, 12030, 12031, 12033, 12034, 12036, 12040, 12041, 12043, 12044,
                      12045, 12046, 12047, 12049, 12050, 12051, 12052, 12053, 12054, 12055, 12056};
    v.referenceRule = kTitleRule;
    v.enterFailedNote = kEnterFailedNote;
    v.reEnterButton = kReEnterButton;
    v.decoders.cmd162And163 = true;
    v.decoders.cmd164And165 = true;
    v.decoders.cmd169 = true;
    v.decoders.cmd253 = true;
    v.makeData = [] { return std::make_unique<TotalsData>(); };
    v.installDecoders = InstallTotalsDecoders;
    v.showValues = Show;
    // The range units follow the kind of the primary variable; the unit
    // items of the range and of the sensor limits use the same table.
    v.refreshTables = [](BasicSetData& d, bool) {
        const page::CodeTextTable units = RangeUnitsForKind(Data(d).PvKind.GetInteger());
        d.RangeUnit.SetTable(units);
        d.SensorLimitUnit.SetTable(units);
        return std::map<int, page::CodeTextTable>{{kRangeUnit, units}};
    };
    // After a write the controls keep what was entered; after a unit change
    // (the frame's rule) the range the instrument converted is shown, so the
    // edits never carry numbers of the old unit next to the new one.
    v.writeRepaintsOnly = true;
    return v;
}

}  // namespace basicset::totals
