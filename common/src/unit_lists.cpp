/*
 * Holds the fixed lists of unit codes and names for pressure, length, temperature, flow, density
 * and pulse, and hands them out by name, by kind number or by code. The lists are constexpr
 * arrays, and the functions in units return views of them, so a caller sees the entries in the
 * order written here. A few lists are derived: the plain flow list is rebuilt with other gallon
 * names at compile time, and the volume and mass lists are two slices of one array. UnitName
 * searches whichever list it is given, and since nothing here changes at run time, no order of
 * calls matters.
 */
#include "common/unit_lists.h"

#include "common/flow_units.h"

#include <array>
#include <algorithm>
#include <iterator>

namespace page {

namespace {

// The pressure units, then the length units, degC and Special; the lists of
// the pressure pages are cut from it.
constexpr std::array<CodeText, 28> kPressureWithDegF{{
    {1, "inH20"},   {2, "inHg"},    {3, "ftH20"},   {4, "mmH20"},   {5, "mmHg"},  {6, "psi"},   {7, "bar"},
    {8, "mbar"},    {9, "g/cm2"},   {10, "kg/cm2"}, {11, "Pa"},     {12, "kPa"},  {13, "torr"}, {14, "atm"},
    {237, "MPa"},   {238, "in4H20"}, {239, "mm4H20"}, {240, "mH20"}, {241, "mHg"}, {242, "ft4H20"}, {49, "mm"},
    {48, "cm"},     {45, "m"},      {44, "feet"},   {47, "inch"},   {32, "degC"}, {33, "degF"}, {253, "Special"},
}};

// The full list without 33 (degF), hence 27 entries instead of 28. The count is part of the array
// type: too many initialisers fail to compile, but too few silently leave value-initialised
// entries at the end, so change both together.
constexpr std::array<CodeText, 27> kPressure{{
    {1, "inH20"},   {2, "inHg"},    {3, "ftH20"},   {4, "mmH20"},   {5, "mmHg"},  {6, "psi"},   {7, "bar"},
    {8, "mbar"},    {9, "g/cm2"},   {10, "kg/cm2"}, {11, "Pa"},     {12, "kPa"},  {13, "torr"}, {14, "atm"},
    {237, "MPa"},   {238, "in4H20"}, {239, "mm4H20"}, {240, "mH20"}, {241, "mHg"}, {242, "ft4H20"}, {49, "mm"},
    {48, "cm"},     {45, "m"},      {44, "feet"},   {47, "inch"},   {32, "degC"}, {253, "Special"},
}};

// Keeps degF but leaves out 242 (ft4H20), which again gives 27.
constexpr std::array<CodeText, 27> kPressureNoFt4{{
    {1, "inH20"},   {2, "inHg"},    {3, "ftH20"},   {4, "mmH20"},   {5, "mmHg"},  {6, "psi"},   {7, "bar"},
    {8, "mbar"},    {9, "g/cm2"},   {10, "kg/cm2"}, {11, "Pa"},     {12, "kPa"},  {13, "torr"}, {14, "atm"},
    {237, "MPa"},   {238, "in4H20"}, {239, "mm4H20"}, {240, "mH20"}, {241, "mHg"}, {49, "mm"},   {48, "cm"},
    {45, "m"},      {44, "feet"},   {47, "inch"},   {32, "degC"},   {33, "degF"}, {253, "Special"},
}};

// Leaves out 242, 44 (feet) and 47 (inch) but keeps both temperatures: 28 - 3 = 25.
constexpr std::array<CodeText, 25> kPressureShort{{
    {1, "inH20"},   {2, "inHg"},    {3, "ftH20"},   {4, "mmH20"},   {5, "mmHg"},  {6, "psi"},   {7, "bar"},
    {8, "mbar"},    {9, "g/cm2"},   {10, "kg/cm2"}, {11, "Pa"},     {12, "kPa"},  {13, "torr"}, {14, "atm"},
    {237, "MPa"},   {238, "in4H20"}, {239, "mm4H20"}, {240, "mH20"}, {241, "mHg"}, {49, "mm"},   {48, "cm"},
    {45, "m"},      {32, "degC"},   {33, "degF"},   {253, "Special"},
}};

// Code 44 reads "ft" here and "feet" in the pressure lists, so the name found for a code depends
// on the list searched.
constexpr std::array<CodeText, 6> kLengthFt{{
    {49, "mm"}, {48, "cm"}, {45, "m"}, {44, "ft"}, {47, "inch"}, {253, "Special"},
}};

// The same entries as kLengthFt with the last two lengths swapped; an index into one list must not
// be used in the other.
constexpr std::array<CodeText, 6> kLengthInchFirst{{
    {49, "mm"}, {48, "cm"}, {45, "m"}, {47, "inch"}, {44, "ft"}, {253, "Special"},
}};

constexpr std::array<CodeText, 6> kTemperature{{
    {32, "degC"}, {33, "degF"}, {34, "degR"}, {35, "degK"}, {36, "mV"}, {37, "ohm"},
}};

// Special has to stay last, because Flow() drops it by taking the first 28 of these 29 entries.
constexpr std::array<CodeText, 29> kFlowWithSpecial{{
    {121, "Nm3/h"}, {182, "Nm3/min"}, {122, "NL/h"}, {175, "NL/min"}, {19, "m3/h"}, {131, "m3/min"},
    {24, "l/s"}, {17, "l/min"}, {138, "l/h"}, {78, "t/h"}, {75, "kg/h"}, {74, "kg/min"}, {72, "g/h"},
    {186, "scf/s"}, {123, "scf/min (SCFM)"}, {185, "scf/h   (SCFH)"}, {26, "cf/s"}, {15, "cf/min"},
    {130, "cf/h"}, {22, "USG/s   (USgal/s)"}, {16, "USG/min (USgal/min)"}, {136, "USG/h   (USgal/h)"},
    {137, "UKG/s   (UKgal/s)"}, {18, "UKG/min (UKgal/min)"}, {30, "UKG/h   (UKgal/h)"}, {80, "lb/s"},
    {81, "lb/min"}, {82, "lb/h"}, {253, "Special"},
}};

// The flow list of the trim pages' range unit: the same entries, the gallon
// names with a single space before their bracket.
constexpr std::array<CodeText, 4> kGallonsPlain{{
    {22, "USG/s (USgal/s)"}, {136, "USG/h (USgal/h)"}, {137, "UKG/s (UKgal/s)"}, {30, "UKG/h (UKgal/h)"},
}};

// Takes the list by value, so the source array stays as it is. Where a code occurs in both arrays
// the whole text array is copied, terminator included, so nothing of a longer old name remains;
// codes and order do not change. For 22, "USG/s   (USgal/s)" becomes "USG/s (USgal/s)", while 16
// is not in kGallonsPlain and keeps its name.
constexpr std::array<CodeText, 29> WithTexts(std::array<CodeText, 29> list, const std::array<CodeText, 4>& texts) {
    for (CodeText& entry : list)
        for (const CodeText& t : texts)
            if (entry.code == t.code) std::copy(std::begin(t.text), std::end(t.text), std::begin(entry.text));
    return list;
}

constexpr std::array<CodeText, 29> kFlowUnitsPlain = WithTexts(kFlowWithSpecial, kGallonsPlain);

// Volume first, then mass: the flow-kind lists are its two halves.
constexpr std::array<CodeText, 36> kFlowAll{{
    {29, "m3/d"}, {19, "m3/h"}, {131, "m3/min"}, {28, "m3/s"}, {138, "l/h"}, {17, "l/min"}, {24, "l/s"},
    {188, "Nm3/h   (20℃)"}, {189, "Nm3/min (20℃)"}, {190, "Nm3/s   (20℃)"}, {186, "Scf/s   (20℃)"},
    {123, "Scf/min (20℃ SCFM)"}, {185, "Scf/h   (20℃)"}, {26, "cf/s"}, {15, "cf/min"}, {130, "cf/h"},
    {22, "USG/s   (USgal/s)"}, {16, "USG/min (USgal/min)"}, {136, "USG/h   (USgal/h)"},
    {137, "UKG/s   (UKgal/s)"}, {18, "UKG/min (UKgal/min)"}, {30, "UKG/h   (UKgal/h)"}, {134, "bbl/h"},
    {135, "bbl/d"},
    {79, "t/d"}, {78, "t/h"}, {77, "t/min"}, {76, "kg/d"}, {75, "kg/h"}, {74, "kg/min"}, {73, "kg/s"},
    {72, "g/h"}, {71, "g/min"}, {70, "g/s"}, {82, "lb/h"}, {83, "lb/d"},
}};
// Index of the first mass unit: entries 0 to 23 end with 135 (bbl/d), and 24 to 35 start with 79
// (t/d). It must grow with any volume unit added, or FlowMass() would begin with a volume unit.
constexpr std::size_t kFlowVolumeCount = 24;

// 105 and 106 share the text "%", so only the code tells them apart.
constexpr std::array<CodeText, 9> kDensity{{
    {55, "cP"}, {91, "g/cm3"}, {92, "kg/m3"}, {101, "oBrix"}, {102, "degBaum hv"}, {103, "degBaum lt"},
    {105, "%"}, {106, "%"}, {108, "Proof"},
}};

constexpr std::array<CodeText, 10> kPulse{{
    {43, "m3"}, {172, "Nm3"}, {61, "kg"}, {62, "T"}, {168, "scf"}, {112, "cf"}, {40, "USGal"}, {42, "UKGal"},
    {46, "bbl"}, {63, "lb"},
}};

// The lists of the primary variable's kinds (204 sub-code 31).
constexpr std::array<CodeText, 9> kKindFlow{{
    {190, "Nm3/s"}, {188, "Nm3/h"}, {28, "m3/s"}, {19, "m3/h"}, {24, "l/s"}, {138, "l/h"}, {73, "kg/s"},
    {75, "kg/h"}, {78, "t/h"},
}};
constexpr std::array<CodeText, 1> kKindPressure{{{12, "kPa"}}};
constexpr std::array<CodeText, 1> kKindTemperature{{{32, "degC"}}};
// kPressureShort without its two temperatures: 25 - 2 = 23.
constexpr std::array<CodeText, 23> kKindOther{{
    {1, "inH20"},   {2, "inHg"},    {3, "ftH20"},   {4, "mmH20"},   {5, "mmHg"},  {6, "psi"},   {7, "bar"},
    {8, "mbar"},    {9, "g/cm2"},   {10, "kg/cm2"}, {11, "Pa"},     {12, "kPa"},  {13, "torr"}, {14, "atm"},
    {237, "MPa"},   {238, "in4H20"}, {239, "mm4H20"}, {240, "mH20"}, {241, "mHg"}, {49, "mm"},   {48, "cm"},
    {45, "m"},      {253, "Special"},
}};

}  // namespace

namespace units {
CodeTextTable Pressure() { return kPressure; }
CodeTextTable PressureWithDegF() { return kPressureWithDegF; }
CodeTextTable PressureNoFt4() { return kPressureNoFt4; }
CodeTextTable PressureShort() { return kPressureShort; }
CodeTextTable LengthFt() { return kLengthFt; }
CodeTextTable LengthInchFirst() { return kLengthInchFirst; }
CodeTextTable Temperature() { return kTemperature; }
CodeTextTable Flow() { return CodeTextTable(kFlowWithSpecial).first(28); }
CodeTextTable FlowWithSpecial() { return kFlowWithSpecial; }
CodeTextTable FlowVolume() { return CodeTextTable(kFlowAll).first(kFlowVolumeCount); }
CodeTextTable FlowMass() { return CodeTextTable(kFlowAll).subspan(kFlowVolumeCount); }
CodeTextTable FlowAll() { return kFlowAll; }
CodeTextTable FlowOfPvKind() { return kKindFlow; }
CodeTextTable Density() { return kDensity; }
CodeTextTable Pulse() { return kPulse; }
}  // namespace units

CodeTextTable FlowUnitTable() { return kFlowUnitsPlain; }

// Kind 1, negative numbers and anything above 3 get the pressure and length list of kKindOther, so
// the result is never empty.
CodeTextTable ListByPvKind(int mode) {
    switch (mode) {
    case 0: return kKindFlow;
    case 2: return kKindPressure;
    case 3: return kKindTemperature;
    default: return kKindOther;
    }
}

// Even kinds up to 4 select volume, odd ones up to 7 mass. Kind 6 is not listed and so gets the
// complete list, as does any other number.
CodeTextTable ListByFlowKind(int mode) {
    switch (mode) {
    case 0: case 2: case 4: return units::FlowVolume();
    case 1: case 3: case 5: case 7: return units::FlowMass();
    default: return units::FlowAll();
    }
}

// A code the list lacks gives the literal text "NULL", not an empty string, so callers cannot
// detect a miss by testing for empty.
std::string UnitName(CodeTextTable list, int code) {
    const CodeText* entry = FindCode(list, code);
    return entry != nullptr ? std::string(entry->text) : std::string("NULL");
}

}  // namespace page
