// The writes of the usertrim pages that the sweep presses with bad values:
// for each plug-in, each button that sends values to the instrument and the
// edits whose values that write sends (edit id, label id, bounds).  A page
// without writes is listed with none, so the sweep knows its kind.
#include "sweep_list.h"

namespace sweep {

namespace {

// The table write sends the rows inside the chosen point count (the range
// edits only spread values over the rows, they are never sent): the first
// row's collected and calibration values, under their columns' heads, with
// the first count chosen; an empty value has the page's own text.
Write TableWrite() {
    return {17047,
            {OwnEmpty(Real(17000, 17059), "err_coll_val_empty"), OwnEmpty(Real(17016, 17060), "err_trim_val_empty")},
            {{17013, 0}}};
}

}  // namespace

KindList UsertrimSweepList() {
    return {"usertrim",
            {
                {"UserTrimPage01", {TableWrite()}},
                {"UserTrimPage03", {TableWrite()}},
                {"UserTrimPage04", {TableWrite()}},
                {"UserTrimPage05", {TableWrite()}},
                {"UserTrimPage06", {TableWrite()}},
                {"UserTrimPage07", {TableWrite()}},
            }};
}

}  // namespace sweep
