// BasicSetPage01: the basic settings page of the 73K5 level transmitters.
// The level page's settings, with the service PIN state in place of the
// write-protection choice; the PIN gates the custom unit and saving.
#pragma once

#include "basicset/frame.h"
#include "basicset/level_family.h"

#include <cstdint>

namespace basicset {
const Variant& Variant01();
}  // namespace basicset

namespace basicset::v01 {

using namespace basicset::level;

// The read-only edit that shows the service PIN state (where the level
// page has its write-protection combo box).
inline constexpr int kPinState = 12004;

// Configuration sub-command of the family's output-mode record (201, 202).
inline constexpr std::uint8_t kOutputModeRecord = 92;

// The family's page data: the level items plus the output mode and the
// service PIN query.
class Level73K5Data : public LevelData {
public:
    Level73K5Data();
    page::CHartEnumItem OutputMode{1};
    // Built Valid with 0, so the state reads as not accepted until the
    // instrument answers.
    page::CHartEnumItem ServicePinState = page::CHartEnumItem::Unsigned(1);
    page::CHartEnumItem ServiceWord1 = page::CHartEnumItem::Unsigned(2);
    page::CHartEnumItem ServiceWord2 = page::CHartEnumItem::Unsigned(2);
};

// Decoders of 169, 201 and 202 in the family's form.
void InstallLevel73K5Decoders(Level73K5Data& data);

// The service PIN state is the accepted one of the implementation settings.
bool PinAccepted(const Level73K5Data& data);

}  // namespace basicset::v01
