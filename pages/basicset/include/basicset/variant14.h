// Control ids of BasicSetPage14 (dialog 12000), the basic settings page of
// the B712 flow transmitters; BasicSetPage15 uses the same ids.
#pragma once

#include "basicset/frame.h"

namespace basicset {
// BasicSetPage14: the B712 flow transmitters, third display line by flow kind.
const Variant& Variant14();
}  // namespace basicset

namespace basicset::v14 {

using namespace basicset::ids;

enum Control : int {
    kFlowDecimals = 12006,
    kDisplayMode = 12007,
    kThirdLine = 12008,
    kCutOffEnable = 12010,
    kCutOffValue = 12011,
    kTitle = 12019,
    kTitleRule = 12049,
    kAlarmLower = 12058,
    kAlarmUpper = 12059,
    kReEnterButton = 4008,
    kEnterFailedNote = 4009,
};

}  // namespace basicset::v14
