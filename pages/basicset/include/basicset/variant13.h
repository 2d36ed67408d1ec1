// BasicSetPage13: the full B711 page of the firmware with built-in Chinese
// texts, which reports each failed write by its own box (dialog 12000).
#pragma once

#include "basicset/frame.h"
#include "basicset/variant04.h"

#include <map>
#include <string>

namespace basicset {
const Variant& Variant13();
// The texts the plug-in carries itself, by the keys the variant uses.
const std::map<std::string, std::string>& BuiltInTexts13();
}  // namespace basicset

namespace basicset::v13 {
using enum v04::Control;
using namespace basicset::ids;
inline constexpr int kEnterFailedNote = 4009;
inline constexpr int kReEnterButton = 4008;
inline constexpr int kReferenceRule = 12049;
}  // namespace basicset::v13
