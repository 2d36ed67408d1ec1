// The writes of the basicset pages that the sweep presses with bad values:
// for each plug-in, each button that sends values to the instrument and the
// edits whose values that write sends (edit id, label id, bounds).  A page
// without writes is listed with none, so the sweep knows its kind.
#include "sweep_list.h"

namespace sweep {

KindList BasicsetSweepList() {
    return {"basicset",
            {
                {"BasicSetPage01", {}},
                {"BasicSetPage02", {}},
                {"BasicSetPage03", {}},
                {"BasicSetPage04", {}},
                {"BasicSetPage05", {}},
                {"BasicSetPage06", {}},
                {"BasicSetPage07", {}},
                {"BasicSetPage08", {}},
                {"BasicSetPage09", {}},
                {"BasicSetPage10", {}},
                {"BasicSetPage11", {}},
                {"BasicSetPage12", {}},
                {"BasicSetPage13", {}},
                {"BasicSetPage14", {}},
                {"BasicSetPage15", {}},
            }};
}

}  // namespace sweep
