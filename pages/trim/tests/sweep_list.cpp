// The writes of the trim pages that the sweep presses with bad values:
// for each plug-in, each button that sends values to the instrument and the
// edits whose values that write sends (edit id, label id, bounds).  A page
// without writes is listed with none, so the sweep knows its kind.
#include "sweep_list.h"

namespace sweep {

KindList TrimSweepList() {
    return {"trim",
            {
                {"CurrentTrimPage01", {}},
                {"CurrentTrimPage02", {}},
                {"GPTempTrimPage01",
                 {
                     {15032,
                      {Real(15004, 15017),
                       Real(15005, 15017),
                       Real(15006, 15018),
                       Real(15007, 15018)}},
                     {15003,
                      {Real(15008, 15022)}},
                     {15034,
                      {Real(15009, 15023)}},
                 }},
                {"HighLowTrimPage01",
                 {
                     {26002,
                      {OwnEmpty(Real(26001, 26027), "err_input_lower_limit_trim_val")}},
                     {26013,
                      {OwnEmpty(Real(26012, 26028), "err_input_upper_limit_trim_val")}},
                     {26017,
                      {OwnEmpty(Real(26011, 26031), "err_offset_input")}},
                 }},
                {"HighLowTrimPage02",
                 {
                     {26002,
                      {OwnEmpty(Real(26001, 26027), "err_input_lower_limit_trim_val")}},
                     {26013,
                      {OwnEmpty(Real(26012, 26028), "err_input_upper_limit_trim_val")}},
                     {26017,
                      {OwnEmpty(Real(26011, 26031), "err_offset_input")}},
                 }},
                {"HighLowTrimPage03",
                 {
                     {26002,
                      {OwnEmpty(Real(26001, 26027), "err_input_lower_limit_trim_val")}},
                     {26013,
                      {OwnEmpty(Real(26012, 26028), "err_input_upper_limit_trim_val")}},
                     {26017,
                      {OwnEmpty(Real(26011, 26031), "err_offset_input")}},
                 }},
                {"HighLowTrimPage04",
                 {
                     {26002,
                      {OwnEmpty(Real(26001, 26027), "err_input_lower_limit_trim_val")}},
                     {26013,
                      {OwnEmpty(Real(26012, 26028), "err_input_upper_limit_trim_val")}},
                     {26017,
                      {OwnEmpty(Real(26011, 26031), "err_offset_input")}},
                 }},
                {"HighLowTrimPage05",
                 {
                     {26002,
                      {OwnEmpty(Real(26001, 26027), "err_input_lower_limit_trim_val")}},
                     {26013,
                      {OwnEmpty(Real(26012, 26028), "err_input_upper_limit_trim_val")}},
                     {26017,
                      {OwnEmpty(Real(26011, 26031), "err_offset_input")}},
                     {26059,
                      {Real(26007, 26037),
                       Real(26005, 26037),
                       Real(26006, 26036),
                       Real(26004, 26036)}},
                 }},
                {"NormalTrimPage01", {}},
                {"TempPresSnsrTrimPage01",
                 {
                     {15003,
                      {Real(15049, 15015, 0, 200),
                       Real(15047, 15042)}},
                     {15022,
                      {Real(15006, 15017),
                       Real(15008, 15017),
                       Real(15007, 15018),
                       Real(15009, 15018)}},
                     {15033,
                      {Real(15025, 15023),
                       Real(15027, 15023),
                       Real(15026, 15024),
                       Real(15028, 15024)}},
                 }},
                {"ZeroTrimPage01", {}},
            }};
}

}  // namespace sweep
