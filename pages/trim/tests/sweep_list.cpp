// The writes of the trim pages that the sweep presses with bad values:
// for each plug-in, each button that sends values to the instrument and the
// edits whose values that write sends (edit id, label id, bounds).  A page
// without writes is listed with none, so the sweep knows its kind.
#include "sweep_list.h"

namespace sweep {

// Real() takes the edit, its label and, where the page has them, the bounds: the atmospheric
// pressure is edit 15049, label 15015, 0 to 200. Two() adds a second label, since a point is named
// by row and column. OwnEmpty() and OwnPast() name the page's own text for an empty or
// out-of-range value; without them the general rule's text is expected, as for the cut-off in
// 15047. The first four HighLowTrim pages list the same three writes, and the fifth adds a write
// of four points. An edit missing here is not swept, so a new written field needs its entry.
KindList TrimSweepList() {
    return {"trim",
            {
                {"CurrentTrimPage01", {}},
                {"CurrentTrimPage02", {}},
                {"GPTempTrimPage01",
                 {
                     // Each point named by its row and its column; the
                     // other points filled first, as the read would.
                     {15032,
                      {OwnEmpty(Two(Real(15004, 15017), 15019), "err_input_data"),
                       OwnEmpty(Two(Real(15005, 15017), 15020), "err_input_data"),
                       OwnEmpty(Two(Real(15006, 15018), 15019), "err_input_data"),
                       OwnEmpty(Two(Real(15007, 15018), 15020), "err_input_data")},
                      {},
                      {{15004, "100"}, {15005, "100.5"}, {15006, "200"}, {15007, "200.5"}}},
                     {15003,
                      {OwnEmpty(Real(15008, 15022), "err_input_present_temp")}},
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
                      {Two(OwnEmpty(Real(26007, 26033), "err_trim_points_empty"), 26037),
                       Two(OwnEmpty(Real(26005, 26034), "err_trim_points_empty"), 26037),
                       Two(OwnEmpty(Real(26006, 26033), "err_trim_points_empty"), 26036),
                       Two(OwnEmpty(Real(26004, 26034), "err_trim_points_empty"), 26036)}},
                 }},
                {"NormalTrimPage01", {}},
                {"TempPresSnsrTrimPage01",
                 {
                     {15003,
                      {OwnPast(Real(15049, 15015, 0, 200), "err_atmosphere_range"),
                       Real(15047, 15042)}},
                     {15022,
                      {Two(OwnEmpty(Real(15006, 15017), "err_pressure_points_empty"), 15043),
                       Two(OwnEmpty(Real(15008, 15017), "err_pressure_points_empty"), 15044),
                       Two(OwnEmpty(Real(15007, 15018), "err_pressure_points_empty"), 15043),
                       Two(OwnEmpty(Real(15009, 15018), "err_pressure_points_empty"), 15044)}},
                     {15033,
                      {Two(OwnEmpty(Real(15025, 15023), "err_temperature_points_empty"), 15045),
                       Two(OwnEmpty(Real(15027, 15023), "err_temperature_points_empty"), 15046),
                       Two(OwnEmpty(Real(15026, 15024), "err_temperature_points_empty"), 15045),
                       Two(OwnEmpty(Real(15028, 15024), "err_temperature_points_empty"), 15046)}},
                 }},
                {"ZeroTrimPage01", {}},
            }};
}

}  // namespace sweep
