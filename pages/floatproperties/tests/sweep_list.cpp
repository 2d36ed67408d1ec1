// The writes of the floatproperties pages that the sweep presses with bad values:
// for each plug-in, each button that sends values to the instrument and the
// edits whose values that write sends (edit id, label id, bounds).  A page
// without writes is listed with none, so the sweep knows its kind.
#include "sweep_list.h"

namespace sweep {

KindList FloatPropertiesSweepList() {
    return {"floatproperties",
            {
                {"FloatPropertiesPage01",
                 {
                     {26017,
                      {Real(26020, 26036),
                       Real(26021, 26037)}},
                 }},
            }};
}

}  // namespace sweep
