// The writes of the manualcfg pages that the sweep presses with bad values:
// for each plug-in, each button that sends values to the instrument and the
// edits whose values that write sends (edit id, label id, bounds).  A page
// without writes is listed with none, so the sweep knows its kind.
#include "sweep_list.h"

namespace sweep {

namespace {

// The excitation current typed in mA: emptied or past the front end's
// bounds, the family's own texts.
Field Current(double low, double high) {
    Field field = OwnEmpty(Real(2014, 2027, low, high), "err_input_excit_curr");
    field.own.push_back({page::ParseError::OutOfRange, "err_excit_curr_out_range"});
    return field;
}

}  // namespace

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
                       Integer(2053, 2074, 1, 20),
                       Integer(2054, 2075, 1, 20),
                       Real(2055, 2077),
                       Integer(2056, 2078, 0, 10)}},
                 }},
                {"SnsrConfigPage01", {}},
                {"SnsrManuConfigPage01", {}},
                {"SnsrManuConfigPage02",
                 {
                     {2017,
                      {Current(0.1, 2.0)}},
                 }},
                {"SnsrManuConfigPage03", {}},
                {"SnsrManuConfigPage04",
                 {
                     {2017,
                      {Current(0.09, 0.7)}},
                 }},
                {"SnsrManuConfigPage05",
                 {
                     {2017,
                      {Current(0.1, 2.0)}},
                 }},
                {"SnsrManuConfigPage06",
                 {
                     {2017,
                      {Current(0.1, 2.0)}},
                 }},
                {"SnsrManuConfigPage07",
                 {
                     {2017,
                      {Current(0.1, 2.0)}},
                 }},
                {"SnsrManuConfigPage08", {}},
                {"SnsrManuConfigPage09",
                 {
                     {2017,
                      {Current(0.1, 2.0)}},
                 }},
            }};
}

}  // namespace sweep
