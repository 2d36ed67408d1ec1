/*
 * Builds the tables behind the range, output and alarm part of a level page: the rows of each
 * section, the text key of each label, and the list of label ids. The functions share no state and
 * return new vectors on each call. Control ids tie the tables together, so a row added to the
 * sections also needs a text key for its label.
 */
#include "basicset/level_window.h"

#include "basicset/level_family.h"

namespace basicset::level {

// LayoutPage stacks sections and rows in the order given here, so moving an entry moves it on the
// page.
std::vector<LayoutSection> RangeOutputAlarmSections() {
    return {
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
    };
}

// Every group heading and row label of RangeOutputAlarmSections has its key here, because the
// layout creates those texts empty.
std::vector<ControlText> RangeOutputAlarmTexts() {
    return {
        {kGroupRange, "range_set"},        {kLabelUnit, "pv_range_units"},   {kLabelLower, "pv_lrv"},
        {kLabelUpper, "pv_urv"},           {kGroupOutput, "output_set"},     {kLabelDamping, "pv_damp"},
        {kLabelDisplay1, "display1"},      {kLabelDisplay1Pos, "display1_pos"}, {kLabelDisplay2, "display2"},
        {kLabelDisplay2Pos, "display2_pos"}, {kGroupAlarm, "alarm_setting"}, {kLabelFault, "ao_alarm"},
        {kLabelLowerLimit, "1st_alarm_lal"}, {kLabelUpperLimit, "1st_alarm_ual"},
    };
}

std::vector<int> LabelControls() {
    return {12019, 12025, 12046, 12041, 12045, 12020, 12026, 12021, 12027, 12028, 12047, 12029,
            12050, 12022, 12023, 12030, 12043, 12033, 12034, 12035, 12036, 12037, 12040, 12042,
            12044, 12056, 12062, 12032, 12024, 12038, 12039, 12059, 12060, 3016};
}

}  // namespace basicset::level
