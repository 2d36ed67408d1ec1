// The writes of the trim pages that the sweep presses with bad values:
// for each plug-in, each button that sends values to the instrument and the
// edits whose values that write sends (edit id, label id, bounds).  A page
// without writes is listed with none, so the sweep knows its kind.
#include "sweep_list.h"

namespace sweep {

KindList TrimSweepList() {
    return {"trim",
            {
                {"CurrentTrimPage01", {}},
                {"CurrentTrimPage02", {}},
                {"GPTempTrimPage01", {}},
                {"HighLowTrimPage01", {}},
                {"HighLowTrimPage02", {}},
                {"HighLowTrimPage03", {}},
                {"HighLowTrimPage04", {}},
                {"HighLowTrimPage05", {}},
                {"NormalTrimPage01", {}},
                {"TempPresSnsrTrimPage01", {}},
                {"ZeroTrimPage01", {}},
            }};
}

}  // namespace sweep
