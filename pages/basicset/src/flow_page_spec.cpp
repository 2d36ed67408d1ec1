/*
 * Assembles what the dialog needs to show the flow page: the laid-out template, the texts and the
 * control lists, joined to a Variant that supplies the behaviour. Template arranges the controls
 * in titled sections, while ControlTexts holds the wording by control id. MakeFlowPageSpec gives
 * each wording a generated key, adds it to the page's message texts and lets the control refer to
 * it by that key. The text tables and keys are static, so repeated calls share them.
 */
#include "basicset/flow_page_spec.h"

#include "basicset/basicset_dlg.h"
#include "basicset/flow_page.h"
#include "basicset/flowu_page.h"
#include "basicset/variant14.h"
#include "common/str_printf.h"

#include <utility>

namespace basicset::flow {
namespace {

using namespace v14;

// Labels, groups, unit texts, notes and rules.
enum : int {
    // These ids also appear as bare numbers in the page's control lists, both in MakeFlowVariant
    // and in MakeFlowPageSpec, so renumbering one means changing those lists too.
    kGroupProtect = 12020, kGroupRange = 12021, kGroupOutput = 12022, kGroupDisplay = 12023, kGroupCutOff = 12024,
    kGroupBackup = 12025, kLabelState = 12026, kLabelUnit = 12027, kLabelLower = 12028, kLabelUpper = 12029,
    kLabelDamping = 12030, kLabelAlarmUpper = 12033, kLabelDecimals = 12034, kLabelDisplayMode = 12035,
    kLabelThirdLine = 12036, kLabelAlarmLower = 12037, kLabelCutEnable = 12038, kLabelCutValue = 12040,
    kGroupRestore = 12041, kUnitSeconds = 12043, kCutRange = 12044, kNoteRestore = 12045, kNoteBackup = 12046,
    kUnitLower = 12047, kUnitUpper = 12048, kRuleBackup = 12050, kRuleRestore = 12051, kRuleProtect = 12052,
    kRuleRange = 12053, kRuleOutput = 12054, kRuleDisplay = 12055, kRuleCutOff = 12056, kUnitAlarmLower = 12060,
    kUnitAlarmUpper = 12061,
};

// The notes beside the backup and restore buttons: as wide as the page
// leaves them, up to its right margin.
constexpr int kNoteWidth = kPageWidth;

DialogTemplate Template() {
    const ControlKind edit = ControlKind::Edit;
    const ControlKind button = ControlKind::Button;
    // The unit strings given here, such as "=  4 mA", are repeated in ControlTexts, which supplies
    // the texts by key. Change both together.
    const std::vector<LayoutSection> sections{
        {kGroupBackup, {{0, kBackupButton, button, kNoteBackup, "", kNoteWidth}}, kRuleBackup},
        {kGroupRestore, {{0, kRestoreButton, button, kNoteRestore, "", kNoteWidth}}, kRuleRestore},
        {kGroupProtect, {{kLabelState, kWriteProtect}}, kRuleProtect},
        {kGroupRange,
         {{kLabelUnit, kRangeUnit},
          {kLabelLower, kLowerRange, edit, kUnitLower, "=  4 mA"},
          {kLabelUpper, kUpperRange, edit, kUnitUpper, "=  20 mA"}},
         kRuleRange},
        {kGroupOutput,
         {{kLabelDamping, kDamping, edit, kUnitSeconds, "s"},
          {kLabelAlarmLower, kAlarmLower, edit, kUnitAlarmLower, "%"},
          {kLabelAlarmUpper, kAlarmUpper, edit, kUnitAlarmUpper, "%"}},
         kRuleOutput},
        {kGroupDisplay,
         {{kLabelDecimals, kFlowDecimals}, {kLabelDisplayMode, kDisplayMode}, {kLabelThirdLine, kThirdLine}},
         kRuleDisplay},
        {kGroupCutOff,
         {{kLabelCutEnable, kCutOffEnable}, {kLabelCutValue, kCutOffValue, edit, kCutRange, "", 200}},
         kRuleCutOff},
    };
    LayoutIds ids;
    ids.referenceRule = kTitleRule;
    ids.enterFailedNote = kEnterFailedNote;
    ids.reEnterButton = kReEnterButton;
    return LayoutPage(ids, sections, {});
}

// The restore note also tells that the restore damping value, written as
// damping, restores the data.
std::string RestoreNote() {
    // The number is taken from the settings so that the note follows the configured value. It is
    // printed with one decimal, so a value with more decimals would appear rounded.
    return page::StrPrintf("注: 恢复到最后一次数据备份状态. 在阻尼中输入 %.1f 并写入, 同样可以恢复数据.",
                           static_cast<double>(DefaultSpecialDamping().restoreBackup));
}

const std::vector<std::pair<int, std::string>>& ControlTexts() {
    // Built once, so RestoreNote runs on the first call only and its number then stays fixed. The
    // order of the entries matters as well: MakeFlowPageSpec matches keys to them by position.
    static const std::vector<std::pair<int, std::string>> texts{
        {kTitle, "基本设置:"},
        {kGroupProtect, "写保护设置:"},
        {kGroupRange, "量程设置:"},
        {kGroupOutput, "输出设置:"},
        {kGroupDisplay, "液晶显示:"},
        {kGroupCutOff, "小流量切除:"},
        {kGroupBackup, "数据备份:"},
        {kGroupRestore, "数据恢复:"},
        {kLabelState, "写保护:"},
        {kLabelUnit, "量程单位:"},
        {kLabelLower, "量程下限:"},
        {kLabelUpper, "量程上限:"},
        {kLabelDamping, "阻尼:"},
        {kLabelAlarmLower, "报警下限:"},
        {kLabelAlarmUpper, "报警上限:"},
        {kLabelDecimals, "瞬时流量小数点位数:"},
        {kLabelDisplayMode, "显示模式:"},
        {kLabelThirdLine, "第三行显示变量:"},
        {kLabelCutEnable, "小流量切除使能:"},
        {kLabelCutValue, "小流量切除值:"},
        {kUnitLower, "=  4 mA"},
        {kUnitUpper, "=  20 mA"},
        {kUnitSeconds, "s"},
        {kUnitAlarmLower, "%"},
        {kUnitAlarmUpper, "%"},
        {kCutRange, "% (范围: 0~20%)"},
        {kReadButton, "读取"},
        {kWriteButton, "写入"},
        {kRestoreButton, "数据恢复"},
        {kBackupButton, "数据备份"},
        {kNoteBackup, "注: 备份按键可修改的所有参数."},
        {kNoteRestore, RestoreNote()},
        {kEnterFailedNote, "注意: 进入当前界面命令发送失败, 请点击\"重新进入\"按钮."},
        {kReEnterButton, "重新进入"},
    };
    return texts;
}

// Id 12001 becomes "b712_control_12001". The prefix keeps control texts apart from message keys
// such as "b712_error" in the shared map.
std::string ControlKey(int id) { return "b712_control_" + std::to_string(id); }

// Both ends are included: Range(12043, 12046) gives four ids. A first id above the last gives an
// empty list.
std::vector<int> Range(int first, int last) {
    std::vector<int> ids;
    for (int id = first; id <= last; ++id) ids.push_back(id);
    return ids;
}

std::vector<int> Join(std::initializer_list<std::vector<int>> parts) {
    std::vector<int> ids;
    for (const auto& part : parts) ids.insert(ids.end(), part.begin(), part.end());
    return ids;
}

}  // namespace

PageSpec MakeFlowPageSpec(const Variant& variant) {
    PageSpec spec;
    // Only the address is stored, so the variant has to outlive the spec. A temporary passed here
    // would leave a dangling pointer.
    spec.variant = &variant;
    spec.dialog = Template();
    spec.builtInTexts = BuiltInTexts();
    // Control texts are kept keyed in the same map; labels carry their colon.
    static std::vector<std::string> keys;   // the ControlText keys point here
    // All keys are added before the loop below takes their c_str pointers. Adding one later could
    // move the strings and leave the pointers in earlier specs invalid. Later calls find the list
    // filled and reuse it.
    if (keys.empty())
        for (const auto& [id, text] : ControlTexts()) keys.push_back(ControlKey(id));
    for (std::size_t k = 0; k < ControlTexts().size(); ++k) {
        const auto& [id, text] = ControlTexts()[k];
        // The assignment goes to this spec's own copy of the messages, so the shared BuiltInTexts
        // map stays unchanged.
        spec.builtInTexts[keys[k]] = text;
        spec.texts.push_back({id, keys[k].c_str(), TextMode::Plain});
    }
    spec.fontControls = Join({Range(12019, 12030), Range(12033, 12038), {12040, 12041}, Range(12043, 12046),
                              {12012, 12013, 12016, 12017, 12047, 12048, 12005, 12000, 12006, 12007, 12008, 12010,
                               12058, 12059, 12001, 12002, 12003, 12011, 4009, 4008}});
    spec.labelControls = Join({{12019}, Range(12020, 12030), Range(12033, 12038), {12040, 12041},
                               Range(12043, 12048), {12060, 12061, 4009}});
    // Dependents looks only at values already held, so a selection not yet written to the
    // instrument needs this handler to be noticed.
    spec.onSelection = {{kCutOffEnable, flowu::OnCutOffEnableChange}};
    return spec;
}

}  // namespace basicset::flow
