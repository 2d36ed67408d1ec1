// The unit tables of the monitor pages, made once.
#include "monitor/frame.h"

#include "common/unit_lists.h"

namespace monitor {

namespace {





// Covers temperature, pressure and level units besides flow, for a PV that is not a flow. Code 12
// is listed twice with the same text, so a lookup gives "kPa" whichever row it meets; keep the two
// alike when editing.
constexpr page::CodeText kFlowPvUnits[] = {
    {190, "Nm3/s"}, {188, "Nm3/h"}, {28, "m3/s"},   {19, "m3/h"},   {24, "l/s"},     {138, "l/h"},   {73, "kg/s"},
    {75, "kg/h"},   {78, "t/h"},    {32, "degC"},   {12, "kPa"},    {1, "inH20"},    {2, "inHg"},    {3, "ftH20"},
    {4, "mmH20"},   {5, "mmHg"},    {6, "psi"},     {7, "bar"},     {8, "mbar"},     {9, "g/cm2"},   {10, "kg/cm2"},
    {11, "Pa"},     {12, "kPa"},    {13, "torr"},   {14, "atm"},    {237, "MPa"},    {238, "in4H20"}, {239, "mm4H20"},
    {240, "mH20"},  {241, "mHg"},   {49, "mm"},     {48, "cm"},     {45, "m"},       {253, "Special"},
};

// Normal cubic metres per hour is code 121 here but 188 in kFlowPvUnits, so a code must be looked
// up in the table of its own variable.
constexpr page::CodeText kTotalFlowRateUnits[] = {
    {121, "Nm3/h"}, {182, "Nm3/min"}, {122, "NL/h"}, {175, "NL/min"}, {19, "m3/h"}, {131, "m3/min"},
    {24, "l/s"}, {17, "l/min"}, {138, "l/h"}, {78, "t/h"}, {75, "kg/h"}, {74, "kg/min"}, {72, "g/h"},
    {186, "scf/s"}, {123, "scf/min (SCFM)"}, {185, "scf/h (SCFH)"}, {26, "cf/s"}, {15, "cf/min"}, {130, "cf/h"},
    {22, "USG/s (USgal/s)"}, {16, "USG/min (USgal/min)"}, {136, "USG/h (USgal/h)"}, {137, "UKG/s (UKgal/s)"},
    {18, "UKG/min (UKgal/min)"}, {30, "UKG/h (UKgal/h)"}, {80, "lb/s"}, {81, "lb/min"}, {82, "lb/h"},
    {253, "Special"},
};

// Shares no code with kTotalFlowRateUnits: m3 is 43 here, while m3/h is 19 there.
constexpr page::CodeText kTotalFlowQuantityUnits[] = {{166, "Nm3"}, {167, "NL"}, {43, "m3"},  {41, "l"},
                                                      {62, "t"},    {61, "kg"},  {60, "g"},   {168, "scf"},
                                                      {112, "cf"},  {40, "USG"}, {42, "UKG"}, {63, "lb"}};

// Several codes also stand in the tables above with other texts: 188 is "Nm3/h (20℃)" here and
// plain "Nm3/h" for the flow PV. Merging the tables would change what pages show.
constexpr page::CodeText kFlowRateUnits[] = {
    {29, "m3/d"}, {19, "m3/h"}, {131, "m3/min"}, {28, "m3/s"}, {138, "l/h"}, {17, "l/min"}, {24, "l/s"},
    {188, "Nm3/h (20℃)"}, {189, "Nm3/min (20℃)"}, {190, "Nm3/s (20℃)"}, {186, "Scf/s (20℃)"},
    {123, "Scf/min (20℃ SCFM)"}, {185, "Scf/h (20℃)"}, {26, "cf/s"}, {15, "cf/min"}, {130, "cf/h"},
    {22, "USG/s (USgal/s)"}, {16, "USG/min (USgal/min)"}, {136, "USG/h (USgal/h)"}, {137, "UKG/s (UKgal/s)"},
    {18, "UKG/min (UKgal/min)"}, {30, "UKG/h (UKgal/h)"}, {134, "bbl/h"}, {135, "bbl/d"}, {79, "t/d"},
    {78, "t/h"}, {77, "t/min"}, {76, "kg/d"}, {75, "kg/h"}, {74, "kg/min"}, {73, "kg/s"}, {72, "g/h"},
    {71, "g/min"}, {70, "g/s"}, {82, "lb/h"}, {83, "lb/d"},
};


}  // namespace

page::CodeTextTable PvUnitTable() { return page::units::PressureWithDegF(); }
// MonitorPage03 and MonitorPage04 take this one for their PV.
page::CodeTextTable PvUnitTableNoDegF() { return page::units::Pressure(); }
page::CodeTextTable LevelUnitTable() { return page::units::LengthInchFirst(); }
page::CodeTextTable DensityUnitTable() { return page::units::Density(); }
// The constexpr arrays last as long as the program, so the returned table stays valid even if it
// only refers to them.
page::CodeTextTable FlowPvUnitTable() { return kFlowPvUnits; }
page::CodeTextTable TotalFlowRateUnitTable() { return kTotalFlowRateUnits; }
page::CodeTextTable TotalFlowQuantityUnitTable() { return kTotalFlowQuantityUnits; }
page::CodeTextTable FlowRateUnitTable() { return kFlowRateUnits; }
page::CodeTextTable TotalUnitTable() { return page::units::Pulse(); }

}  // namespace monitor
