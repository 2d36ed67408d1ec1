// BasicSetPage02: the basic settings page of the B713 float-type level
// transmitters.  The variant (sequences and tables) is in src/variant02.cpp
// with the family's share in src/level_family.cpp; this file is the window.
#include "basicset/basicset_dlg.h"
#include "basicset/level_family.h"
#include "basicset/level_window.h"
#include "basicset/variant02.h"

namespace {

using namespace basicset;
using namespace basicset::level;

// Labels, groups, unit texts and rules of this page alone (the shared ones
// are in level_window.h).
enum : int {
    // These numbers are repeated as plain literals in fontControls below, so renumbering a label
    // or unit text here needs the same change there. The rules 12054, 12055 and 12061 are left out
    // of that list, as they carry no text.
    kGroupProtect = 12020, kGroupCustomUnit = 12024, kLabelBackup = 12025, kLabelState = 12026,
    kLabelFactor = 12039, kLabelRestore = 12041, kNoteRestore = 12045, kNoteBackup = 12046, kRule6 = 12054,
    kRule7 = 12055, kHintCustomUnit = 12059, kUnitFactor = 12060, kRule5 = 12061,
};

// This page is taller than the common layout: its foot moves down with it.
constexpr int kHeight = 566;

// Sections are stacked in vector order, so the shared range, output and alarm sections land
// between write protection and the output mode. LayoutPage first places everything for the common
// height; the foot is then shifted to suit the taller page.
DialogTemplate Template() {
    std::vector<LayoutSection> sections{{kGroupProtect, {{kLabelState, kWriteProtect}}, kRule1}};
    for (LayoutSection& s : RangeOutputAlarmSections()) sections.push_back(std::move(s));
    sections.push_back({kGroupOutputMode, {{kLabelOutputMode, kOutputMode}}, kRule5});
    sections.push_back({kGroupCustomUnit,
                        {{kLabelCustomUnit, kCustomUnit, ControlKind::Edit, kHintCustomUnit,
                          "提示: 可以输入字符0~9,A~Z,'/','-',空格.", 300, ES_UPPERCASE},
                         {kLabelFactor, kCustomFactor, ControlKind::Edit, kUnitFactor, "倍mm"}}});
    const std::vector<ButtonRow> buttons{{kLabelBackup, kBackupButton, kNoteBackup},
                                         {kLabelRestore, kRestoreButton, kNoteRestore}};
    DialogTemplate t = LayoutPage(LayoutIds{}, sections, buttons, kRule6);
    // The difference has to be taken before t.cy is overwritten, or it would be 0. With a laid-out
    // height of 540, for example, grown is 566 - 540 = 26: Read and Write move down by 26 and the
    // other controls keep their places.
    const int grown = kHeight - t.cy;
    t.cy = kHeight;
    for (ControlTemplate& c : t.controls)
        if (c.id == kReadButton || c.id == kWriteButton) c.y += grown;
    // The rule over Read and Write.
    t.controls.push_back({kRule7, ControlKind::Static, 12, kHeight - 40, kPageWidth - 24, 1, SS_BLACKRECT, ""});
    return t;
}

// Runs as onInit, when the window's controls exist. If the edit is not found, the limit is
// skipped.
void LimitCustomUnit(CBasicSetDlg& dlg) {
    if (page::CDDLEdit* unit = dlg.Edit(kCustomUnit)) unit->LimitText(static_cast<int>(kCustomUnitLength));
}

PageSpec MakeSpec() {
    PageSpec spec;
    spec.variant = &Variant02();
    spec.dialog = Template();
    const TextMode plain = TextMode::Plain;
    spec.texts = {
        {kReadButton, "read", plain},           {kWriteButton, "write", plain},
        {kBackupButton, "data_backup", plain},  {kRestoreButton, "data_recovery", plain},
        {kLabelBackup, "data_backup"},          {kLabelRestore, "data_recovery"},
        {kNoteBackup, "note_backup", plain},    {kNoteRestore, "note_restore", plain},
        {3016, "enter_failed", plain},          {3015, "resend", plain},
        {kGroupProtect, "write_protected_set"}, {kLabelState, "state"},
        {kGroupOutputMode, "pv_output_mode"},   {kLabelOutputMode, "pv_output_mode"},
        {kGroupCustomUnit, "custom_unit"},      {kLabelCustomUnit, "custom_unit"},
        {kLabelFactor, "custom_unit_coef"},     {kHintCustomUnit, "note_input_char1", plain},
        {kUnitFactor, "_mm", plain},
    };
    // Appended after the page's own entries. OnInitDialog sets the texts in this order, so an id
    // named in both lists would end up with the shared text.
    for (const ControlText& text : RangeOutputAlarmTexts()) spec.texts.push_back(text);
    spec.fontControls = {12019, 12020, 12021, 12022, 12023, 12025, 12026, 12027, 12028, 12029, 12030,
                         12033, 12034, 12035, 12036, 12037, 12040, 12042, 12043, 12044, 12045, 12046,
                         12047, 12050, 12041, 12056, 12062, 12032, 12024, 12038, 12039, 12059, 12060,
                         12012, 12013, 12016, 12017, 12005, 12000, 12018, 12006, 12007, 12008, 12009,
                         12010, 12001, 12002, 12003, 12011, 12057, 12014, 12015, 3016,  3015};
    spec.labelControls = LabelControls();
    spec.onInit = LimitCustomUnit;
    return spec;
}

// Built on the first call and kept for the life of the module, because dialogs are made from it
// after registration.
const PageSpec& Spec() {
    static const PageSpec spec = MakeSpec();
    return spec;
}

// Its constructor registers the page while the module's static objects are initialised, so nothing
// has to call into this file.
const BasicSetPage page{Spec()};

}  // namespace
