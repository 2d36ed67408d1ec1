// The writes of the manualcfg pages that the sweep presses with bad values:
// for each plug-in, each button that sends values to the instrument and the
// edits whose values that write sends (edit id, label id, bounds).  A page
// without writes is listed with none, so the sweep knows its kind.
#include "sweep_list.h"

namespace sweep {

KindList ManualcfgSweepList() {
    return {"manualcfg",
            {
                {"DensitySnsrConfigPage01", {}},
                {"SnsrConfigPage01", {}},
                {"SnsrManuConfigPage01", {}},
                {"SnsrManuConfigPage02", {}},
                {"SnsrManuConfigPage03", {}},
                {"SnsrManuConfigPage04", {}},
                {"SnsrManuConfigPage05", {}},
                {"SnsrManuConfigPage06", {}},
                {"SnsrManuConfigPage07", {}},
                {"SnsrManuConfigPage08", {}},
                {"SnsrManuConfigPage09", {}},
            }};
}

}  // namespace sweep
