// The writes of the vortex pages that the sweep presses with bad values:
// for each plug-in, each button that sends values to the instrument and the
// edits whose values that write sends (edit id, label id, bounds).  A page
// without writes is listed with none, so the sweep knows its kind.
#include "sweep_list.h"

namespace sweep {

KindList VortexSweepList() {
    return {"vortex",
            {
                {"VortexParameterPage01",
                 {
                     {12013,
                      {Real(12001, 12028),
                       Real(12002, 12029),
                       Real(12003, 12030, 0, 65535),
                       Real(12004, 12031),
                       Real(12008, 12037),
                       Real(12009, 12038),
                       Real(12011, 12023),
                       Real(12014, 12020),
                       OwnPast(Real(12024, 12022, 0.1, 10.0), "err_flow_coefficient_range"),
                       Real(12010, 12027)}},
                     // The custom caliber is open to typing once its entry is chosen.
                     {12013,
                      {OwnPast(Integer(12070, 12033, 3, 3000), "err_custom_caliber_range")},
                      {{12005, 19}}},
                 }},
                {"VortexParameterPage02",
                 {
                     {12013,
                      {Real(12001, 12028),
                       Real(12002, 12029),
                       Real(12003, 12030, 0, 65535),
                       Real(12004, 12031),
                       Real(12008, 12037),
                       Real(12009, 12038),
                       Real(12010, 12027),
                       Real(12011, 12023),
                       Real(12014, 12020)}},
                 }},
            }};
}

}  // namespace sweep
