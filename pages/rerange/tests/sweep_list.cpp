// The writes of the rerange pages that the sweep presses with bad values:
// for each plug-in, each button that sends values to the instrument and the
// edits whose values that write sends (edit id, label id, bounds).  A page
// without writes is listed with none, so the sweep knows its kind.
#include "sweep_list.h"

namespace sweep {

namespace {

// The sensor serial number: past its bounds the page's own text.
Field Serial() {
    Field field = Integer(15004, 15017, 0, 16777215);
    field.own.push_back({page::ParseError::OutOfRange, "err_snsr_sn_out_range"});
    return field;
}

}  // namespace

KindList RerangeSweepList() {
    return {"rerange",
            {
                {"RerangePage02",
                 {
                     {15003,
                      {Serial(),
                       Real(15006, 15019),
                       Real(15007, 15020),
                       Real(15008, 15022),
                       Real(15009, 15023)}},
                 }},
                {"RerangePage03",
                 {
                     {15003,
                      {Serial(),
                       Real(15006, 15019),
                       Real(15007, 15020),
                       Real(15008, 15022),
                       Real(15009, 15023)}},
                 }},
                {"RerangePage04",
                 {
                     {15003,
                      {Serial(),
                       Real(15006, 15019),
                       Real(15007, 15020),
                       Real(15008, 15022),
                       Real(15009, 15023)}},
                 }},
                {"RerangePage05",
                 {
                     {15003,
                      {Serial(),
                       Real(15006, 15019),
                       Real(15007, 15020),
                       Real(15008, 15022),
                       Real(15009, 15023)}},
                 }},
                {"RerangePage06",
                 {
                     {15003,
                      {Serial(),
                       Real(15008, 15022),
                       Real(15009, 15023)}},
                 }},
                {"RerangePage07",
                 {
                     {15003,
                      {Serial(),
                       Real(15006, 15019),
                       Real(15007, 15020),
                       Real(15008, 15022),
                       Real(15009, 15023)}},
                 }},
                {"RerangePage08",
                 {
                     {15003,
                      {Serial(),
                       Real(15008, 15022),
                       Real(15009, 15023)}},
                 }},
                {"RerangePage09",
                 {
                     {15003,
                      {Serial(),
                       Real(15008, 15022),
                       Real(15009, 15023)}},
                 }},
                {"RerangePage10",
                 {
                     {15003,
                      {Serial(),
                       Real(15008, 15022),
                       Real(15009, 15023)}},
                 }},
                {"RerangePage11",
                 {
                     {15003,
                      {Serial(),
                       Real(15008, 15022),
                       Real(15009, 15023)}},
                 }},
                {"RerangePage12",
                 {
                     {15003,
                      {Serial(),
                       Real(15008, 15022),
                       Real(15009, 15023)}},
                 }},
                {"RerangePage13",
                 {
                     {15003,
                      {Serial(),
                       Real(15006, 15019),
                       Real(15007, 15020),
                       Real(15008, 15022),
                       Real(15009, 15023)}},
                 }},
                {"TempRangePage01",
                 {
                     {2049,
                      {Real(2046, 2051),
                       Real(2047, 2052)}},
                 }},
            }};
}

}  // namespace sweep
