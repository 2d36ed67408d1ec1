// The writes of the linearisation pages that the sweep presses with bad values:
// for each plug-in, each button that sends values to the instrument and the
// edits whose values that write sends (edit id, label id, bounds).  A page
// without writes is listed with none, so the sweep knows its kind.
#include "sweep_list.h"

namespace sweep {

KindList LinearisationSweepList() {
    return {"linearisation",
            {
                {"LinearisationPage01",
                 {
                     {2046,
                      {Two(OwnEmpty(Real(2049, 2056), "err_calibration_data_empty"), 2054),
                       Two(OwnEmpty(Real(2051, 2056), "err_calibration_data_empty"), 2055),
                       Two(OwnEmpty(Real(2050, 2057), "err_calibration_data_empty"), 2054),
                       Two(OwnEmpty(Real(2052, 2057), "err_calibration_data_empty"), 2055)}},
                 }},
            }};
}

}  // namespace sweep
