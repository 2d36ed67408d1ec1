// The basic settings page of the B712 flow transmitters (BasicSetPage14 and
// 15): its data table, its tables and the variant built from them.  The two
// plug-ins differ in the table of the third display line only.
#pragma once

#include "basicset/frame.h"
#include "common/code_text.h"

#include <map>
#include <span>
#include <string>

namespace basicset::flow {

// The page's own items.  The flow kind is byte 1 of command 144 (kept in the
// value-set selector) or, from command 149, byte 3 when byte 2 is 6.
class FlowData : public BasicSetData {
public:
    FlowData();
    page::CHartEnumItem& FlowKind = ValueSetSelector;
    page::CHartEnumItem ThirdLine{1};
    page::CHartEnumItem FlowDecimals{1};
    page::CHartEnumItem DisplayMode{1};
};

// Flow unit tables.
std::span<const page::CodeText> VolumeFlowUnits();   // 24
std::span<const page::CodeText> MassFlowUnits();     // 12
std::span<const page::CodeText> AllFlowUnits();      // 36: volume, then mass
// Third display line: every variable (7), the first four (4), and every
// variable with flow velocity (8).
std::span<const page::CodeText> ThirdLineFull();
std::span<const page::CodeText> ThirdLineShort();
std::span<const page::CodeText> ThirdLineWithVelocity();

// The range-unit table of a flow kind.
std::span<const page::CodeText> RangeUnitsOf(int flowKind);
// BasicSetPage14's third-line table of a flow kind.
std::span<const page::CodeText> ThirdLineOf(int flowKind);

// The decoders of the page's own items (144 and 149, 164 and 165, the
// configuration records with the display mode).
void InstallFlowDecoders(BasicSetData& data);

// The texts built into the page, by the keys its variant and plug-ins use
// (messages, captions and control texts; the page has no dictionary keys).
const std::map<std::string, std::string>& BuiltInTexts();

// The page as data; `thirdLine` picks the third-line table from the flow
// kind, `initialThirdLine` is the table filled at initialisation.
Variant MakeFlowVariant(std::span<const page::CodeText> (*thirdLine)(int flowKind),
                        std::span<const page::CodeText> initialThirdLine);

}  // namespace basicset::flow
