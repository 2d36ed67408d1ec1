// The window of the flow pages with totals: the common page layout with this
// family's rows, its dictionary keys, fonts and labels.  Both firmware pages
// differ only in their variant and their job-done message.
#include "basicset/totals_page.h"

namespace basicset::totals {
namespace {

// Labels, groups, unit texts and rules.
enum : int {
    // Every id here also appears as a bare number in the pageControls list of MakeTotalsVariant,
    // and most of them again in the font and label lists of MakeTotalsSpec. Renumbering a control
    // means changing all of those places together, since nothing ties the names to the numbers.
    kGroupProtect = 12020, kGroupRange = 12021, kGroupOutput = 12022, kGroupDisplay = 12023, kGroupCutOff = 12024,
    kLabelBackup = 12025, kLabelState = 12026, kLabelUnit = 12027, kLabelLower = 12028, kLabelUpper = 12029,
    kLabelDamping = 12030, kLabelTransfer = 12031, kLabelFault = 12033, kLabelLine1 = 12034, kLabelLine2 = 12036,
    kLabelCutValue = 12040, kLabelRestore = 12041, kUnitSeconds = 12043, kCutRange = 12044, kNoteRestore = 12045,
    kNoteBackup = 12046, kUnitLower = 12047, kRule1 = 12049, kUnitUpper = 12050, kRule2 = 12051, kRule3 = 12052,
    kRule4 = 12053, kRule5 = 12054, kRule6 = 12055,
};

DialogTemplate Template() {
    // A section is a group id, its rows and its closing rule. A row pairs a label with its
    // control, names the kind where it is an edit, and may add a text behind it. The three unit
    // texts have no dictionary key in MakeTotalsSpec, so "=  4 mA", "=  20 mA" and "s" are fixed
    // in every language, while kCutRange starts empty and gets its text from the key
    // "cut_value_range".
    const std::vector<LayoutSection> sections{
        {kGroupProtect, {{kLabelState, kWriteProtect}}, kRule1},
        {kGroupRange,
         {{kLabelUnit, kRangeUnit},
          {kLabelLower, kLowerRange, ControlKind::Edit, kUnitLower, "=  4 mA"},
          {kLabelUpper, kUpperRange, ControlKind::Edit, kUnitUpper, "=  20 mA"},
          {kLabelDamping, kDamping, ControlKind::Edit, kUnitSeconds, "s"}},
         kRule2},
        {kGroupOutput, {{kLabelTransfer, kTransfer}, {kLabelFault, kFaultCurrent}}, kRule3},
        {kGroupDisplay, {{kLabelLine1, kDisplay1}, {kLabelLine2, kDisplay2}}, kRule4},
        {kGroupCutOff, {{kLabelCutValue, kCutOffValue, ControlKind::Edit, kCutRange, "", 200}}, kRule5},
    };
    const std::vector<ButtonRow> buttons{{kLabelBackup, kBackupButton, kNoteBackup},
                                         {kLabelRestore, kRestoreButton, kNoteRestore}};
    return LayoutPage(LayoutIds{}, sections, buttons, kRule6);
}

}  // namespace

// Only the address of the variant is kept, so it must outlive the spec; a temporary would leave
// the pointer dangling.
PageSpec MakeTotalsSpec(const Variant& variant, UINT jobDoneMessage) {
    PageSpec spec;
    spec.variant = &variant;
    spec.dialog = Template();
    spec.jobDoneMessage = jobDoneMessage;
    const TextMode plain = TextMode::Plain;
    // The backup and restore keys are each used twice: for the label in the default text mode and
    // for the button as plain text.
    spec.texts = {
        {kLabelBackup, "data_backup"},           {kBackupButton, "data_backup", plain},
        {kLabelRestore, "data_recovery"},        {kRestoreButton, "data_recovery", plain},
        {kGroupProtect, "write_protected_set"},  {kGroupRange, "range_set"},
        {kGroupOutput, "output_set"},            {kGroupDisplay, "lcd_display"},
        {kGroupCutOff, "pv_cut"},                {kLabelState, "state"},
        {kLabelUnit, "pv_range_units"},          {kLabelLower, "pv_lrv"},
        {kLabelUpper, "pv_urv"},                 {kLabelDamping, "pv_damp"},
        {kLabelTransfer, "transfer_function"},   {kLabelFault, "ao_alarm"},
        {kLabelLine1, "line1_display"},          {kLabelLine2, "line2_display"},
        {kLabelCutValue, "pv_cut_value"},        {kCutRange, "cut_value_range", plain},
        {kNoteBackup, "note_backup", plain},     {kNoteRestore, "note_restore", plain},
        {kReadButton, "read", plain},            {kWriteButton, "write", plain},
        {kEnterFailedNote, "enter_failed", plain}, {kReEnterButton, "resend", plain},
    };
    // Both ends count, so this adds 13 ids; 12032 is left out and the next list resumes at 12033.
    for (int id = 12019; id <= 12031; ++id) spec.fontControls.push_back(id);
    spec.fontControls.insert(spec.fontControls.end(),
                             {12033, 12034, 12036, 12040, 12043, 12044, 12045, 12046, 12047, 12050, 12041, 12012,
                              12013, 12016, 12017, 12005, 12000, 12004, 12018, 12006, 12008, 12001, 12002, 12003,
                              12011, kEnterFailedNote, kReEnterButton});
    // The labels are the font list without the ids 12000 to 12018 and without the re-enter button.
    // A new label belongs in both lists, an input or button only in the first.
    for (int id = 12019; id <= 12031; ++id) spec.labelControls.push_back(id);
    spec.labelControls.insert(spec.labelControls.end(), {12033, 12034, 12036, 12040, 12041, 12043, 12044, 12045,
                                                         12046, 12047, 12050, kEnterFailedNote});
    return spec;
}

}  // namespace basicset::totals
