// The writes of the selftest pages that the sweep presses with bad values:
// for each plug-in, each button that sends values to the instrument and the
// edits whose values that write sends (edit id, label id, bounds).  A page
// without writes is listed with none, so the sweep knows its kind.
#include "sweep_list.h"

namespace sweep {

KindList SelftestSweepList() {
    return {"selftest",
            {
                {"SelfTestPage01", {}},
                {"SelfTestPage02", {}},
                {"SelfTestPage03", {}},
                {"SelfTestPage04", {}},
                {"SelfTestPage05", {}},
            }};
}

}  // namespace sweep
