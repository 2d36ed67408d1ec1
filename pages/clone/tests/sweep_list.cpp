// The writes of the clone pages that the sweep presses with bad values:
// for each plug-in, each button that sends values to the instrument and the
// edits whose values that write sends (edit id, label id, bounds).  A page
// without writes is listed with none, so the sweep knows its kind.
#include "sweep_list.h"

namespace sweep {

KindList CloneSweepList() {
    return {"clone",
            {
                {"ClonePage01", {}},
                {"ClonePage02", {}},
                {"ClonePage03", {}},
                {"ClonePage04", {}},
                {"ClonePage05", {}},
                {"ClonePage06", {}},
                {"ClonePage07", {}},
                {"ClonePage08", {}},
                {"ClonePage09", {}},
                {"ClonePage10", {}},
                {"ClonePage11", {}},
                {"ClonePage12", {}},
                {"ClonePage13", {}},
            }};
}

}  // namespace sweep
