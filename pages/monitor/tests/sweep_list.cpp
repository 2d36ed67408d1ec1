// The writes of the monitor pages that the sweep presses with bad values:
// for each plug-in, each button that sends values to the instrument and the
// edits whose values that write sends (edit id, label id, bounds).  A page
// without writes is listed with none, so the sweep knows its kind.
#include "sweep_list.h"

namespace sweep {

KindList MonitorSweepList() {
    return {"monitor",
            {
                {"MonitorPage01", {}},
                {"MonitorPage02", {}},
                {"MonitorPage03", {}},
                {"MonitorPage04", {}},
                {"MonitorPage05", {}},
                {"MonitorPage06", {}},
                {"MonitorPage07", {}},
                {"MonitorPage08", {}},
                {"MonitorPage09", {}},
                {"MonitorPage10", {}},
                {"MonitorPage11", {}},
            },
            /*polls=*/true};
}

}  // namespace sweep
