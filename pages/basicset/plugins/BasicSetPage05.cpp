// BasicSetPage05: the basic settings page of the B713 level transmitters with
// the cut-off firmware.  The variant is in src/variant05.cpp; this file is
// the window: BasicSetPage04's layout without the square-root mode row.
#include "basicset/basicset_dlg.h"
#include "basicset/press_window.h"
#include "basicset/variant04.h"
#include "basicset/variant05.h"

namespace {

using namespace basicset;
using namespace basicset::v04;

enum : int {
    kGroupProtect = 12020, kGroupRange = 12021, kGroupOutput = 12022, kGroupDisplay = 12023, kGroupCutOff = 12024,
    kLabelBackup = 12025, kLabelState = 12026, kLabelUnit = 12027, kLabelLower = 12028, kLabelUpper = 12029,
    kLabelDamping = 12030, kLabelTransfer = 12031, kLabelFault = 12033, kLabelDisplay1 = 12034,
    kLabelDisplay1Pos = 12035, kLabelDisplay2 = 12036, kLabelDisplay2Pos = 12037, kLabelCutState = 12038,
    kLabelCutMode = 12039, kLabelCutValue = 12040, kLabelRestore = 12041, kUnitSeconds = 12043, kCutRange = 12044,
    kNoteRestore = 12045, kNoteBackup = 12046, kUnitLower = 12047, kRule1 = 12049, kUnitUpper = 12050,
    kRule2 = 12051, kRule3 = 12052, kRule4 = 12053, kRule5 = 12054,
};

DialogTemplate Template() {
    const std::vector<LayoutSection> sections{
        {kGroupProtect, {{kLabelState, kWriteProtect}}, kRule1},
        {kGroupRange,
         {{kLabelUnit, kRangeUnit},
          {kLabelLower, kLowerRange, ControlKind::Edit, kUnitLower, "=  4 mA"},
          {kLabelUpper, kUpperRange, ControlKind::Edit, kUnitUpper, "=  20 mA"},
          {kLabelDamping, kDamping, ControlKind::Edit, kUnitSeconds, "s"}},
         kRule2},
        {kGroupOutput, {{kLabelTransfer, kTransfer}, {kLabelFault, kFaultCurrent}}, kRule3},
        {kGroupDisplay,
         {{kLabelDisplay1, kDisplay1}, {kLabelDisplay1Pos, kDisplay1Pos}, {kLabelDisplay2, kDisplay2},
          {kLabelDisplay2Pos, kDisplay2Pos}},
         kRule4},
        {kGroupCutOff,
         {{kLabelCutState, kCutOffEnable},
          {kLabelCutMode, kCutOffMode},
          {kLabelCutValue, kCutOffValue, ControlKind::Edit, kCutRange, "% (范围: 0~3%)", 200}}},
    };
    const std::vector<ButtonRow> buttons{{kLabelBackup, kBackupButton, kNoteBackup},
                                         {kLabelRestore, kRestoreButton, kNoteRestore}};
    return LayoutPage(LayoutIds{}, sections, buttons, kRule5);
}

PageSpec MakeSpec() {
    PageSpec spec;
    spec.variant = &Variant05();
    spec.dialog = Template();
    const TextMode plain = TextMode::Plain;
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
        {kLabelTransfer, "transfer_function"}, {kLabelFault, "ao_alarm"},
        {kGroupDisplay, "lcd_display"},        {kLabelDisplay1, "display1"},
        {kLabelDisplay1Pos, "display1_pos"},   {kLabelDisplay2, "display2"},
        {kLabelDisplay2Pos, "display2_pos"},   {kGroupCutOff, "small_signal_cutoff"},
        {kLabelCutState, "state"},             {kLabelCutMode, "mode"},
        {kLabelCutValue, "cut_value"},         {kCutRange, "cut_value_range_0_3", plain},
    };
    for (int id = 12019; id <= 12031; ++id) spec.fontControls.push_back(id);
    for (int id = 12033; id <= 12040; ++id) spec.fontControls.push_back(id);
    spec.fontControls.insert(spec.fontControls.end(),
                             {12043, 12044, 12045, 12046, 12047, 12050, 12041, 12012, 12013, 12016, 12017, 12005,
                              12000, 12004, 12018, 12006, 12007, 12008, 12009, 12010, 12014, 12001, 12002, 12003,
                              12011, 3016, 3015});
    spec.labelControls = {12019, 12025, 12046, 12041, 12045, 12020, 12026, 12021, 12027, 12028,
                          12047, 12029, 12050, 12022, 12030, 12043, 12031, 12033, 12023, 12034,
                          12035, 12036, 12037, 12024, 12038, 12039, 12040, 12044, 3016};
    spec.onSelection = {{kCutOffEnable, press::OnCutOffEnableChange}};
    return spec;
}

const PageSpec& Spec() {
    static const PageSpec spec = MakeSpec();
    return spec;
}

const BasicSetPage page{Spec()};

}  // namespace
