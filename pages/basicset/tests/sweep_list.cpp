// The writes of the basicset pages that the sweep presses with bad values:
// for each plug-in, each button that sends values to the instrument and the
// edits whose values that write sends (edit id, label id, bounds).  A page
// without writes is listed with none, so the sweep knows its kind.
#include "sweep_list.h"

namespace sweep {

// Builds the table that tells the sweep which edits to fill with bad values before pressing a
// page's write button. The result nests three levels: the kind "basicset", then one entry per
// plug-in name, then for each button id the edits that its write sends. Nothing is computed or
// shared, so the table is correct only as long as its ids match the page templates. A page that
// gains or loses a numeric edit in its write needs the same change here, or the sweep will miss it
// or look for a control that is not there.
KindList BasicsetSweepList() {
    // Every page writes through button 12013 and sends at least edits 12001, 12002 and 12003,
    // labelled 12028, 12029 and 12030. The other ids must be read page by page, since the same
    // number can mean different things: label 12042 belongs to edit 12057 on BasicSetPage01 but to
    // 12015 on BasicSetPage03, and 12059 is a label on BasicSetPage03 but an edit on
    // BasicSetPage14. Pages 03, 06 and 12 share one list, as do 14 and 15. On pages 01 and 02 each
    // edit is wrapped in OwnEmpty with a message key of its own; the other pages use plain Real
    // entries.
    return {"basicset",
            {
                {"BasicSetPage01",
                 {
                     {12013,
                      {OwnEmpty(Real(12001, 12028), "error_input_lrv"),
                       OwnEmpty(Real(12002, 12029), "error_input_urv"),
                       OwnEmpty(Real(12003, 12030), "error_input_damp"),
                       OwnEmpty(Real(12011, 12040), "error_input_1st_lal"),
                       OwnEmpty(Real(12057, 12042), "error_input_1st_hal"),
                       OwnEmpty(Real(12015, 12039), "error_input_custom_unit_factor")}},
                 }},
                {"BasicSetPage02",
                 {
                     {12013,
                      {OwnEmpty(Real(12001, 12028), "error_input_lrv"),
                       OwnEmpty(Real(12002, 12029), "error_input_urv"),
                       OwnEmpty(Real(12003, 12030), "error_input_damp"),
                       OwnEmpty(Real(12011, 12040), "error_input_1st_lal"),
                       OwnEmpty(Real(12057, 12042), "error_input_1st_hal"),
                       OwnEmpty(Real(12015, 12039), "error_input_custom_unit_factor")}},
                 }},
                {"BasicSetPage03",
                 {
                     {12013,
                      {Real(12015, 12042),
                       Real(12032, 12059),
                       Real(12014, 12039),
                       Real(12001, 12028),
                       Real(12002, 12029),
                       Real(12003, 12030)}},
                 }},
                {"BasicSetPage04",
                 {
                     {12013,
                      {Real(12001, 12028),
                       Real(12002, 12029),
                       Real(12003, 12030)}},
                 }},
                {"BasicSetPage05",
                 {
                     {12013,
                      {Real(12001, 12028),
                       Real(12002, 12029),
                       Real(12003, 12030)}},
                 }},
                {"BasicSetPage06",
                 {
                     {12013,
                      {Real(12015, 12042),
                       Real(12032, 12059),
                       Real(12014, 12039),
                       Real(12001, 12028),
                       Real(12002, 12029),
                       Real(12003, 12030)}},
                 }},
                {"BasicSetPage07",
                 {
                     {12013,
                      {Real(12001, 12028),
                       Real(12002, 12029),
                       Real(12003, 12030)}},
                 }},
                {"BasicSetPage08",
                 {
                     {12013,
                      {Real(12001, 12028), Real(12002, 12029), Real(12003, 12030)}},
                 }},
                {"BasicSetPage09",
                 {
                     {12013,
                      {Real(12001, 12028),
                       Real(12002, 12029),
                       Real(12003, 12030),
                       Real(12011, 12040)}},
                 }},
                {"BasicSetPage10",
                 {
                     {12013,
                      {Real(12001, 12028),
                       Real(12002, 12029),
                       Real(12003, 12030),
                       Real(12011, 12040)}},
                 }},
                {"BasicSetPage11",
                 {
                     {12013,
                      {Real(12001, 12028),
                       Real(12002, 12029),
                       Real(12003, 12030)}},
                 }},
                {"BasicSetPage12",
                 {
                     {12013,
                      {Real(12015, 12042),
                       Real(12032, 12059),
                       Real(12014, 12039),
                       Real(12001, 12028),
                       Real(12002, 12029),
                       Real(12003, 12030)}},
                 }},
                {"BasicSetPage13",
                 {
                     {12013,
                      {Real(12001, 12028),
                       Real(12002, 12029),
                       Real(12003, 12030)}},
                 }},
                {"BasicSetPage14",
                 {
                     {12013,
                      {Real(12001, 12028),
                       Real(12002, 12029),
                       Real(12003, 12030),
                       Real(12058, 12037),
                       Real(12059, 12033)}},
                 }},
                {"BasicSetPage15",
                 {
                     {12013,
                      {Real(12001, 12028),
                       Real(12002, 12029),
                       Real(12003, 12030),
                       Real(12058, 12037),
                       Real(12059, 12033)}},
                 }},
            }};
}

}  // namespace sweep
