/*
 * Builds the specification of the flow pages with the user unit factor and handles the combo boxes
 * that affect other controls. MakePageSpec lays out the dialog from a PageForm, gathers the text
 * keys and then filters the font and label lists against the finished layout, so the layout has to
 * come first. The form's alarmModes and display flags decide which rows exist, and the texts and
 * handlers follow the same flags. At run time the handlers enable the cut-off value or pick the
 * alarm notes.
 */
#include "basicset/flowu_page.h"

#include <algorithm>

namespace basicset::flowu {
namespace {

// Labels, group captions, unit texts, notes and rules.
enum : int {
    // MakePageSpec names these ids again as numeric ranges, so a new or moved id has to be checked
    // against both range lists there.
    kGroupProtect = 12020, kGroupRange = 12021, kGroupOutput = 12022, kGroupDisplay = 12023, kGroupCutOff = 12024,
    kLabelBackup = 12025, kLabelState = 12026, kLabelUnit = 12027, kLabelLower = 12028, kLabelUpper = 12029,
    kLabelDamping = 12030, kGroupUserFactor = 12031, kLabelFault = 12033, kLabelDisplay1 = 12034,
    kLabelDisplay1Pos = 12035, kLabelDisplay2 = 12036, kLabelDisplay2Pos = 12037, kLabelCutState = 12038,
    kLabelUserFactor = 12039, kLabelCutValue = 12040, kLabelRestore = 12041, kLabelLowerLimit = 12042,
    kUnitSeconds = 12043, kNoteRestore = 12045, kNoteBackup = 12046, kUnitLower = 12047, kRuleTop = 12048,
    kRule1 = 12049, kUnitUpper = 12050, kRule2 = 12051, kRule3 = 12052, kRule4 = 12053, kRule5 = 12054,
    kRule6 = 12055, kUnitFactor = 12058, kLabelUpperLimit = 12059, kUnitLowerLimit = 12060,
    kUnitUpperLimit = 12061,
};

constexpr int kNoteWidth = 250;
// The fullest form fills its page: Read and Write sit closer to its foot.
constexpr int kFootMargin = 8;
constexpr int kButtonHeight = 15;

// Both ends of a range count: {12049, 12050} yields two ids, and a pair whose first number is the
// larger yields none.
std::vector<int> Ids(std::initializer_list<std::pair<int, int>> ranges) {
    std::vector<int> ids;
    for (const auto& [from, to] : ranges)
        for (int id = from; id <= to; ++id) ids.push_back(id);
    return ids;
}

DialogTemplate Template(const PageForm& form) {
    std::vector<LayoutRow> output{{kLabelDamping, kDamping, ControlKind::Edit, kUnitSeconds, "s"}};
    if (form.alarmModes) output.push_back({kAlarmModeLabel, kAlarmMode, ControlKind::ComboBox, kAlarmModeNote, "", kNoteWidth});
    // Without alarm modes the row names 0 as its note control; SetNotes, which fills
    // kFaultCurrentNote, is then not hooked up by MakePageSpec either.
    output.push_back({kLabelFault, kFaultCurrent, ControlKind::ComboBox, form.alarmModes ? kFaultCurrentNote : 0, "",
                      kNoteWidth});
    output.push_back({kLabelLowerLimit, kLowerAlarmLimit, ControlKind::Edit, kUnitLowerLimit, "%"});
    output.push_back({kLabelUpperLimit, kUpperAlarmLimit, ControlKind::Edit, kUnitUpperLimit, "%"});

    std::vector<LayoutSection> sections{
        {kGroupProtect, {{kLabelState, kWriteProtect}}, kRule1},
        {kGroupRange,
         {{kLabelUnit, kRangeUnit},
          {kLabelLower, kLowerRange, ControlKind::Edit, kUnitLower, "=  4 mA"},
          {kLabelUpper, kUpperRange, ControlKind::Edit, kUnitUpper, "=  20 mA"}},
         kRule2},
        {kGroupOutput, output, kRule3},
    };
    if (form.display)
        sections.push_back({kGroupDisplay,
                            {{kLabelDisplay1, kDisplay1}, {kLabelDisplay1Pos, kDisplay1Pos}, {kLabelDisplay2, kDisplay2},
                             {kLabelDisplay2Pos, kDisplay2Pos}},
                            kRule6});
    sections.push_back({kGroupCutOff,
                        {{kLabelCutState, kCutOffEnable},
                         {kLabelCutValue, kCutOffValue, ControlKind::Edit, kCutOffRangeText, form.cutOffRangeInitial, 200}},
                        kRule4});
    sections.push_back(
        {kGroupUserFactor, {{kLabelUserFactor, kUserFactor, ControlKind::Edit, kUnitFactor, "* Nm3/h"}}});
    const std::vector<ButtonRow> buttons{{kLabelBackup, kBackupButton, kNoteBackup},
                                         {kLabelRestore, kRestoreButton, kNoteRestore}};
    DialogTemplate t = LayoutPage(LayoutIds{}, sections, buttons, kRule5);
    // Read and Write stand at the foot of this page's own height.
    t.cy = form.dialogHeight;
    // Both buttons are placed from t.cy, so the form's height must be set first: a height of 300
    // gives y = 300 - 8 - 15 = 277.
    for (ControlTemplate& c : t.controls)
        if (c.id == kReadButton || c.id == kWriteButton) c.y = t.cy - kFootMargin - kButtonHeight;
    return t;
}

// Unit captions such as "s" and "%" are absent because Template writes them as literals, and the
// two alarm notes are absent because SetNotes fills them according to the mode.
std::vector<ControlText> Texts(const PageForm& form) {
    const TextMode plain = TextMode::Plain;
    std::vector<ControlText> texts{
        {kReadButton, "read", plain},          {kWriteButton, "write", plain},
        {kBackupButton, "data_backup", plain}, {kRestoreButton, "data_recovery", plain},
        {kLabelBackup, "data_backup"},         {kLabelRestore, "data_recovery"},
        {kNoteBackup, "note_backup", plain},   {kNoteRestore, "note_restore", plain},
        {3016, "enter_failed", plain},         {3015, "resend", plain},
        {kGroupProtect, "write_protected_set"}, {kLabelState, "state"},
        {kGroupRange, "range_set"},            {kLabelUnit, "pv_range_units"},
        {kLabelLower, "pv_lrv"},               {kLabelUpper, "pv_urv"},
        {kGroupOutput, "output_set"},          {kLabelDamping, "pv_damp"},
        {kLabelFault, "ao_alarm"},             {kLabelLowerLimit, "low_alarm_limit"},
        {kLabelUpperLimit, "high_alarm_limit"}, {kGroupCutOff, "small_signal_cutoff"},
        {kLabelCutState, "state"},             {kLabelCutValue, "cut_value", plain},
        {kCutOffRangeText, form.cutOffRangeKey, plain}, {kGroupUserFactor, "user_unit_factor_1"},
        {kLabelUserFactor, "user_unit_factor_1"},
    };
    if (form.alarmModes) texts.push_back({kAlarmModeLabel, "alarm_sat_curr_mode"});
    if (form.display)
        texts.insert(texts.end(), {{kGroupDisplay, "lcd_display"},
                                   {kLabelDisplay1, "display1"},
                                   {kLabelDisplay1Pos, "display1_pos"},
                                   {kLabelDisplay2, "display2"},
                                   {kLabelDisplay2Pos, "display2_pos"}});
    return texts;
}

// Keeps the ids that have a control in the template.
std::vector<int> Present(const DialogTemplate& t, std::vector<int> ids) {
    // Ids whose rows the form left out of the layout drop out here, so one set of ranges serves
    // forms with and without the display or alarm-mode rows.
    std::erase_if(ids, [&t](int id) {
        return std::none_of(t.controls.begin(), t.controls.end(), [id](const ControlTemplate& c) { return c.id == id; });
    });
    return ids;
}

// An empty mode and mode 0 give the plain notes, a nonzero mode the NAMUR 43 ones.
void SetNotes(CBasicSetDlg& dlg, std::optional<int> mode) {
    const AlarmModeNotes notes = NotesForAlarmMode(mode);
    dlg.SetDlgItemText(kAlarmModeNote, dlg.Text(notes.saturation));
    dlg.SetDlgItemText(kFaultCurrentNote, dlg.Text(notes.alarm));
}

}  // namespace

void OnCutOffEnableChange(CBasicSetDlg& dlg) {
    page::CDDLComboBox* enable = dlg.Combo(kCutOffEnable);
    // GetCurSel is tested first because it is negative while nothing is selected. In that case,
    // with a missing combo box or with a code other than 1, the value field is disabled.
    const BOOL on = enable != nullptr && enable->GetCurSel() >= 0 && enable->GetSelectedCode() == 1;
    if (CWnd* value = dlg.GetDlgItem(kCutOffValue)) value->EnableWindow(on);
}

void OnAlarmModeChange(CBasicSetDlg& dlg) {
    page::CDDLComboBox* mode = dlg.Combo(kAlarmMode);
    std::optional<int> code;
    // Without a selection the code stays empty, which NotesForAlarmMode treats like mode 0.
    if (mode != nullptr && mode->GetCurSel() >= 0) code = mode->GetSelectedCode();
    SetNotes(dlg, code);
}

// Takes the mode from the page data, where OnAlarmModeChange takes the user's choice. The cast
// requires that data to be a FlowUserData, so a form may set alarmModes only if its variant
// supplies that type.
void ShowAlarmModeNotes(CBasicSetDlg& dlg) {
    int mode;
    {
        const auto lock = dlg.PageData().Lock();
        mode = static_cast<int>(static_cast<const FlowUserData&>(dlg.PageData()).AlarmMode.GetInteger());
    }
    SetNotes(dlg, mode);
}

PageSpec MakePageSpec(const PageForm& form) {
    PageSpec spec;
    spec.variant = form.variant;
    spec.dialog = Template(form);
    spec.texts = Texts(form);
    spec.fontControls =
        Present(spec.dialog, Ids({{3015, 3016}, {12000, 12003}, {12005, 12047}, {12049, 12050}, {12058, 12065}}));
    // Narrower than the font list: 3015, 12000 to 12003, 12005 to 12018, 12032 and 12063 can get
    // the font but are not listed as labels.
    spec.labelControls = Present(
        spec.dialog,
        Ids({{3016, 3016}, {12019, 12031}, {12033, 12047}, {12049, 12050}, {12058, 12062}, {12064, 12065}}));
    spec.onSelection = {{kCutOffEnable, OnCutOffEnableChange}};
    if (form.alarmModes) {
        // Has to follow the assignment above, which replaces the whole map and would discard an
        // earlier entry.
        spec.onSelection[kAlarmMode] = OnAlarmModeChange;
        spec.onShow = ShowAlarmModeNotes;
    }
    return spec;
}

}  // namespace basicset::flowu
