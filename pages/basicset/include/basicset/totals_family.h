// The basic settings pages of the B712 flow transmitters whose local display
// shows flow totals on its second line (BasicSetPage09 and BasicSetPage10):
// their control ids, their data table and the variant both are made from.
#pragma once

#include "basicset/frame.h"

namespace basicset::totals {

using namespace basicset::ids;

enum Control : int {
    kTransfer = 12004,
    kDisplay1 = 12006,
    kDisplay2 = 12008,
    kCutOffValue = 12011,
    kFaultCurrent = 12018,
    kTitle = 12019,
    kTitleRule = 12048,
    kReEnterButton = 3015,
    kEnterFailedNote = 3016,
};

// The kind of the primary variable, read from the maker's record 31
// (commands 204 and 203); it chooses the range-unit table.
inline constexpr std::uint8_t kPvKindRecord = 31;

class TotalsData : public BasicSetData {
public:
    TotalsData() { Register(PvKind); }
    page::CHartEnumItem PvKind{1};
};

// The range units offered for a kind of primary variable.
page::CodeTextTable RangeUnitsForKind(int pvKind);

// The variant: `withDryness` selects the later firmware's second-line table.
Variant MakeTotalsVariant(bool withDryness);

}  // namespace basicset::totals
