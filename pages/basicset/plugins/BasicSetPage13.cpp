// BasicSetPage13: the full B711 pressure page with its Chinese texts built
// in: the template carries every caption and nothing is looked up in the
// dictionary.  The variant is in src/variant13.cpp.
#include "basicset/basicset_dlg.h"
#include "basicset/press_window.h"
#include "basicset/special_damping.h"
#include "basicset/variant13.h"

#include <string>

namespace {

using namespace basicset;
using namespace basicset::v13;

// The same numbers stand as literals in fontControls and labelControls, so all three places must
// agree. The display position labels 12057 to 12059 come after the rules 12050 to 12056, so a
// range loop over the ids would pick up rules too.
enum : int {
    kGroupProtect = 12020, kGroupRange = 12021, kGroupOutput = 12022, kGroupCutOff = 12024,
    kLabelBackup = 12025, kLabelState = 12026, kLabelUnit = 12027, kLabelLower = 12028, kLabelUpper = 12029,
    kLabelDamping = 12030, kLabelTransfer = 12031, kLabelSqrtMode = 12032, kLabelFault = 12033,
    kGroupDisplay = 12035, kLabelCutState = 12038, kLabelCutMode = 12039, kLabelCutValue = 12040,
    kLabelRestore = 12041, kLabelDisplay1 = 12042, kUnitSeconds = 12043, kCutRange = 12044, kNoteRestore = 12045,
    kNoteBackup = 12046, kUnitLower = 12047, kUnitUpper = 12048, kLabelDisplay1Pos = 12057,
    kLabelDisplay2 = 12058, kLabelDisplay2Pos = 12059,
    kRule1 = 12050, kRule2 = 12051, kRule3 = 12052, kRule4 = 12053, kRule5 = 12054, kRule6 = 12055, kRule7 = 12056,
};

// The restore explanation names the damping value that restores too; the
// value is a setting, so the text is made once when the page is built.
const char* RestoreNote() {
    // The string is static because the caller gets a bare pointer into it, which would dangle if
    // the text were a local. The conversion drops any fraction: a setting of 25.5 would read 25
    // here, while BasicSetPage08 shows one decimal.
    static const std::string text = "注: 恢复到最后一次数据备份状态. 阻尼输入" +
                                    std::to_string(static_cast<long long>(DefaultSpecialDamping().restoreBackup)) +
                                    "并写入, 也可恢复到最后一次数据备份状态.";
    return text.c_str();
}

// Builds the window in three steps: the common layout, two extra rules, then the captions. The
// captions come last because they are assigned by id to controls that must already be in the
// template.
DialogTemplate Template() {
    const std::vector<LayoutSection> sections{
        {kGroupProtect, {{kLabelState, kWriteProtect}}, kRule1},
        {kGroupRange,
         {{kLabelUnit, kRangeUnit},
          {kLabelLower, kLowerRange, ControlKind::Edit, kUnitLower, "=  4 mA"},
          {kLabelUpper, kUpperRange, ControlKind::Edit, kUnitUpper, "=  20 mA"},
          {kLabelDamping, kDamping, ControlKind::Edit, kUnitSeconds, "s"}},
         kRule2},
        // The square-root mode box stands above the output characteristic.
        {kGroupOutput, {{kLabelSqrtMode, kSqrtMode}, {kLabelTransfer, kTransfer}, {kLabelFault, kFaultCurrent}},
         kRule3},
        {kGroupDisplay,
         {{kLabelDisplay1, kDisplay1}, {kLabelDisplay1Pos, kDisplay1Pos}, {kLabelDisplay2, kDisplay2},
          {kLabelDisplay2Pos, kDisplay2Pos}},
         kRule4},
        {kGroupCutOff,
         {{kLabelCutState, kCutOffEnable},
          {kLabelCutMode, kCutOffMode},
          {kLabelCutValue, kCutOffValue, ControlKind::Edit, kCutRange, "", 200}}},
    };
    const std::vector<ButtonRow> buttons{{kLabelBackup, kBackupButton, kNoteBackup},
                                         {kLabelRestore, kRestoreButton, kNoteRestore}};
    // Gives LayoutPage this page's numbers for the reference rule and for the two controls shown
    // after a failed enter; the other members keep their defaults.
    LayoutIds ids;
    ids.referenceRule = kReferenceRule;
    ids.enterFailedNote = kEnterFailedNote;
    ids.reEnterButton = kReEnterButton;
    // The cut-off section has no rule of its own in the list above; kRule5 is handed over here.
    DialogTemplate t = LayoutPage(ids, sections, buttons, kRule5);
    press::AddRuleUnderContent(t, kRule6);
    press::AddRuleBelowFoot(t, kRule7);
    // A control added to the sections needs its caption in this table, because no later step
    // supplies one. The unit texts for 4 mA, 20 mA and seconds are missing here since the sections
    // already carry them; the cut-off range is left empty there and filled here.
    press::SetTemplateTexts(t, {
        {kTitle, "基本设置:"},
        {kGroupProtect, "写保护设置:"},
        {kLabelState, "设置写保护:"},
        {kGroupRange, "量程设置:"},
        {kLabelUnit, "量程单位:"},
        {kLabelLower, "量程下限:"},
        {kLabelUpper, "量程上限:"},
        {kGroupOutput, "输出设置:"},
        {kLabelDamping, "阻尼:"},
        {kLabelTransfer, "电流输出特性:"},
        {kLabelSqrtMode, "电流输出特性关联变量:"},
        {kLabelFault, "故障电流输出:"},
        {kGroupDisplay, "液晶显示:"},
        {kLabelDisplay1, "第1显示变量:"},
        {kLabelDisplay1Pos, "第1显示变量小数点:"},
        {kLabelDisplay2, "第2显示变量:"},
        {kLabelDisplay2Pos, "第2显示变量小数点:"},
        {kGroupCutOff, "小压力切除:"},
        {kLabelCutState, "小压力切除使能:"},
        {kLabelCutMode, "小压力切除模式:"},
        {kLabelCutValue, "小压力切除值:"},
        {kCutRange, "% (范围: 0~20%)"},
        {kReadButton, "读取"},
        {kWriteButton, "写入"},
        {kLabelBackup, "数据备份:"},
        {kBackupButton, "数据备份"},
        {kNoteBackup, "注: 备份按键可修改的所有参数."},
        {kLabelRestore, "数据恢复:"},
        {kRestoreButton, "数据恢复"},
        {kNoteRestore, RestoreNote()},
        {kEnterFailedNote, "注意: 进入当前界面命令发送失败, 请点击\"重新进入\"按钮."},
        {kReEnterButton, "重新进入"},
    });
    return t;
}

// spec.texts stays empty, so the caption loop in OnInitDialog has nothing to do and the template's
// captions stand whatever the language. The combo boxes are still filled from the variant's
// English or Chinese tables.
PageSpec MakeSpec() {
    PageSpec spec;
    spec.variant = &Variant13();
    spec.dialog = Template();
    // No caption is set at run time; every box speaks the page's own texts.
    spec.builtInTexts = BuiltInTexts13();
    // Covers the labels and the controls alike: even with built-in captions, the font is still the
    // one chosen for the language at run time.
    spec.fontControls = {12019, 12020, 12021, 12022, 12024, 12025, 12026, 12027, 12028, 12029, 12030, 12031,
                         12032, 12033, 12035, 12042, 12057, 12058, 12059, 12038, 12039, 12040, 12041, 12043,
                         12044, 12045, 12046, 12012, 12013, 12016, 12017, 12047, 12048, 12000, 12004, 12005,
                         12006, 12007, 12008, 12009, 12010, 12014, 12015, 12018, 12001, 12002, 12003, 12011,
                         4009,  4008};
    // Tested by membership, so the order is free. It holds the groups, labels, unit texts and
    // notes of the enum, and no rules.
    spec.labelControls = {12019, 12025, 12046, 12041, 12045, 12020, 12027, 12028, 12047, 12029,
                          12048, 12021, 12022, 12024, 12026, 12030, 12043, 12031, 12032, 12033,
                          12035, 12042, 12057, 12058, 12059, 12038, 12039, 12040, 12044, 4009};
    // A change of the output characteristic enables nothing here.
    spec.onSelection = {{kCutOffEnable, press::OnCutOffEnableChange}};
    // Handed to SetPageIdBox in the dialog's constructor, together with the variant's build
    // identifier.
    spec.buildBoxCaption = "提示";
    // Makes OnPaint take the plain CDialog path and skip the page painting of CPageDlg.
    spec.paintsBackground = false;
    return spec;
}

// Made on first use and then shared. RestoreNote() runs within this call, so the damping setting
// is read once and a later change would not reach the note.
const PageSpec& Spec() {
    static const PageSpec spec = MakeSpec();
    return spec;
}

// Its constructor runs at module load and registers the page with the spec above.
const BasicSetPage page{Spec()};

}  // namespace
