// BasicSetPage11: the reduced B711 pressure page (no local display, no
// square-root mode).  The variant is in src/variant11.cpp; this file is the
// window: its template, texts, fonts, labels and handlers.
#include "basicset/basicset_dlg.h"
#include "basicset/press_window.h"
#include "basicset/variant11.h"

namespace {

using namespace basicset;
using namespace basicset::v11;

// The numbers are repeated as literals in fontControls and labelControls, so both lists must
// follow a change made here. The rules are in neither list, as they show no text.
enum : int {
    kGroupProtect = 12020, kGroupRange = 12021, kGroupOutput = 12022, kGroupCutOff = 12024,
    kLabelBackup = 12025, kLabelState = 12026, kLabelUnit = 12027, kLabelLower = 12028, kLabelUpper = 12029,
    kLabelDamping = 12030, kLabelTransfer = 12031, kLabelFault = 12033, kLabelCutState = 12038,
    kLabelCutMode = 12039, kLabelCutValue = 12040, kLabelRestore = 12041, kUnitSeconds = 12043, kCutRange = 12044,
    kNoteRestore = 12045, kNoteBackup = 12046, kUnitLower = 12047, kUnitUpper = 12048,
    kRule1 = 12050, kRule2 = 12051, kRule3 = 12052, kRule4 = 12053, kRule5 = 12054, kRule6 = 12056,
};

// The sections appear in the order given. Damping stands in the range group here, not in the
// output group as on BasicSetPage08. The cut-off section names no rule; LayoutPage is given kRule4
// separately.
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
        {kGroupCutOff,
         {{kLabelCutState, kCutOffEnable},
          {kLabelCutMode, kCutOffMode},
          {kLabelCutValue, kCutOffValue, ControlKind::Edit, kCutRange, "", 200}}},
    };
    const std::vector<ButtonRow> buttons{{kLabelBackup, kBackupButton, kNoteBackup},
                                         {kLabelRestore, kRestoreButton, kNoteRestore}};
    // These three controls are in neither the sections nor the button rows, so LayoutPage learns
    // their numbers from here. The remaining members keep their defaults.
    LayoutIds ids;
    ids.referenceRule = kReferenceRule;
    ids.enterFailedNote = kEnterFailedNote;
    ids.reEnterButton = kReEnterButton;
    DialogTemplate t = LayoutPage(ids, sections, buttons, kRule4);
    // The template's own caption of the cut-off group; replaced at run time.
    press::SetTemplateTexts(t, {{kGroupCutOff, "小压力切除"}});
    // Both rule helpers change a finished template, so they have to come after LayoutPage.
    press::AddRuleUnderContent(t, kRule5);
    press::AddRuleBelowFoot(t, kRule6);
    return t;
}

PageSpec MakeSpec() {
    PageSpec spec;
    spec.variant = &Variant11();
    spec.dialog = Template();
    spec.builtInTexts = BuiltInTexts11();
    const TextMode plain = TextMode::Plain;
    // OnInitDialog looks these keys up once. Plain entries are shown as found, which suits
    // buttons, notes and unit texts; label entries get a colon. The cut-off range is empty in the
    // template and gets its text from here.
    spec.texts = {
        {kReadButton, "read", plain},          {kWriteButton, "write", plain},
        {kBackupButton, "data_backup", plain}, {kRestoreButton, "data_recovery", plain},
        {kLabelBackup, "data_backup"},         {kLabelRestore, "data_recovery"},
        {kNoteBackup, "note_backup", plain},   {kNoteRestore, "note_restore", plain},
        {kEnterFailedNote, "enter_failed", plain}, {kReEnterButton, "resend", plain},
        {kGroupProtect, "write_protected_set"}, {kLabelState, "state"},
        {kGroupRange, "range_set"},            {kLabelUnit, "pv_range_units"},
        {kLabelLower, "pv_lrv"},               {kLabelUpper, "pv_urv"},
        {kLabelDamping, "pv_damp"},            {kGroupOutput, "output_set"},
        {kLabelTransfer, "transfer_function"}, {kLabelFault, "ao_alarm"},
        {kGroupCutOff, "small_signal_cutoff"}, {kLabelCutState, "state"},
        {kLabelCutMode, "mode"},               {kLabelCutValue, "cut_value"},
        {kCutRange, "cut_value_range", plain},
    };
    // A control missing from this list is not given the language font by OnInitDialog. A new label
    // therefore needs an entry here and in labelControls, as well as in the enum.
    spec.fontControls = {12019, 12020, 12021, 12022, 12024, 12025, 12026, 12027, 12028, 12029, 12030, 12031,
                         12033, 12038, 12039, 12040, 12041, 12043, 12044, 12045, 12046, 12012, 12013, 12016,
                         12017, 12047, 12048, 12005, 12000, 12004, 12018, 12010, 12014, 12001, 12002, 12003,
                         12011, 4009,  4008};
    // Ids whose colours are set by the page's label painting. Buttons and input boxes do not
    // belong here.
    spec.labelControls = {12019, 12025, 12046, 12041, 12045, 12020, 12026, 12021, 12027, 12028, 12047, 12029,
                          12048, 12022, 12030, 12043, 12031, 12033, 12024, 12038, 12039, 12040, 12044, 4009};
    // A change of the output characteristic enables nothing here.
    spec.onSelection = {{kCutOffEnable, press::OnCutOffEnableChange}};
    return spec;
}

// The first call builds the spec and later calls return the same object, which has to outlive the
// dialogs made from it.
const PageSpec& Spec() {
    static const PageSpec spec = MakeSpec();
    return spec;
}

// Registers the page when the module's static objects are constructed; Spec() is built during that
// step.
const BasicSetPage page{Spec()};

}  // namespace
