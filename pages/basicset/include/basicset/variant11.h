// BasicSetPage11: the reduced page of the B711 firmware without local
// display and square-root mode (dialog 12000).
#pragma once

#include "basicset/frame.h"
#include "basicset/variant04.h"

#include <map>
#include <string>

namespace basicset {
const Variant& Variant11();
// The texts the plug-in carries itself, by the keys the variant uses.
const std::map<std::string, std::string>& BuiltInTexts11();
}  // namespace basicset

namespace basicset::v11 {
// The setting controls keep BasicSetPage04's ids; the display group and the
// square-root mode box are absent.
using v04::kRangeUnit, v04::kLowerRange, v04::kUpperRange, v04::kDamping, v04::kTransfer, v04::kWriteProtect,
    v04::kCutOffEnable, v04::kCutOffValue, v04::kReadButton, v04::kWriteButton, v04::kCutOffMode,
    v04::kRestoreButton, v04::kBackupButton, v04::kFaultCurrent, v04::kTitle;
inline constexpr int kEnterFailedNote = 4009;
inline constexpr int kReEnterButton = 4008;
inline constexpr int kReferenceRule = 12049;
}  // namespace basicset::v11
