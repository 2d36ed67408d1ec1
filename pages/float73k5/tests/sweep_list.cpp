// The writes of the float73k5 pages that the sweep presses with bad values:
// for each plug-in, each button that sends values to the instrument and the
// edits whose values that write sends (edit id, label id, bounds).  A page
// without writes is listed with none, so the sweep knows its kind.
#include "sweep_list.h"

namespace sweep {

KindList Float73k5SweepList() {
    return {"float73k5",
            {
                {"FloatPage01",
                 {
                     {2054,
                      {Real(2048, 2064),
                       Real(2049, 2065),
                       Real(2050, 2066),
                       Real(2051, 2068),
                       Real(2052, 2069)}},
                 }},
                {"RerangePage01",
                 {
                     {15003,
                      {Integer(15004, 15017, 0, 16777215),
                       Real(15008, 15022),
                       Real(15009, 15023)}},
                 }},
            }};
}

}  // namespace sweep
