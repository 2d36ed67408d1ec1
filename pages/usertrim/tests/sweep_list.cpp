// The writes of the usertrim pages that the sweep presses with bad values:
// for each plug-in, each button that sends values to the instrument and the
// edits whose values that write sends (edit id, label id, bounds).  A page
// without writes is listed with none, so the sweep knows its kind.
#include "sweep_list.h"

namespace sweep {

KindList UsertrimSweepList() {
    return {"usertrim",
            {
                {"UserTrimPage01",
                 {
                     {17047,
                      {Real(17057, 17066),
                       Real(17058, 17067)}},
                 }},
                {"UserTrimPage03",
                 {
                     {17047,
                      {Real(17057, 17066),
                       Real(17058, 17067)}},
                 }},
                {"UserTrimPage04",
                 {
                     {17047,
                      {Real(17057, 17066),
                       Real(17058, 17067)}},
                 }},
                {"UserTrimPage05",
                 {
                     {17047,
                      {Real(17057, 17066),
                       Real(17058, 17067)}},
                 }},
                {"UserTrimPage06",
                 {
                     {17047,
                      {Real(17057, 17066),
                       Real(17058, 17067)}},
                 }},
                {"UserTrimPage07",
                 {
                     {17047,
                      {Real(17057, 17066),
                       Real(17058, 17067)}},
                 }},
            }};
}

}  // namespace sweep
