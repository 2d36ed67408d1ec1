// The writes of the vortexusertrim pages that the sweep presses with bad values:
// for each plug-in, each button that sends values to the instrument and the
// edits whose values that write sends (edit id, label id, bounds).  A page
// without writes is listed with none, so the sweep knows its kind.
#include "sweep_list.h"

namespace sweep {

KindList VortexUsertrimSweepList() {
    return {"vortexusertrim",
            {
                {"UserTrimPage02",
                 {
                     {17050,
                      {Real(17076, 17072)}},
                 }},
            }};
}

}  // namespace sweep
