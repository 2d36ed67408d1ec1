// The writes of the linetrim pages that the sweep presses with bad values:
// for each plug-in, each button that sends values to the instrument and the
// edits whose values that write sends (edit id, label id, bounds).  A page
// without writes is listed with none, so the sweep knows its kind.
#include "sweep_list.h"

namespace sweep {

// Named after the kind: the lists build as one unity target.
namespace linetrim_list {

// The table write sends the rows inside the chosen point count (the range
// edits only when the range box is ticked, which it is not on entry): the
// first row's collected and calibration values, each named by its point,
// with the first count chosen and the count's other values filled, as the
// read would, so the first row's value is the one refused.  The 21-point
// pages with dictionary texts say their own text for an empty value; the
// built-in Chinese editions format the point into theirs.
Write TableWrite(bool keyedEmptyTexts) {
    Field collected = OfPoint(Real(19000, 19085), "field_collected_of_point", 1);
    Field calibration = OfPoint(Real(19021, 19086), "field_calibration_of_point", 1);
    if (keyedEmptyTexts) {
        collected = OwnEmpty(collected, "err_col_not_complete");
        calibration = OwnEmpty(calibration, "err_trim_value_empty");
    } else {
        collected = OwnEmptyOfPoint(collected, nullptr, "错误: 线性化%d点, 原始采集值不能为空!", 1);
        calibration = OwnEmptyOfPoint(calibration, nullptr, "错误: 线性化%d点, 标定值不能为空!", 1);
    }
    Write write{19068, {collected, calibration}, {{19074, 0}}};
    // Rising values in both columns, on the rows a first count can hold.
    for (int r = 0; r < 3; ++r) {
        write.fill.push_back({19000 + r, std::to_string(10 * (r + 1))});
        write.fill.push_back({19021 + r, std::to_string(100 * (r + 1))});
    }
    return write;
}

}  // namespace linetrim_list

KindList LinetrimSweepList() {
    using namespace linetrim_list;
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
