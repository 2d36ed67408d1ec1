// The writes of the printinfo pages that the sweep presses with bad values:
// for each plug-in, each button that sends values to the instrument and the
// edits whose values that write sends (edit id, label id, bounds).  A page
// without writes is listed with none, so the sweep knows its kind.
#include "sweep_list.h"

namespace sweep {

KindList PrintinfoSweepList() {
    return {"printinfo",
            {
                {"PrintInfoPage01", {}},
                {"PrintInfoPage02", {}},
            }};
}

}  // namespace sweep
