// The writes of the linetrim pages that the sweep presses with bad values:
// for each plug-in, each button that sends values to the instrument and the
// edits whose values that write sends (edit id, label id, bounds).  A page
// without writes is listed with none, so the sweep knows its kind.
#include "sweep_list.h"

namespace sweep {

namespace {

// The table write sends the rows inside the chosen point count (the range
// edits only when the range box is ticked, which it is not on entry): the
// first row's collected and calibration values, under their columns' heads,
// with the first count chosen.  The 21-point pages with dictionary texts say
// their own text for an empty value; the built-in Chinese editions format the
// point into theirs.
Write TableWrite(bool keyedEmptyTexts) {
    Field collected = Real(19000, 19085);
    Field calibration = Real(19021, 19086);
    if (keyedEmptyTexts) {
        collected = OwnEmpty(collected, "err_col_not_complete");
        calibration = OwnEmpty(calibration, "err_trim_value_empty");
    }
    return {19068, {collected, calibration}, {{19074, 0}}};
}

}  // namespace

KindList LinetrimSweepList() {
    return {"linetrim",
            {
                {"LineTrimPage01", {TableWrite(true)}},
                {"LineTrimPage02", {TableWrite(true)}},
                {"LineTrimPage03", {TableWrite(true)}},
                {"LineTrimPage04", {TableWrite(true)}},
                {"LineTrimPage05", {TableWrite(true)}},
                {"LineTrimPage06", {TableWrite(true)}},
                {"LineTrimPage07", {TableWrite(true)}},
                {"LineTrimPage08", {TableWrite(false)}},
                {"LineTrimPage09", {TableWrite(false)}},
            }};
}

}  // namespace sweep
