// BasicSetPage02: the basic settings page of the B713 float-type level
// transmitters.  The variant (sequences and tables) is in src/variant02.cpp
// with the family's share in src/level_family.cpp; this file is the window.
#include "basicset/basicset_dlg.h"
#include "basicset/level_family.h"
#include "basicset/variant02.h"

namespace {

using namespace basicset;
using namespace basicset::level;

// Labels, groups, unit texts and rules.
enum : int {
    kGroupProtect = 12020, kGroupRange = 12021, kGroupOutput = 12022, kGroupOutputMode = 12023,
    kGroupCustomUnit = 12024, kLabelBackup = 12025, kLabelState = 12026, kLabelUnit = 12027, kLabelLower = 12028,
    kLabelUpper = 12029, kLabelDamping = 12030, kLabelOutputMode = 12032, kLabelFault = 12033,
    kLabelDisplay1 = 12034, kLabelDisplay1Pos = 12035, kLabelDisplay2 = 12036, kLabelDisplay2Pos = 12037,
    kLabelCustomUnit = 12038, kLabelFactor = 12039, kLabelLowerLimit = 12040, kLabelRestore = 12041,
    kLabelUpperLimit = 12042, kUnitSeconds = 12043, kNoteRestore = 12045, kNoteBackup = 12046,
    kUnitLower = 12047, kRule1 = 12049, kUnitUpper = 12050, kRule2 = 12051, kRule3 = 12052, kRule4 = 12053,
    kRule6 = 12054, kRule7 = 12055, kHintCustomUnit = 12059, kUnitFactor = 12060,
    kRule5 = 12061, kGroupAlarm = 12062,
};

// This page is taller than the common layout: its foot moves down with it.
constexpr int kHeight = 566;

DialogTemplate Template() {
    const std::vector<LayoutSection> sections{
        {kGroupProtect, {{kLabelState, kWriteProtect}}, kRule1},
        {kGroupRange,
         {{kLabelUnit, kRangeUnit},
          {kLabelLower, kLowerRange, ControlKind::Edit, kUnitLower, "=  4 mA"},
          {kLabelUpper, kUpperRange, ControlKind::Edit, kUnitUpper, "=  20 mA"}},
         kRule2},
        {kGroupOutput,
         {{kLabelDamping, kDamping, ControlKind::Edit, kUnitSeconds, "s"},
          {kLabelDisplay1, kDisplay1},
          {kLabelDisplay1Pos, kDisplay1Pos},
          {kLabelDisplay2, kDisplay2},
          {kLabelDisplay2Pos, kDisplay2Pos}},
         kRule3},
        {kGroupAlarm,
         {{kLabelFault, kFaultCurrent},
          {kLabelLowerLimit, kLowerAlarmLimit, ControlKind::Edit, kLowerLimitUnit, "mm"},
          {kLabelUpperLimit, kUpperAlarmLimit, ControlKind::Edit, kUpperLimitUnit, "mm"}},
         kRule4},
        {kGroupOutputMode, {{kLabelOutputMode, kOutputMode}}, kRule5},
        {kGroupCustomUnit,
         {{kLabelCustomUnit, kCustomUnit, ControlKind::Edit, kHintCustomUnit,
           "提示: 可以输入字符0~9,A~Z,'/','-',空格.", 300, ES_UPPERCASE},
          {kLabelFactor, kCustomFactor, ControlKind::Edit, kUnitFactor, "倍mm"}}},
    };
    const std::vector<ButtonRow> buttons{{kLabelBackup, kBackupButton, kNoteBackup},
                                         {kLabelRestore, kRestoreButton, kNoteRestore}};
    DialogTemplate t = LayoutPage(LayoutIds{}, sections, buttons, kRule6);
    const int grown = kHeight - t.cy;
    t.cy = kHeight;
    for (ControlTemplate& c : t.controls)
        if (c.id == kReadButton || c.id == kWriteButton) c.y += grown;
    // The rule over Read and Write.
    t.controls.push_back({kRule7, ControlKind::Static, 12, kHeight - 40, kPageWidth - 24, 1, SS_BLACKRECT, ""});
    return t;
}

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
        {kGroupRange, "range_set"},             {kLabelUnit, "pv_range_units"},
        {kLabelLower, "pv_lrv"},                {kLabelUpper, "pv_urv"},
        {kGroupOutput, "output_set"},           {kLabelDamping, "pv_damp"},
        {kLabelDisplay1, "display1"},           {kLabelDisplay1Pos, "display1_pos"},
        {kLabelDisplay2, "display2"},           {kLabelDisplay2Pos, "display2_pos"},
        {kGroupAlarm, "alarm_setting"},         {kLabelFault, "ao_alarm"},
        {kLabelLowerLimit, "1st_alarm_lal"},    {kLabelUpperLimit, "1st_alarm_ual"},
        {kGroupOutputMode, "pv_output_mode"},   {kLabelOutputMode, "pv_output_mode"},
        {kGroupCustomUnit, "custom_unit"},      {kLabelCustomUnit, "custom_unit"},
        {kLabelFactor, "custom_unit_coef"},     {kHintCustomUnit, "note_input_char1", plain},
        {kUnitFactor, "_mm", plain},
    };
    spec.fontControls = {12019, 12020, 12021, 12022, 12023, 12025, 12026, 12027, 12028, 12029, 12030,
                         12033, 12034, 12035, 12036, 12037, 12040, 12042, 12043, 12044, 12045, 12046,
                         12047, 12050, 12041, 12056, 12062, 12032, 12024, 12038, 12039, 12059, 12060,
                         12012, 12013, 12016, 12017, 12005, 12000, 12018, 12006, 12007, 12008, 12009,
                         12010, 12001, 12002, 12003, 12011, 12057, 12014, 12015, 3016,  3015};
    spec.labelControls = {12019, 12025, 12046, 12041, 12045, 12020, 12026, 12021, 12027, 12028, 12047, 12029,
                          12050, 12022, 12023, 12030, 12043, 12033, 12034, 12035, 12036, 12037, 12040, 12042,
                          12044, 12056, 12062, 12032, 12024, 12038, 12039, 12059, 12060, 3016};
    spec.onInit = LimitCustomUnit;
    return spec;
}

const PageSpec& Spec() {
    static const PageSpec spec = MakeSpec();
    return spec;
}

const BasicSetPage page{Spec()};

}  // namespace
