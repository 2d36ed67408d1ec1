// Control ids of BasicSetPage04 (dialog 12000).
#pragma once

#include "basicset/frame.h"

namespace basicset {
// BasicSetPage04: the B711 pressure transmitters in their fullest form.
const Variant& Variant04();
}  // namespace basicset

namespace basicset::v04 {

using namespace basicset::ids;

enum Control : int {
    kTransfer = 12004,
    kDisplay1 = 12006,
    kDisplay1Pos = 12007,
    kDisplay2 = 12008,
    kDisplay2Pos = 12009,
    kCutOffEnable = 12010,
    kCutOffValue = 12011,
    kCutOffMode = 12014,
    kSqrtMode = 12015,
    kFaultCurrent = 12018,
    kTitle = 12019,
};

}  // namespace basicset::v04
