// The unit lists that the range, review and record pages offer in their unit
// combos, in the order the pages show them, and the lists chosen by what an
// instrument says it measures.  The full HART unit table is unit_table.h.
#pragma once

#include "common/code_text.h"

#include <string>

namespace page {

namespace units {
CodeTextTable Pressure();              // 27: pressure, length, degC, Special
CodeTextTable PressureWithDegF();      // 28: as Pressure with degF after degC
CodeTextTable PressureNoFt4();         // 27: as PressureWithDegF without ft4H20
CodeTextTable PressureShort();         // 25: as PressureNoFt4 without feet and inch
CodeTextTable LengthFt();              // 6: mm, cm, m, ft, inch, Special
CodeTextTable LengthInchFirst();       // 6: mm, cm, m, inch, ft, Special
CodeTextTable Temperature();           // 6: degC, degF, degR, degK, mV, ohm
CodeTextTable Flow();                  // 28 flow units
CodeTextTable FlowWithSpecial();       // 29: Flow and Special
CodeTextTable FlowVolume();            // 24
CodeTextTable FlowMass();              // 12
CodeTextTable FlowAll();               // 36: volume then mass
CodeTextTable FlowOfPvKind();          // 9: Nm3/s to t/h, the flow kind's list
CodeTextTable Density();               // 9: cP, density, concentration, Proof
CodeTextTable Pulse();                 // 10: the totaliser's quantity units
}  // namespace units

// The list offered for the primary variable's kind (204 sub-code 31).
CodeTextTable ListByPvKind(int mode);
// The list offered for the flow kind of command 144.
CodeTextTable ListByFlowKind(int mode);
// The text of `code` in `list`, "NULL" when it has none.
std::string UnitName(CodeTextTable list, int code);

}  // namespace page
