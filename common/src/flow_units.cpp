/*
 * Pairs numeric flow unit codes with the texts shown for them and hands the table out.
 */
#include "common/flow_units.h"

namespace page {

namespace {

// The rows do not run in code order (121, 182, 122), so find a row by comparing codes, not by
// position or binary search.
constexpr CodeText kFlowUnits[] = {
    {121, "Nm3/h"},
    {182, "Nm3/min"},
    {122, "NL/h"},
    {175, "NL/min"},
    {19, "m3/h"},
    {131, "m3/min"},
    {24, "l/s"},
    {17, "l/min"},
    {138, "l/h"},
    {78, "t/h"},
    {75, "kg/h"},
    {74, "kg/min"},
    {72, "g/h"},
    {186, "scf/s"},
    {123, "scf/min (SCFM)"},
    {185, "scf/h   (SCFH)"},
    {26, "cf/s"},
    {15, "cf/min"},
    {130, "cf/h"},
    {22, "USG/s (USgal/s)"},
    {16, "USG/min (USgal/min)"},
    {136, "USG/h (USgal/h)"},
    {137, "UKG/s (UKgal/s)"},
    {18, "UKG/min (UKgal/min)"},
    {30, "UKG/h (UKgal/h)"},
    {80, "lb/s"},
    {81, "lb/min"},
    {82, "lb/h"},
    {253, "Special"},
};

}  // namespace

CodeTextTable FlowUnitTable() { return kFlowUnits; }

}  // namespace page
