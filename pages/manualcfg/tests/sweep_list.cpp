// The writes of the manualcfg pages that the sweep presses with bad values:
// for each plug-in, each button that sends values to the instrument and the
// edits whose values that write sends (edit id, label id, bounds).  A page
// without writes is listed with none, so the sweep knows its kind.
#include "sweep_list.h"

namespace sweep {

KindList ManualcfgSweepList() {
    return {"manualcfg",
            {
                {"DensitySnsrConfigPage01",
                 {
                     {2058,
                      {Real(2048, 2067),
                       Real(2049, 2068),
                       Real(2051, 2071),
                       Real(2052, 2072),
                       Real(2053, 2074),
                       Real(2054, 2075),
                       Real(2055, 2077),
                       Real(2056, 2078)}},
                 }},
                {"SnsrConfigPage01", {}},
                {"SnsrManuConfigPage01", {}},
                {"SnsrManuConfigPage02",
                 {
                     {2017,
                      {Real(2014, 2027)}},
                 }},
                {"SnsrManuConfigPage03", {}},
                {"SnsrManuConfigPage04",
                 {
                     {2017,
                      {Real(2014, 2027)}},
                 }},
                {"SnsrManuConfigPage05",
                 {
                     {2017,
                      {Real(2014, 2027)}},
                 }},
                {"SnsrManuConfigPage06",
                 {
                     {2017,
                      {Real(2014, 2027)}},
                 }},
                {"SnsrManuConfigPage07",
                 {
                     {2017,
                      {Real(2014, 2027)}},
                 }},
                {"SnsrManuConfigPage08", {}},
                {"SnsrManuConfigPage09",
                 {
                     {2017,
                      {Real(2014, 2027)}},
                 }},
            }};
}

}  // namespace sweep
