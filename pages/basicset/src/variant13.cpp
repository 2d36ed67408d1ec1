// BasicSetPage13: BasicSetPage04's settings with built-in Chinese texts
// whatever the host language; each failed write block shows its own box and
// ends the write without a closing summary.  Write protection is judged from
// the code it read.
#include "basicset/variant13.h"

#include "basicset/press_family.h"

#include "common/unit_lists.h"

#include <array>

namespace basicset {
namespace v13 {
namespace {

using page::CodeText;


constexpr const char* kCutOffOutOfRange = "b711_cut_off_range";
constexpr const char* kError = "b711_error";
constexpr const char* kNote = "b711_note";
constexpr const char* kProtectFailed = "b711_protect_failed";

// Every box of the page speaks its own Chinese, whatever the host language.
FrameTexts Texts() {
    FrameTexts t;
    t.error = kError;
    t.readFailed = press::kReadFailedKey;
    t.unitFailed = "b711_unit_failed";
    t.writeFailed.clear();  // each block says what failed
    t.protectOffFailed = kProtectFailed;
    t.rangeFailed = "b711_range_failed";
    t.dampingFailed = press::kDampingFailedKey;
    t.protectOnFailed = kProtectFailed;
    t.dampingNoteCaption = kNote;
    t.restoredByDamping = "b711_restored_by_damping";
    t.hart7ByDamping = "b711_hart7_by_damping";
    t.hart5ByDamping = "b711_hart5_by_damping";
    t.note = kNote;
    t.backupConfirm = "b711_backup_confirm";
    t.backupFailed = "b711_backup_failed";
    t.restoreConfirm = "b711_restore_confirm";
    t.restoreDone = "b711_restore_done";
    return t;
}

// The failure box of each of the page's own blocks, by one of its controls.
// A failed square-root-mode write is reported like the others, so that no
// failure passes silently.
struct BlockFailure {
    int control;
    const char* key;
};
constexpr std::array<BlockFailure, 6> kBlockFailures{{
    {kTransfer, "b711_transfer_failed"},
    {kSqrtMode, "b711_sqrt_mode_failed"},
    {kFaultCurrent, "b711_fault_failed"},
    {kDisplay1, "b711_display_failed"},
    {kCutOffEnable, "b711_cut_enable_failed"},
    {kCutOffMode, "b711_cut_value_failed"},
}};

Variant Make() {
    Variant v = Variant04();
    v.buildIdentifier = "BasicSetPage11.dll";
    v.readProgress = 7;
    press::DropReads(v, {});
    press::Rebind(v, kFaultCurrent, press::kFaultEnglish, press::kFaultChinese, press::kFaultCount);
    const page::CodeTextTable units = page::units::PressureNoFt4();
    press::Rebind(v, kRangeUnit, units.data(), units.data(), int(units.size()));
    press::ChineseOnly(v);
    // Same bounds as BasicSetPage04, with the page's own refusal text.
    v.checks = {[base = v.checks](const ControlSnapshot& s) {
        for (const WriteCheck& check : base)
            if (!check(s).empty()) return std::string(kCutOffOutOfRange);
        return std::string{};
    }};
    for (const BlockFailure& f : kBlockFailures) press::ReportFailure(v, f.control, f.key);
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
    v.texts = Texts();
    return v;
}

}  // namespace
}  // namespace v13

const std::map<std::string, std::string>& BuiltInTexts13() {
    static const std::map<std::string, std::string> texts = [] {
        std::map<std::string, std::string> t = press::SharedBuiltInTexts();
        t.insert({
            {v13::kError, "错误"},
            {v13::kNote, "提示"},
            {v13::kCutOffOutOfRange, "错误: 小信号切除值范围超限!"},
            {"b711_unit_failed", "错误: 命令发送失败"},
            {v13::kProtectFailed, "错误: \"写保护设置\"写入失败!"},
            {"b711_range_failed", "错误: \"量程上下限\"写入失败!"},
            {"b711_transfer_failed", "错误: \"电流输出特性\"写入失败!"},
            {"b711_sqrt_mode_failed", "错误: \"电流输出特性关联变量\"写入失败!"},
            {"b711_fault_failed", "错误: \"故障电流输出\"写入失败!"},
            {"b711_display_failed", "错误: \"液晶显示\"写入失败!"},
            {"b711_cut_enable_failed", "错误: \"小信号切除使能\"写入失败!"},
            {"b711_cut_value_failed", "错误: \"小信号切除模式\",\"小信号切除值\"写入失败!"},
            {"b711_restored_by_damping", "提示: \"数据恢复\"成功!"},
            {"b711_hart7_by_damping", "提示: 设置HART7变送器成功!"},
            {"b711_hart5_by_damping", "提示: 设置HART5变送器成功!"},
            {"b711_backup_confirm", "提示: 确定要将组态数据备份到变送器EEPROM中吗?"},
            {"b711_backup_failed", "错误: 命令发送失败!"},
            {"b711_restore_confirm", "提示: 确定要恢复变送器的备份数据吗?"},
            {"b711_restore_done", "提示: 数据恢复成功!"},
            {"error", "错误"},
        });
        return t;
    }();
    return texts;
}

const Variant& Variant13() {
    static const Variant v = v13::Make();
    return v;
}

}  // namespace basicset
