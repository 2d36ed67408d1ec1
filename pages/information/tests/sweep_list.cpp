// The writes of the information pages that the sweep presses with bad values:
// for each plug-in, each button that sends values to the instrument and the
// edits whose values that write sends (edit id, label id, bounds).  A page
// without writes is listed with none, so the sweep knows its kind.
#include "sweep_list.h"

namespace sweep {

KindList InformationSweepList() {
    return {"information",
            {
                {"InformationPage01", {}},
                {"InformationPage02", {}},
                {"InformationPage03", {}},
                {"InformationPage04", {}},
                {"InformationPage05", {}},
                {"NormalInformationPage01", {}},
                {"NormalSettingPage01", {}},
            }};
}

}  // namespace sweep
