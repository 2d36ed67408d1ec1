// The writes of the review pages that the sweep presses with bad values:
// for each plug-in, each button that sends values to the instrument and the
// edits whose values that write sends (edit id, label id, bounds).  A page
// without writes is listed with none, so the sweep knows its kind.
#include "sweep_list.h"

namespace sweep {

KindList ReviewSweepList() {
    return {"review",
            {
                {"ReviewPage01", {}},
                {"ReviewPage02", {}},
                {"ReviewPage03", {}},
                {"ReviewPage04", {}},
                {"ReviewPage05", {}},
                {"ReviewPage06", {}},
                {"ReviewPage07", {}},
                {"ReviewPage08", {}},
                {"ReviewPage09", {}},
                {"ReviewPage10", {}},
                {"ReviewPage11", {}},
                {"ReviewPage12", {}},
                {"ReviewPage13", {}},
                {"ReviewPage14", {}},
            }};
}

}  // namespace sweep
