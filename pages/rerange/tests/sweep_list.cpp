// The writes of the rerange pages that the sweep presses with bad values:
// for each plug-in, each button that sends values to the instrument and the
// edits whose values that write sends (edit id, label id, bounds).  A page
// without writes is listed with none, so the sweep knows its kind.
#include "sweep_list.h"

namespace sweep {

KindList RerangeSweepList() {
    return {"rerange",
            {
                {"RerangePage02", {}},
                {"RerangePage03", {}},
                {"RerangePage04", {}},
                {"RerangePage05", {}},
                {"RerangePage06", {}},
                {"RerangePage07", {}},
                {"RerangePage08", {}},
                {"RerangePage09", {}},
                {"RerangePage10", {}},
                {"RerangePage11", {}},
                {"RerangePage12", {}},
                {"RerangePage13", {}},
                {"TempRangePage01", {}},
            }};
}

}  // namespace sweep
