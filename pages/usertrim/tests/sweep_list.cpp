// The writes of the usertrim pages that the sweep presses with bad values:
// for each plug-in, each button that sends values to the instrument and the
// edits whose values that write sends (edit id, label id, bounds).  A page
// without writes is listed with none, so the sweep knows its kind.
#include "sweep_list.h"

namespace sweep {

// Named after the kind: the lists build as one unity target.
namespace usertrim_list {

// The table write sends the rows inside the chosen point count (the range
// edits only spread values over the rows, they are never sent): the first
// row's collected and calibration values, each named by its point, with the
// first count chosen and the count's other values filled, so the first row's
// value is the one refused; an empty value has the page's own text.
Write TableWrite() {
    Write write{17047,
                {OwnEmpty(OfPoint(Real(17000, 17059), "field_collected_of_point", 1), "err_coll_val_empty"),
                 OwnEmpty(OfPoint(Real(17016, 17060), "field_calibration_of_point", 1), "err_trim_val_empty")},
                {{17013, 0}}};
    for (int r = 0; r < 2; ++r) {
        write.fill.push_back({17000 + r, std::to_string(10 * (r + 1))});
        write.fill.push_back({17016 + r, std::to_string(100 * (r + 1))});
    }
    return write;
}

}  // namespace usertrim_list

KindList UsertrimSweepList() {
    using namespace usertrim_list;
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
