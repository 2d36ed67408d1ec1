// The B712 flow page as data: tables, read steps, write blocks and the texts
// built into the page (it has no dictionary keys and no English form).
#include "basicset/flow_page.h"

#include "basicset/flow_family.h"
#include "basicset/variant14.h"

#include "common/unit_lists.h"

#include <array>

namespace basicset::flow {
namespace {

using page::CodeText;
using namespace v14;

// Every third-line variable, flow velocity last: the shorter tables are its
// first entries.
constexpr std::array<CodeText, 8> kThirdLineVariables{{
    {0, "电流值"},
    {1, "百分比"},
    {4, "传感器值"},
    {18, "密度值"},
    {19, "压力值"},
    {20, "温度值"},
    {21, "压力温度值"},
    {25, "流速"},
}};

// On comes first, so list position and code differ: position 0 is code 1. Code that handles these
// combos has to go through the code, not the index.
constexpr std::array<CodeText, 2> kOnOff{{{1, "开启"}, {0, "关闭"}}};
constexpr std::array<CodeText, 4> kDecimals{{{0, "0"}, {1, "1"}, {2, "2"}, {3, "3"}}};
constexpr std::array<CodeText, 2> kDisplayModes{{{0, "3行显示"}, {1, "2行显示"}}};

constexpr std::uint8_t kCmdReadFlowSets = 144;
constexpr std::uint8_t kCmdReadAlarmLimits = 138;
constexpr std::uint8_t kCmdWriteAlarmLimits = 139;
constexpr std::uint8_t kCmdReadDisplay = 164;
constexpr std::uint8_t kCmdWriteDisplay = 165;
constexpr std::uint8_t kConfigDisplayMode = 49;
// Command 149 carries the flow kind in byte 3 when byte 2 names record 6.
constexpr std::uint8_t kFlowKindRecord = 6;

// Keys of the page's built-in texts (BuiltInTexts).
constexpr char kError[] = "b712_error";
constexpr char kNote[] = "b712_note";
constexpr char kProtectFailed[] = "b712_protect_failed";
constexpr char kDisplayFailed[] = "b712_display_failed";

// The cast is unchecked. It holds because makeData in MakeFlowVariant creates a FlowData; on a
// plain BasicSetData the result would be undefined.
FlowData& Flow(BasicSetData& d) { return static_cast<FlowData&>(d); }
const FlowData& Flow(const BasicSetData& d) { return static_cast<const FlowData&>(d); }

// The one table fills both table slots, as the page has a single language. The address is passed,
// not the entries, so a table bound here needs static lifetime.
template <std::size_t N>
ComboBinding Bind(int control, const std::array<CodeText, N>& table, page::CHartEnumItem BasicSetData::*item) {
    return {control, table.data(), table.data(), static_cast<int>(N), item};
}
ComboBinding Bind(int control, std::span<const CodeText> table, page::CHartEnumItem BasicSetData::*item) {
    return {control, table.data(), table.data(), static_cast<int>(table.size()), item};
}
// The page's own items as members of the frame's table (the page's table is
// always a FlowData).
page::CHartEnumItem BasicSetData::*Member(page::CHartEnumItem FlowData::*item) {
    // Going from a derived to a base member pointer needs this explicit cast. Using the result on
    // an object without the FlowData part is undefined.
    return static_cast<page::CHartEnumItem BasicSetData::*>(item);
}

// A write step that reports its own failure.
int Step(WriteContext& c, int result, const char* failure) {
    // Only 1 counts as success. The result is passed on unchanged after the message, so the caller
    // can still see the failure and stop.
    if (result != 1) ShowFailure(c.ui, failure, kError, kMbIconHand);
    return result;
}

// Both values travel in one command, so a change to either one sends the current code of the other
// as well. The byte order is the one the display decoder in InstallFlowDecoders expects.
int WriteDisplay(WriteContext& c) {
    c.link.SetRequestCount(2);
    c.link.SetRequestByte(0, CodeByte(c, kThirdLine));
    c.link.SetRequestByte(1, CodeByte(c, kFlowDecimals));
    return Step(c, c.Send(kCmdWriteDisplay), kDisplayFailed);
}

int WriteAlarmLimits(WriteContext& c) {
    // The unit goes back as the instrument last gave it.
    std::uint8_t unit;
    {
        // The lock covers just the copy of the unit; the inner braces release it before the
        // request is built and sent.
        const auto lock = c.data.Lock();
        unit = static_cast<std::uint8_t>(c.data.PairUnit.GetInteger());
    }
    SetRequest(c.link, {kGuard0, kGuard1, Lit(unit)});
    // SetRequest is given three bytes only, so the count is raised afterwards. The layout is guard
    // at 0 and 1, unit at 2, upper limit at 3 to 6, unit again at 7 and lower limit at 8 to 11,
    // which makes 12 bytes.
    c.link.SetRequestCount(12);
    c.link.SetRequestFloat(3, c.Value(kAlarmUpper));
    c.link.SetRequestByte(7, unit);
    c.link.SetRequestFloat(8, c.Value(kAlarmLower));
    return Step(c, c.Send(kCmdWriteAlarmLimits), "b712_alarm_failed");
}

int WriteDisplayMode(WriteContext& c) {
    SetConfigWriteHead(c.link, kConfigDisplayMode);
    // The mode follows the sub-command directly. The reply decoder looks for it in the same place:
    // sub-command at 2, mode at 2 + 1 = 3.
    c.link.SetRequestByte(3, CodeByte(c, kDisplayMode));
    c.link.SetRequestByte(4, 0);
    return Step(c, c.Send(kCmdConfigWrite), kDisplayFailed);
}

int WriteCutOff(WriteContext& c) {
    return Step(c, WriteCutOffValue(c, c.Value(kCutOffValue)), "b712_cut_value_failed");
}

// Reads the configuration bytes fresh, changes only the cut-off bit, and has
// the instrument take the record over.  Switching off also zeroes the value.
int WriteCutOffEnableSteps(WriteContext& c) {
    // The reply passes through the kCmdConfigRead decoder, which fills ConfigByte1 and
    // ConfigByte2. Without this read, bits changed since the page was loaded would be written back
    // with their old values.
    SetRequest(c.link, ConfigReadRequest(kConfigFlags));
    if (c.Send(kCmdConfigRead) != 1) return 0;
    std::uint8_t byte1;
    std::uint8_t byte2;
    {
        const auto lock = c.data.Lock();
        byte1 = static_cast<std::uint8_t>(c.data.ConfigByte1.GetInteger());
        byte2 = static_cast<std::uint8_t>(c.data.ConfigByte2.GetInteger());
    }
    // A combo without a code counts as off, so that case clears the bit and zeroes the value too.
    const bool on = c.Code(kCutOffEnable).value_or(0) != 0;
    if (on) byte2 |= kCutOffEnableBit;
    else byte2 &= static_cast<std::uint8_t>(~kCutOffEnableBit);
    // The zero goes out before the flags. If it fails, the function ends with the enable bit in
    // the instrument untouched. Passing false sends it directly instead of through c.Send.
    if (!on && WriteCutOffValue(c, 0.0f, false) != 1) return 0;
    // The head has to be set again, since the read request, and the cut-off write when switching
    // off, used the same request buffer.
    SetConfigWriteHead(c.link, kConfigFlags);
    c.link.SetRequestByte(3, byte1);
    c.link.SetRequestByte(4, byte2);
    if (c.Send(kCmdConfigWrite) != 1) return 0;
    // The take-over carries no data of its own; the bytes after the sub-command stay at the zeros
    // SetConfigWriteHead put there. It comes last, so it is not sent when an earlier write failed.
    SetConfigWriteHead(c.link, kConfigTakeOver);
    return c.Send(kCmdConfigWrite);
}

// Whichever of the inner steps fails, the user gets this one message, because the steps themselves
// only return a result.
int WriteCutOffEnable(WriteContext& c) {
    return Step(c, WriteCutOffEnableSteps(c), "b712_cut_enable_failed");
}

// The values are keys into BuiltInTexts, not texts to show. Several are spelled out in both
// places, so a renamed key must be changed in each.
FrameTexts Texts() {
    FrameTexts t;
    t.error = kError;
    t.readFailed = "b712_read_failed";
    t.unitFailed = "b712_unit_failed";
    t.writeFailed.clear();   // every step reports its own failure
    t.protectOffFailed = kProtectFailed;
    t.rangeFailed = "b712_range_failed";
    t.dampingFailed = "b712_damping_failed";
    // Switching protection on must not fail unseen either.
    t.protectOnFailed = kProtectFailed;
    t.dampingNoteCaption = kNote;
    t.restoredByDamping = "b712_restored_by_damping";
    t.hart7ByDamping = "b712_hart7_by_damping";
    t.hart5ByDamping = "b712_hart5_by_damping";
    t.note = kNote;
    t.backupConfirm = "b712_backup_confirm";
    t.backupFailed = "b712_backup_failed";
    t.restoreConfirm = "b712_restore_confirm";
    t.restoreDone = "b712_restore_done";
    return t;
}

ShownValues Show(const BasicSetData& data) {
    // In the alarm pair the first value is the upper limit and the second the lower, the same
    // order WriteAlarmLimits sends. The cut-off switch has no item of its own and is taken out of
    // ConfigByte2.
    const FlowData& d = Flow(data);
    return {
        {kWriteProtect, ShownCode(d.WriteProtect)},
        {kRangeUnit, ShownCode(d.RangeUnit)},
        {kLowerRange, ShownFloat(d.LowerRangeValue)},
        {kUpperRange, ShownFloat(d.UpperRangeValue)},
        {kDamping, ShownFloat(d.Damping)},
        {kAlarmLower, ShownFloat(d.PairSecond)},
        {kAlarmUpper, ShownFloat(d.PairFirst)},
        {kFlowDecimals, ShownCode(d.FlowDecimals)},
        {kDisplayMode, ShownCode(d.DisplayMode)},
        {kThirdLine, ShownCode(d.ThirdLine)},
        {kCutOffValue, ShownFloat(d.CutOffValue)},
        {kCutOffEnable, ShownValue{int(d.ConfigByte2.GetBits(4, 1)), {}}},
    };
}

// The range-unit and third-line tables of the flow kind held; the items
// take the tables their combo boxes show.
std::map<int, page::CodeTextTable> TablesOf(FlowData& d, std::span<const CodeText> (*thirdLine)(int flowKind)) {
    // The third-line choice is left to the function passed in. With ThirdLineOf, kind 1 gives the
    // first four variables and kind 2 gives seven. Items and returned map get the same spans, so
    // an item's text and its combo list cannot differ.
    const int kind = d.FlowKind.GetInteger();
    const std::span<const CodeText> units = RangeUnitsOf(kind);
    const std::span<const CodeText> line = thirdLine(kind);
    d.RangeUnit.SetTable(units);
    d.ThirdLine.SetTable(line);
    return {{kRangeUnit, units}, {kThirdLine, line}};
}

// Whether the cut-off value depends on being enabled is judged from the held ConfigByte2, not from
// the combo's selection, so it uses the same bit that Show displays.
std::map<int, bool> Dependents(const BasicSetData& d) {
    return {{kCutOffValue, d.ConfigByte2.GetBits(4, 1) != 0}};
}

// One reply of command 164 fills both items, so either one missing calls for the whole read.
bool DisplayNotRead(const BasicSetData& data) {
    const FlowData& d = Flow(data);
    return d.FlowDecimals.IsNotRead() || d.ThirdLine.IsNotRead();
}

}  // namespace

FlowData::FlowData() {
    Register(ThirdLine);
    Register(FlowDecimals);
    Register(DisplayMode);
}

const std::map<std::string, std::string>& BuiltInTexts() {
    // Built on the first call and then shared. Keys must be unique: with a duplicate, the map
    // keeps the first entry and drops the later one silently.
    static const std::map<std::string, std::string> texts{
        {kError, "错误"},
        {kNote, "提示"},
        {"b712_read_failed", "错误: 读取命令发送失败!"},
        {"b712_unit_failed", "错误: 命令发送失败"},
        {kProtectFailed, "错误: \"写保护设置\"写入失败!"},
        {"b712_range_failed", "错误: \"量程上下限\"写入失败!"},
        {"b712_damping_failed", "错误: \"阻尼\"写入失败!"},
        {kDisplayFailed, "错误: \"液晶显示\"写入失败!"},
        {"b712_alarm_failed", "错误: \"报警上下限\"写入失败!"},
        {"b712_cut_value_failed", "错误: \"小信号切除模式\",\"小信号切除值\"写入失败!"},
        {"b712_cut_enable_failed", "错误: \"小信号切除使能\"写入失败!"},
        {"b712_cut_out_of_range", "错误: 小信号切除值范围超限!"},
        {"b712_restored_by_damping", "提示: \"数据恢复\"成功!"},
        {"b712_hart7_by_damping", "提示: 设置HART7变送器成功!"},
        {"b712_hart5_by_damping", "提示: 设置HART5变送器成功!"},
        {"b712_backup_confirm", "提示: 确定要将组态数据备份到变送器EEPROM中吗?"},
        {"b712_backup_failed", "错误: 命令发送失败!"},
        {"b712_restore_confirm", "提示: 确定要恢复变送器的备份数据吗?"},
        {"b712_restore_done", "提示: 数据恢复成功!"},
    };
    return texts;
}

std::span<const CodeText> AllFlowUnits() { return page::units::FlowAll(); }
std::span<const CodeText> VolumeFlowUnits() { return page::units::FlowVolume(); }
std::span<const CodeText> MassFlowUnits() { return page::units::FlowMass(); }
std::span<const CodeText> ThirdLineWithVelocity() { return kThirdLineVariables; }
// These cuts depend on the table's order. Seven entries leave out flow velocity (25), and four end
// at density (18). A variable inserted in the middle would shift what the shorter lists contain.
std::span<const CodeText> ThirdLineFull() { return ThirdLineWithVelocity().first(7); }
std::span<const CodeText> ThirdLineShort() { return ThirdLineWithVelocity().first(4); }

std::span<const CodeText> RangeUnitsOf(int flowKind) { return page::ListByFlowKind(flowKind); }

std::span<const CodeText> ThirdLineOf(int flowKind) {
    // Any kind other than 0 and 1 gets the full list, including values the page does not know.
    return flowKind == 0 || flowKind == 1 ? ThirdLineShort() : ThirdLineFull();
}

// The decoders capture the data by reference, so they must not be called after it is gone.
void InstallFlowDecoders(BasicSetData& data) {
    FlowData& t = Flow(data);
    t.SetDecoder(149, [&t](const page::ReplyData& d) {
        // Replies about other records leave the flow kind as it was, since their byte 3 means
        // something else.
        if (d.Byte(2) == kFlowKindRecord) d.Integer(t.FlowKind, 3);
    });
    // One decoder serves the read and the write reply, so a successful write also refreshes the
    // held values without another read.
    const page::Decoder display = [&t](const page::ReplyData& d) {
        d.Integer(t.ThirdLine, 0);
        d.Integer(t.FlowDecimals, 1);
    };
    t.SetDecoder(kCmdReadDisplay, display);
    t.SetDecoder(kCmdWriteDisplay, display);
    // The frame's configuration records plus the display mode.  202 starts
    // with the sub-command; 201 repeats its request (sub-command in byte 2).
    const auto record = [&t](const page::ReplyData& d, std::size_t at, bool read) {
        // A reply too short to contain the sub-command is ignored, which also makes the
        // dereference below valid.
        const auto sub = d.Byte(at);
        if (!sub) return;
        switch (*sub) {
        case kConfigFlags:
            d.Integer(t.ConfigByte1, at + 1);
            d.Integer(t.ConfigByte2, at + 2);
            break;
        case kConfigCutOff:
            d.Integer(t.CutOffMode, at + 1);
            // For a write reply the sub-command is at 2, so the value is at 2 + 4 = 6, where
            // WriteCutOffValue put it. For a read reply it is at 0 + 4 = 4.
            d.Float(t.CutOffValue, at + 4);
            break;
        case kConfigDisplayMode: d.Integer(t.DisplayMode, at + 1); break;
        case kConfigTakeOver:
            // A take-over write is sent with zeros after the sub-command, and its reply repeats
            // them. Decoding that would overwrite the codes held from a read.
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
}

// Two third-line arguments are needed because the combo is filled before the flow kind is known:
// initialThirdLine serves until then, and thirdLine picks the list once values are shown.
Variant MakeFlowVariant(std::span<const CodeText> (*thirdLine)(int flowKind),
                        std::span<const CodeText> initialThirdLine) {
    Variant v;
    v.buildIdentifier = "BasicSetPage14";
    // Equal to the number of entries in readSteps below; keep this in mind when adding or removing
    // a read.
    v.readProgress = 7;
    v.writeProgress = 12;
    v.unitProgress = 3;
    v.handshake = false;
    const std::vector<RequestByte> none;
    // Each step pairs a request with a test for items still unread. Command 202 appears three
    // times with different sub-commands, so each record has its own test.
    v.readSteps = {
        {kCmdReadFlowSets, {Lit(0)}, [](const BasicSetData& d) { return Flow(d).FlowKind.IsNotRead(); }},
        {15, none, PvRecordNotRead},
        {kCmdReadAlarmLimits, none,
         [](const BasicSetData& d) { return d.PairFirst.IsNotRead() || d.PairSecond.IsNotRead(); }},
        {kCmdReadDisplay, none, DisplayNotRead},
        // Read with the display line values, and on its own when only the
        // display mode is unread (a reply of 164 may come from another page).
        {kCmdConfigRead, ConfigReadRequest(kConfigDisplayMode),
         [](const BasicSetData& d) { return DisplayNotRead(d) || Flow(d).DisplayMode.IsNotRead(); }},
        {kCmdConfigRead, ConfigReadRequest(kConfigFlags), [](const BasicSetData& d) { return d.ConfigByte2.IsNotRead(); }},
        {kCmdConfigRead, ConfigReadRequest(kConfigCutOff), [](const BasicSetData& d) { return d.CutOffValue.IsNotRead(); }},
    };
    v.unitRefresh = {14, 15};
    v.checks = {CutOffRangeCheck(kCutOffValue, "b712_cut_out_of_range")};
    // The value block stands before the enable block. If the user enters 5 and also switches the
    // cut-off off, the 5 is sent first and then replaced by the zero that switching off writes; in
    // the reverse order the 5 would remain.
    v.blocks = {
        {{kThirdLine, kFlowDecimals}, WriteDisplay, {}},
        {{kAlarmLower, kAlarmUpper}, WriteAlarmLimits, {}},
        {{kDisplayMode}, WriteDisplayMode, {}},
        {{kCutOffValue}, WriteCutOff, {}},
        {{kCutOffEnable}, WriteCutOffEnable, {}},
    };
    // Filled at initialisation; the range unit and third line are chosen
    // again by the flow kind when values are shown.
    v.combos = {
        Bind(kFlowDecimals, kDecimals, Member(&FlowData::FlowDecimals)),
        Bind(kThirdLine, initialThirdLine, Member(&FlowData::ThirdLine)),
        Bind(kDisplayMode, kDisplayModes, Member(&FlowData::DisplayMode)),
        Bind(kRangeUnit, AllFlowUnits(), &BasicSetData::RangeUnit),
        Bind(kWriteProtect, kOnOff, &BasicSetData::WriteProtect),
        Bind(kCutOffEnable, kOnOff, nullptr),
    };
    v.writeProtectCombo = kWriteProtect;
    v.rangeUnitCombo = kRangeUnit;
    v.lowerRangeEdit = kLowerRange;
    v.upperRangeEdit = kUpperRange;
    v.dampingEdit = kDamping;
    // Enter writes from the range, damping and cut-off edits; the alarm
    // limits have the edit cursor too.
    v.numericEdits = {kLowerRange, kUpperRange, kDamping, kCutOffValue};
    v.cursorEdits = {kLowerRange, kUpperRange, kDamping, kCutOffValue, kAlarmLower, kAlarmUpper};
    v.editableControls = {12001, 12002, 12003, 12011, 12058, 12059, 12000,
                          12006, 12007, 12008, 12010, 12016, 12017};
    v.pageControls = {12001, 12002, 12003, 12011, 12058, 12059, 12050, 12051, 12052, 12053, 12054, 12055, 12056,
                      12000, 12005, 12006, 12007, 12008, 12010, 12020, 12021, 12022, 12023, 12024, 12025,
                      12027, 12028, 12029, 12030, 12026, 12033, 12034, 12035, 12036, 12037, 12038, 12040,
                      12043, 12044, 12045, 12046, 12041, 12047, 12048, 12060, 12061, 12012, 12013, 12016, 12017};
    v.referenceRule = kTitleRule;
    v.enterFailedNote = kEnterFailedNote;
    v.reEnterButton = kReEnterButton;
    v.decoders.cmd138 = page::PairUnits::Single;
    v.decoders.cmd139 = page::PairUnits::Single;
    v.decoders.cmd144 = page::ValueSetForm::OneUnitSet0;
    v.decoders.cmd169 = true;
    v.makeData = [] { return std::make_unique<FlowData>(); };
    v.installDecoders = InstallFlowDecoders;
    v.showValues = Show;
    v.dependents = Dependents;
    v.texts = Texts();
    // The function pointer is captured by value, so the lambda stays valid after this function
    // returns. The flag argument is not used: the tables follow the flow kind alone.
    v.refreshTables = [thirdLine](BasicSetData& d, bool) { return TablesOf(Flow(d), thirdLine); };
    return v;
}

}  // namespace basicset::flow
