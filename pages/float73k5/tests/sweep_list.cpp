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
                      {OwnEmpty(Real(2048, 2064), "error_input_lrv"),
                       OwnEmpty(Real(2049, 2065), "error_input_urv"),
                       OwnEmpty(Real(2050, 2066), "error_input_lal"),
                       OwnEmpty(Real(2051, 2068), "error_input_hal"),
                       OwnPast(OwnEmpty(Real(2052, 2069, -100, 100), "error_input_addtional_offset"),
                               "additional_offset_out_of_range")}},
                 }},
                {"RerangePage01",
                 {
                     {15003,
                      {OwnPast(Integer(15004, 15017, 0, 16777215), "err_snsr_sn_out_range"),
                       Real(15008, 15022),
                       Real(15009, 15023)}},
                 }},
            }};
}

}  // namespace sweep
