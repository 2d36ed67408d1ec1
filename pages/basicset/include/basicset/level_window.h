// Window pieces the two level pages (BasicSetPage01 and 02) share: the ids of
// the captions, unit texts and rules they both have, and their range, output
// and alarm sections with those sections' texts.
#pragma once

#include "basicset/page_spec.h"

#include <vector>

namespace basicset::level {

enum WindowControl : int {
    kGroupRange = 12021, kGroupOutput = 12022, kGroupOutputMode = 12023, kLabelUnit = 12027,
    kLabelLower = 12028, kLabelUpper = 12029, kLabelDamping = 12030, kLabelOutputMode = 12032, kLabelFault = 12033,
    kLabelDisplay1 = 12034, kLabelDisplay1Pos = 12035, kLabelDisplay2 = 12036, kLabelDisplay2Pos = 12037,
    kLabelCustomUnit = 12038, kLabelLowerLimit = 12040, kLabelUpperLimit = 12042, kUnitSeconds = 12043,
    kUnitLower = 12047, kRule1 = 12049, kUnitUpper = 12050, kRule2 = 12051, kRule3 = 12052, kRule4 = 12053,
    kGroupAlarm = 12062,
};

// The range, output and alarm sections, in that order.
std::vector<LayoutSection> RangeOutputAlarmSections();
// Their captions' dictionary keys, in the same order.
std::vector<ControlText> RangeOutputAlarmTexts();
// The controls both pages give the label colour.
std::vector<int> LabelControls();

}  // namespace basicset::level
