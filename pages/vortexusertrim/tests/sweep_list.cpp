// The writes of the vortexusertrim pages that the sweep presses with bad values:
// for each plug-in, each button that sends values to the instrument and the
// edits whose values that write sends (edit id, label id, bounds).  A page
// without writes is listed with none, so the sweep knows its kind.
#include "sweep_list.h"

namespace sweep {

// Named after the kind: the lists build as one unity target.
namespace vortexut_list {

// The table write sends the rows inside the chosen point count: the first
// row's frequency and correction factor, each named by its point, with the
// first count (two points) chosen and both rows filled with rising
// frequencies, so the first row's value is the one refused.  An empty value
// has the page's own text, fixed in Chinese, with its point.
Write TableWrite() {
    Field frequency = OfPoint(Real(17000, 17059), "field_frequency_of_point", 1);
    Field factor = OfPoint(Real(17016, 17060), "field_factor_of_point", 1);
    frequency = OwnEmptyOfPoint(frequency, nullptr, "错误: 线性修正%d点, 频率值不能为空!", 1);
    factor = OwnEmptyOfPoint(factor, nullptr, "错误: 线性修正%d点, 修正系数不能为空!", 1);
    Write write{17047, {frequency, factor}, {{17013, 0}}};
    for (int r = 0; r < 2; ++r) {
        write.fill.push_back({17000 + r, std::to_string(10 * (r + 1))});
        write.fill.push_back({17016 + r, "1"});
    }
    return write;
}

}  // namespace vortexut_list

KindList VortexUsertrimSweepList() {
    using namespace vortexut_list;
    return {"vortexusertrim",
            {
                {"UserTrimPage02",
                 {
                     // The frequency multiple: past 0 .. 20 the page's own text.
                     {17050,
                      {{17076, 17072, page::ValueBounds{0.0, 20.0}, Number::Real,
                        {{page::ParseError::OutOfRange, "err_frequency_multiple_range"}}}}},
                     TableWrite(),
                 }},
            }};
}

}  // namespace sweep
