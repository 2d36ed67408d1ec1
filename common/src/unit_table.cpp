/*
 * Builds the long table of HART unit codes and names in three variants and looks up a name in the
 * one asked for. The variants are pasted together from shared macros, so an entry edited in the
 * common head changes in all three at once. UnitTable maps the requested form to an array, and
 * UnitText searches that array for a code. The arrays are compile-time constants, so the table
 * returned stays valid for the whole run.
 */
#include "common/unit_table.h"

#include <iterator>

namespace page {

namespace {

// The HART engineering units in the order the unit combo boxes show them.
#define KORVANE_UNITS_HEAD \
    {32, "degC"}, \
    {33, "degF"}, \
    {34, "degR"}, \
    {35, "Kelvin"}, \
    {1, "inH20"}, \
    {2, "inHg"}, \
    {3, "ftH20"}, \
    {4, "mmH20"}, \
    {5, "mmHg"}, \
    {6, "psi"}, \
    {7, "bar"}, \
    {8, "mbar"}, \
    {9, "g/cm2"}, \
    {10, "kg/cm2"}, \
    {11, "Pa"}, \
    {12, "kPa"}, \
    {13, "torr"}, \
    {14, "atm"}, \
    {145, "inH2O @60DegF"}, \
    {237, "MPa"}, \
    {238, "inH2O @4DegC"}, \
    {239, "mmH2O @4DegC"}, \
    {15, "Cuft/min"}, \
    {16, "gal/min"}, \
    {17, "L/min"}, \
    {18, "Impgal/min"}, \
    {19, "m3/h"}, \
    {22, "gal/s"}, \
    {23, "MMgal/d"}, \
    {24, "L/s"}, \
    {25, "ML/d"}, \
    {26, "Cuft/s"}, \
    {27, "Cuft/d"}, \
    {28, "m3/s"}, \
    {29, "Cum/d"}, \
    {30, "Impgal/h"}, \
    {31, "Impgal/d"}, \
    {121, "Nm3/h"}, \
    {122, "NmlL/h"}, \
    {123, "StdCuft/min"}, \
    {130, "Cuft/h"}, \
    {131, "Cum/min"}, \
    {132, "bbl/s"}, \
    {133, "bbl/min"}, \
    {134, "bbl/h"}, \
    {135, "bbl/d"}, \
    {136, "gal/h"}, \
    {137, "Impgal/s"}, \
    {138, "L/h"}, \
    {235, "gal/d"}, \
    {20, "ft/s"}, \
    {21, "m/s"}, \
    {114, "in/s"}, \
    {115, "in/min"}, \
    {116, "ft/min"}, \
    {120, "m/h"}, \
    {40, "gal"}, \
    {41, "L"}, \
    {42, "Impgal"}, \
    {43, "m3"}, \
    {46, "bbl"}, \
    {110, "bush"}, \
    {111, "Cuyd"}, \
    {112, "Cuft"}, \
    {113, "Cuin"}, \
    {124, "bbl(liq)"}, \
    {166, "NmlCum"}, \
    {167, "NmlL"}, \
    {168, "StdCuft"}, \
    {236, "hL"}, \
    {44, "ft"}, \
    {45, "m"}, \
    {47, "inch"}, \
    {48, "cm"}, \
    {49, "mm"}, \
    {50, "min"}, \
    {51, "s"}, \
    {52, "h"}, \
    {53, "d"}, \
    {60, "g"}, \
    {61, "kg"}, \
    {62, "ton"}, \
    {63, "lb"}, \
    {64, "STon"}, \
    {65, "LTon"}, \
    {125, "ounce"}, \
    {70, "g/s"}, \
    {71, "g/min"}, \
    {72, "g/h"}, \
    {73, "kg/s"}, \
    {74, "kg/min"}, \
    {75, "kg/h"}, \
    {76, "kg/d"}, \
    {77, "MetTon/min"}, \
    {78, "MetTon/h"}, \
    {79, "MetTon/d"}, \
    {80, "lb/s"}, \
    {81, "lb/min"}, \
    {82, "lb/h"}, \
    {83, "lb/d"}, \
    {84, "STon/min"}, \
    {85, "STon/h"}, \
    {86, "STon/d"}, \
    {87, "LTon/h"}, \
    {88, "LTon/d"}, \
    {90, "SGU"}, \
    {91, "g/cm3"}, \
    {92, "kg/m3"}, \
    {93, "lb/gal"}, \
    {94, "lb/Cuft"}, \
    {95, "g/mL"}, \
    {96, "kg/L"}, \
    {97, "g/L"}, \
    {98, "lb/Cuin"}, \
    {99, "STon/Cuyd"}, \
    {100, "degTwad"}, \
    {102, "degBaum hv"}, \
    {103, "degBaum lt"}, \
    {104, "degAPI"}, \
    {146, "ug/L"}, \
    {147, "ug/Cum"}, \
    {54, "cSt"}, \
    {55, "cP"}, \
    {36, "mV"}, \
    {58, "V"}, \
    {39, "mA"}, \
    {37, "ohm"}, \
    {163, "kO"}, \
    {69, "Nm"}, \
    {89, "datherm"}, \
    {126, "ft lbf"}, \
    {128, "kWh"}, \
    {162, "Mcal"}, \
    {164, "MJ"}, \
    {165, "Btu"}, \
    {127, "kW"}, \
    {129, "hp"}, \
    {140, "Mcal/h"}, \
    {141, "MJ/h"}, \
    {142, "Btu/h"}, \
    {117, "deg/s"}, \
    {118, "rev/s"}, \
    {119, "rpm"}, \
    {38, "Hz"}, \
    {56, "uMho"}, \
    {57, "%"}, \
    {59, "pH"}, \
    {66, "mS/cm"}, \
    {67, "uS/cm"}, \
    {68, "N"}, \
    {101, "degBrix"}, \
    {105, "% sol-wt"}, \
    {106, "% sol-vol"}, \
    {107, "degBall"}, \
    {108, "proof/vol"}, \
    {109, "proof/mass"}, \
    {139, "ppm"}, \
    {143, "deg"}, \
    {144, "rad"}, \
    {148, "%Cs"}, \
    {149, "Vol%"}, \
    {150, "% Stm Qual"}, \
    {151, "ft.in16"}, \
    {152, "Cuft/lb"}, \
    {153, "pF"}, \
    {154, "mL/L"}, \
    {155, "uL/L"}, \
    {160, "% plato"}, \
    {161, "%LEL"}, \
    {169, "ppb"}, \
    {240, "mH20"}, \
    {241, "mHg"}, \
    {242, "ft4H20"},

// Kept apart from the head because the 177-entry variant leaves it out. The macros end in a comma
// so that they can be joined in any combination; the comma left at the very end is legal in an
// initialiser list.
#define KORVANE_UNIT_US {243, "us"},
// These four codes follow the microseconds entry where there is one, so their positions shift by
// one between variants: 250 is at index 174 in kUnits178 and at 173 in kUnits177. Keep the code,
// not the index, when switching form.
#define KORVANE_UNITS_TAIL \
    {250, "Not used"}, \
    {251, "None"}, \
    {252, "Unknown"}, \
    {253, "Special"},
// Standard-volume units some monitor pages add.
#define KORVANE_UNITS_NORMAL_VOLUME {172, "Nm3"}, {188, "Nm3/h"}, {190, "Nm3/s"},

// 173 head entries + 1 + 4 = 178.
constexpr CodeText kUnits178[] = {KORVANE_UNITS_HEAD KORVANE_UNIT_US KORVANE_UNITS_TAIL};
constexpr CodeText kUnits177[] = {KORVANE_UNITS_HEAD KORVANE_UNITS_TAIL};
// The extra three come after the tail, so the first 178 entries match kUnits178 index for index.
// Codes 172, 188 and 190 are found only in this variant.
constexpr CodeText kUnits181[] = {KORVANE_UNITS_HEAD KORVANE_UNIT_US KORVANE_UNITS_TAIL KORVANE_UNITS_NORMAL_VOLUME};

#undef KORVANE_UNITS_HEAD
#undef KORVANE_UNIT_US
#undef KORVANE_UNITS_TAIL
#undef KORVANE_UNITS_NORMAL_VOLUME

// The array sizes are deduced from the macros, so these checks stop the build when an entry is
// added or lost by accident. A deliberate change to the head alters all three numbers.
static_assert(std::size(kUnits178) == 178);
static_assert(std::size(kUnits177) == 177);
static_assert(std::size(kUnits181) == 181);

}  // namespace

// Picks the array by form without copying it.
CodeTextTable UnitTable(UnitTableForm form) {
    switch (form) {
    case UnitTableForm::WithoutMicroseconds: return kUnits177;
    case UnitTableForm::WithNormalVolume: return kUnits181;
    // Standard leaves the switch and shares the final return with any value outside the
    // enumerators, so the function always yields a table.
    case UnitTableForm::Standard: break;
    }
    return kUnits178;
}

// The form matters for the result as well as the order: 243 has a name in the standard table but
// no entry in the one without microseconds.
std::string_view UnitText(int code, UnitTableForm form) { return CodeTextOf(UnitTable(form), code); }

}  // namespace page
