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
                     // The frequency multiple: past 0 .. 20 the page's own text.
                     {17050,
                      {{17076, 17072, page::ValueBounds{0.0, 20.0}, Number::Real,
                        {{page::ParseError::OutOfRange, "err_frequency_multiple_range"}}}}},
                 }},
            }};
}

}  // namespace sweep
