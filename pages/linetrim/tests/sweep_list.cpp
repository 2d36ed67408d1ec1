// The writes of the linetrim pages that the sweep presses with bad values:
// for each plug-in, each button that sends values to the instrument and the
// edits whose values that write sends (edit id, label id, bounds).  A page
// without writes is listed with none, so the sweep knows its kind.
#include "sweep_list.h"

namespace sweep {

KindList LinetrimSweepList() {
    return {"linetrim",
            {
                {"LineTrimPage01", {}},
                {"LineTrimPage02", {}},
                {"LineTrimPage03", {}},
                {"LineTrimPage04", {}},
                {"LineTrimPage05", {}},
                {"LineTrimPage06", {}},
                {"LineTrimPage07", {}},
                {"LineTrimPage08", {}},
                {"LineTrimPage09", {}},
            }};
}

}  // namespace sweep
