// The window of the full B711 pressure page (see press_spec.h).
#include "basicset/press_spec.h"

#include "basicset/basicset_dlg.h"
#include "basicset/press_window.h"
#include "basicset/variant04.h"

#include <vector>

namespace basicset::press {
namespace {

using namespace basicset::v04;

// Labels, groups, unit texts and rules.
enum : int {
    // PressPageSpec repeats many of these ids as plain numbers in its font and label lists, so
    // renumbering one here means changing it there too. The rules, which carry no text, are in
    // neither list.
    kGroupProtect = 12020, kGroupRange = 12021, kGroupOutput = 12022, kGroupDisplay = 12023, kGroupCutOff = 12024,
    kLabelBackup = 12025, kLabelState = 12026, kLabelUnit = 12027, kLabelLower = 12028, kLabelUpper = 12029,
    kLabelDamping = 12030, kLabelTransfer = 12031, kLabelSqrtMode = 12032, kLabelFault = 12033,
    kLabelDisplay1 = 12034, kLabelDisplay1Pos = 12035, kLabelDisplay2 = 12036, kLabelDisplay2Pos = 12037,
    kLabelCutState = 12038, kLabelCutMode = 12039, kLabelCutValue = 12040, kLabelRestore = 12041,
    kUnitSeconds = 12043, kCutRange = 12044, kNoteRestore = 12045, kNoteBackup = 12046, kUnitLower = 12047,
    kRuleTop = 12048, kRule1 = 12049, kUnitUpper = 12050, kRule2 = 12051, kRule3 = 12052, kRule4 = 12053,
    kRule5 = 12054,
};

// With the square-root row the sections end at 426, the button rows stand at 432 and 452, and the
// last button ends at 466. The foot begins at 485, which leaves room for just one more row of 18
// units.
DialogTemplate Template(const PressWindowForm& form) {
    std::vector<LayoutRow> output{{kLabelTransfer, kTransfer}, {kLabelFault, kFaultCurrent}};
    // Inserting at position 1 puts the square-root row between the transfer function and the fault
    // current.
    if (form.sqrtMode) output.insert(output.begin() + 1, {kLabelSqrtMode, kSqrtMode});
    const std::vector<LayoutSection> sections{
        {kGroupProtect, {{kLabelState, kWriteProtect}}, kRule1},
        {kGroupRange,
         {{kLabelUnit, kRangeUnit},
          {kLabelLower, kLowerRange, ControlKind::Edit, kUnitLower, "=  4 mA"},
          {kLabelUpper, kUpperRange, ControlKind::Edit, kUnitUpper, "=  20 mA"},
          {kLabelDamping, kDamping, ControlKind::Edit, kUnitSeconds, "s"}},
         kRule2},
        {kGroupOutput, output, kRule3},
        {kGroupDisplay,
         {{kLabelDisplay1, kDisplay1}, {kLabelDisplay1Pos, kDisplay1Pos}, {kLabelDisplay2, kDisplay2},
          {kLabelDisplay2Pos, kDisplay2Pos}},
         kRule4},
        {kGroupCutOff,
         {{kLabelCutState, kCutOffEnable},
          {kLabelCutMode, kCutOffMode},
          {kLabelCutValue, kCutOffValue, ControlKind::Edit, kCutRange, form.cutRangeText, 200}}},
    };
    const std::vector<ButtonRow> buttons{{kLabelBackup, kBackupButton, kNoteBackup},
                                         {kLabelRestore, kRestoreButton, kNoteRestore}};
    // The cut-off section names no rule of its own; kRule5 is drawn between it and the button
    // rows.
    return LayoutPage(LayoutIds{}, sections, buttons, kRule5);
}

// Goes by the position in the list, not by the code: the square-root box is disabled only while
// the first entry is selected. If either control is absent from the window, nothing happens.
void OnTransferFunctionChange(CBasicSetDlg& dlg) {
    page::CDDLComboBox* transfer = dlg.Combo(kTransfer);
    if (CWnd* sqrt = dlg.GetDlgItem(kSqrtMode); sqrt != nullptr && transfer != nullptr)
        sqrt->EnableWindow(transfer->GetCurSel() != 0 ? TRUE : FALSE);
}

}  // namespace

// The form holds the variant's address, and PressPageSpec passes it on to the spec, so the variant
// must outlive the page built from it.
PageSpec FullPageSpec(const Variant& variant) { return PressPageSpec({&variant, true, "", "cut_value_range"}); }

// Fills the text, font and label lists for the largest form of the page first and then takes out
// what a form without the square-root row does not have. Template makes the same choice from the
// same flag, so the lists and the window stay in step.
PageSpec PressPageSpec(const PressWindowForm& form) {
    PageSpec spec;
    spec.variant = form.variant;
    spec.dialog = Template(form);
    const TextMode plain = TextMode::Plain;
    // Ids are unique here but keys are not: "data_backup" serves both the button, as plain text,
    // and its label, and "state" serves two labels. Removing an entry must therefore go by id.
    spec.texts = {
        {kReadButton, "read", plain},          {kWriteButton, "write", plain},
        {kBackupButton, "data_backup", plain}, {kRestoreButton, "data_recovery", plain},
        {kLabelBackup, "data_backup"},         {kLabelRestore, "data_recovery"},
        {kNoteBackup, "note_backup", plain},   {kNoteRestore, "note_restore", plain},
        {3016, "enter_failed", plain},         {3015, "resend", plain},
        {kGroupProtect, "write_protected_set"}, {kLabelState, "state"},
        {kGroupRange, "range_set"},            {kLabelUnit, "pv_range_units"},
        {kLabelLower, "pv_lrv"},               {kLabelUpper, "pv_urv"},
        {kLabelDamping, "pv_damp"},            {kGroupOutput, "output_set"},
        {kLabelTransfer, "transfer_function"}, {kLabelSqrtMode, "square_root_mode"},
        {kLabelFault, "ao_alarm"},             {kGroupDisplay, "lcd_display"},
        {kLabelDisplay1, "display1"},          {kLabelDisplay1Pos, "display1_pos"},
        {kLabelDisplay2, "display2"},          {kLabelDisplay2Pos, "display2_pos"},
        {kGroupCutOff, "small_signal_cutoff"}, {kLabelCutState, "state"},
        {kLabelCutMode, "mode"},               {kLabelCutValue, "cut_value"},
        {kCutRange, form.cutRangeKey, plain},
    };
    // Covers the 22 ids from 12019 to 12040, which includes kLabelSqrtMode (12032); the branch
    // below takes that one out again where needed.
    for (int id = 12019; id <= 12040; ++id) spec.fontControls.push_back(id);
    spec.fontControls.insert(spec.fontControls.end(),
                             {12043, 12044, 12045, 12046, 12047, 12050, 12041, 12012, 12013, 12016, 12017, 12005, 12000,
                              12004, 12015, 12018, 12006, 12007, 12008, 12009, 12010, 12014, 12001, 12002, 12003, 12011,
                              3016, 3015});
    spec.labelControls = {12019, 12025, 12046, 12041, 12045, 12020, 12026, 12021, 12027, 12028,
                          12047, 12029, 12050, 12022, 12030, 12043, 12031, 12032, 12033, 12023,
                          12034, 12035, 12036, 12037, 12024, 12038, 12039, 12040, 12044, 3016};
    // This assignment replaces the whole map, so the transfer-function handler has to be added
    // after it.
    spec.onSelection = {{kCutOffEnable, OnCutOffEnableChange}};
    if (form.sqrtMode) {
        // Registered only with the square-root row, since enabling that box is all the handler
        // does.
        spec.onSelection[kTransfer] = OnTransferFunctionChange;
    } else {
        // Without the square-root row its box and label are not in the window.
        std::erase_if(spec.texts, [](const ControlText& t) { return t.id == kLabelSqrtMode; });
        std::erase(spec.fontControls, kLabelSqrtMode);
        std::erase(spec.fontControls, kSqrtMode);
        std::erase(spec.labelControls, kLabelSqrtMode);
    }
    return spec;
}

}  // namespace basicset::press
