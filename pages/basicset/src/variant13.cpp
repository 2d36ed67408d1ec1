// BasicSetPage13: BasicSetPage04's settings with built-in Chinese texts
// whatever the host language; each failed write block shows its own box and
// ends the write without a closing summary.  Write protection is judged from
// the code it read.
#include "basicset/variant13.h"

#include "basicset/press_family.h"

#include <array>

namespace basicset {
namespace {

using page::CodeText;
using namespace v13;

constexpr std::array<CodeText, 27> kPressureUnits{{
    {1, "inH20"},  {2, "inHg"},    {3, "ftH20"},   {4, "mmH20"}, {5, "mmHg"},  {6, "psi"},    {7, "bar"},
    {8, "mbar"},   {9, "g/cm2"},   {10, "kg/cm2"}, {11, "Pa"},   {12, "kPa"},  {13, "torr"},  {14, "atm"},
    {237, "MPa"},  {238, "in4H20"}, {239, "mm4H20"}, {240, "mH20"}, {241, "mHg"}, {49, "mm"},   {48, "cm"},
    {45, "m"},     {44, "feet"},   {47, "inch"},   {32, "degC"}, {33, "degF"}, {253, "Special"},
}};

constexpr std::string_view kCutOffOutOfRange = "错误: 小信号切除值范围超限!";

PageMessage Error(std::string_view text) { return {text, "错误", kMbIconHand, true}; }
PageMessage Note(std::string_view text, unsigned type = kMbIconExclamation) { return {text, "提示", type, true}; }

PageMessages Messages() {
    PageMessages m;
    m.readFailed = press::kReadFailedBuiltIn;
    m.unitFailed = Error("错误: 命令发送失败");
    m.writeFailed = {};  // each block says what failed
    m.refusal = Error("");
    m.protectFailed = Error("错误: \"写保护设置\"写入失败!");
    m.rangeFailed = Error("错误: \"量程上下限\"写入失败!");
    m.dampingFailed = press::kDampingFailedBuiltIn;
    m.restoredByDamping = Note("提示: \"数据恢复\"成功!");
    m.hart7ByDamping = Note("提示: 设置HART7变送器成功!");
    m.hart5ByDamping = Note("提示: 设置HART5变送器成功!");
    m.backupAsk = Note("提示: 确定要将组态数据备份到变送器EEPROM中吗?", kMbYesNo | kMbIconExclamation);
    m.backupFailed = Error("错误: 命令发送失败!");
    m.restoreAsk = Note("提示: 确定要恢复变送器的备份数据吗?", kMbYesNo | kMbIconExclamation);
    m.restoreDone = Note("提示: 数据恢复成功!");
    return m;
}

// The failure box of each of the page's own blocks, by one of its controls.
// A failed square-root-mode write is reported like the others, so that no
// failure passes silently.
struct BlockFailure {
    int control;
    std::string_view text;
};
constexpr std::array<BlockFailure, 6> kBlockFailures{{
    {kTransfer, "错误: \"电流输出特性\"写入失败!"},
    {kSqrtMode, "错误: \"电流输出特性关联变量\"写入失败!"},
    {kFaultCurrent, "错误: \"故障电流输出\"写入失败!"},
    {kDisplay1, "错误: \"液晶显示\"写入失败!"},
    {kCutOffEnable, "错误: \"小信号切除使能\"写入失败!"},
    {kCutOffMode, "错误: \"小信号切除模式\",\"小信号切除值\"写入失败!"},
}};

Variant Make() {
    Variant v = Variant04();
    v.buildIdentifier = "BasicSetPage11.dll";
    v.readProgress = 7;
    press::DropReads(v, {});
    press::Rebind(v, kFaultCurrent, press::kFaultEnglish, press::kFaultChinese, press::kFaultCount);
    press::Rebind(v, kRangeUnit, kPressureUnits.data(), kPressureUnits.data(), int(kPressureUnits.size()));
    press::ChineseOnly(v);
    // Same bounds as BasicSetPage04, with the page's own refusal text.
    v.checks = {[base = v.checks](const ControlSnapshot& s) {
        for (const WriteCheck& check : base)
            if (!check(s).empty()) return std::string(kCutOffOutOfRange);
        return std::string{};
    }};
    for (const BlockFailure& f : kBlockFailures)
        if (WriteBlock* block = press::BlockOf(v, f.control)) block->failed = Error(f.text);
    v.pageControls = {12025, 12017, 12046, 12041, 12016, 12045, 12020, 12026, 12005, 12021, 12027, 12000,
                      12028, 12001, 12047, 12029, 12002, 12048, 12022, 12030, 12003, 12043, 12032, 12015,
                      12031, 12004, 12033, 12018, 12035, 12042, 12006, 12057, 12007, 12058, 12008, 12059,
                      12009, 12024, 12038, 12010, 12039, 12014, 12040, 12011, 12044, 12050, 12051, 12052,
                      12053, 12054, 12055, 12056, 12012, 12013};
    v.editableControls = {12016, 12017, 12000, 12001, 12002, 12003, 12004, 12015,
                          12018, 12010, 12014, 12011, 12006, 12007, 12008, 12009};
    v.referenceRule = kReferenceRule;
    v.enterFailedNote = kEnterFailedNote;
    v.reEnterButton = kReEnterButton;
    v.makeData = press::MakeDataWithoutExtendedStatus;
    // The square-root mode box stays as the page leaves it, whatever the
    // transfer function.
    v.dependents = press::CutOffDependents;
    v.writeProtectFromCode = true;
    v.messages = Messages();
    return v;
}

}  // namespace

const Variant& Variant13() {
    static const Variant v = Make();
    return v;
}

}  // namespace basicset
