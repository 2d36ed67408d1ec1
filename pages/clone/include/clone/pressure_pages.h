// The pressure transmitters' clone pages of the B711 line share their eight
// groups, requests and frames; they differ in the sizes of their point
// tables (which place every later field of the block), where the function
// flags start, and the form of their custom unit.  A page is its layout and
// its identity.
#pragma once

#include "clone/variant.h"

namespace clonepage {

struct PressureLayout {
    std::int16_t flagsAt;           // the function flags; the point tables follow them
    std::uint8_t rows;              // temperature compensation rows (temperature points)
    std::uint8_t columns;           // temperature compensation columns (pressure points)
    std::uint8_t userPoints;        // user trim points
    // The custom unit: six characters and two values, or five characters
    // and three (the third, the medium density, divides the length units).
    bool threeValueUnit;
    std::int16_t secondValueAt;     // the second value
    std::int16_t densityAt = -1;    // the third value
};

// The page's variant over `layout`; the caller sets its identity texts.
Variant MakePressureClone(const PressureLayout& layout);

}  // namespace clonepage
